// The serial port component's enumerations and sets.
#pragma once

#include "framework/EnumInfo.h"
#include "framework/Set.h"
#include "rtl/Object.h"

#include <cstdint>
#include <functional>

// The order of these values is part of their meaning. TSerialeDriver casts a caller's index
// straight to TBaudRate, where 0 is brCustom and 7 is br9600, and the event functions use the
// ordinal of a TSerialEvent as an index into their bit table. Inserting a value in the middle
// would shift the ones after it.
KV_ENUM(TBaudRate, brCustom, br110, br300, br600, br1200, br2400, br4800, br9600, br14400, br19200, br38400,
        br56000, br57600, br115200, br128000, br256000)
KV_ENUM(TDataBits, dbFive, dbSix, dbSeven, dbEight)
KV_ENUM(TStopBits, sbOneStopBit, sbOne5StopBits, sbTwoStopBits)
KV_ENUM(TParityBits, prNone, prOdd, prEven, prMark, prSpace)
KV_ENUM(TDTRFlowControl, dtrDisable, dtrEnable, dtrHandshake)
KV_ENUM(TRTSFlowControl, rtsDisable, rtsEnable, rtsHandshake, rtsToggle)
KV_ENUM(TFlowControl, fcHardware, fcSoftware, fcNone, fcCustom)
KV_ENUM(TSerialEvent, evRxChar, evTxEmpty, evRxFlag, evRing, evBreak, evCTS, evDSR, evError, evRLSD,
        evRx80Full)
KV_ENUM(TSerialSignal, csCTS, csDSR, csRing, csRLSD)
KV_ENUM(TSerialError, ceFrame, ceRxParity, ceOverrun, ceBreak, ceIO, ceMode, ceRxOver, ceTxFull)
KV_ENUM(TSyncMethod, smThreadSync, smWindowSync, smNone)
KV_ENUM(TOperationKind, okWrite, okRead)
// The status bits of the driver's state record.
KV_ENUM(TComStateFlag, fCtsHold, fDsrHold, fRlsdHold, fXoffHold, fXoffSent, fEof, fTxim)

using TSerialEvents = TSet<TSerialEvent>;
using TSerialSignals = TSet<TSerialSignal>;
using TSerialErrors = TSet<TSerialError>;
using TComStateFlags = TSet<TComStateFlag>;

using TRxCharEvent = std::function<void(TObject* Sender, int Count)>;
using TRxBufEvent = std::function<void(TObject* Sender, const void* Buffer, int Count)>;
using TSerialSignalEvent = std::function<void(TObject* Sender, bool OnOff)>;
using TSerialErrorEvent = std::function<void(TObject* Sender, TSerialErrors Errors)>;

// The rate of each TBaudRate value; 0 for brCustom.
int BaudRateValue(TBaudRate rate);
// The communications event mask of a set, and back.
std::uint32_t EventMask(TSerialEvents events);
// A set turned into a mask and back comes out unchanged. The other direction can lose something:
// bits that belong to no TSerialEvent are dropped, so a mask with only such bits gives an empty
// set.
TSerialEvents EventsOfMask(std::uint32_t mask);

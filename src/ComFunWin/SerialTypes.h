// The serial port component's enumerations and sets.
#pragma once

#include "rtl/Object.h"

#include <cstdint>
#include <functional>
#include <initializer_list>

// A set of enumeration values, each value one bit.
template <typename E>
class TEnumSet {
public:
    constexpr TEnumSet() = default;
    constexpr TEnumSet(std::initializer_list<E> values) {
        for (E value : values)
            FBits |= Bit(value);
    }
    static constexpr TEnumSet FromBits(std::uint32_t bits) {
        TEnumSet set;
        set.FBits = bits;
        return set;
    }
    constexpr std::uint32_t Bits() const { return FBits; }
    constexpr bool Contains(E value) const { return FBits & Bit(value); }
    constexpr bool Empty() const { return FBits == 0; }
    TEnumSet& Include(E value) {
        FBits |= Bit(value);
        return *this;
    }
    TEnumSet& Exclude(E value) {
        FBits &= ~Bit(value);
        return *this;
    }
    constexpr bool operator==(const TEnumSet&) const = default;

private:
    static constexpr std::uint32_t Bit(E value) { return 1u << static_cast<unsigned>(value); }
    std::uint32_t FBits = 0;
};

enum TBaudRate {
    brCustom,
    br110,
    br300,
    br600,
    br1200,
    br2400,
    br4800,
    br9600,
    br14400,
    br19200,
    br38400,
    br56000,
    br57600,
    br115200,
    br128000,
    br256000
};
enum TDataBits { dbFive, dbSix, dbSeven, dbEight };
enum TStopBits { sbOneStopBit, sbOne5StopBits, sbTwoStopBits };
enum TParityBits { prNone, prOdd, prEven, prMark, prSpace };
enum TDTRFlowControl { dtrDisable, dtrEnable, dtrHandshake };
enum TRTSFlowControl { rtsDisable, rtsEnable, rtsHandshake, rtsToggle };
enum TFlowControl { fcHardware, fcSoftware, fcNone, fcCustom };
enum TSerialEvent {
    evRxChar,
    evTxEmpty,
    evRxFlag,
    evRing,
    evBreak,
    evCTS,
    evDSR,
    evError,
    evRLSD,
    evRx80Full
};
enum TSerialSignal { csCTS, csDSR, csRing, csRLSD };
enum TSerialError { ceFrame, ceRxParity, ceOverrun, ceBreak, ceIO, ceMode, ceRxOver, ceTxFull };
enum TSyncMethod { smThreadSync, smWindowSync, smNone };
enum TOperationKind { okWrite, okRead };
// The status bits of the driver's state record.
enum TComStateFlag { fCtsHold, fDsrHold, fRlsdHold, fXoffHold, fXoffSent, fEof, fTxim };

using TSerialEvents = TEnumSet<TSerialEvent>;
using TSerialSignals = TEnumSet<TSerialSignal>;
using TSerialErrors = TEnumSet<TSerialError>;
using TComStateFlags = TEnumSet<TComStateFlag>;

using TRxCharEvent = std::function<void(TObject* Sender, int Count)>;
using TRxBufEvent = std::function<void(TObject* Sender, const void* Buffer, int Count)>;
using TSerialSignalEvent = std::function<void(TObject* Sender, bool OnOff)>;
using TSerialErrorEvent = std::function<void(TObject* Sender, TSerialErrors Errors)>;

// The rate of each TBaudRate value; 0 for brCustom.
int BaudRateValue(TBaudRate rate);
// The communications event mask of a set, and back.
std::uint32_t EventMask(TSerialEvents events);
TSerialEvents EventsOfMask(std::uint32_t mask);

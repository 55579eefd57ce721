// A link: the way another component follows a port's traffic and line signals. The port calls each assigned
// slot of every registered link, in registration order.
#pragma once

#include "ComFunWin/SerialTypes.h"
#include "rtl/Object.h"

#include <functional>

using TSerialLinkBufEvent = std::function<void(TObject* Sender, const void* Buffer, int Count)>;

KV_ENUM(TSerialLinkEvent, leConn, leCTS, leDSR, leRLSD, leRing, leRx, leTx, leTxEmpty, leRxFlag)

class TSerialLink : public TObject {
public:
    // Every slot unassigned.
    void Unbind() {
        OnLinkConn = OnLinkCTS = OnLinkDSR = OnLinkRLSD = OnLinkTx = OnLinkRx = nullptr;
        OnLinkRxBuf = OnLinkTxBuf = nullptr;
        OnLinkTxEmpty = OnLinkRxFlag = OnLinkRing = nullptr;
    }

    TSerialSignalEvent OnLinkConn;   // the port opened (true) or closed (false)
    TSerialLinkBufEvent OnLinkRxBuf; // the port read received bytes itself
    TSerialLinkBufEvent OnLinkTxBuf; // a write that was waited for completed: the bytes written
    TNotifyEvent OnLinkTxEmpty;
    TNotifyEvent OnLinkRxFlag;
    TSerialSignalEvent OnLinkCTS;
    TSerialSignalEvent OnLinkDSR;
    TSerialSignalEvent OnLinkRLSD;
    TNotifyEvent OnLinkRing;
    TSerialSignalEvent OnLinkTx; // a write started (true); the transmit queue ran empty (false)
    TSerialSignalEvent OnLinkRx; // received bytes are queued (true); a completed read left none (false)
};

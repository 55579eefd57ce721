// The port's side of its links.
#include "ComFunWin/SerialPort.h"

#include <algorithm>

// Passes over links whose slot is unassigned and gives the port itself as Sender. An exception
// from a callback ends the round, so later links are not told.
template <typename Slot, typename... Args>
void TCustomSerialPort::CallLinks(Slot TSerialLink::*slot, Args... args) {
    // By index, so that a slot may unregister its own link.
    for (std::size_t i = 0; i < FLinks.size(); ++i)
        if (const auto& callback = FLinks[i]->*slot)
            callback(this, args...);
}

// The port keeps the bare pointer and does not own it, so a link must be unregistered before it is
// destroyed. A null Link raises code 18 as well.
void TCustomSerialPort::RegisterLink(TSerialLink* Link) {
    if (!Link || std::find(FLinks.begin(), FLinks.end(), Link) != FLinks.end())
        throw ESerialPort(18);
    FLinks.push_back(Link);
    // Looked up only here and on unregistering, so OnLinkRxBuf must be assigned before the link is
    // registered to count.
    FHasLink = std::any_of(FLinks.begin(), FLinks.end(), [](auto* link) { return bool(link->OnLinkRxBuf); });
}

void TCustomSerialPort::UnRegisterLink(TSerialLink* Link) {
    const auto found = std::find(FLinks.begin(), FLinks.end(), Link);
    if (found == FLinks.end())
        throw ESerialPort(18);
    FLinks.erase(found);
    FHasLink = std::any_of(FLinks.begin(), FLinks.end(), [](auto* link) { return bool(link->OnLinkRxBuf); });
}

// Events that carry no state, such as leRing, fall to the default and do nothing; they go through
// NotifyLink.
void TCustomSerialPort::SendSignalToLink(TSerialLinkEvent Event, bool OnOff) {
    switch (Event) {
    case leConn:
        CallLinks(&TSerialLink::OnLinkConn, OnOff);
        break;
    case leCTS:
        CallLinks(&TSerialLink::OnLinkCTS, OnOff);
        break;
    case leDSR:
        CallLinks(&TSerialLink::OnLinkDSR, OnOff);
        break;
    case leRLSD:
        CallLinks(&TSerialLink::OnLinkRLSD, OnOff);
        break;
    case leRx:
        CallLinks(&TSerialLink::OnLinkRx, OnOff);
        break;
    case leTx:
        CallLinks(&TSerialLink::OnLinkTx, OnOff);
        break;
    default:
        break;
    }
}

void TCustomSerialPort::NotifyLink(TSerialLinkEvent Event) {
    switch (Event) {
    case leRing:
        CallLinks(&TSerialLink::OnLinkRing);
        break;
    case leTxEmpty:
        CallLinks(&TSerialLink::OnLinkTxEmpty);
        break;
    case leRxFlag:
        CallLinks(&TSerialLink::OnLinkRxFlag);
        break;
    default:
        break;
    }
}

void TCustomSerialPort::TxNotifyLink(const void* Buffer, std::int32_t Count) {
    CallLinks(&TSerialLink::OnLinkTxBuf, Buffer, int(Count));
}

void TCustomSerialPort::SetTriggersOnRxChar(bool value) {
    // Raised whatever the value is, even when it would change nothing.
    if (FHasLink)
        throw ESerialPort(22);
    FTriggersOnRxChar = value;
}

void MoveSerialLink(TSerialLink* Link, TComponent* Holder, TCustomSerialPort*& Port,
                    TCustomSerialPort* NewPort) {
    // Without this, moving to the same port would put the link at the end of the calling order.
    if (NewPort == Port)
        return;
    if (Port) {
        Port->UnRegisterLink(Link);
        Port->RemoveFreeNotification(Holder);
    }
    Port = NewPort;
    if (Port) {
        Port->RegisterLink(Link);
        Port->FreeNotification(Holder);
    }
}

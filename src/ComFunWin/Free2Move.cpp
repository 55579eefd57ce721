/*
 * Carries out the Bluetooth interface through one TBTFree2Move object, which the base class holds
 * as FDriver and this class also reaches as FModule. StartConfig changes the driver's reply
 * timeout, may pulse DTR to drop a link, pings until the module answers and then restores the
 * default timeout. SetRemote and Pair first turn the record into address bytes and send nothing
 * when its text is no address.
 */
#include "ComFunWin/Free2Move.h"

#include "utilfunctions/Waits.h"

KV_PUBLISHED(IFree2Move) {}

namespace {

constexpr int DropLinkPulseMs = 350;
constexpr int WKZ380SlaveType = 21;
constexpr int FonometroSlaveType = 15;

// The remote address to program: the record's bytes, or its text when it is a valid address.
bool RemoteOf(const TBTDevice& Rec, bool Raw, TBTAddress& Address) {
    if (Raw) {
        Address = Rec.RemoteAddressBytes;
        return true;
    }
    if (!IsAddressText(Rec.RemoteAddress))
        return false;
    Address = {};
    TextToAddress(Rec.RemoteAddress, Address);
    return true;
}

} // namespace

IFree2Move::IFree2Move(TComponent* AOwner)
    : IBluetooth(AOwner, new TBTFree2Move(nullptr)), FModule(static_cast<TBTFree2Move*>(FDriver)) {
    CreateIdleTimers(25000, 35000);
}

void IFree2Move::SetBaudRate(std::uint8_t Index) {
    if (FModule->IsOpen())
        throw Exception("BaudRate can only be set before Open_Vuxl()! ");
    IBluetooth::SetBaudRate(Index);
}

void IFree2Move::DropLink() {
    FModule->SetDTR(true);
    // A shorter pulse may not drop the link: an abort does not cut it.
    WaitMilliseconds(DropLinkPulseMs);
    FModule->SetDTR(false);
}

// Wants two answered pings in total, not necessarily in a row; each success refills the allowance
// of failures. With Tries 2, the run fail, answer, fail, answer gives true. An abort seen after a
// failed ping ends the loop with false, and Tries 0 gives false without a ping.
bool IFree2Move::EnterCommandMode(int Tries) {
    int FailuresLeft = Tries;
    int SuccessesNeeded = 2;
    while (FailuresLeft > 0 && SuccessesNeeded > 0) {
        if (FModule->Ping()) {
            FailuresLeft = Tries;
            --SuccessesNeeded;
        } else if (FModule->Abort()) {
            break;
        } else {
            --FailuresLeft;
        }
    }
    return SuccessesNeeded == 0;
}

bool IFree2Move::Scan() {
    const bool Ok = FModule->Inquiry();
    CopyFoundDevices();
    return Ok;
}

bool IFree2Move::SetRemote(TBTDevice* Rec, bool SetBaud, bool Raw) {
    TBTAddress Address;
    if (!RemoteOf(*Rec, Raw, Address))
        return false;
    // The address is written even when the baud rate was refused; the result is true only when
    // both went through.
    const bool BaudOk = !SetBaud || FModule->WriteUart(Rec->BaudIndex);
    return FModule->WriteRemoteAddress(Address) && BaudOk;
}

bool IFree2Move::Pair(TBTDevice* Rec, bool Raw) {
    TBTAddress Address;
    if (RemoteOf(*Rec, Raw, Address))
        FModule->Pair(Address);
    return false;
}

bool IFree2Move::ExitConfigMode() {
    return FModule->ExitConfig();
}

bool IFree2Move::StartConfig(std::uint8_t Type, int Tag) {
    DoConfigBegin(Tag);
    int Tries = 4;
    if (Type == WKZ380SlaveType) {
        FModule->SetShortTimeout(200);
        Tries = 2;
    } else {
        FModule->SetShortTimeout(500);
        if (Type == FonometroSlaveType || IsCTSOff())
            DropLink();
    }
    const bool Ok = EnterCommandMode(Tries);
    FModule->SetShortTimeout(TBTFree2Move::DefaultShortTimeout);
    DoConfigEnd();
    return Ok;
}

/*
 * Carries out the general Bluetooth operations on an Ezurio module through one TBTEzurio driver,
 * which FModule and the base's FDriver both point to. Results such as the found devices and the
 * remote address live in the driver, not here.
 */
#include "ComFunWin/Ezurio.h"

#include "rtl/SysUtils.h"
#include "utilfunctions/Waits.h"

KV_PUBLISHED(IEzurio) {}

namespace {

constexpr int WKZ380SlaveType = 21;
constexpr int DefaultInquirySeconds = 32;

} // namespace

IEzurio::IEzurio(TComponent* AOwner)
    : IBluetooth(AOwner, new TBTEzurio(nullptr)), FModule(static_cast<TBTEzurio*>(FDriver)) {
    CreateIdleTimers(25000, 15000);
}

void IEzurio::DropLink() {
    // The module hears "^" as the escape only with these quiet times around each one, so an abort does not
    // shorten them.
    WaitMilliseconds(230);
    for (int i = 0; i < 3; ++i) {
        FModule->WriteRaw("^");
        WaitMilliseconds(230);
    }
    WaitMilliseconds(100);
    FModule->WriteRaw(EzurioCommand(ezATH));
    WaitMilliseconds(400);
}

bool IEzurio::EnterCommandMode(int Tries) {
    return FModule->EscapeToCommandMode(Tries == 1);
}

bool IEzurio::Scan() {
    AnsiString Seconds;
    FModule->ReadSRegister(517, Seconds);
    const int InquirySeconds = StrToIntDef(Seconds, DefaultInquirySeconds);
    FModule->SetInquiring(true);
    // The query must outlast the module's own inquiry: 32 seconds give a time-out of 33000 ms. A
    // register that cannot be read counts as 32.
    FModule->SetQueryTimeout(InquirySeconds * 1000 + 1000);
    const bool Ok = FModule->Inquiry();
    // Put back whatever the inquiry answered, because later queries wait by the same value.
    FModule->SetQueryTimeout(TBTEzurio::QueryTimeout);
    FModule->SetInquiring(false);
    CopyFoundDevices();
    return Ok;
}

bool IEzurio::SetRemote(TBTDevice* Rec, bool SetBaud, bool) {
    // A refused rate does not keep the address from being sent, but it makes the result false.
    const bool BaudOk = !SetBaud || FModule->WriteUart(Rec->BaudIndex);
    FModule->Device().RemoteAddress = Rec->RemoteAddress;
    return FModule->WriteRemoteAddress(false) && BaudOk;
}

bool IEzurio::Pair(TBTDevice*, bool) {
    return true;
}

bool IEzurio::ExitConfigMode() {
    return FModule->Reset();
}

bool IEzurio::StartConfig(std::uint8_t Type, int Tag) {
    DoConfigBegin(Tag);
    const bool Ok = EnterCommandMode(Type == WKZ380SlaveType ? 0 : 1);
    DoConfigEnd();
    return Ok;
}

/*
 * Forwards the module window's requests to a driver and keeps its own copies of the device
 * records, so callers see values only after a successful read. Adapter and driver also meet
 * through the named event: the driver sets it on a CTS change, and the adapter opens it by name to
 * wait for it. An abort sets the same event to end that wait. Open_Vuxl has to come before the
 * reads, since it is what makes the driver create and open its port.
 */
#include "ComFunWin/Bluetooth.h"

#include "ComFunWin/ConditionWait.h"
#include "framework/Application.h"
#include "framework/Dialogs.h"
#include "framework/ExtCtrls.h"
#include "localisation/LxDictio.h"
#include "rtl/SysUtils.h"
#include "utilfunctions/MessagePump.h"
#include "utilfunctions/Versione.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

KV_PUBLISHED(IBluetooth) {}

namespace {

// The port reports the module's CTS line as it opens; a port that was open already may never report it.
constexpr int64_t OpenWaitMs = 3000;
constexpr TColor NoticeTitleColour = static_cast<TColor>(255);

} // namespace

// Takes ownership of the driver, which must not be null. The relay looks up OnDeviceList when it
// fires, so a handler may be assigned later, and it passes the adapter as sender instead of the
// driver.
IBluetooth::IBluetooth(TComponent* AOwner, TBTDriver* Driver) : TComponent(AOwner), FDriver(Driver) {
    FDriver->OnDeviceList = [this](TObject*, TStringList* List) {
        if (OnDeviceList)
            OnDeviceList(this, List);
    };
}

IBluetooth::~IBluetooth() {
    // The driver closes its port first, so no event reaches a half-destroyed adapter.
    delete FDriver;
}

void IBluetooth::SetBaudRate(std::uint8_t Index) {
    if (Index != FDriver->BaudIndex())
        FDriver->SetBaudRate(Index);
}

void IBluetooth::SetPort(const AnsiString& Name) {
    FDriver->SetPort(Name);
}

int IBluetooth::GetDeviceCount() {
    // A driver may count more modules than are kept here: 8 found gives 5, so a loop up to this
    // count stays valid for GetFoundDevice.
    return std::min(FDriver->FoundCount(), FoundDevices);
}

std::uint8_t IBluetooth::GetConfigBaudRate() {
    return FDriver->ConfigBaudRate();
}

void IBluetooth::SetConfigBaudRate(std::uint8_t Index) {
    FDriver->SetConfigBaudRate(Index);
}

bool IBluetooth::GetAbort() {
    return FDriver->Abort();
}

void IBluetooth::SetAbort(bool Value) {
    if (Value == FDriver->Abort())
        return;
    // The flag is set before the event, so a wait that wakes already sees the abort. Clearing the
    // flag leaves the event alone.
    FDriver->SetAbort(Value);
    if (Value)
        EndPendingWait();
}

void IBluetooth::EndPendingWait() {
    // The handle is empty until the first Open_Vuxl. As CTS reports set this same event, a wait
    // ended here looks to Open_Vuxl like a reported line.
    if (FEventHandle)
        FEventHandle->SetEvent();
}

void IBluetooth::CreateIdleTimers(unsigned IdleMs, unsigned NotFoundMs) {
    FIdleTimer = new TTimer(this);
    FIdleTimer->SetEnabled(false);
    FIdleTimer->SetInterval(IdleMs);
    FIdleTimer->OnTimer = [this](TObject*) {
        EndPendingWait();
    };
    FNotFoundTimer = new TTimer(this);
    FNotFoundTimer->SetEnabled(false);
    FNotFoundTimer->SetInterval(NotFoundMs);
    FNotFoundTimer->OnTimer = [this](TObject* Sender) {
        NotFoundTimerTimer(Sender);
    };
}

void IBluetooth::NotFoundTimerTimer(TObject*) {
    // One notice per start: a box still open must not be joined by the next one.
    FNotFoundTimer->SetEnabled(false);
    // The box has no owner, so the unique_ptr frees it. ShowModal returns only when the user
    // closes it, and the pending wait is ended after that.
    const std::unique_ptr<TfrmVersione> Notice(new TfrmVersione(
        nullptr, NoticeTitleColour, LmFormat("%s NON TROVATO NELLA RETE WIRELESS", FTargetName), "WIRELESS"));
    Notice->ShowModal();
    EndPendingWait();
}

bool IBluetooth::Open_Vuxl() {
    FDriver->Reopen();
    // Must follow Reopen, which replaces the event; a handle from an earlier opening would refer
    // to the old one.
    FEventHandle = OpenNamedEvent(FDriver->EventName());
    if (!FEventHandle) {
        MessageBox(std::strerror(errno), "GetLastError", MB_OK | MB_ICONINFORMATION);
        throw Exception("HandleException");
    }
    ProcessMessages();
    const auto Reported = [this] {
        return IsEventSet(*FEventHandle);
    };
    // Stopping also asks the caller's StopWhen condition. Nothing here clears an earlier abort, so
    // one still set ends the wait at once with true. A true result therefore does not prove that
    // the module reported its line.
    const auto Stopped = [this] {
        return (Application && Application->Terminated()) || FDriver->Stopping();
    };
    // Only a wait that ran out of time is a failure; the commands that follow find out whether the module
    // answers.
    return WaitForCondition(Reported, Stopped, OpenWaitMs) || Stopped();
}

bool IBluetooth::ReadSetup(bool Role, bool Uart, bool Name, bool Service, bool Address) {
    // A reference to the driver's record, so it shows what each read below has just stored. Each
    // group is copied only after its own read succeeds, and the first failure ends the method. If
    // the role is read but the UART fails, the local device has the new role and its former rate
    // and version.
    const TBTDevice& Read = FDriver->Device();
    if (Role) {
        if (!FDriver->ReadRole())
            return false;
        FLocalDevice.Role = Read.Role;
    }
    if (Uart) {
        if (!FDriver->ReadUart())
            return false;
        FLocalDevice.BaudIndex = Read.BaudIndex;
        FLocalDevice.Version = Read.Version;
    }
    if (Name) {
        if (!FDriver->ReadName())
            return false;
        FLocalDevice.LocalName = Read.LocalName;
    }
    if (Service) {
        if (!FDriver->ReadService())
            return false;
        FLocalDevice.ServiceName = Read.ServiceName;
    }
    if (Address) {
        if (!FDriver->ReadLocalAddress())
            return false;
        FLocalDevice.LocalAddress = Read.LocalAddress;
        FLocalDevice.LocalAddressBytes = Read.LocalAddressBytes;
    }
    return true;
}

bool IBluetooth::ReadRemoteAddress() {
    if (!FDriver->ReadRemoteAddress())
        return false;
    FLocalDevice.RemoteAddress = FDriver->Device().RemoteAddress;
    FLocalDevice.RemoteAddressBytes = FDriver->Device().RemoteAddressBytes;
    return true;
}

bool IBluetooth::ConfigureByType(std::uint8_t Type, bool UseConfigBaud) {
    return FDriver->ConfigureByType(Type, UseConfigBaud);
}

bool IBluetooth::IsCTSOff() {
    // The driver's CTS level starts as false, so this is true before any change has been reported.
    return !FDriver->GetCTS();
}

bool IBluetooth::SetTargetName(const AnsiString&, const AnsiString& Name, int, const AnsiString&) {
    // Only the name is kept, for TargetName and the not-found notice; nothing is sent to the
    // module.
    FTargetName = Name;
    return true;
}

void IBluetooth::LoadTypeSetup(std::uint8_t Type) {
    // Replaces the whole record, so addresses from an earlier type go back to zeros. A type above
    // 24 gives the unknown module.
    FTargetDevice = BTModuleTypeSetup(Type, ServiceName());
}

TBTDevice* IBluetooth::GetFoundDevice(int Index) {
    if (Index < 0 || Index >= FoundDevices)
        throw EListError("Found device index out of bounds (" + IntToStr(Index) + ")");
    // Points into the adapter's own array: valid as long as the adapter lives, but overwritten by
    // the next CopyFoundDevices. Indices past GetDeviceCount are allowed.
    return &FFoundDevices[std::size_t(Index)];
}

void IBluetooth::SetOnDeviceList(const TDeviceListEvent& Handler) {
    OnDeviceList = Handler;
}

void IBluetooth::DoConfigBegin(int Tag) {
    if (OnConfigBegin)
        OnConfigBegin(this, Tag);
}

void IBluetooth::DoConfigEnd() {
    if (OnConfigEnd)
        OnConfigEnd(this);
}

void IBluetooth::CopyFoundDevices() {
    // Copies all five whatever the number found, so the driver must have been built with at least
    // five records, or FoundDevice raises EListError.
    for (int i = 0; i < FoundDevices; ++i)
        FFoundDevices[std::size_t(i)] = FDriver->FoundDevice(i);
}

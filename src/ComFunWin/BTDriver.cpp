/*
 * Runs the port and the waits on which the concrete drivers build their commands. Reopen creates
 * the port on first use and keeps it for later openings, while the named event is made anew each
 * time. A command sends its bytes and then waits with events being handled, until the derived
 * driver marks the reply complete, an abort is seen or time runs out. The abort flag is shared by
 * the waits, the pauses and the caller's stop condition.
 */
#include "ComFunWin/BTDriver.h"

#include "ComFunWin/ConditionWait.h"
#include "ComFunWin/PortHelpers.h"
#include "rtl/SysUtils.h"
#include "utilfunctions/MessagePump.h"

#include <algorithm>

KV_PUBLISHED(TBTDriver) {}

bool BTApplyBaudIndex(TCustomSerialPort& Port, std::uint8_t Index) {
    switch (Index) {
    case 5:
    case 6:
    case 7:
    case 9:
    case 10:
    case 12:
    case 13:
        Port.SetBaudRate(static_cast<TBaudRate>(Index));
        return true;
    case BTCustomBaudIndex:
        // The custom rate only has meaning together with brCustom, so both are set inside one
        // update.
        Port.BeginUpdate();
        Port.SetBaudRate(brCustom);
        Port.SetCustomBaudRate(BTCustomBaudRate);
        Port.EndUpdate();
        return true;
    default:
        return false;
    }
}

// Creates no port yet. The found records are allocated here once, and their number is the fixed
// capacity that FoundDevice checks against.
TBTDriver::TBTDriver(TComponent* AOwner, const AnsiString& Vendor, std::uint8_t BaudIndex,
                     std::size_t ReceiveCapacity, int FoundRecords)
    : TComponent(AOwner), FReceiveCapacity(ReceiveCapacity), FFound(std::size_t(FoundRecords)),
      FVendor(Vendor), FBaudIndex(BaudIndex) {}

TBTDriver::~TBTDriver() {
    ReleasePort();
}

void TBTDriver::ReleasePort() noexcept {
    if (!FPort)
        return;
    // The handlers go first, so that closing the port cannot call back into a driver being
    // destroyed. The port is not deleted here; it was created with this driver as its owner.
    FPort->OnRxChar = nullptr;
    FPort->OnCTSChange = nullptr;
    ::CloseQuietly(*FPort);
}

void TBTDriver::SetBaudRate(std::uint8_t Index) {
    FBaudIndex = Index;
    if (FPort)
        ApplyBaud();
}

void TBTDriver::ApplyBaud() {
    BTApplyBaudIndex(*FPort, FBaudIndex);
}

void TBTDriver::SetPort(const AnsiString& Name) {
    // Checked before the comparison, so even the name already in use raises while the port is
    // open.
    if (IsOpen())
        throw Exception("Port can only be set before Open_Vuxl()! ");
    if (Name == FPortName)
        return;
    FPortName = Name;
    // Reopen names the port only when it creates it, so an existing closed port must get the new
    // name here.
    if (FPort)
        FPort->SetPort(Name);
}

void TBTDriver::Reopen() {
    // The old event is released first; otherwise the new one would be created while the old handle
    // still held the same name. It must exist before the port opens, because CTS reports set it.
    FEvent.reset();
    FEvent = CreateNamedEvent(EventName(), true, false);
    if (!FPort) {
        FPort = new TSerialPort(this);
        FPort->SetPort(FPortName);
        ApplyBaud();
        FPort->SetDataBits(dbEight);
        FPort->Parity()->SetBits(prNone);
        FPort->SetStopBits(sbOneStopBit);
        TSerialFlowControl& Flow = *FPort->FlowControl();
        Flow.SetFlowControl(fcNone);
        Flow.SetControlDTR(dtrDisable);
        Flow.SetControlRTS(rtsDisable);
        Flow.SetOutCTSFlow(false);
        Flow.SetOutDSRFlow(false);
        Flow.SetDSRSensitivity(false);
        FPort->OnCTSChange = [this](TObject*, bool On) {
            ComCTSChange(On);
        };
        FPort->SetSyncMethod(smWindowSync);
        // Called after the common settings, so the vendor's choices take precedence over them.
        SetupPort(*FPort);
        ClearReceive();
    }
    FPort->Open();
    FPort->ClearBuffer(true, true);
}

void TBTDriver::ComCTSChange(bool On) {
    // The level is stored before the event is set, so whoever the event wakes reads the new value.
    // A change in either direction sets it.
    FCTS = On;
    if (FEvent)
        FEvent->SetEvent();
}

void TBTDriver::SetDTR(bool On) {
    if (FPort)
        FPort->SetDTR(On);
}

const TBTDevice& TBTDriver::FoundDevice(int Index) const {
    // Checks the capacity, not the number found, so records past FoundCount can be read too;
    // IBluetooth::CopyFoundDevices relies on that.
    if (Index < 0 || Index >= FoundCapacity())
        throw EListError("Found device index out of bounds (" + IntToStr(Index) + ")");
    return FFound[std::size_t(Index)];
}

void TBTDriver::ClearReceive() {
    FReceive.clear();
}

void TBTDriver::Append(const char* Bytes, std::size_t Count) {
    // The inner min keeps the subtraction from wrapping if the buffer is already over capacity.
    // With capacity 100, 90 bytes held and 25 arriving, 10 are stored and 15 dropped.
    const std::size_t Room = FReceiveCapacity - std::min(FReceiveCapacity, FReceive.size());
    FReceive.append(Bytes, std::min(Count, Room));
}

AnsiString TBTDriver::ReadAvailable(int Count) {
    // FPort is not tested here or in Send, so Reopen must have run before either.
    return ReadArrived(*FPort, Count);
}

void TBTDriver::Send(const AnsiString& Bytes) {
    FPort->Write(Bytes.data(), static_cast<std::int32_t>(Bytes.size()));
}

bool TBTDriver::WaitReply(int TimeoutMs) {
    FReplyComplete = false;
    return AwaitReply(TimeoutMs);
}

bool TBTDriver::AwaitReply(int TimeoutMs) {
    // Cleared before the first look at the events: a refusal (or the operator's abort) handled in it counts.
    FAbort = false;
    ProcessMessages();
    WaitForCondition([this] { return FReplyComplete; }, [this] { return Stopping(); }, TimeoutMs);
    return FReplyComplete && !FAbort;
}

bool TBTDriver::Stopping() {
    // The condition latches: once it has held, FAbort stays set even if the condition passes,
    // until SetAbort(false) or the next AwaitReply clears it.
    if (!FAbort && FStopWhen && FStopWhen())
        FAbort = true;
    return FAbort;
}

bool TBTDriver::Pause(int Milliseconds) {
    // Unlike AwaitReply this does not clear the flag first, so an abort raised before the pause
    // still counts.
    return PauseUnlessStopped(Milliseconds, [this] { return Stopping(); });
}

void TBTDriver::FireDeviceList(TStringList* List) {
    if (OnDeviceList)
        OnDeviceList(this, List);
}

std::uint8_t TBTDriver::ByteAt(std::size_t Index) const {
    // A zero past the end looks the same as a received zero byte. The cast keeps bytes above 0x7F
    // positive, so 0xFF reads as 255.
    return Index < FReceive.size() ? static_cast<std::uint8_t>(FReceive[Index]) : 0;
}

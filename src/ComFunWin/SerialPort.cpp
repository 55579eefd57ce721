/*
 * Runs one serial line: opens the device, pushes the settings to it, moves bytes and turns device
 * events into handler and link calls. Open creates the handle, applies the settings, starts an
 * event thread if any events are wanted and announces the line states; Close undoes this in
 * reverse and holds back exceptions. Blocking transfers are asynchronous ones followed by a wait,
 * so both share their error codes and link signals. Setters reach the device through the Apply
 * methods, which do nothing unless the port is connected, has a handle and is outside BeginUpdate.
 */
#include "ComFunWin/SerialPort.h"

#include "ComFunWin/SerialEventQueue.h"
#include "ComFunWin/SerialThread.h"
#include "platform/SerialPorts.h"
#include "platform/WindowsErrors.h"

#include <cerrno>
#include <cstdio>

namespace {

// Indexed by the error code, so the order is fixed and new texts go at the end: code 14, for
// instance, is "Cannot set property while connected".
const char* const ErrorTexts[] = {
    "",
    "Unable to open com port",
    "WriteFile function failed",
    "ReadFile function failed",
    "Invalid Async parameter",
    "PurgeComm function failed",
    "Unable to get async status",
    "SetCommState function failed",
    "SetCommTimeouts failed",
    "SetupComm function failed",
    "ClearCommError function failed",
    "GetCommModemStatus function failed",
    "EscapeCommFunction function failed",
    "TransmitCommChar function failed",
    "Cannot set property while connected",
    "EnumPorts function failed",
    "Failed to store settings",
    "Failed to load settings",
    "Link (un)registration failed",
    "Cannot change led state if SerialPort is selected",
    "Cannot wait for event if event thread is created",
    "WaitForEvent method failed",
    "A component is linked to OnRxBuf event",
    "Registry error",
};

// A code outside the table gives an empty text instead of reading past it. Code 1 with Windows
// code 2 gives "Unable to open com port (win error code: 2)", and a detail would follow after ":
// ".
std::string ErrorMessage(std::int32_t code, std::int32_t winCode, const std::string& detail) {
    std::string text = code > 0 && code < std::int32_t(std::size(ErrorTexts)) ? ErrorTexts[code] : "";
    if (winCode != -1) {
        char suffix[48];
        std::snprintf(suffix, sizeof suffix, " (win error code: %d)", winCode);
        text += suffix;
    }
    if (!detail.empty())
        text += ": " + detail;
    return text;
}

// -1 means no system error and passes through untranslated, so that ErrorMessage leaves out the
// suffix.
std::int32_t WinCodeOf(std::int32_t systemError) {
    return systemError == -1 ? -1 : platform::WindowsErrorOf(systemError);
}

// Takes the device's convention of 0 for success and an errno value otherwise; code selects the
// message.
void Check(int error, std::int32_t code) {
    if (error)
        throw ESerialPort(code, error);
}

// -1 becomes 4294967295, the all-ones value that Windows time-outs use as a special case.
std::uint32_t TimeoutValue(std::int32_t ms) {
    return static_cast<std::uint32_t>(ms);
}

// Releases the record of a blocking transfer whatever happens.
struct AsyncScope {
    AsyncScope() { InitAsync(Async); }
    ~AsyncScope() { DoneAsync(Async); }
    PAsync Async = nullptr;
};

} // namespace

ESerialPort::ESerialPort(std::int32_t code, std::int32_t systemError, const AnsiString& detail)
    : Exception(ErrorMessage(code, WinCodeOf(systemError), detail)), WinCode(WinCodeOf(systemError)),
      Code(code) {}

// The caller owns the record and gives it back with DoneAsync. A pointer that already holds a
// record is overwritten without freeing it.
void InitAsync(PAsync& AsyncPtr) {
    AsyncPtr = new TAsync;
}

void DoneAsync(PAsync& AsyncPtr) {
    delete AsyncPtr;
    // Cleared so that a later transfer call with this pointer raises code 4 instead of touching
    // freed memory, and a second DoneAsync does nothing.
    AsyncPtr = nullptr;
}

KV_PUBLISHED(TCustomSerialPort) {}

// The defaults stated here equal the field initialisers in the class; change both together.
KV_PUBLISHED(TSerialPort) {
    KV_PROPERTY(Connected).Default(false);
    KV_PROPERTY(BaudRate).Default(br9600);
    KV_PROPERTY(Port);
    KV_PROPERTY(Parity);
    KV_PROPERTY(StopBits).Default(sbOneStopBit);
    KV_PROPERTY(DataBits).Default(dbEight);
    KV_PROPERTY(DiscardNull).Default(false);
    KV_PROPERTY(EventChar).Default(0);
    KV_PROPERTY(Events);
    KV_PROPERTY(Buffer);
    KV_PROPERTY(FlowControl);
    KV_PROPERTY(Timeouts);
    KV_PROPERTY(SyncMethod).Default(smThreadSync);
    KV_EVENT(OnAfterOpen);
    KV_EVENT(OnAfterClose);
    KV_EVENT(OnBeforeOpen);
    KV_EVENT(OnBeforeClose);
    KV_EVENT(OnRxChar);
    KV_EVENT(OnRxBuf);
    KV_EVENT(OnTxEmpty);
    KV_EVENT(OnBreak);
    KV_EVENT(OnRing);
    KV_EVENT(OnCTSChange);
    KV_EVENT(OnDSRChange);
    KV_EVENT(OnRLSDChange);
    KV_EVENT(OnRxFlag);
    KV_EVENT(OnError);
    KV_EVENT(OnRx80Full);
}

// The four settings objects are made here and never replaced: their setters assign into them, so a
// pointer from Buffer() or Parity() stays valid as long as the port.
TCustomSerialPort::TCustomSerialPort(TComponent* AOwner)
    : TComponent(AOwner), FBuffer(std::make_unique<TSerialBuffer>(this)),
      FParity(std::make_unique<TSerialParity>(this)), FTimeouts(std::make_unique<TSerialTimeouts>(this)),
      FFlowControl(std::make_unique<TSerialFlowControl>(this)) {}

// During destruction virtual calls reach only this class's versions. A subclass whose
// DestroyHandle or Do overrides must take part in closing has to call Close in its own destructor.
TCustomSerialPort::~TCustomSerialPort() {
    Close();
}

bool TCustomSerialPort::DesigningOrLoading() const {
    return ComponentState().Contains(csDesigning) || ComponentState().Contains(csLoading);
}

void TCustomSerialPort::SetConnected(bool value) {
    if (DesigningOrLoading())
        FConnected = value;
    else if (value)
        Open();
    else
        Close();
}

void TCustomSerialPort::Loaded() {
    TComponent::Loaded();
    if (!FConnected || ComponentState().Contains(csDesigning))
        return;
    // Until now the flag only held the loaded wish to be connected; left true, it would make Open
    // return at once.
    FConnected = false;
    try {
        Open();
    } catch (...) {
        // Shown by the application's exception handler; loading the form goes on.
        SerialEventQueue().Post([error = std::current_exception()] { std::rethrow_exception(error); });
    }
}

void TCustomSerialPort::Open() {
    if (FConnected || ComponentState().Contains(csDesigning))
        return;
    // Runs while the port still counts as closed, so a handler may change even the settings that
    // are fixed while connected.
    DoBeforeOpen();
    CreateHandle();
    // Must come before SetupSerialPort, since CanApply refuses to touch the device while this is
    // false.
    FConnected = true;
    try {
        // Inside BeginUpdate this applies nothing; the matching EndUpdate does it later.
        SetupSerialPort();
    } catch (...) {
        // A device that rejects the settings is released again, so a failed Open leaves the port
        // closed and the caller gets the original exception.
        DestroyHandle();
        FConnected = false;
        throw;
    }
    FSession = std::make_shared<TSerialSession>();
    // With no events chosen there is no thread, which is the state WaitForEvent requires.
    if (!FEvents.Empty()) {
        FEventThread = std::make_unique<TSerialThread>(this, FHandle, FSession, FSyncMethod,
                                                       FEventThreadPriority, FEvents);
        FThreadCreated = true;
    }
    CallAfterOpen();
}

void TCustomSerialPort::Close() {
    if (!FConnected || ComponentState().Contains(csDesigning))
        return;
    // Whatever a handler or the device does, the port ends up released; what was raised is shown afterwards.
    std::exception_ptr failure;
    // Runs one step and keeps only the first exception, so that the steps after it still run.
    auto guarded = [&](auto step) {
        try {
            step();
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    };
    // The device is still open here, so the handlers can make last transfers or set lines.
    guarded([&] { CallBeforeClose(); });
    guarded([&] { AbortAllAsync(); });
    // The thread works on the same device, so it ends before the handle is closed.
    StopEventThread();
    DestroyHandle();
    FConnected = false;
    // Ended before the after-close handlers run: one that opens the port again gets a new session,
    // which this Close no longer touches.
    if (FSession)
        FSession->Alive = false;
    guarded([&] { CallAfterClose(); });
    // Posted rather than thrown, because Close is also called from the destructor, where an
    // escaping exception would end the program.
    if (failure)
        SerialEventQueue().Post([failure] { std::rethrow_exception(failure); });
}

void TCustomSerialPort::StopEventThread() {
    if (!FThreadCreated)
        return;
    // Destroying the thread object comes first; the flag, which WaitForEvent tests, drops only
    // afterwards.
    FEventThread.reset();
    FThreadCreated = false;
}

void TCustomSerialPort::CreateHandle() {
    int error = 0;
    auto device = OpenSerialPort(FPort, error);
    if (!device)
        throw ESerialPort(1, error);
    AttachHandle(std::move(device));
}

void TCustomSerialPort::DestroyHandle() {
    // Closed explicitly because the handle is shared and was also given to the event thread:
    // dropping this reference alone need not release the device.
    if (FHandle)
        FHandle->Close();
    FHandle.reset();
}

void TCustomSerialPort::SetupSerialPort() {
    ApplyBuffer();
    ApplyDCB();
    ApplyTimeouts();
}

// The common gate of the Apply methods. It lets setters call them at any time; what is set while
// it is false is applied by Open or by the last EndUpdate.
bool TCustomSerialPort::CanApply() const {
    return FConnected && FHandle && FUpdateCount == 0;
}

// Turns use of a closed port into an ordinary ESerialPort carrying the code of the operation
// tried: InputCount without a device raises code 10 with EBADF.
SerialDevice& TCustomSerialPort::Device(std::int32_t code) const {
    if (!FHandle)
        throw ESerialPort(code, EBADF);
    return *FHandle;
}

void TCustomSerialPort::ApplyBuffer() {
    if (CanApply())
        Check(
            FHandle->SetQueueSizes(std::uint32_t(FBuffer->InputSize()), std::uint32_t(FBuffer->OutputSize())),
            9);
}

void TCustomSerialPort::ApplyTimeouts() {
    if (!CanApply())
        return;
    FHandle->SetTimeouts(
        {TimeoutValue(FTimeouts->ReadInterval()), TimeoutValue(FTimeouts->ReadTotalMultiplier()),
         TimeoutValue(FTimeouts->ReadTotalConstant()), TimeoutValue(FTimeouts->WriteTotalMultiplier()),
         TimeoutValue(FTimeouts->WriteTotalConstant())});
}

// Builds the whole control block from the current settings each time, so changing one line setting
// sends all of them again.
void TCustomSerialPort::ApplyDCB() {
    if (!CanApply())
        return;
    SerialControlBlock block;
    // FCustomBaudRate counts only while the rate is brCustom; otherwise changing it resends the
    // same speed.
    block.BaudRate = std::uint32_t(FBaudRate == brCustom ? FCustomBaudRate : BaudRateValue(FBaudRate));
    block.ParityCheck = FParity->Check();
    block.OutxCtsFlow = FFlowControl->OutCTSFlow();
    block.OutxDsrFlow = FFlowControl->OutDSRFlow();
    block.DtrControl = std::uint8_t(FFlowControl->ControlDTR());
    block.RtsControl = std::uint8_t(FFlowControl->ControlRTS());
    block.DsrSensitivity = FFlowControl->DSRSensitivity();
    block.TXContinueOnXoff = FFlowControl->TxContinueOnXoff();
    block.OutX = FFlowControl->XonXoffOut();
    block.InX = FFlowControl->XonXoffIn();
    // The replacement character needs parity checking too, so Replace alone has no effect.
    block.ErrorCharEnabled = FParity->Check() && FParity->Replace();
    block.ErrorChar = FParity->ReplaceChar();
    block.Null = FDiscardNull;
    // Both flow control limits are a quarter of the input buffer: a size of 1024 gives 256 for
    // each.
    block.XonLim = std::uint16_t(FBuffer->InputSize() / 4);
    block.XoffLim = std::uint16_t(FBuffer->InputSize() / 4);
    // Relies on TDataBits numbering its values from 0 for five bits, so that a value of 3 gives 8.
    block.ByteSize = std::uint8_t(5 + FDataBits);
    block.Parity = std::uint8_t(FParity->Bits());
    block.StopBits = std::uint8_t(FStopBits);
    block.XonChar = FFlowControl->XonChar();
    block.XoffChar = FFlowControl->XoffChar();
    block.EventChar = FEventChar;
    Check(FHandle->SetControlBlock(block), 7);
}

void TCustomSerialPort::SetPort(const AnsiString& value) {
    if (value == FPort)
        return;
    FPort = value;
    // While designing or loading, FConnected is just a stored value and there is no device to
    // reopen. Otherwise the open and close handlers run, and if the new device cannot be opened
    // the port stays closed with the new name kept.
    if (FConnected && !DesigningOrLoading()) {
        Close();
        Open();
    }
}

template <typename T>
void TCustomSerialPort::SetFixedWhileConnected(T& field, T value) {
    // Assigning the present value is accepted even while connected.
    if (value == field)
        return;
    // While loading, FConnected may already hold the stored value although nothing is open, so the
    // properties can still be read in any order.
    if (FConnected && !DesigningOrLoading())
        throw ESerialPort(14);
    field = value;
}

void TCustomSerialPort::SetSyncMethod(TSyncMethod value) {
    SetFixedWhileConnected(FSyncMethod, value);
}

void TCustomSerialPort::SetEventThreadPriority(TThreadPriority value) {
    SetFixedWhileConnected(FEventThreadPriority, value);
}

// The port keeps its own object and does not take over the pointer passed in. The three setters
// below work the same way.
void TCustomSerialPort::SetBuffer(TSerialBuffer* value) {
    FBuffer->Assign(value);
    ApplyBuffer();
}

void TCustomSerialPort::SetParity(TSerialParity* value) {
    FParity->Assign(value);
    ApplyDCB();
}

void TCustomSerialPort::SetTimeouts(TSerialTimeouts* value) {
    FTimeouts->Assign(value);
    ApplyTimeouts();
}

void TCustomSerialPort::SetFlowControl(TSerialFlowControl* value) {
    FFlowControl->Assign(value);
    ApplyDCB();
}

// Calls nest: settings changed in between are held until the outermost EndUpdate.
void TCustomSerialPort::BeginUpdate() {
    ++FUpdateCount;
}

void TCustomSerialPort::EndUpdate() {
    // An EndUpdate without a BeginUpdate is ignored, so the count never goes negative.
    if (FUpdateCount <= 0)
        return;
    // The count must reach 0 before the setup, or CanApply would still refuse. On a closed port
    // the setup does nothing.
    if (--FUpdateCount == 0)
        SetupSerialPort();
}

// Starts the write and returns 0 when it is still under way; WaitForAsync then gives the final
// count. The record must come from InitAsync.
std::int32_t TCustomSerialPort::WriteAsync(const void* Buffer, std::int32_t Count, PAsync& AsyncPtr) {
    if (!AsyncPtr)
        throw ESerialPort(4);
    // WaitForAsync uses the kind to choose between error codes 2 and 3 and between the link
    // signals.
    AsyncPtr->Kind = okWrite;
    const auto size = std::size_t(std::max(Count, 0));
    AsyncPtr->Transfer = Device(2).StartWrite(Buffer, size);
    const auto* bytes = static_cast<const std::uint8_t*>(Buffer);
    // The bytes are copied only when there are links to show them to, because the caller's buffer
    // may be gone by the time WaitForAsync reports them. A link registered after this point does
    // not hear of this write.
    if (FLinks.empty())
        AsyncPtr->Data.clear();
    else
        AsyncPtr->Data.assign(bytes, bytes + size);
    const auto& transfer = *AsyncPtr->Transfer;
    Check(transfer.Error(), 2);
    // Sent only once the device has accepted the write; CallTxEmpty sends the matching false.
    SendSignalToLink(leTx, true);
    return transfer.Completed() ? std::int32_t(transfer.Done()) : 0;
}

// An empty string never reaches the device: no signal is sent, and it succeeds even on a closed
// port.
std::int32_t TCustomSerialPort::WriteStrAsync(const AnsiString& Str, PAsync& AsyncPtr) {
    if (Str.empty()) {
        if (!AsyncPtr)
            throw ESerialPort(4);
        AsyncPtr->Kind = okWrite;
        // Drops a transfer left from earlier use of the record, so that WaitForAsync returns 0 and
        // IsAsyncCompleted returns true.
        AsyncPtr->Transfer.reset();
        AsyncPtr->Data.clear();
        return 0;
    }
    return WriteAsync(Str.data(), std::int32_t(Str.size()), AsyncPtr);
}

// Buffer must stay valid until the transfer has completed, since the bytes may arrive after this
// returns.
std::int32_t TCustomSerialPort::ReadAsync(void* Buffer, std::int32_t Count, PAsync& AsyncPtr) {
    if (!AsyncPtr)
        throw ESerialPort(4);
    AsyncPtr->Kind = okRead;
    AsyncPtr->Data.clear();
    AsyncPtr->Transfer = Device(3).StartRead(Buffer, std::size_t(std::max(Count, 0)));
    const auto& transfer = *AsyncPtr->Transfer;
    Check(transfer.Error(), 3);
    return transfer.Completed() ? std::int32_t(transfer.Done()) : 0;
}

std::int32_t TCustomSerialPort::ReadStrAsync(AnsiString& Str, std::int32_t Count, PAsync& AsyncPtr) {
    // The string itself is the read buffer, so it must not be changed or destroyed before the
    // transfer ends. It keeps the full Count as its length; the caller cuts it to the count
    // WaitForAsync returns, as ReadStr does.
    Str.resize(std::size_t(std::max(Count, 0)));
    if (Count <= 0) {
        if (!AsyncPtr)
            throw ESerialPort(4);
        AsyncPtr->Kind = okRead;
        AsyncPtr->Transfer.reset();
        return 0;
    }
    return ReadAsync(Str.data(), Count, AsyncPtr);
}

std::int32_t TCustomSerialPort::WaitForAsync(PAsync& AsyncPtr) {
    if (!AsyncPtr)
        throw ESerialPort(4);
    auto transfer = AsyncPtr->Transfer;
    if (!transfer)
        return 0; // nothing was started: an empty text
    // A closed port has completed every transfer it had.
    const std::size_t done = FHandle ? FHandle->Wait(*transfer) : transfer->Done();
    // Raised before any link is told, so links hear only of transfers that ended without an error.
    Check(transfer->Error(), AsyncPtr->Kind == okWrite ? 2 : 3);
    // Asking for the queue also takes the line errors pending, as every look at the device's state does.
    if (AsyncPtr->Kind == okRead) {
        // Reading 4 of 10 queued bytes leaves 6, so no signal is sent; reading the last 6 sends
        // leRx false.
        if (FHandle && InputCount() == 0)
            SendSignalToLink(leRx, false);
    } else if (!AsyncPtr->Data.empty()) {
        TxNotifyLink(AsyncPtr->Data.data(), std::int32_t(AsyncPtr->Data.size()));
    }
    return std::int32_t(done);
}

// Only polls: links are told nothing here, so a write they should see still needs WaitForAsync. A
// record with no transfer, or any transfer on a closed port, counts as completed.
bool TCustomSerialPort::IsAsyncCompleted(PAsync AsyncPtr) {
    if (!AsyncPtr)
        throw ESerialPort(4);
    auto transfer = AsyncPtr->Transfer;
    if (!transfer)
        return true;
    if (FHandle && !FHandle->IsCompleted(*transfer))
        return false;
    Check(transfer->Error(), 6);
    return true;
}

// Ends pending transfers in both directions; dropping queued bytes is the job of ClearBuffer.
void TCustomSerialPort::AbortAllAsync() {
    Check(Device(5).Purge(PURGE_TXABORT | PURGE_RXABORT), 5);
}

// The scope frees the record even when starting or waiting raises.
std::int32_t TCustomSerialPort::Write(const void* Buffer, std::int32_t Count) {
    AsyncScope scope;
    WriteAsync(Buffer, Count, scope.Async);
    return WaitForAsync(scope.Async);
}

std::int32_t TCustomSerialPort::WriteStr(const AnsiString& Str) {
    AsyncScope scope;
    WriteStrAsync(Str, scope.Async);
    return WaitForAsync(scope.Async);
}

std::int32_t TCustomSerialPort::Read(void* Buffer, std::int32_t Count) {
    AsyncScope scope;
    ReadAsync(Buffer, Count, scope.Async);
    return WaitForAsync(scope.Async);
}

std::int32_t TCustomSerialPort::ReadStr(AnsiString& Str, std::int32_t Count) {
    AsyncScope scope;
    ReadStrAsync(Str, Count, scope.Async);
    const std::int32_t done = WaitForAsync(scope.Async);
    // Cuts off the unfilled tail: if 10 bytes were asked for and 4 came before the time-out, the
    // string ends up 4 long.
    Str.resize(std::size_t(done));
    return done;
}

std::int32_t TCustomSerialPort::InputCount() {
    return std::int32_t(Device(10).ClearErrors().InputQueued);
}

std::int32_t TCustomSerialPort::OutputCount() {
    return std::int32_t(Device(10).ClearErrors().OutputQueued);
}

TComStateFlags TCustomSerialPort::StateFlags() {
    // A Linux terminal tells only of output held by the CTS handshake: it has no DSR or RLSD handshake,
    // does not report an XOFF it received or sent, and sends an immediate byte at once.
    TComStateFlags flags;
    if (Device(10).ClearErrors().CtsHold)
        flags.Include(fCtsHold);
    return flags;
}

// Reading the state takes the pending errors, so a call to InputCount, OutputCount or StateFlags
// beforehand leaves none of them for this one.
TSerialErrors TCustomSerialPort::LastErrors() {
    const std::uint32_t bits = Device(10).ClearErrors().Errors;
    TSerialErrors errors;
    const struct {
        std::uint32_t Bit;
        TSerialError Error;
    } map[] = {{CE_FRAME, ceFrame}, {CE_OVERRUN, ceOverrun}, {CE_RXOVER, ceRxOver}, {CE_TXFULL, ceTxFull},
               {CE_BREAK, ceBreak}, {CE_IOE, ceIO},          {CE_MODE, ceMode}};
    for (const auto& m : map)
        if (bits & m.Bit)
            errors.Include(m.Error);
    // Parity errors are reported only while parity checking is on.
    if ((bits & CE_RXPARITY) && FParity->Check())
        errors.Include(ceRxParity);
    return errors;
}

// Reads the line states afresh from the device on each call; nothing is cached.
TSerialSignals TCustomSerialPort::Signals() {
    std::uint32_t bits = 0;
    Check(Device(11).ModemStatus(bits), 11);
    TSerialSignals signals;
    if (bits & MS_CTS_ON)
        signals.Include(csCTS);
    if (bits & MS_DSR_ON)
        signals.Include(csDSR);
    if (bits & MS_RING_ON)
        signals.Include(csRing);
    if (bits & MS_RLSD_ON)
        signals.Include(csRLSD);
    return signals;
}

void TCustomSerialPort::SetDTR(bool OnOff) {
    Check(Device(12).Escape(OnOff ? SerialEscape::SetDtr : SerialEscape::ClrDtr), 12);
}

void TCustomSerialPort::SetRTS(bool OnOff) {
    Check(Device(12).Escape(OnOff ? SerialEscape::SetRts : SerialEscape::ClrRts), 12);
}

void TCustomSerialPort::SetBreak(bool OnOff) {
    Check(Device(12).Escape(OnOff ? SerialEscape::SetBreak : SerialEscape::ClrBreak), 12);
}

void TCustomSerialPort::SetXonXoff(bool OnOff) {
    Check(Device(12).Escape(OnOff ? SerialEscape::SetXon : SerialEscape::SetXoff), 12);
}

void TCustomSerialPort::TransmitChar(char Ch) {
    Check(Device(13).TransmitImmediate(std::uint8_t(Ch)), 13);
}

// Discards queued bytes without aborting transfers, so the abort flags of AbortAllAsync are not
// set here.
void TCustomSerialPort::ClearBuffer(bool Input, bool Output) {
    std::uint32_t flags = 0;
    if (Input)
        flags |= PURGE_RXCLEAR;
    if (Output)
        flags |= PURGE_TXCLEAR;
    Check(Device(5).Purge(flags), 5);
}

void TCustomSerialPort::WaitForEvent(TSerialEvents& Events, SignalEvent* StopEvent, std::int32_t Timeout) {
    // The event thread waits on the same device, so a second waiter is refused.
    if (FThreadCreated)
        throw ESerialPort(20);
    auto& device = Device(21);
    // Events goes in as the set to wait for and comes back as the set that occurred.
    device.SetEventMask(EventMask(Events));
    const std::uint32_t mask = device.WaitEvent(StopEvent, TimeoutValue(Timeout));
    device.SetEventMask(0);
    // A device that went away ends every wait at once, with nothing to report: the wait failed.
    if (const int error = device.VanishError(); mask == 0 && error)
        throw ESerialPort(21, error);
    Events = EventsOfMask(mask);
}

// After the connection itself, links and handlers get the present state of each line, so they
// start from real values rather than waiting for a first change. Links hear each state before the
// port's own handler.
void TCustomSerialPort::CallAfterOpen() {
    SendSignalToLink(leConn, true);
    DoAfterOpen();
    const auto signals = Signals();
    SendSignalToLink(leCTS, signals.Contains(csCTS));
    DoCTSChange(signals.Contains(csCTS));
    SendSignalToLink(leDSR, signals.Contains(csDSR));
    DoDSRChange(signals.Contains(csDSR));
    SendSignalToLink(leRLSD, signals.Contains(csRLSD));
    DoRLSDChange(signals.Contains(csRLSD));
}

// Reports all three lines as off whatever their real state, so that indicators following them go
// dark when the port closes.
void TCustomSerialPort::CallBeforeClose() {
    SendSignalToLink(leCTS, false);
    SendSignalToLink(leDSR, false);
    SendSignalToLink(leRLSD, false);
    DoCTSChange(false);
    DoDSRChange(false);
    DoRLSDChange(false);
    DoBeforeClose();
}

void TCustomSerialPort::CallAfterClose() {
    SendSignalToLink(leConn, false);
    DoAfterClose();
}

// Stays silent when nothing is left to report, for example when the only error was parity with
// checking off.
void TCustomSerialPort::CallError() {
    const auto errors = LastErrors();
    if (!errors.Empty())
        DoError(errors);
}

void TCustomSerialPort::CallRxChar() {
    std::int32_t count = InputCount();
    // An earlier handler may already have read the bytes this event was raised for.
    if (count <= 0)
        return;
    SendSignalToLink(leRx, true);
    // In this mode the handler gets only the count and must read the bytes itself; a link with
    // OnLinkRxBuf rules the mode out.
    if (TriggersOnRxChar()) {
        DoRxChar(count);
        return;
    }
    // The bytes are read once, here, and handed to OnRxBuf and to every link that takes them.
    std::vector<std::uint8_t> buffer(std::size_t(count), 0);
    // -1 marks the read as not yet done; a read that returns 0 bytes still counts as done.
    std::int32_t got = -1;
    auto readOnce = [&] {
        if (got < 0) {
            // With 5 bytes queued and two such links, the first link triggers one read of 5. If
            // that empties the queue, leRx false goes out from WaitForAsync; then OnRxBuf, the
            // first link and the second get the same bytes.
            got = Read(buffer.data(), count);
            DoRxBuf(buffer.data(), got);
        }
    };
    for (std::size_t i = 0; i < FLinks.size(); ++i) {
        if (const auto& take = FLinks[i]->OnLinkRxBuf) {
            readOnce();
            take(this, buffer.data(), got);
        }
    }
    // Covers the case where no link took the bytes, so OnRxBuf still gets them; otherwise it does
    // nothing.
    readOnce();
}

void TCustomSerialPort::CallTxEmpty() {
    // Closes the span that WriteAsync opened with leTx true.
    SendSignalToLink(leTx, false);
    NotifyLink(leTxEmpty);
    DoTxEmpty();
}
void TCustomSerialPort::CallBreak() {
    DoBreak();
}
void TCustomSerialPort::CallRing() {
    NotifyLink(leRing);
    DoRing();
}
void TCustomSerialPort::CallRxFlag() {
    NotifyLink(leRxFlag);
    DoRxFlag();
}
void TCustomSerialPort::CallRx80Full() {
    DoRx80Full();
}
// The state is read now, not when the event occurred, so after two quick changes both calls may
// report the same final state. The DSR and RLSD versions below behave alike.
void TCustomSerialPort::CallCTSChange() {
    const bool on = Signals().Contains(csCTS);
    SendSignalToLink(leCTS, on);
    DoCTSChange(on);
}
void TCustomSerialPort::CallDSRChange() {
    const bool on = Signals().Contains(csDSR);
    SendSignalToLink(leDSR, on);
    DoDSRChange(on);
}
void TCustomSerialPort::CallRLSDChange() {
    const bool on = Signals().Contains(csRLSD);
    SendSignalToLink(leRLSD, on);
    DoRLSDChange(on);
}

void TCustomSerialPort::WindowMethod(unsigned Msg, std::uint32_t WParam) {
    // A message still under way when the port closes is dropped here.
    if (Msg != SerialMessage || !FConnected)
        return;
    const struct {
        std::uint32_t Bit;
        void (TCustomSerialPort::*Entry)();
    } entries[] = {
        {EV_RXCHAR, &TCustomSerialPort::CallRxChar},   {EV_RXFLAG, &TCustomSerialPort::CallRxFlag},
        {EV_TXEMPTY, &TCustomSerialPort::CallTxEmpty}, {EV_CTS, &TCustomSerialPort::CallCTSChange},
        {EV_DSR, &TCustomSerialPort::CallDSRChange},   {EV_RLSD, &TCustomSerialPort::CallRLSDChange},
        {EV_BREAK, &TCustomSerialPort::CallBreak},     {EV_ERR, &TCustomSerialPort::CallError},
        {EV_RING, &TCustomSerialPort::CallRing},       {EV_RX80FULL, &TCustomSerialPort::CallRx80Full},
    };
    for (const auto& entry : entries)
        if (entry.Bit == WParam)
            (this->*entry.Entry)();
}

// This and the Do methods below call their handler only if one is assigned. A subclass that
// overrides one must call the inherited version to keep the handler working.
void TCustomSerialPort::DoAfterClose() {
    if (OnAfterClose)
        OnAfterClose(this);
}
void TCustomSerialPort::DoAfterOpen() {
    if (OnAfterOpen)
        OnAfterOpen(this);
}
void TCustomSerialPort::DoBeforeClose() {
    if (OnBeforeClose)
        OnBeforeClose(this);
}
void TCustomSerialPort::DoBeforeOpen() {
    if (OnBeforeOpen)
        OnBeforeOpen(this);
}
void TCustomSerialPort::DoRxChar(std::int32_t Count) {
    if (OnRxChar)
        OnRxChar(this, Count);
}
// Buffer belongs to CallRxChar and is gone once that returns, so a handler that needs the bytes
// later must copy them.
void TCustomSerialPort::DoRxBuf(const void* Buffer, std::int32_t Count) {
    if (OnRxBuf)
        OnRxBuf(this, Buffer, Count);
}
void TCustomSerialPort::DoTxEmpty() {
    if (OnTxEmpty)
        OnTxEmpty(this);
}
void TCustomSerialPort::DoBreak() {
    if (OnBreak)
        OnBreak(this);
}
void TCustomSerialPort::DoRing() {
    if (OnRing)
        OnRing(this);
}
void TCustomSerialPort::DoRxFlag() {
    if (OnRxFlag)
        OnRxFlag(this);
}
void TCustomSerialPort::DoCTSChange(bool OnOff) {
    if (OnCTSChange)
        OnCTSChange(this, OnOff);
}
void TCustomSerialPort::DoDSRChange(bool OnOff) {
    if (OnDSRChange)
        OnDSRChange(this, OnOff);
}
void TCustomSerialPort::DoError(TSerialErrors Errors) {
    if (OnError)
        OnError(this, Errors);
}
void TCustomSerialPort::DoRLSDChange(bool OnOff) {
    if (OnRLSDChange)
        OnRLSDChange(this, OnOff);
}
void TCustomSerialPort::DoRx80Full() {
    if (OnRx80Full)
        OnRx80Full(this);
}

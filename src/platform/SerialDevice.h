// An open serial line as the program's port component sees it: line settings, the Windows-style time-out
// rules for reads and writes, purging, modem lines, line errors and the communications events. The bytes
// themselves come and go through a back-end (the terminal device, or a fake one in tests).
#pragma once

#include "platform/ByteQueue.h"
#include "platform/Clock.h"
#include "platform/SignalEvent.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

// Communications event bits.
constexpr std::uint32_t EV_RXCHAR = 0x0001;
constexpr std::uint32_t EV_RXFLAG = 0x0002;
constexpr std::uint32_t EV_TXEMPTY = 0x0004;
constexpr std::uint32_t EV_CTS = 0x0008;
constexpr std::uint32_t EV_DSR = 0x0010;
constexpr std::uint32_t EV_RLSD = 0x0020;
constexpr std::uint32_t EV_BREAK = 0x0040;
constexpr std::uint32_t EV_ERR = 0x0080;
constexpr std::uint32_t EV_RING = 0x0100;
constexpr std::uint32_t EV_RX80FULL = 0x0400;

// Line error bits.
constexpr std::uint32_t CE_RXOVER = 0x0001;
constexpr std::uint32_t CE_OVERRUN = 0x0002;
constexpr std::uint32_t CE_RXPARITY = 0x0004;
constexpr std::uint32_t CE_FRAME = 0x0008;
constexpr std::uint32_t CE_BREAK = 0x0010;
constexpr std::uint32_t CE_TXFULL = 0x0100;
constexpr std::uint32_t CE_IOE = 0x0400;
constexpr std::uint32_t CE_MODE = 0x8000;

// Modem status bits.
constexpr std::uint32_t MS_CTS_ON = 0x0010;
constexpr std::uint32_t MS_DSR_ON = 0x0020;
constexpr std::uint32_t MS_RING_ON = 0x0040;
constexpr std::uint32_t MS_RLSD_ON = 0x0080;

// Purge flags.
constexpr std::uint32_t PURGE_TXABORT = 0x0001;
constexpr std::uint32_t PURGE_RXABORT = 0x0002;
constexpr std::uint32_t PURGE_TXCLEAR = 0x0004;
constexpr std::uint32_t PURGE_RXCLEAR = 0x0008;

// "No limit" in the time-out fields.
constexpr std::uint32_t MAXDWORD = 0xFFFFFFFF;

enum class SerialEscape { SetXoff = 1, SetXon, SetRts, ClrRts, SetDtr, ClrDtr, SetBreak = 8, ClrBreak };

// The line settings, field for field as the port component builds them.
struct SerialControlBlock {
    std::uint32_t BaudRate = 9600;
    bool ParityCheck = false;
    bool OutxCtsFlow = false;
    bool OutxDsrFlow = false;
    std::uint8_t DtrControl = 0; // 0 disable, 1 enable, 2 handshake
    bool DsrSensitivity = false;
    bool TXContinueOnXoff = false;
    bool OutX = false;
    bool InX = false;
    bool ErrorCharEnabled = false;
    bool Null = false;           // discard received NUL bytes
    std::uint8_t RtsControl = 0; // 0 disable, 1 enable, 2 handshake, 3 toggle
    std::uint16_t XonLim = 0;
    std::uint16_t XoffLim = 0;
    std::uint8_t ByteSize = 8; // 5 to 8
    std::uint8_t Parity = 0;   // 0 none, 1 odd, 2 even, 3 mark, 4 space
    std::uint8_t StopBits = 0; // 0 one, 1 one and a half, 2 two
    char XonChar = 17;
    char XoffChar = 19;
    char ErrorChar = 0;
    char EventChar = 0;
};

struct SerialTimeouts {
    std::uint32_t ReadIntervalTimeout = MAXDWORD;
    std::uint32_t ReadTotalTimeoutMultiplier = 0;
    std::uint32_t ReadTotalTimeoutConstant = 0;
    std::uint32_t WriteTotalTimeoutMultiplier = 0;
    std::uint32_t WriteTotalTimeoutConstant = 0;
};

// What ClearErrors reports: the line errors since the last look (now cleared) and the state of the queues.
struct SerialStatus {
    std::uint32_t Errors = 0;
    std::size_t InputQueued = 0;
    std::size_t OutputQueued = 0; // in the driver, and not yet handed to it
    // Bytes wait to go out while the line's CTS flow control finds CTS off.
    bool CtsHold = false;
};

class SerialDevice;

// What lies beneath a serial device: the terminal, or a fake line in tests. Calls that return int give 0 or
// an errno value.
class SerialBackend {
public:
    virtual ~SerialBackend() = default;
    // Starts handing received bytes, line changes and writability to the device; Detach stops it for good.
    virtual void Attach(SerialDevice& device) = 0;
    virtual void Detach() = 0;
    virtual int Configure(const SerialControlBlock& block) = 0;
    virtual int Escape(SerialEscape function) = 0;
    virtual int ModemStatus(std::uint32_t& bits) = 0;
    virtual int FlushDriver(bool input, bool output) = 0;
    // Hands bytes over without blocking: the count taken (possibly 0), or -errno.
    virtual long TryWrite(const std::uint8_t* data, std::size_t count) = 0;
    // Bytes handed over that have not left the line yet.
    virtual std::size_t OutputQueued() = 0;
    // The device holds bytes the back-end refused, waits for handed-over bytes to leave, or has room again
    // for input it refused to take: look at OutputPending, Draining and InputRoom again.
    virtual void Wake() = 0;
    // Whether the device wants to hear of modem line changes.
    virtual void WatchModemLines(bool watch) = 0;
    // The back-end's own thread is handling what woke it (bytes it read may not have reached the device yet).
    virtual bool Handling() const { return false; }
    // Hands the device at once what the driver already holds, which the back-end's own thread may not have
    // got to yet (through ReceivedFromDriver). Never called with the device's lock held.
    virtual void CollectInput() {}
};

// One read or write in progress. The caller keeps a read's buffer alive until the transfer has completed.
class SerialTransfer {
public:
    bool Completed() const { return FCompleted; }
    std::size_t Done() const { return FDone; }
    int Error() const { return FError; }

private:
    friend class SerialDevice;
    bool FIsRead = false;
    std::uint8_t* FReadBuffer = nullptr;
    std::vector<std::uint8_t> FWriteData;
    std::size_t FCount = 0;
    std::size_t FDone = 0;
    bool FCompleted = false;
    int FError = 0;
    std::uint64_t FStart = 0;
    std::uint64_t FTotalLimit = 0; // microseconds after FStart; 0: none
    std::uint64_t FIntervalLimit = 0;
    std::uint64_t FLastByte = 0;
    bool FImmediate = false;     // return at once with whatever is queued
    bool FWaitFirstByte = false; // return as soon as anything arrived
};

using SerialTransferPtr = std::shared_ptr<SerialTransfer>;

class SerialDevice {
public:
    // Time limits run on the clock given. A test clock only moves when the test moves it: waits then look at
    // it again every few milliseconds, or at once when Tick is called.
    SerialDevice(std::unique_ptr<SerialBackend> backend, platform::IClock& clock);
    ~SerialDevice();
    SerialDevice(const SerialDevice&) = delete;
    SerialDevice& operator=(const SerialDevice&) = delete;

    // Settings.
    int SetControlBlock(const SerialControlBlock& block);
    SerialControlBlock ControlBlock() const;
    int SetQueueSizes(std::uint32_t inputSize, std::uint32_t outputSize);
    std::size_t InputCapacity() const;
    void SetTimeouts(const SerialTimeouts& timeouts);

    // Transfers. Start never blocks; Wait blocks until the transfer completed and returns its count. A write
    // completes once its bytes have left the line (or its time is up), so that settings changed after it
    // cannot reach bytes still on their way.
    SerialTransferPtr StartRead(void* buffer, std::size_t count);
    SerialTransferPtr StartWrite(const void* data, std::size_t count);
    std::size_t Wait(SerialTransfer& transfer);
    bool IsCompleted(SerialTransfer& transfer);
    int Purge(std::uint32_t flags);
    int TransmitImmediate(std::uint8_t byte);

    // Lines and status.
    int Escape(SerialEscape function);
    int ModemStatus(std::uint32_t& bits);
    SerialStatus ClearErrors();

    // Events. WaitEvent ends when an event of the mask is pending (it returns and clears them), when stop is
    // set, after timeoutMs (MAXDWORD: never), or when the mask changes; it returns 0 then. A device that
    // vanished reports no more events: WaitEvent returns 0 at once and VanishError gives the error it went
    // with (0 while it is there).
    void SetEventMask(std::uint32_t mask);
    std::uint32_t WaitEvent(SignalEvent* stop, std::uint32_t timeoutMs);
    int VanishError() const;

    // Ends every transfer and wait with an error and releases the back-end. Never throws.
    void Close();

    // Back-end side. Received bytes arrive now: a read whose time is up ends before it sees them. Bytes
    // fetched from a driver may have waited there since before then: a read not ended yet takes them.
    void Received(const std::uint8_t* data, std::size_t count);
    void ReceivedFromDriver(const std::uint8_t* data, std::size_t count);
    void LineErrors(std::uint32_t errors);
    void BreakReceived();
    void ModemLinesChanged(std::uint32_t bits);
    void Transmit();
    bool OutputPending() const;
    // Writes whose bytes were all handed over complete once the back-end's output queue is empty.
    bool Draining() const;
    void CheckDrain();
    std::size_t InputRoom() const;
    void DeviceVanished(int error);
    // The clock moved: re-check the time limits (tests with a manual clock).
    void Tick();

    // No open device holds received bytes whose event its program has not handled, or bytes to send, and no
    // back-end is busy with what woke it. A test clock that stands in for the line's time moves on only then,
    // so that a reply on its way never counts as late however slow the machine is.
    static bool AllSettled();

private:
    void Evaluate(std::uint64_t now);
    void Complete(SerialTransfer& transfer, int error);
    void FailAll(int error);
    void StartTimers(SerialTransfer& transfer, std::uint64_t now);
    void FeedReads(std::uint64_t now);
    void Take(const std::uint8_t* data, std::size_t count, std::uint64_t now);
    void CollectIfTimeUp(std::unique_lock<std::mutex>& lock, std::uint64_t now);
    void TransmitLocked(std::uint64_t now);
    void CheckDrainLocked();
    void RaiseEvents(std::uint32_t events);
    std::uint64_t NextDeadline(const SerialTransfer& transfer) const;
    bool Settled() const;

    std::unique_ptr<SerialBackend> FBackend;
    std::uint64_t Now() const { return std::uint64_t(FClock.NowUs()); }
    void WaitUntil(std::unique_lock<std::mutex>& lock, std::uint64_t deadline, std::uint64_t now);

    platform::IClock& FClock;
    bool FTestClock;
    bool FSimulatedClock;

    mutable std::mutex FMutex;
    std::condition_variable FChanged;
    SerialControlBlock FBlock;
    SerialTimeouts FTimeouts;
    std::size_t FInputCapacity;
    ByteQueue FInput;
    std::deque<SerialTransferPtr> FReads;
    std::deque<SerialTransferPtr> FWrites;
    std::deque<SerialTransferPtr> FDraining;
    std::uint32_t FErrors = 0;
    std::uint32_t FModem = 0;
    std::uint32_t FEventMask = 0;
    std::uint32_t FPendingEvents = 0;
    // Events handed to a waiter that has not come back for more: it is still handling them.
    std::uint32_t FEventsOut = 0;
    std::uint64_t FMaskGeneration = 0;
    // Collections running: a read's time may be up, but it waits for what the driver held until they end.
    int FCollecting = 0;
    bool FVanished = false;
    int FVanishError = 0;
    bool FClosed = false;
};

/*
 * Queues timed reads and writes over a serial back-end and reports line events to waiting
 * programs. StartRead and StartWrite return a transfer that other calls finish: arriving bytes
 * pass through Take into FInput and FeedReads hands them to the oldest read, while TransmitLocked
 * offers writes to the back-end and CheckDrainLocked ends them once the driver is empty. Evaluate
 * ends what has run out of time. FMutex guards this shared state and FChanged wakes the waiters.
 * FMutex must be released around back-end calls that deliver input or join its thread, because the
 * callbacks take it too.
 */
#include "platform/SerialDevice.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>
#include <set>
#include <utility>

namespace {

// Requests of the protocols reach a few KiB; the queue never holds less than this whatever the port asks.
constexpr std::size_t MinimumInputQueue = 64 * 1024;
constexpr std::uint64_t MicrosPerMs = 1000;
// How often a wait on a test clock looks whether the test has moved it.
constexpr auto TestClockPoll = std::chrono::milliseconds(5);
// The largest value, so std::min prefers a real deadline and the test "deadline <= now" stays
// false.
constexpr std::uint64_t NoDeadline = std::numeric_limits<std::uint64_t>::max();

// Microseconds a transfer of count bytes may take, from settings in milliseconds: multiplier 2,
// constant 100 and 50 bytes give 200 ms, so 200000. Two zero settings give 0, which NextDeadline
// takes as no total limit.
std::uint64_t TotalLimit(std::uint32_t multiplier, std::uint32_t constant, std::size_t count) {
    // 64-bit arithmetic that saturates: a large multiplier times a large count must not wrap into a short
    // time-out. Millions of years stand for "no end in sight".
    constexpr std::uint64_t Longest = 1ull << 58;
    std::uint64_t ms = 0;
    // The bound is divided rather than ms multiplied, so the test itself cannot overflow. The cap
    // of 2^58 also leaves room for NextDeadline to add a start time.
    if (__builtin_mul_overflow(std::uint64_t(multiplier), std::uint64_t(count), &ms) ||
        __builtin_add_overflow(ms, std::uint64_t(constant), &ms) || ms >= Longest / MicrosPerMs)
        return Longest;
    return ms * MicrosPerMs;
}

// The open devices. Never destroyed: a device may close while the program's statics are torn down.
struct LiveDevices {
    std::mutex Lock;
    std::set<const SerialDevice*> Devices;
};

LiveDevices& Live() {
    static auto* live = new LiveDevices;
    return *live;
}

} // namespace

// The device joins the live set only after Attach, so AllSettled cannot ask a back-end that is not
// attached yet. FTestClock is null unless the clock is a TestClock.
SerialDevice::SerialDevice(std::unique_ptr<SerialBackend> backend, platform::IClock& clock)
    : FBackend(std::move(backend)), FClock(clock), FTestClock(dynamic_cast<platform::TestClock*>(&clock)),
      FSimulatedClock(clock.Simulates()), FInputCapacity(MinimumInputQueue) {
    FBackend->Attach(*this);
    std::lock_guard lock(Live().Lock);
    Live().Devices.insert(this);
}

// Leaving the live set comes first: AllSettled holds the same lock while it calls into devices, so
// the erase waits for a check under way and later checks no longer find this object.
SerialDevice::~SerialDevice() {
    {
        std::lock_guard lock(Live().Lock);
        Live().Devices.erase(this);
    }
    Close();
}

bool SerialDevice::AllSettled() {
    std::lock_guard lock(Live().Lock);
    // Takes each FMutex while holding the live lock. Code that holds FMutex must therefore not
    // take the live lock, or the two could deadlock.
    return std::all_of(Live().Devices.begin(), Live().Devices.end(),
                       [](const SerialDevice* device) { return device->Settled(); });
}

// Tells whether nothing is still on its way through this device. Events that WaitEvent has
// returned stay in FEventsOut until the next WaitEvent or SetEventMask, so they count as being
// handled until the program comes back for more.
bool SerialDevice::Settled() const {
    std::lock_guard lock(FMutex);
    if (FClosed || FVanished)
        return true;
    // Received bytes count as on their way only while an event about them is still to be handled: a program
    // that reads without events, or leaves bytes unread, holds nothing.
    const bool unannounced = FInput.Size() > 0 && ((FPendingEvents | FEventsOut) & EV_RXCHAR);
    return !unannounced && FWrites.empty() && FDraining.empty() && !FBackend->Handling();
}

int SerialDevice::SetControlBlock(const SerialControlBlock& block) {
    std::lock_guard lock(FMutex);
    if (FClosed)
        return EBADF;
    if (int error = FBackend->Configure(block))
        return error;
    // Stored only after the back-end accepted it: a failed Configure leaves the earlier block in
    // force for Take and ClearErrors.
    FBlock = block;
    return 0;
}

SerialControlBlock SerialDevice::ControlBlock() const {
    std::lock_guard lock(FMutex);
    return FBlock;
}

int SerialDevice::SetQueueSizes(std::uint32_t inputSize, std::uint32_t /*outputSize*/) {
    std::lock_guard lock(FMutex);
    if (FClosed)
        return EBADF;
    // A request for 4096 still gives 65536. Bytes already queued stay even when the capacity
    // shrinks; the wake lets the back-end look at the room again.
    FInputCapacity = std::max<std::size_t>(inputSize, MinimumInputQueue);
    FBackend->Wake();
    return 0;
}

std::size_t SerialDevice::InputCapacity() const {
    std::lock_guard lock(FMutex);
    return FInputCapacity;
}

void SerialDevice::SetTimeouts(const SerialTimeouts& timeouts) {
    std::lock_guard lock(FMutex);
    // Affects transfers started from now on; those under way keep the limits StartTimers copied
    // into them.
    FTimeouts = timeouts;
}

void SerialDevice::StartTimers(SerialTransfer& transfer, std::uint64_t now) {
    transfer.FStart = now;
    if (!transfer.FIsRead) {
        transfer.FTotalLimit = TotalLimit(FTimeouts.WriteTotalTimeoutMultiplier,
                                          FTimeouts.WriteTotalTimeoutConstant, transfer.FCount);
        return;
    }
    const auto& t = FTimeouts;
    if (t.ReadIntervalTimeout == MAXDWORD && t.ReadTotalTimeoutMultiplier == 0 &&
        t.ReadTotalTimeoutConstant == 0) {
        // This combination means "take what is queued and return", even when that is nothing:
        // FeedReads completes such a read as soon as it is first in line.
        transfer.FImmediate = true;
    } else if (t.ReadIntervalTimeout == MAXDWORD && t.ReadTotalTimeoutMultiplier == MAXDWORD &&
               t.ReadTotalTimeoutConstant > 0 && t.ReadTotalTimeoutConstant < MAXDWORD) {
        // Ends with whatever the first arrival brings, or after the constant alone when nothing
        // comes; the count plays no part in the limit.
        transfer.FWaitFirstByte = true;
        transfer.FTotalLimit = std::uint64_t(t.ReadTotalTimeoutConstant) * MicrosPerMs;
    } else {
        transfer.FTotalLimit =
            TotalLimit(t.ReadTotalTimeoutMultiplier, t.ReadTotalTimeoutConstant, transfer.FCount);
        // With an interval of 50 and both totals 0, the read waits without limit for its first
        // byte, then ends once more than 50 ms pass without another.
        transfer.FIntervalLimit = std::uint64_t(t.ReadIntervalTimeout) * MicrosPerMs;
    }
}

// The buffer must stay valid until the transfer completes, since FeedReads copies straight into
// it, possibly on another thread. Bytes already queued are used at once, so the transfer may come
// back completed.
SerialTransferPtr SerialDevice::StartRead(void* buffer, std::size_t count) {
    auto transfer = std::make_shared<SerialTransfer>();
    transfer->FIsRead = true;
    transfer->FReadBuffer = static_cast<std::uint8_t*>(buffer);
    transfer->FCount = count;
    std::lock_guard lock(FMutex);
    if (FClosed || FVanished) {
        Complete(*transfer, FClosed ? EBADF : FVanishError);
        return transfer;
    }
    const auto now = Now();
    StartTimers(*transfer, now);
    FReads.push_back(transfer);
    FeedReads(now);
    return transfer;
}

SerialTransferPtr SerialDevice::StartWrite(const void* data, std::size_t count) {
    auto transfer = std::make_shared<SerialTransfer>();
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // The data is copied, so the caller may reuse its buffer as soon as this returns.
    transfer->FWriteData.assign(bytes, bytes + count);
    transfer->FCount = count;
    std::lock_guard lock(FMutex);
    if (FClosed || FVanished) {
        Complete(*transfer, FClosed ? EBADF : FVanishError);
        return transfer;
    }
    // An empty write has nothing to hand over, so it completes here without waiting behind earlier
    // writes.
    if (count == 0) {
        Complete(*transfer, 0);
        return transfer;
    }
    const auto now = Now();
    StartTimers(*transfer, now);
    FWrites.push_back(transfer);
    TransmitLocked(now);
    return transfer;
}

std::uint64_t SerialDevice::NextDeadline(const SerialTransfer& transfer) const {
    std::uint64_t deadline = NoDeadline;
    if (transfer.FTotalLimit)
        deadline = transfer.FStart + transfer.FTotalLimit;
    // The interval counts only after a first byte. The extra microsecond lets a gap of exactly the
    // limit pass: last byte at 1000 and limit 50000 give 51001, so the read is still open at
    // 51000.
    if (transfer.FIsRead && transfer.FIntervalLimit && transfer.FDone > 0)
        deadline = std::min(deadline, transfer.FLastByte + transfer.FIntervalLimit + 1);
    return deadline;
}

// Returns the bytes moved, which may be fewer than asked after a time-out or failure; FError tells
// these apart. The order matters: input is collected before Evaluate may expire the read it
// belongs to. Wake-ups meant for other transfers just go round the loop again.
std::size_t SerialDevice::Wait(SerialTransfer& transfer) {
    std::unique_lock lock(FMutex);
    for (;;) {
        const auto now = Now();
        CollectIfTimeUp(lock, now);
        Evaluate(now);
        if (transfer.FCompleted)
            return transfer.FDone;
        WaitUntil(lock, NextDeadline(transfer), now);
    }
}

// May return before the deadline, so callers must loop and test their condition again. Called with
// the lock held and returns with it held.
void SerialDevice::WaitUntil(std::unique_lock<std::mutex>& lock, std::uint64_t deadline, std::uint64_t now) {
    // Simulated time runs on this thread: what is due meanwhile (bytes arriving) calls back into the device.
    if (FSimulatedClock) {
        lock.unlock();
        // NoDeadline would turn into -1 as a signed number, so the largest signed value stands in
        // for it.
        FClock.RunUntil(deadline == NoDeadline ? std::numeric_limits<std::int64_t>::max()
                                               : std::int64_t(deadline));
        lock.lock();
        return;
    }
    // Without a deadline only a notification ends this wait, so changes a waiter looks for must
    // notify FChanged. A test clock's deadline says nothing about real time, hence the short polls
    // instead of one long sleep.
    if (deadline == NoDeadline)
        FChanged.wait(lock);
    else if (FTestClock)
        FChanged.wait_for(lock, TestClockPoll);
    else
        FChanged.wait_for(lock, std::chrono::microseconds(deadline - now));
}

// Does the same time-out work as Wait, so a program that only polls still sees its transfers
// expire.
bool SerialDevice::IsCompleted(SerialTransfer& transfer) {
    std::unique_lock lock(FMutex);
    const auto now = Now();
    CollectIfTimeUp(lock, now);
    Evaluate(now);
    return transfer.FCompleted;
}

void SerialDevice::CollectIfTimeUp(std::unique_lock<std::mutex>& lock, std::uint64_t now) {
    // A driver takes in what the line brings the moment it comes: what it holds when a read's time runs out
    // came in time, however late the back-end's thread would hand it over on a busy machine.
    if (FClosed || std::none_of(FReads.begin(), FReads.end(),
                                [&](const SerialTransferPtr& read) { return NextDeadline(*read) <= now; }))
        return;
    // While this is above zero, Evaluate expires no reads, so another thread cannot end a read
    // whose bytes are just being handed over. It is a count because several threads may collect at
    // once.
    ++FCollecting;
    // Delivering input locks FMutex, so holding it here would deadlock. The queues may have
    // changed by the time it is locked again.
    lock.unlock();
    FBackend->CollectInput();
    lock.lock();
    --FCollecting;
}

// Needs FMutex held. It leaves FDone alone, so a partial count survives an error, and does not
// take the transfer off its queue: the caller must. All waiters share FChanged, so all are woken.
void SerialDevice::Complete(SerialTransfer& transfer, int error) {
    transfer.FCompleted = true;
    transfer.FError = error;
    FChanged.notify_all();
}

void SerialDevice::FailAll(int error) {
    for (auto* transfers : {&FReads, &FWrites, &FDraining}) {
        for (auto& transfer : *transfers)
            Complete(*transfer, error);
        transfers->clear();
    }
}

void SerialDevice::FeedReads(std::uint64_t now) {
    const bool wasFull = FInput.Size() >= FInputCapacity;
    // Oldest read first: with 20 bytes queued, a read of 10 that has 4 takes 6 and completes, and
    // the next may take the other 14. A read left unfinished has emptied the queue, so the loop
    // can stop there.
    while (!FReads.empty()) {
        auto& read = *FReads.front();
        const std::size_t n = std::min(read.FCount - read.FDone, FInput.Size());
        if (n > 0) {
            std::memcpy(read.FReadBuffer + read.FDone, FInput.Front(), n);
            FInput.Consume(n);
            read.FDone += n;
            read.FLastByte = now;
        }
        const bool done =
            read.FDone == read.FCount || read.FImmediate || (read.FWaitFirstByte && read.FDone > 0);
        if (!done)
            break;
        Complete(read, 0);
        FReads.pop_front();
    }
    // InputRoom is 0 while the queue is full, so the back-end is woken when space appears.
    if (wasFull && FInput.Size() < FInputCapacity)
        FBackend->Wake();
}

void SerialDevice::Evaluate(std::uint64_t now) {
    auto expired = [&](const SerialTransferPtr& t) {
        return NextDeadline(*t) <= now;
    };
    bool readExpired = false;
    for (auto it = FReads.begin(); it != FReads.end() && FCollecting == 0;) {
        if (expired(*it)) {
            // A time-out is not an error: the transfer completes with 0 and the bytes it has so
            // far.
            Complete(**it, 0);
            it = FReads.erase(it);
            readExpired = true;
        } else {
            ++it;
        }
    }
    // An immediate read that stood behind an expired one is now first and can complete.
    if (readExpired)
        FeedReads(now);
    // A write that ran out of time gives up the bytes the driver has not taken.
    for (auto* writes : {&FWrites, &FDraining}) {
        for (auto it = writes->begin(); it != writes->end();) {
            if (expired(*it)) {
                Complete(**it, 0);
                it = writes->erase(it);
            } else {
                ++it;
            }
        }
    }
}

int SerialDevice::Purge(std::uint32_t flags) {
    std::lock_guard lock(FMutex);
    if (FClosed)
        return EBADF;
    if (flags & PURGE_TXABORT) {
        for (auto* writes : {&FWrites, &FDraining}) {
            // Both queues are aborted, including writes the driver took whole but has not finished
            // sending.
            for (auto& write : *writes)
                Complete(*write, ECANCELED);
            writes->clear();
        }
    }
    if (flags & PURGE_RXABORT) {
        for (auto& read : FReads)
            Complete(*read, ECANCELED);
        FReads.clear();
    }
    if (flags & PURGE_RXCLEAR) {
        const bool wasFull = FInput.Size() >= FInputCapacity;
        // Drops queued bytes only; waiting reads stay unless PURGE_RXABORT is given too.
        FInput.Clear();
        if (wasFull)
            FBackend->Wake();
    }
    if (flags & (PURGE_RXCLEAR | PURGE_TXCLEAR))
        return FVanished ? 0 : FBackend->FlushDriver(flags & PURGE_RXCLEAR, flags & PURGE_TXCLEAR);
    return 0;
}

int SerialDevice::TransmitImmediate(std::uint8_t byte) {
    std::lock_guard lock(FMutex);
    if (FClosed || FVanished)
        return FClosed ? EBADF : FVanishError;
    // Goes straight to the back-end, ahead of writes still queued. TryWrite gives the number of
    // bytes taken or a negated errno value; a byte not taken becomes EAGAIN.
    const long n = FBackend->TryWrite(&byte, 1);
    if (n < 0)
        return int(-n);
    return n == 1 ? 0 : EAGAIN;
}

int SerialDevice::Escape(SerialEscape function) {
    std::lock_guard lock(FMutex);
    return FClosed ? EBADF : FBackend->Escape(function);
}

int SerialDevice::ModemStatus(std::uint32_t& bits) {
    std::lock_guard lock(FMutex);
    return FClosed ? EBADF : FBackend->ModemStatus(bits);
}

SerialStatus SerialDevice::ClearErrors() {
    // The queue counts what the driver took in, as a driver's own count does.
    FBackend->CollectInput();
    std::lock_guard lock(FMutex);
    SerialStatus status;
    // Reading clears them, so an error is reported once.
    status.Errors = std::exchange(FErrors, 0);
    status.InputQueued = FInput.Size();
    if (FClosed || FVanished)
        return status;
    status.OutputQueued = FBackend->OutputQueued();
    // Draining writes are counted by the driver's figure alone. A write of 100 with 40 taken, of
    // which the driver still holds 25, gives 25 + 60 = 85.
    for (const auto& write : FWrites)
        status.OutputQueued += write->FCount - write->FDone;
    // Either setting turns on the terminal's CTS handshake, which holds the output while CTS is off.
    const bool ctsFlow = FBlock.OutxCtsFlow || FBlock.RtsControl == 2;
    std::uint32_t modem = 0;
    status.CtsHold =
        ctsFlow && status.OutputQueued > 0 && FBackend->ModemStatus(modem) == 0 && !(modem & MS_CTS_ON);
    return status;
}

void SerialDevice::SetEventMask(std::uint32_t mask) {
    std::lock_guard lock(FMutex);
    FEventMask = mask;
    FPendingEvents = 0;
    FEventsOut = 0;
    // Ends waits already running, which return 0 unless a new event comes first. A counter lets
    // every waiter notice the change, where a flag would need someone to reset it.
    ++FMaskGeneration;
    if (!FClosed)
        FBackend->WatchModemLines(mask & (EV_CTS | EV_DSR | EV_RLSD | EV_RING));
    FChanged.notify_all();
}

// Returns the pending events, or 0 on stop, time-out, mask change, close or loss of the device. A
// time-out of 0 polls once.
std::uint32_t SerialDevice::WaitEvent(SignalEvent* stop, std::uint32_t timeoutMs) {
    bool stopped = false;
    SignalEvent::WakerId waker;
    if (stop) {
        waker = stop->Subscribe(
            [&] {
                // Setting the flag under FMutex keeps a stop from slipping in between the loop's
                // test and its sleep, where the notification would be lost.
                std::lock_guard lock(FMutex);
                stopped = true;
                FChanged.notify_all();
            },
            stopped);
    }
    std::uint32_t events = 0;
    {
        std::unique_lock lock(FMutex);
        // Asking again tells Settled that the events returned last time have been dealt with.
        FEventsOut = 0;
        const auto generation = FMaskGeneration;
        const auto start = Now();
        const std::uint64_t limit =
            timeoutMs == MAXDWORD ? NoDeadline : std::uint64_t(timeoutMs) * MicrosPerMs;
        for (;;) {
            // Tested before the reasons to stop, so events already raised are still delivered.
            if (FPendingEvents) {
                events = FPendingEvents;
                FPendingEvents = 0;
                FEventsOut = events;
                break;
            }
            if (stopped || FVanished || FClosed || generation != FMaskGeneration)
                break;
            const auto now = Now();
            if (limit != NoDeadline && now - start >= limit)
                break;
            WaitUntil(lock, limit == NoDeadline ? NoDeadline : start + limit, now);
        }
    }
    // The waker refers to this call's locals, so it must be gone before returning; it also takes
    // FMutex, which is why the lock is released first.
    if (stop)
        stop->Unsubscribe(waker);
    return events;
}

int SerialDevice::VanishError() const {
    std::lock_guard lock(FMutex);
    return FVanished ? FVanishError : 0;
}

void SerialDevice::Close() {
    {
        std::lock_guard lock(FMutex);
        if (FClosed)
            return;
        // Set before the transfers fail and the back-end detaches, so callbacks that arrive
        // meanwhile see a closed device and do nothing.
        FClosed = true;
        FailAll(ECANCELED);
    }
    // Outside the lock: the back-end's thread may be waiting for it while Detach joins that thread.
    FBackend->Detach();
}

// Needs FMutex held. Events outside the mask are dropped, not kept for a later mask, and repeats
// merge into one bit until WaitEvent takes them.
void SerialDevice::RaiseEvents(std::uint32_t events) {
    if (events & FEventMask) {
        FPendingEvents |= events & FEventMask;
        FChanged.notify_all();
    }
}

void SerialDevice::Received(const std::uint8_t* data, std::size_t count) {
    std::lock_guard lock(FMutex);
    if (FClosed || count == 0)
        return;
    const auto now = Now();
    // Reads whose time was already up end without these bytes. ReceivedFromDriver skips this step,
    // because its bytes count as having come in time.
    Evaluate(now);
    Take(data, count, now);
}

void SerialDevice::ReceivedFromDriver(const std::uint8_t* data, std::size_t count) {
    std::lock_guard lock(FMutex);
    if (!FClosed && count > 0)
        Take(data, count, Now());
}

void SerialDevice::Take(const std::uint8_t* data, std::size_t count, std::uint64_t now) {
    std::uint32_t events = EV_RXCHAR;
    // Looks at the raw bytes, before Null drops the zeros. Callers must pass at least one byte.
    if (std::memchr(data, FBlock.EventChar, count))
        events |= EV_RXFLAG;
    if (FBlock.Null) {
        for (std::size_t i = 0; i < count; ++i)
            if (data[i] != 0)
                FInput.Append(data[i]);
    } else {
        FInput.Append(data, count);
    }
    FeedReads(now);
    // Four fifths full, measured after the waiting reads took their share: with a capacity of
    // 65536 the event starts at 52429 bytes.
    if (FInput.Size() * 5 >= FInputCapacity * 4)
        events |= EV_RX80FULL;
    RaiseEvents(events);
    // A waiting read that took bytes has a new interval deadline (a completed one was notified already).
    if (!FReads.empty() && FReads.front()->FIntervalLimit && FReads.front()->FDone > 0)
        FChanged.notify_all();
}

void SerialDevice::LineErrors(std::uint32_t errors) {
    std::lock_guard lock(FMutex);
    if (FClosed || errors == 0)
        return;
    FErrors |= errors;
    RaiseEvents(EV_ERR);
}

void SerialDevice::BreakReceived() {
    std::lock_guard lock(FMutex);
    if (FClosed)
        return;
    FErrors |= CE_BREAK;
    RaiseEvents(EV_BREAK);
}

void SerialDevice::ModemLinesChanged(std::uint32_t bits) {
    std::lock_guard lock(FMutex);
    if (FClosed)
        return;
    const std::uint32_t changed = bits ^ FModem;
    std::uint32_t events = 0;
    if (changed & MS_CTS_ON)
        events |= EV_CTS;
    if (changed & MS_DSR_ON)
        events |= EV_DSR;
    if (changed & MS_RLSD_ON)
        events |= EV_RLSD;
    // The other lines report both edges, ring only its start: "changed & bits" holds just when the
    // line went from off to on.
    if (changed & bits & MS_RING_ON)
        events |= EV_RING;
    FModem = bits;
    RaiseEvents(events);
}

void SerialDevice::TransmitLocked(std::uint64_t now) {
    // Expired writes go first, so none of their remaining bytes are sent.
    Evaluate(now);
    while (!FWrites.empty()) {
        auto& write = *FWrites.front();
        const long n = FBackend->TryWrite(write.FWriteData.data() + write.FDone, write.FCount - write.FDone);
        if (n < 0) {
            Complete(write, int(-n));
            FWrites.pop_front();
            continue;
        }
        write.FDone += std::size_t(n);
        // The rest waits until the back-end calls Transmit. Later writes are not tried meanwhile,
        // which keeps the bytes in order.
        if (write.FDone < write.FCount) {
            FBackend->Wake();
            return;
        }
        // Taken whole is not yet sent: the write completes only when CheckDrainLocked finds the
        // driver's queue empty.
        FDraining.push_back(FWrites.front());
        FWrites.pop_front();
    }
    CheckDrainLocked();
}

void SerialDevice::CheckDrainLocked() {
    if (FDraining.empty())
        return;
    if (FBackend->OutputQueued() > 0) {
        FBackend->Wake();
        return;
    }
    for (auto& write : FDraining)
        Complete(*write, 0);
    FDraining.clear();
    // Writes still queued mean the output is not empty yet, even though the driver is.
    if (FWrites.empty())
        RaiseEvents(EV_TXEMPTY);
}

void SerialDevice::CheckDrain() {
    std::lock_guard lock(FMutex);
    if (!FClosed)
        CheckDrainLocked();
}

bool SerialDevice::Draining() const {
    std::lock_guard lock(FMutex);
    return !FDraining.empty();
}

void SerialDevice::Transmit() {
    std::lock_guard lock(FMutex);
    if (!FClosed)
        TransmitLocked(Now());
}

bool SerialDevice::OutputPending() const {
    std::lock_guard lock(FMutex);
    return !FWrites.empty();
}

std::size_t SerialDevice::InputRoom() const {
    std::lock_guard lock(FMutex);
    // The queue can exceed the capacity, since Take appends without a limit; the test keeps the
    // unsigned subtraction from wrapping.
    return FInput.Size() >= FInputCapacity ? 0 : FInputCapacity - FInput.Size();
}

void SerialDevice::DeviceVanished(int error) {
    std::lock_guard lock(FMutex);
    if (FClosed || FVanished)
        return;
    FVanishError = error;
    FailAll(error);
    FErrors |= CE_IOE;
    RaiseEvents(EV_ERR);
    FVanished = true;
    // RaiseEvents notifies only when EV_ERR is in the mask, but WaitEvent must end either way.
    FChanged.notify_all();
}

void SerialDevice::Tick() {
    std::unique_lock lock(FMutex);
    const auto now = Now();
    CollectIfTimeUp(lock, now);
    Evaluate(now);
    // Waiters are woken to read the clock again, even if nothing expired.
    FChanged.notify_all();
}

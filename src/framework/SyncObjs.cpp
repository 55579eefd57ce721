/*
 * Sets, clears and waits on a flag guarded by FLock. SetEvent wakes both kinds of waiter: ordinary
 * threads blocked on FChanged, and the GUI thread, which tests TakeSignal inside WaitServingCalls.
 */
#include "framework/SyncObjs.h"

#include "framework/GuiThread.h"

namespace {

TMonotonicClock::time_point DeadlineAfter(std::uint32_t TimeoutMs) {
    if (TimeoutMs == INFINITE) {
        // Adding 0xFFFFFFFF milliseconds to the present time would end the wait after about 49.7
        // days instead of never.
        return TMonotonicClock::time_point::max();
    }
    return TMonotonicClock::now() + std::chrono::milliseconds(TimeoutMs);
}

} // namespace

void TEvent::SetEvent() {
    {
        std::lock_guard Guard(FLock);
        FSignaled = true;
    }
    FChanged.notify_all();
    WakeGuiWaiters();
}

void TEvent::ResetEvent() {
    std::lock_guard Guard(FLock);
    FSignaled = false;
}

bool TEvent::TakeSignal() {
    if (!FSignaled) {
        return false;
    }
    // The flag is cleared under the lock that it was tested under, so a single waiter gets an
    // automatic-reset signal.
    if (!FManualReset) {
        FSignaled = false;
    }
    return true;
}

TWaitResult TEvent::WaitFor(std::uint32_t TimeoutMs) {
    const auto Deadline = DeadlineAfter(TimeoutMs);
    if (IsGuiThread()) {
        bool Taken = WaitServingCalls(
            [this] {
                std::lock_guard Guard(FLock);
                return TakeSignal();
            },
            Deadline);
        return Taken ? wrSignaled : wrTimeout;
    }
    std::unique_lock Guard(FLock);
    if (TimeoutMs == INFINITE) {
        FChanged.wait(Guard, [this] { return FSignaled; });
    } else if (!FChanged.wait_until(Guard, Deadline, [this] { return FSignaled; })) {
        return wrTimeout;
    }
    TakeSignal();
    return wrSignaled;
}

#include "imaging/ImTimer.h"

#include "framework/Application.h"
#include "framework/ExtCtrls.h"
#include "framework/ThreadPriorityInfo.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

KV_PUBLISHED(TImTimer) {
    KV_PROPERTY(Enabled).Default(true);
    KV_PROPERTY(Interval).Default(1000);
    KV_PROPERTY(SyncEvent).Default(true);
    KV_PROPERTY(Threaded).Default(true);
    KV_PROPERTY(ThreadPriority).Default(tpNormal);
    KV_PROPERTY(OnTimer);
}

// What the timer thread and its ticks share with the timer. A tick runs only while its generation is the
// current one: stopping the thread starts a new generation, so a tick still on its way does nothing.
struct TTimerTicks {
    std::mutex Lock;
    std::condition_variable Wake;
    TImTimer* Owner;
    uint64_t Generation = 0;
    uint32_t Interval = 1000;
    bool SyncEvent = true;
    bool Stop = false;
    // A new interval ends the current sleep, so that a shorter one need not wait out the longer.
    bool IntervalChanged = false;
    bool TickPending = false;

    explicit TTimerTicks(TImTimer* AOwner) : Owner(AOwner) {}
};

class TTimerThread : public TThread {
public:
    TTimerThread(std::shared_ptr<TTimerTicks> Ticks, uint64_t Generation, TThreadPriority Priority)
        : TThread(true), FTicks(std::move(Ticks)), FGeneration(Generation) {
        SetPriority(Priority);
    }
    ~TTimerThread() override { TerminateAndWait(); }

protected:
    void Execute() override;

private:
    void TickOnGuiThread();
    void TickHere(TImTimer* Owner);

    std::shared_ptr<TTimerTicks> FTicks;
    const uint64_t FGeneration;
};

void TTimerThread::Execute() {
    // A priority the process may not raise to leaves the thread at its normal level.
    SetCallingThreadPriority(Priority());
    TTimerTicks& T = *FTicks;
    std::unique_lock Guard(T.Lock);
    for (;;) {
        // The interval is read at every sleep; a stop ends the sleep at once, a new interval starts it again.
        T.IntervalChanged = false;
        const auto Due = std::chrono::steady_clock::now() + std::chrono::milliseconds(T.Interval);
        if (T.Wake.wait_until(Guard, Due, [&] { return T.Stop || T.IntervalChanged; })) {
            if (T.Stop)
                return;
            continue;
        }
        if (!T.SyncEvent) {
            TImTimer* Owner = T.Owner;
            Guard.unlock();
            TickHere(Owner);
            Guard.lock();
            continue;
        }
        // One tick at a time: the next sleep starts once the GUI thread has run this one.
        T.TickPending = true;
        Guard.unlock();
        TickOnGuiThread();
        Guard.lock();
        T.Wake.wait(Guard, [&] { return T.Stop || !T.TickPending; });
        if (T.Stop)
            return;
    }
}

void TTimerThread::TickOnGuiThread() {
    Queue([Ticks = FTicks, Generation = FGeneration] {
        struct Done {
            TTimerTicks& T;
            ~Done() {
                const std::lock_guard Guard(T.Lock);
                T.TickPending = false;
                T.Wake.notify_all();
            }
        } Finally{*Ticks};
        TImTimer* Owner;
        {
            const std::lock_guard Guard(Ticks->Lock);
            if (Ticks->Generation != Generation || Ticks->Stop)
                return;
            Owner = Ticks->Owner;
        }
        Owner->Timer();
    });
}

// An event on the timer thread: its exception is reported on the GUI thread, where message boxes may open.
void TTimerThread::TickHere(TImTimer* Owner) {
    try {
        Owner->Timer();
    } catch (const EAbort&) {
    } catch (const Exception&) {
        Queue([Error = std::current_exception()] {
            try {
                std::rethrow_exception(Error);
            } catch (Exception& E) {
                if (Application)
                    Application->HandleException(nullptr, E);
            }
        });
    }
}

TImTimer::TImTimer(TComponent* AOwner) : TComponent(AOwner), FTicks(std::make_shared<TTimerTicks>(this)) {}

TImTimer::~TImTimer() {
    StopThread();
    FDestroying = true;
    FEnabled = false;
    FOnTimer = nullptr;
    FWindowTimer.reset();
}

void TImTimer::SetEnabled(bool Value) {
    if (Value == FEnabled)
        return;
    StopUnsynchronised();
    FEnabled = Value;
    UpdateTimer();
}

// An unsynchronised event reads the state on the timer thread: the thread stops before the state changes.
void TImTimer::StopUnsynchronised() {
    if (!FSyncEvent)
        StopThread();
}

void TImTimer::SetInterval(uint32_t Value) {
    if (Value == FInterval)
        return;
    FInterval = Value;
    UpdateTimer();
}

void TImTimer::SetSyncEvent(bool Value) {
    FSyncEvent = Value;
    const std::lock_guard Guard(FTicks->Lock);
    FTicks->SyncEvent = Value;
}

void TImTimer::SetThreaded(bool Value) {
    if (Value == FThreaded)
        return;
    FThreaded = Value;
    UpdateTimer();
}

void TImTimer::SetThreadPriority(TThreadPriority Value) {
    if (Value == FThreadPriority)
        return;
    FThreadPriority = Value;
    if (FThreaded && FThread) {
        StopThread();
        UpdateTimer();
    }
}

void TImTimer::SetOnTimer(TNotifyEvent Value) {
    const bool Changes = bool(Value) != bool(FOnTimer);
    StopUnsynchronised();
    FOnTimer = std::move(Value);
    if (Changes || !FSyncEvent)
        UpdateTimer();
}

void TImTimer::Timer() {
    if (!FEnabled || FDestroying || !FOnTimer)
        return;
    // A copy: the handler may free the timer, and its own handler with it.
    const TNotifyEvent Handler = FOnTimer;
    Handler(this);
}

void TImTimer::StopThread() {
    if (!FThread)
        return;
    {
        const std::lock_guard Guard(FTicks->Lock);
        FTicks->Stop = true;
        ++FTicks->Generation;
        FTicks->Wake.notify_all();
    }
    FThread.reset(); // joins
    const std::lock_guard Guard(FTicks->Lock);
    FTicks->Stop = false;
}

void TImTimer::UpdateTimer() {
    if (!FThreaded || !Running())
        StopThread();
    if (FThreaded || !Running()) {
        FWindowTimer.reset();
    }
    if (!Running())
        return;
    if (!FThreaded) {
        if (!FWindowTimer) {
            FWindowTimer = std::make_unique<TTimer>(nullptr);
            FWindowTimer->OnTimer = [this](TObject*) {
                Timer();
            };
        }
        FWindowTimer->SetInterval(FInterval);
        FWindowTimer->SetEnabled(true);
        return;
    }
    uint64_t Generation;
    {
        const std::lock_guard Guard(FTicks->Lock);
        if (FTicks->Interval != FInterval) {
            FTicks->Interval = FInterval;
            FTicks->IntervalChanged = true;
            FTicks->Wake.notify_all();
        }
        Generation = FTicks->Generation;
    }
    if (!FThread) {
        FThread = std::make_unique<TTimerThread>(FTicks, Generation, FThreadPriority);
        FThread->Start();
    }
}

// A timer whose ticks come from a thread of its own: the thread sleeps the interval and hands each tick to
// the GUI thread, so that handlers need no locks. It runs only while the timer is enabled with an interval
// and a handler; disabling or freeing the timer, also from inside its own handler, ends and joins it.
#pragma once

#include "framework/Component.h"
#include "framework/Thread.h"

#include <cstdint>
#include <memory>

class TTimer;
struct TTimerTicks;

class TImTimer : public TComponent {
    KV_CLASS(TImTimer, TComponent)
public:
    explicit TImTimer(TComponent* AOwner);
    ~TImTimer() override;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    // Milliseconds between ticks; 0 stops the timer. A new interval starts the current sleep again.
    uint32_t Interval() const { return FInterval; }
    void SetInterval(uint32_t Value);
    // The handler runs on the GUI thread (true) or on the timer thread (false); there it must not touch the
    // windows, and its exceptions are reported on the GUI thread.
    bool SyncEvent() const { return FSyncEvent; }
    void SetSyncEvent(bool Value);
    // The timer's own thread (true) or a timer of the GUI thread's event loop (false).
    bool Threaded() const { return FThreaded; }
    void SetThreaded(bool Value);
    TThreadPriority ThreadPriority() const { return FThreadPriority; }
    void SetThreadPriority(TThreadPriority Value);
    const TNotifyEvent& OnTimer() const { return FOnTimer; }
    void SetOnTimer(TNotifyEvent Value);

    // Whether the timer thread exists now.
    bool ThreadRunning() const { return FThread != nullptr; }

protected:
    // Raises OnTimer while enabled and not being destroyed.
    virtual void Timer();

private:
    friend class TTimerThread;

    bool Running() const { return FEnabled && FInterval != 0 && FOnTimer; }
    void UpdateTimer();
    void StopThread();
    void StopUnsynchronised();

    bool FEnabled = true;
    uint32_t FInterval = 1000;
    bool FSyncEvent = true;
    bool FThreaded = true;
    TThreadPriority FThreadPriority = tpNormal;
    TNotifyEvent FOnTimer;
    bool FDestroying = false;
    // Shared with the thread and with ticks on their way to the GUI thread, which may outlive a stopped
    // thread.
    std::shared_ptr<TTimerTicks> FTicks;
    std::unique_ptr<TThread> FThread;
    std::unique_ptr<TTimer> FWindowTimer;
};

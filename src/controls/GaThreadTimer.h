// A timer component whose own thread sleeps for the interval and then hands the tick to the GUI thread, where
// OnTimer runs. The thread runs only while Interval is not 0, the component is enabled and OnTimer is
// assigned; a GUI thread that is busy delays the ticks instead of piling them up. The installer profile's
// tick dispatcher is driven by it.
#pragma once

#include "framework/Component.h"
#include "framework/Thread.h"
#include "framework/ThreadPriorityInfo.h"

#include <memory>

class TGaFlash;

namespace gaflash {

// What the component, its thread and the ticks handed to the GUI thread share: the component (nil once it is
// gone) and whether a tick waits to be handled.
struct TTickLink;

class TGaThread : public TThread {
public:
    using TThread::TThread;
};

class TTimerThread : public TGaThread {
public:
    TTimerThread(std::shared_ptr<TTickLink> Link, unsigned Interval);
    // Stops and joins the thread, also while a tick of it waits for the GUI thread.
    ~TTimerThread() override;
    void SetInterval(unsigned Milliseconds);
    // Asks the thread to end and wakes it wherever it waits.
    void Stop();

protected:
    void Execute() override;

private:
    bool Closed() const;
    void HandTickOver();

    std::shared_ptr<TTickLink> FLink;
    std::atomic<unsigned> FInterval;
};

} // namespace gaflash

class TGaFlash : public TComponent {
    KV_CLASS(TGaFlash, TComponent)
public:
    explicit TGaFlash(TComponent* AOwner);
    // No tick reaches the component once this has begun; the thread is joined before it returns.
    ~TGaFlash() override;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    unsigned Interval() const { return FInterval; }
    void SetInterval(unsigned Value);
    TThreadPriority ThreadPriority() const { return FThreadPriority; }
    void SetThreadPriority(TThreadPriority Value);
    const TNotifyEvent& OnTimer() const { return FOnTimer; }
    // Only a change between assigned and unassigned starts or stops the thread.
    void SetOnTimer(TNotifyEvent Value);

    // Whether the thread is running now (not suspended).
    bool Ticking() const;

protected:
    // Runs on the GUI thread for each tick.
    virtual void Timer();

private:
    void UpdateTimer();

    bool FEnabled = true;
    unsigned FInterval = 16;
    TNotifyEvent FOnTimer;
    TThreadPriority FThreadPriority = tpNormal;
    bool FDestroying = false;
    std::shared_ptr<gaflash::TTickLink> FLink;
    std::unique_ptr<gaflash::TTimerThread> FThread;

    friend class gaflash::TTimerThread;
};

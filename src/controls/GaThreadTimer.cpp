/*
 * Runs a timer thread that sleeps, queues a tick for the GUI thread and waits until that tick is
 * done. Component, thread and queued ticks meet only in a shared TTickLink, whose Lock guards
 * Owner and Pending. UpdateTimer suspends or resumes the thread whenever a setting changes, and
 * the destructor clears Owner before it joins the thread.
 */
#include "controls/GaThreadTimer.h"

#include "framework/Application.h"

#include <condition_variable>
#include <mutex>

namespace gaflash {

struct TTickLink {
    std::mutex Lock;
    std::condition_variable Handled;
    TGaFlash* Owner = nullptr;
    bool Pending = false;
};

TTimerThread::TTimerThread(std::shared_ptr<TTickLink> Link, unsigned Interval)
    : TGaThread(true), FLink(std::move(Link)), FInterval(Interval) {}

TTimerThread::~TTimerThread() {
    Stop();
    TerminateAndWait();
}

void TTimerThread::SetInterval(unsigned Milliseconds) {
    FInterval = Milliseconds;
}

void TTimerThread::Stop() {
    {
        std::lock_guard Guard(FLink->Lock);
        // Set under the lock because the wait in HandTickOver tests Terminated() under it;
        // otherwise the notification could fall between that test and the wait and be lost.
        Terminate();
    }
    FLink->Handled.notify_all();
}

bool TTimerThread::Closed() const {
    if (Terminated() || (Application && Application->Terminated()))
        return true;
    std::lock_guard Guard(FLink->Lock);
    return FLink->Owner == nullptr;
}

void TTimerThread::Execute() {
    while (!Closed()) {
        Sleep(FInterval);
        if (Closed())
            break;
        HandTickOver();
    }
}

// Queues the tick for the GUI thread and waits until it has run, so that the period is the interval plus the
// time the GUI thread takes to get to the tick and run it.
void TTimerThread::HandTickOver() {
    {
        std::lock_guard Guard(FLink->Lock);
        // Must precede Queue: if the GUI thread ran the tick first, its reset would be overwritten
        // and the wait below would not see the tick as done.
        FLink->Pending = true;
    }
    // Captures the link, not the thread, so a tick still queued after both thread and component
    // are gone finds valid data and a null Owner.
    Queue([Link = FLink] {
        // Clears Pending in a destructor so that the thread is released even when the handler
        // throws.
        struct TDone {
            TTickLink& Link;
            ~TDone() {
                {
                    std::lock_guard Guard(Link.Lock);
                    Link.Pending = false;
                }
                Link.Handled.notify_all();
            }
        } Done{*Link};
        TGaFlash* Owner = nullptr;
        {
            // Held only to read Owner. The handler may free the component, whose destructor takes
            // this same non-recursive mutex.
            std::lock_guard Guard(Link->Lock);
            Owner = Link->Owner;
        }
        if (Owner)
            Owner->Timer();
    });
    std::unique_lock Guard(FLink->Lock);
    FLink->Handled.wait(Guard, [this] { return !FLink->Pending || Terminated(); });
}

} // namespace gaflash

TGaFlash::TGaFlash(TComponent* AOwner)
    : TComponent(AOwner), FLink(std::make_shared<gaflash::TTickLink>()),
      FThread(std::make_unique<gaflash::TTimerThread>(FLink, FInterval)) {
    // Written without the lock while the thread, created suspended, has not run yet.
    FLink->Owner = this;
}

TGaFlash::~TGaFlash() {
    FDestroying = true;
    FEnabled = false;
    FOnTimer = nullptr;
    {
        std::lock_guard Guard(FLink->Lock);
        FLink->Owner = nullptr;
    }
    FThread.reset();
}

void TGaFlash::SetEnabled(bool Value) {
    if (Value == FEnabled)
        return;
    FEnabled = Value;
    UpdateTimer();
}

void TGaFlash::SetInterval(unsigned Value) {
    if (Value == FInterval)
        return;
    FInterval = Value;
    UpdateTimer();
}

void TGaFlash::SetThreadPriority(TThreadPriority Value) {
    if (Value == FThreadPriority)
        return;
    FThreadPriority = Value;
    UpdateTimer();
}

void TGaFlash::SetOnTimer(TNotifyEvent Value) {
    const bool Toggles = bool(Value) != bool(FOnTimer);
    FOnTimer = std::move(Value);
    if (Toggles)
        UpdateTimer();
}

bool TGaFlash::Ticking() const {
    return !FThread->Suspended();
}

void TGaFlash::UpdateTimer() {
    if (!FThread->Suspended())
        FThread->Suspend();
    FThread->SetInterval(FInterval);
    if (FInterval == 0 || !FEnabled || !FOnTimer)
        return;
    FThread->SetPriority(FThreadPriority);
    // Suspensions can nest, so one Resume may not be enough.
    while (FThread->Suspended())
        FThread->Resume();
}

void TGaFlash::Timer() {
    // A tick queued earlier can still arrive after the timer was disabled or its handler removed.
    if (!FEnabled || FDestroying || !FOnTimer)
        return;
    // A handler may free the component: it runs from a copy that outlives the component.
    const TNotifyEvent Handler = FOnTimer;
    Handler(this);
}

KV_PUBLISHED(TGaFlash) {
    KV_PROPERTY(Enabled).Default(true);
    KV_PROPERTY(ThreadPriority).Default(tpNormal);
}

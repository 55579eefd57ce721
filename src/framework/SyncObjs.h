// Locks and events for threads.
#pragma once

#include "rtl/Object.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>

constexpr std::uint32_t INFINITE = 0xFFFFFFFF;

// A recursive lock: the thread that holds it may enter again.
class TCriticalSection : public TObject {
public:
    void Enter() { FLock.lock(); }
    void Leave() { FLock.unlock(); }
    bool TryEnter() { return FLock.try_lock(); }
    void Acquire() { Enter(); }
    void Release() { Leave(); }

private:
    std::recursive_mutex FLock;
};

enum TWaitResult { wrSignaled, wrTimeout, wrAbandoned, wrError };

// A signal with manual reset (stays set until ResetEvent) or automatic reset (one waiter takes it). A wait on
// the GUI thread keeps serving the calls that other threads hand to it, so a thread that synchronises with
// the GUI before setting the event cannot deadlock.
class TEvent : public TObject {
public:
    TEvent(bool ManualReset, bool InitialState) : FManualReset(ManualReset), FSignaled(InitialState) {}

    void SetEvent();
    void ResetEvent();
    TWaitResult WaitFor(std::uint32_t TimeoutMs = INFINITE);

private:
    bool TakeSignal(); // under FLock

    std::mutex FLock;
    std::condition_variable FChanged;
    const bool FManualReset;
    bool FSignaled;
};

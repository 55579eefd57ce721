// A manual-reset event that one thread sets to end another thread's wait.
#pragma once

#include <functional>
#include <list>
#include <mutex>

class SignalEvent {
public:
    using Waker = std::function<void()>;
    using WakerId = std::list<Waker>::iterator;

    void Set();
    void Reset();
    bool IsSet() const;

    // A waiter registers how to wake it while it waits. Set calls every registered waker under this event's
    // lock, so a waker never runs after Unsubscribe returned; a waker must therefore not call back into
    // this event, and a waiter must not hold the lock its waker takes while it subscribes or unsubscribes.
    // Subscribe tells through isSet whether the event is already set.
    WakerId Subscribe(Waker waker, bool& isSet);
    void Unsubscribe(WakerId id);

private:
    mutable std::mutex FMutex;
    bool FSet = false;
    std::list<Waker> FWakers;
};

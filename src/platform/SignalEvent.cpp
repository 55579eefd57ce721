/*
 * Keeps the flag and the wakers under one mutex, so a Set that races with Subscribe either shows
 * in isSet or calls the new waker; Reset wakes nobody.
 */
#include "platform/SignalEvent.h"

void SignalEvent::Set() {
    std::lock_guard lock(FMutex);
    FSet = true;
    for (auto& wake : FWakers)
        wake();
}

void SignalEvent::Reset() {
    std::lock_guard lock(FMutex);
    FSet = false;
}

bool SignalEvent::IsSet() const {
    std::lock_guard lock(FMutex);
    return FSet;
}

SignalEvent::WakerId SignalEvent::Subscribe(Waker waker, bool& isSet) {
    std::lock_guard lock(FMutex);
    isSet = FSet;
    return FWakers.insert(FWakers.end(), std::move(waker));
}

void SignalEvent::Unsubscribe(WakerId id) {
    std::lock_guard lock(FMutex);
    FWakers.erase(id);
}

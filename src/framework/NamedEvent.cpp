/*
 * Keeps a program-wide map from names to weak references, so the map alone never keeps an event
 * alive; a lock covers each lookup together with the creation that may follow.
 */
#include "framework/NamedEvent.h"

#include <cerrno>
#include <map>
#include <mutex>

namespace {

struct TRegistry {
    std::mutex Lock;
    std::map<AnsiString, std::weak_ptr<TEvent>> Events;
};

TRegistry& Registry() {
    static TRegistry Instance;
    return Instance;
}

} // namespace

TNamedEvent CreateNamedEvent(const AnsiString& Name, bool ManualReset, bool InitialState) {
    TRegistry& R = Registry();
    std::lock_guard Guard(R.Lock);
    // An existing event is returned as it is, with ManualReset and InitialState unused. A new name
    // gets an empty entry here, which locks to null just as an expired one does.
    if (TNamedEvent Existing = R.Events[Name].lock())
        return Existing;
    auto Event = std::make_shared<TEvent>(ManualReset, InitialState);
    R.Events[Name] = Event;
    return Event;
}

TNamedEvent OpenNamedEvent(const AnsiString& Name) {
    TRegistry& R = Registry();
    std::lock_guard Guard(R.Lock);
    const auto Found = R.Events.find(Name);
    TNamedEvent Event = Found == R.Events.end() ? nullptr : Found->second.lock();
    if (!Event)
        errno = ENOENT;
    return Event;
}

bool IsEventSet(TEvent& Event) {
    return Event.WaitFor(0) == wrSignaled;
}

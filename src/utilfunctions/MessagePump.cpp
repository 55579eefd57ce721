#include "utilfunctions/MessagePump.h"

#include "platform/Clock.h"

namespace {

TMessagePump& CurrentPump() {
    static TMessagePump Pump;
    return Pump;
}

// While paused, the wait for events ends this often to look at the flag again.
constexpr int64_t PausePollMs = 50;

} // namespace

void SetMessagePump(TMessagePump Pump) {
    CurrentPump() = std::move(Pump);
}

void ProcessMessages() {
    if (CurrentPump())
        CurrentPump()(0);
}

void WaitForMessages(int64_t Milliseconds) {
    if (CurrentPump())
        CurrentPump()(Milliseconds);
    else
        platform::Clock().Sleep(Milliseconds);
}

void WaitWhilePaused(const bool* Pause) {
    if (!Pause)
        return;
    ProcessMessages();
    while (*Pause)
        WaitForMessages(PausePollMs);
}

/*
 * Each function turns first to the installed pump, which sits in one shared slot, and to the
 * application's loop only when that slot is empty.
 */
#include "utilfunctions/MessagePump.h"

#include "framework/Application.h"
#include "platform/Clock.h"

#include <algorithm>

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
    else if (Application)
        Application->ProcessMessages();
}

// For the application's loop a negative wait becomes 0 instead of wrapping to a huge unsigned one.
void WaitForMessages(int64_t Milliseconds) {
    if (CurrentPump())
        CurrentPump()(Milliseconds);
    else if (Application)
        Application->HandleMessage(static_cast<unsigned>(std::clamp<int64_t>(Milliseconds, 0, UINT32_MAX)));
    else
        platform::Clock().Sleep(Milliseconds);
}

void WaitWhilePaused(const bool* Pause) {
    if (!Pause)
        return;
    // Runs before the flag is first read, so a click on pause that is still queued takes effect
    // here.
    ProcessMessages();
    while (*Pause)
        WaitForMessages(PausePollMs);
}

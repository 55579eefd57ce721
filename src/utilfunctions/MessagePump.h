// Lets the program's windows handle their events from inside a long operation: through the application's
// event loop once the application object exists, through a pump installed in its place (tests), or, with
// neither, not at all (waits then sleep on the clock).
#pragma once

#include <cstdint>

#include <functional>

// Handles the events that are waiting; with MaxWaitMs above 0 it first waits up to that long, in the event
// loop, for one to arrive.
using TMessagePump = std::function<void(int64_t MaxWaitMs)>;

// Replaces the application's event loop; nil gives it back.
void SetMessagePump(TMessagePump Pump);
// Handles what is waiting now.
void ProcessMessages();
// Waits up to Milliseconds for events, without spinning, and handles them.
void WaitForMessages(int64_t Milliseconds);
// For copies that a user can pause: handles the waiting events once, then, while *Pause is set, keeps
// waiting for events (a handler clears it). Nothing when Pause is nil.
void WaitWhilePaused(const bool* Pause);

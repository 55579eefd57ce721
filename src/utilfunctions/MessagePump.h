// Lets the program's windows handle their events from inside a long operation. The program installs its
// application's event handling at start-up; until then nothing is handled and waits sleep on the clock.
#pragma once

#include <cstdint>
#include <functional>

// Handles the events that are waiting; with MaxWaitMs above 0 it first waits up to that long, in the event
// loop, for one to arrive.
using TMessagePump = std::function<void(int64_t MaxWaitMs)>;

void SetMessagePump(TMessagePump Pump);
// Handles what is waiting now.
void ProcessMessages();
// Waits up to Milliseconds for events and handles them (sleeps on the clock without a pump).
void WaitForMessages(int64_t Milliseconds);
// For copies that a user can pause: handles the waiting events once, then, while *Pause is set, keeps
// waiting for events (a handler clears it). Nothing when Pause is nil.
void WaitWhilePaused(const bool* Pause);

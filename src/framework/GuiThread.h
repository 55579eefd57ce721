// Calls handed from any thread to the GUI thread, and waits on the GUI thread that keep serving them.
#pragma once

#include <chrono>
#include <functional>

using TThreadMethod = std::function<void()>;
using TMonotonicClock = std::chrono::steady_clock;

// True on the thread that created the application object or, before one exists, the first framework object
// (a component or the Qt application). False everywhere while neither exists.
bool IsGuiThread();
// Makes the calling thread the GUI thread unless one is known already.
void ClaimGuiThread();

// Runs Method on the GUI thread and returns once it has run; on the GUI thread it runs at once. Exceptions
// go to the application's exception handling, never back to the caller. The call cannot deadlock: every wait
// of the GUI thread below serves pending calls.
void RunSynchronized(const TThreadMethod& Method);

// Hands Method to the GUI thread and returns at once; it runs the next time the GUI thread handles events.
void RunQueued(TThreadMethod Method);

// GUI thread only: runs the calls handed over so far. Returns true when it ran any.
bool CheckSynchronize();

// GUI thread only: waits until Done() holds or Deadline passes, serving handed-over calls meanwhile (but no
// other events). Done is checked after every wake-up; whoever makes it true calls WakeGuiWaiters. Returns
// Done().
bool WaitServingCalls(const std::function<bool()>& Done, TMonotonicClock::time_point Deadline);
void WakeGuiWaiters();

// The application object binds the GUI thread and the wake-up of its event loop on construction.
void BindGuiThread(std::function<void()> WakeEventLoop);
void UnbindGuiThread();

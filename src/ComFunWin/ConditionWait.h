// The wait of the device drivers: handles the program's events (the ports' receive handlers run inside)
// until a condition holds, a stop is asked for or the time is up on the monotonic clock.
#pragma once

#include <cstdint>
#include <functional>

// True when Done held. A negative TimeoutMs waits without limit; Stop may be empty.
bool WaitForCondition(const std::function<bool()>& Done, const std::function<bool()>& Stop,
                      int64_t TimeoutMs);
// A fixed pause that a stop ends early; true when it lasted.
bool PauseUnlessStopped(int64_t Milliseconds, const std::function<bool()>& Stop);

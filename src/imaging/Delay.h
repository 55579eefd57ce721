// The fixed pauses of device dialogues and installer pages: a wait that keeps the windows working.
#pragma once

#include <cstdint>

namespace Imutils {

// Handles the waiting events at least once, then waits in the event loop until Milliseconds have passed on
// the monotonic clock; nothing more for 0 or less. Handlers (an Abort button, timers, calls handed over by
// other threads) run inside the wait.
void Delay(int32_t Milliseconds);

} // namespace Imutils

// The Windows error code that callers report for a failure of this system, where the text they show was made
// for a Windows code ("win error code: %d").
#pragma once

#include <cstdint>

namespace platform {

// The Windows code nearest in meaning to the system error number Errno: a vanished device, a busy port, a
// time-out read as Windows reports them. 0 stays 0; a number without a near code gives the general failure
// of a device (31), never the system's own number.
std::int32_t WindowsErrorOf(int Errno);

} // namespace platform

// Free space on a file system, in 64 bits.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Bytes an unprivileged user may still write on the file system holding `path`; -1 when the path cannot be
// queried.
std::int64_t FreeDiskSpace(const std::string& path);

} // namespace platform

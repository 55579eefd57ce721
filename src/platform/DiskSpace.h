// Free space on a file system, in 64 bits, with a stand-in that tests put in place to play a full disk.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

// Bytes an unprivileged user may still write on the file system holding `path`; -1 when the path cannot be
// queried.
std::int64_t FreeDiskSpace(const std::string& path);

using FreeDiskSpaceProbe = std::function<std::int64_t(const std::string& path)>;

// Makes FreeDiskSpace answer through `probe` for its lifetime, then restores the answer before it.
class ScopedFreeDiskSpace {
public:
    explicit ScopedFreeDiskSpace(FreeDiskSpaceProbe probe);
    ~ScopedFreeDiskSpace();
    ScopedFreeDiskSpace(const ScopedFreeDiskSpace&) = delete;
    ScopedFreeDiskSpace& operator=(const ScopedFreeDiskSpace&) = delete;

private:
    FreeDiskSpaceProbe FPrevious;
};

} // namespace platform

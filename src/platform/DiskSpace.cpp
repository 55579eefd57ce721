#include "platform/DiskSpace.h"

#include <limits>
#include <sys/statvfs.h>
#include <utility>

namespace platform {

namespace {

std::int64_t StatFileSystem(const std::string& path) {
    struct statvfs info {};
    if (::statvfs(path.c_str(), &info) != 0)
        return -1;
    std::uint64_t bytes = 0;
    // A product too large for the signed result is capped at its maximum, so it cannot turn
    // negative and pass for the -1 of a failed query.
    if (__builtin_mul_overflow(static_cast<std::uint64_t>(info.f_bavail),
                               static_cast<std::uint64_t>(info.f_frsize), &bytes) ||
        bytes > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(bytes);
}

FreeDiskSpaceProbe& Probe() {
    static FreeDiskSpaceProbe probe = StatFileSystem;
    return probe;
}

} // namespace

std::int64_t FreeDiskSpace(const std::string& path) {
    return Probe()(path);
}

ScopedFreeDiskSpace::ScopedFreeDiskSpace(FreeDiskSpaceProbe probe)
    : FPrevious(std::exchange(Probe(), std::move(probe))) {}

ScopedFreeDiskSpace::~ScopedFreeDiskSpace() {
    Probe() = std::move(FPrevious);
}

} // namespace platform

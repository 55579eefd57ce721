#include "platform/SectorDrives.h"

#include "platform/Registry.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

const char* const DiskImagesKey = "HARDWARE\\DEVICEMAP\\DISKIMAGES";

// "PhysicalDriveN" (any case) gives N; anything else -1.
int DriveNumberOf(const std::string& name) {
    static const std::string prefix = "physicaldrive";
    if (name.size() <= prefix.size() || name.size() > prefix.size() + 3)
        return -1;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (char(std::tolower(static_cast<unsigned char>(name[i]))) != prefix[i])
            return -1;
    int number = 0;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9')
            return -1;
        number = number * 10 + (name[i] - '0');
    }
    return number;
}

struct ImageEntry {
    std::string Path;
    int Number = -1;
};

// The images the store names; none when the key is absent, empty or unreadable. A value that is not text
// names no drive, but the key still holds images only.
std::vector<ImageEntry> ReadImageEntries() {
    std::vector<ImageEntry> images;
    for (const auto& [path, drive] : ReadMachineStrings(DiskImagesKey))
        images.push_back({path, DriveNumberOf(drive)});
    return images;
}

std::string ReadLine(const std::string& path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

bool IsDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::vector<std::string> SortedEntries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir))
            if (entry->d_name[0] != '.')
                names.emplace_back(entry->d_name);
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The block device names (sda, sdb1, ...) of every mounted source.
std::vector<std::string> MountedNames(const BlockDeviceRoots& roots) {
    std::vector<std::string> names;
    std::ifstream mounts(roots.Mounts);
    std::string line;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        std::string source;
        fields >> source;
        if (source.empty() || source[0] != '/')
            continue;
        // Sources named through links (/dev/disk/by-uuid/...) count as the device they point at.
        if (char* resolved = ::realpath(source.c_str(), nullptr)) {
            source = resolved;
            std::free(resolved);
        }
        names.push_back(source.substr(source.rfind('/') + 1));
    }
    return names;
}

// Mounted itself or through a partition, or held by another device (a mapping, an array).
bool InUse(const std::string& name, const BlockDeviceRoots& roots, const std::vector<std::string>& mounted) {
    const std::string folder = roots.SysBlock + "/" + name;
    for (const auto& source : mounted)
        if (source == name || (source.rfind(name, 0) == 0 && IsDirectory(folder + "/" + source)))
            return true;
    return !SortedEntries(folder + "/holders").empty();
}

// Removable block devices with media that nothing uses, in name order.
std::vector<SectorDrive> CandidateDevices(const BlockDeviceRoots& roots) {
    std::vector<SectorDrive> drives;
    const auto mounted = MountedNames(roots);
    for (const auto& name : SortedEntries(roots.SysBlock)) {
        const std::string folder = roots.SysBlock + "/" + name;
        if (ReadLine(folder + "/removable") != "1")
            continue;
        // The kernel counts a block device's size in 512-byte units whatever its own sector size.
        const std::uint64_t sectors = std::strtoull(ReadLine(folder + "/size").c_str(), nullptr, 10);
        if (sectors == 0 || InUse(name, roots, mounted))
            continue;
        drives.push_back({roots.Dev + "/" + name, false, true, sectors});
    }
    return drives;
}

struct FileCloser {
    int Fd;
    ~FileCloser() {
        if (Fd >= 0)
            ::close(Fd);
    }
};

struct AlignedFree {
    void operator()(void* p) const { std::free(p); }
};

constexpr std::size_t DirectAlignment = 4096;

SectorTransfer Outcome(ssize_t moved, std::size_t wanted) {
    if (moved < 0)
        return {SectorTransfer::Refused, errno};
    return {std::size_t(moved) == wanted ? SectorTransfer::Done : SectorTransfer::Short, 0};
}

// A read that goes to the medium: O_DIRECT where the file system offers it, else the cached pages of the
// range are dropped first (they are clean: writes are synchronous).
SectorTransfer ReadThrough(const std::string& path, off_t offset, std::size_t length, void* buffer) {
    FileCloser direct{::open(path.c_str(), O_RDONLY | O_DIRECT | O_CLOEXEC)};
    if (direct.Fd >= 0) {
        std::unique_ptr<void, AlignedFree> bounce(std::aligned_alloc(
            DirectAlignment, (length + DirectAlignment - 1) / DirectAlignment * DirectAlignment));
        ssize_t moved;
        do
            moved = ::pread(direct.Fd, bounce.get(), length, offset);
        while (moved < 0 && errno == EINTR);
        if (!(moved < 0 && errno == EINVAL)) {
            if (moved > 0)
                std::memcpy(buffer, bounce.get(), std::size_t(moved));
            return Outcome(moved, length);
        }
    }
    FileCloser file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.Fd < 0)
        return {SectorTransfer::NoDrive, errno};
    ::posix_fadvise(file.Fd, offset, off_t(length), POSIX_FADV_DONTNEED);
    ssize_t moved;
    do
        moved = ::pread(file.Fd, buffer, length, offset);
    while (moved < 0 && errno == EINTR);
    return Outcome(moved, length);
}

SectorTransfer WriteThrough(const SectorDrive& drive, off_t offset, std::size_t length, const void* buffer) {
    // On a block device O_EXCL fails while anything has it mounted or claimed.
    const int flags = O_WRONLY | O_DSYNC | O_CLOEXEC | (drive.Image ? 0 : O_EXCL);
    FileCloser file{::open(drive.Path.c_str(), flags)};
    if (file.Fd < 0)
        return {SectorTransfer::NoDrive, errno};
    ssize_t moved;
    do
        moved = ::pwrite(file.Fd, buffer, length, offset);
    while (moved < 0 && errno == EINTR);
    return Outcome(moved, length);
}

using TransferFunction = std::function<SectorTransfer(const SectorDrive&, off_t, std::size_t)>;
SectorTransfer Transfer(int number, std::uint64_t firstSector, std::uint32_t count,
                        const BlockDeviceRoots& roots, const TransferFunction& transfer);

} // namespace

std::optional<SectorDrive> FindSectorDrive(int number, const BlockDeviceRoots& roots) {
    if (number < 0)
        return std::nullopt;
    const auto images = ReadImageEntries();
    if (!images.empty()) {
        for (const auto& image : images) {
            if (image.Number != number)
                continue;
            struct stat info {};
            if (::stat(image.Path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
                return std::nullopt;
            return SectorDrive{image.Path, true, true, std::uint64_t(info.st_size) / SectorSize};
        }
        return std::nullopt;
    }
    const auto devices = CandidateDevices(roots);
    if (std::size_t(number) >= devices.size())
        return std::nullopt;
    return devices[std::size_t(number)];
}

std::vector<int> PresentSectorDrives(const BlockDeviceRoots& roots) {
    std::vector<int> numbers;
    const auto images = ReadImageEntries();
    if (images.empty()) {
        for (std::size_t i = 0; i < CandidateDevices(roots).size(); ++i)
            numbers.push_back(int(i));
        return numbers;
    }
    for (const auto& image : images) {
        struct stat info {};
        if (image.Number >= 0 && ::stat(image.Path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            numbers.push_back(image.Number);
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

namespace {

// Looked up afresh for every transfer: a drive is written only while it is still a removable, unmounted
// candidate, and never past its end.
SectorTransfer Transfer(int number, std::uint64_t firstSector, std::uint32_t count,
                        const BlockDeviceRoots& roots, const TransferFunction& transfer) {
    const auto drive = FindSectorDrive(number, roots);
    if (!drive)
        return {};
    if (firstSector + count > drive->Sectors)
        return {SectorTransfer::Refused, ENOSPC};
    return transfer(*drive, off_t(firstSector * SectorSize), std::size_t(count) * SectorSize);
}

} // namespace

SectorTransfer ReadSectors(int number, std::uint64_t firstSector, std::uint32_t count, void* buffer,
                           const BlockDeviceRoots& roots) {
    return Transfer(number, firstSector, count, roots,
                    [&](const SectorDrive& drive, off_t offset, std::size_t length) {
                        return ReadThrough(drive.Path, offset, length, buffer);
                    });
}

SectorTransfer WriteSectors(int number, std::uint64_t firstSector, std::uint32_t count, const void* buffer,
                            const BlockDeviceRoots& roots) {
    return Transfer(number, firstSector, count, roots,
                    [&](const SectorDrive& drive, off_t offset, std::size_t length) {
                        return WriteThrough(drive, offset, length, buffer);
                    });
}

} // namespace platform

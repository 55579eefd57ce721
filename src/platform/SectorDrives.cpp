#include "platform/SectorDrives.h"

#include "platform/Registry.h"
#include "rtl/FileStreams.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <linux/fs.h>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

const char* const DiskImagesKey = "HARDWARE\\DEVICEMAP\\DISKIMAGES";
// Block devices take numbers below this; drive numbers are 8-bit.
constexpr int DeviceNumbers = 256;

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
    InputFileStream file(path);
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
    InputFileStream mounts(roots.Mounts);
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

// Who a device is. A block device: its device number and the kernel's disk sequence number, which a new
// medium or another device under the same number changes. Any other file: its file system and inode.
struct Identity {
    bool Block = false;
    std::uint64_t Device = 0;
    std::uint64_t Serial = 0;
    bool operator==(const Identity&) const = default;
};

Identity IdentityOf(const struct stat& info, std::uint64_t diskSequence) {
    if (S_ISBLK(info.st_mode))
        return {true, info.st_rdev, diskSequence};
    return {false, info.st_dev, info.st_ino};
}

// 0 where the kernel keeps no sequence numbers, as its sysfs file then reads.
std::uint64_t DiskSequenceOf(int fd) {
    __u64 sequence = 0;
    return ::ioctl(fd, BLKGETDISKSEQ, &sequence) == 0 ? sequence : 0;
}

// A drive as one look finds it.
struct Candidate {
    SectorDrive Drive;
    Identity Id;
    int StoreNumber = -1; // an image's number in the store; a block device has none
};

// The images that exist as plain files; a link is never followed.
std::vector<Candidate> CandidateImages(const std::vector<ImageEntry>& images) {
    std::vector<Candidate> drives;
    for (const auto& image : images) {
        struct stat info {};
        if (image.Number < 0 || ::lstat(image.Path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        drives.push_back({{image.Path, true, true, std::uint64_t(info.st_size) / SectorSize},
                          IdentityOf(info, 0),
                          image.Number});
    }
    return drives;
}

// Removable block devices with media that nothing uses, in name order.
std::vector<Candidate> CandidateDevices(const BlockDeviceRoots& roots) {
    std::vector<Candidate> drives;
    const auto mounted = MountedNames(roots);
    for (const auto& name : SortedEntries(roots.SysBlock)) {
        const std::string folder = roots.SysBlock + "/" + name;
        if (ReadLine(folder + "/removable") != "1")
            continue;
        // The kernel counts a block device's size in 512-byte units whatever its own sector size.
        const std::uint64_t sectors = std::strtoull(ReadLine(folder + "/size").c_str(), nullptr, 10);
        if (sectors == 0 || InUse(name, roots, mounted))
            continue;
        const std::string node = roots.Dev + "/" + name;
        struct stat info {};
        if (::lstat(node.c_str(), &info) != 0 || !(S_ISBLK(info.st_mode) || S_ISREG(info.st_mode)))
            continue;
        const std::uint64_t sequence = std::strtoull(ReadLine(folder + "/diskseq").c_str(), nullptr, 10);
        drives.push_back({{node, false, true, sectors}, IdentityOf(info, sequence)});
    }
    return drives;
}

// The numbers given, kept for the life of the program.
struct DriveTable {
    std::mutex Lock;
    BlockDeviceRoots Roots;
    std::map<int, Identity> Numbers;
};

DriveTable& Table() {
    static DriveTable table;
    return table;
}

int LowestFreeNumber(const std::map<int, Identity>& numbers) {
    for (int number = 0; number < DeviceNumbers; ++number)
        if (!numbers.count(number))
            return number;
    return -1;
}

// The drives there now, by number. A number whose device is no longer a candidate is freed; with giveNumbers
// (the card search's look only) a device seen for the first time takes its number (an image the store's, if
// free; a block device the lowest free one, in name order).
std::map<int, Candidate> Look(DriveTable& table, bool giveNumbers) {
    const auto images = ReadImageEntries();
    const auto candidates = images.empty() ? CandidateDevices(table.Roots) : CandidateImages(images);
    std::map<int, Candidate> drives;
    for (auto known = table.Numbers.begin(); known != table.Numbers.end();) {
        const auto same = std::find_if(candidates.begin(), candidates.end(), [&](const Candidate& candidate) {
            return candidate.Id == known->second &&
                   (candidate.StoreNumber < 0 || candidate.StoreNumber == known->first);
        });
        if (same == candidates.end()) {
            known = table.Numbers.erase(known);
            continue;
        }
        drives.emplace(known->first, *same);
        ++known;
    }
    if (!giveNumbers)
        return drives;
    for (const auto& candidate : candidates) {
        const bool numbered = std::any_of(drives.begin(), drives.end(),
                                          [&](const auto& drive) { return drive.second.Id == candidate.Id; });
        const int number =
            candidate.StoreNumber >= 0 ? candidate.StoreNumber : LowestFreeNumber(table.Numbers);
        if (numbered || number < 0 || table.Numbers.count(number))
            continue;
        table.Numbers.emplace(number, candidate.Id);
        drives.emplace(number, candidate);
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

// Opens the drive's file and checks that it is still the device the number names, and for a plain file that
// it has not shrunk since the look (a write past its end would grow it); -1 otherwise.
int OpenDrive(const Candidate& drive, int flags) {
    const int fd = ::open(drive.Drive.Path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat info {};
    const bool same =
        ::fstat(fd, &info) == 0 &&
        IdentityOf(info, S_ISBLK(info.st_mode) ? DiskSequenceOf(fd) : 0) == drive.Id &&
        (!S_ISREG(info.st_mode) || std::uint64_t(info.st_size) / SectorSize >= drive.Drive.Sectors);
    if (same)
        return fd;
    ::close(fd);
    errno = ENODEV;
    return -1;
}

// A read that goes to the medium: O_DIRECT where the file system offers it, else the cached pages of the
// range are dropped first (they are clean: writes are synchronous).
SectorTransfer ReadThrough(const Candidate& drive, off_t offset, std::size_t length, void* buffer) {
    FileCloser direct{OpenDrive(drive, O_RDONLY | O_DIRECT)};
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
    FileCloser file{OpenDrive(drive, O_RDONLY)};
    if (file.Fd < 0)
        return {SectorTransfer::NoDrive, errno};
    ::posix_fadvise(file.Fd, offset, off_t(length), POSIX_FADV_DONTNEED);
    ssize_t moved;
    do
        moved = ::pread(file.Fd, buffer, length, offset);
    while (moved < 0 && errno == EINTR);
    return Outcome(moved, length);
}

SectorTransfer WriteThrough(const Candidate& drive, off_t offset, std::size_t length, const void* buffer) {
    // On a block device O_EXCL fails while anything has it mounted or claimed.
    const int flags = O_WRONLY | O_DSYNC | (drive.Drive.Image ? 0 : O_EXCL);
    FileCloser file{OpenDrive(drive, flags)};
    if (file.Fd < 0)
        return {SectorTransfer::NoDrive, errno};
    ssize_t moved;
    do
        moved = ::pwrite(file.Fd, buffer, length, offset);
    while (moved < 0 && errno == EINTR);
    return Outcome(moved, length);
}

// Looked up afresh for every transfer: a drive is reached only while the device its number was given to is
// still a removable, unused candidate, and never past its end.
SectorTransfer Transfer(int number, std::uint64_t firstSector, std::uint32_t count,
                        const std::function<SectorTransfer(const Candidate&, off_t, std::size_t)>& transfer) {
    DriveTable& table = Table();
    const std::lock_guard lock(table.Lock);
    const auto drives = Look(table, false);
    const auto drive = drives.find(number);
    if (drive == drives.end())
        return {};
    if (firstSector + count > drive->second.Drive.Sectors)
        return {SectorTransfer::Refused, ENOSPC};
    return transfer(drive->second, off_t(firstSector * SectorSize), std::size_t(count) * SectorSize);
}

} // namespace

void UseBlockDeviceRoots(const BlockDeviceRoots& roots) {
    DriveTable& table = Table();
    const std::lock_guard lock(table.Lock);
    table.Roots = roots;
    table.Numbers.clear();
}

std::optional<SectorDrive> FindSectorDrive(int number) {
    DriveTable& table = Table();
    const std::lock_guard lock(table.Lock);
    const auto drives = Look(table, false);
    const auto drive = drives.find(number);
    if (drive == drives.end())
        return std::nullopt;
    return drive->second.Drive;
}

std::vector<int> PresentSectorDrives() {
    DriveTable& table = Table();
    const std::lock_guard lock(table.Lock);
    std::vector<int> numbers;
    for (const auto& drive : Look(table, true))
        numbers.push_back(drive.first);
    return numbers;
}

SectorTransfer ReadSectors(int number, std::uint64_t firstSector, std::uint32_t count, void* buffer) {
    return Transfer(number, firstSector, count,
                    [&](const Candidate& drive, off_t offset, std::size_t length) {
                        return ReadThrough(drive, offset, length, buffer);
                    });
}

SectorTransfer WriteSectors(int number, std::uint64_t firstSector, std::uint32_t count, const void* buffer) {
    return Transfer(number, firstSector, count,
                    [&](const Candidate& drive, off_t offset, std::size_t length) {
                        return WriteThrough(drive, offset, length, buffer);
                    });
}

} // namespace platform

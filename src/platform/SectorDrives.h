// The physical drives a memory card can sit in, by number ("PhysicalDriveN"), and their 512-byte sectors.
// Drive numbers index the candidates: the disk images that the settings store names under
// HKEY_LOCAL_MACHINE\HARDWARE\DEVICEMAP\DISKIMAGES (value name the image's path, data "PhysicalDriveN"), when
// that key holds any value; otherwise the removable block devices with media that nothing has mounted, in
// name order. Nothing else is ever opened for writing: every write looks at its device again first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

constexpr std::uint32_t SectorSize = 512;

// Where the system describes its block devices; tests point these at folders of their own.
struct BlockDeviceRoots {
    std::string SysBlock = "/sys/block";
    std::string Dev = "/dev";
    std::string Mounts = "/proc/self/mounts";
};

struct SectorDrive {
    std::string Path;
    bool Image = false;
    bool Removable = false;
    std::uint64_t Sectors = 0;
};

// The drive with that number when it is there now: an image file that exists, or a device with media.
std::optional<SectorDrive> FindSectorDrive(int number, const BlockDeviceRoots& roots = {});

// The numbers of the drives that are there now, in one look (a search over every number asks this first).
std::vector<int> PresentSectorDrives(const BlockDeviceRoots& roots = {});

struct SectorTransfer {
    enum Outcome {
        Done,    // every byte moved
        NoDrive, // no such drive, or it could not be opened: nothing was tried
        Refused, // the system refused the transfer; Error holds its errno value
        Short,   // fewer bytes than asked moved
    };
    Outcome Result = NoDrive;
    int Error = 0;
};

// count sectors from firstSector. Writes reach the medium before they return; reads come from the medium,
// not from the page cache, so that a read-back verifies what was written. A transfer past the end of the
// drive is refused (ENOSPC), also for images, which never grow.
SectorTransfer ReadSectors(int number, std::uint64_t firstSector, std::uint32_t count, void* buffer,
                           const BlockDeviceRoots& roots = {});
SectorTransfer WriteSectors(int number, std::uint64_t firstSector, std::uint32_t count, const void* buffer,
                            const BlockDeviceRoots& roots = {});

} // namespace platform

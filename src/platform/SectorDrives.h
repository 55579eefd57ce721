// The physical drives a memory card can sit in, by number ("PhysicalDriveN"), and their 512-byte sectors.
// The candidates are the disk images that the settings store names under
// HKEY_LOCAL_MACHINE\HARDWARE\DEVICEMAP\DISKIMAGES (value name the image's path, data "PhysicalDriveN"), when
// that key holds any value; otherwise the removable block devices with media that nothing has mounted.
// A number names one device for as long as it stays a candidate: an image has the number the store gives it,
// a block device takes the lowest free number when the card search first sees it, and a device coming or
// going never shifts another's. A device is known by its identity (its device number and the kernel's disk
// sequence number; a plain file's file system and inode), so another device put in its place under the same
// name is a new device. Only the search's look gives numbers: every other look only finds, so a number whose
// device went names nothing until the next search, and a run never reaches a device the search did not see.
// Nothing else is ever opened: every transfer looks at its device again, and after opening checks that what
// it opened is still the device the number names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

constexpr std::uint32_t SectorSize = 512;

// Where the system describes its block devices.
struct BlockDeviceRoots {
    std::string SysBlock = "/sys/block";
    std::string Dev = "/dev";
    std::string Mounts = "/proc/self/mounts";
};

// Looks for block devices there from now on (a tree of its own, for tests); the numbers given so far are
// forgotten.
void UseBlockDeviceRoots(const BlockDeviceRoots& roots);

struct SectorDrive {
    std::string Path;
    bool Image = false;
    bool Removable = false;
    std::uint64_t Sectors = 0;
};

// The drive with that number when the device it was given to is there now. Gives no number.
std::optional<SectorDrive> FindSectorDrive(int number);

// The card search's look: the numbers of the drives that are there now, devices seen for the first time
// numbered.
std::vector<int> PresentSectorDrives();

struct SectorTransfer {
    enum Outcome {
        Done,    // every byte moved
        NoDrive, // no such drive, another device in its place, or it could not be opened: nothing was tried
        Refused, // the system refused the transfer; Error holds its errno value
        Short,   // fewer bytes than asked moved
    };
    Outcome Result = NoDrive;
    int Error = 0;
};

// count sectors from firstSector of the device the number names. Writes reach the medium before they return;
// reads come from the medium, not from the page cache, so that a read-back verifies what was written. A
// transfer past the end of the drive is refused (ENOSPC), also for images, which never grow.
SectorTransfer ReadSectors(int number, std::uint64_t firstSector, std::uint32_t count, void* buffer);
SectorTransfer WriteSectors(int number, std::uint64_t firstSector, std::uint32_t count, const void* buffer);

} // namespace platform

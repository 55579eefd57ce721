// Disk-image files standing for memory cards: a file of zeros of a given size, named in the settings store as
// "PhysicalDriveN".
#pragma once

#include "platform/Registry.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace kvtest {

inline void NameDiskImage(const std::string& path, int number) {
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    registry.OpenKey("HARDWARE\\DEVICEMAP\\DISKIMAGES", true);
    registry.WriteString(path, "PhysicalDrive" + std::to_string(number));
}

// A sparse file of that many bytes, all zero.
inline void MakeDiskImage(const std::string& path, std::uint64_t bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).close();
    std::filesystem::resize_file(path, bytes);
}

} // namespace kvtest

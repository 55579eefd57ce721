// Disk-image files standing for memory cards: a file of zeros of a given size, named in the settings store as
// "PhysicalDriveN"; and a block-device tree of a test's own, whose device nodes are such files.
#pragma once

#include "platform/Registry.h"
#include "platform/SectorDrives.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

// Another file of that many zero bytes in the image's place, as a new device under the same name: renamed
// over it, so that the path names another inode.
inline void ReplaceDiskImage(const std::string& path, std::uint64_t bytes) {
    MakeDiskImage(path + ".new", bytes);
    std::filesystem::rename(path + ".new", path);
}

// Block devices as the kernel describes them (a sysfs folder each, a mount table), with their nodes plain
// files of the device's size; the sector drives look there while the tree lives.
class BlockDeviceTree {
public:
    explicit BlockDeviceTree(const std::string& root) {
        Roots.SysBlock = root + "/sys/block";
        Roots.Dev = root + "/dev";
        Roots.Mounts = root + "/mounts";
        std::filesystem::create_directories(Roots.SysBlock);
        std::filesystem::create_directories(Roots.Dev);
        std::ofstream(Roots.Mounts) << "proc /proc proc rw 0 0\n";
        platform::UseBlockDeviceRoots(Roots);
    }
    ~BlockDeviceTree() { platform::UseBlockDeviceRoots({}); }
    BlockDeviceTree(const BlockDeviceTree&) = delete;
    BlockDeviceTree& operator=(const BlockDeviceTree&) = delete;

    void AddDevice(const std::string& name, bool removable, std::uint64_t sectors,
                   const std::vector<std::string>& partitions = {}, bool held = false) const {
        const std::string folder = Roots.SysBlock + "/" + name;
        std::filesystem::create_directories(folder + "/holders");
        std::ofstream(folder + "/removable") << (removable ? "1\n" : "0\n");
        for (const auto& partition : partitions)
            std::filesystem::create_directories(folder + "/" + partition);
        if (held)
            std::filesystem::create_directories(folder + "/holders/dm-0");
        MakeDiskImage(Node(name), sectors * platform::SectorSize);
        SetSize(name, sectors);
    }
    // A medium going into a reader, or another device under the same name: a new node and its size.
    void InsertMedium(const std::string& name, std::uint64_t sectors) const {
        ReplaceDiskImage(Node(name), sectors * platform::SectorSize);
        SetSize(name, sectors);
    }
    void Mount(const std::string& device) const {
        std::ofstream(Roots.Mounts, std::ios::app) << Roots.Dev << "/" << device << " /media/x vfat rw 0 0\n";
    }
    std::string Node(const std::string& name) const { return Roots.Dev + "/" + name; }

    platform::BlockDeviceRoots Roots;

private:
    void SetSize(const std::string& name, std::uint64_t sectors) const {
        std::ofstream(Roots.SysBlock + "/" + name + "/size") << sectors << "\n";
    }
};

} // namespace kvtest

// Drive numbers, candidates and sector transfers, on disk images and on a block-device tree of our own.
#include "platform/SectorDrives.h"

#include "SettingsStoreFixture.h"
#include "support/DiskImages.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <vector>

namespace {

using platform::BlockDeviceRoots;
using platform::SectorTransfer;

class SectorDrivesTest : public kvtest::SettingsStoreFixture {
protected:
    SectorDrivesTest() {
        Roots.SysBlock = Folder.Path("sys/block");
        Roots.Dev = Folder.Path("dev");
        Roots.Mounts = Folder.Path("mounts");
        std::filesystem::create_directories(Roots.SysBlock);
        std::filesystem::create_directories(Roots.Dev);
        std::ofstream(Roots.Mounts) << "proc /proc proc rw 0 0\n";
    }

    // A block device as the kernel describes it, with its node a plain file of that many sectors.
    void AddDevice(const std::string& name, bool removable, std::uint64_t sectors,
                   const std::vector<std::string>& partitions = {}, bool held = false) {
        const std::string folder = Roots.SysBlock + "/" + name;
        std::filesystem::create_directories(folder + "/holders");
        std::ofstream(folder + "/removable") << (removable ? "1\n" : "0\n");
        std::ofstream(folder + "/size") << sectors << "\n";
        for (const auto& partition : partitions)
            std::filesystem::create_directories(folder + "/" + partition);
        if (held)
            std::filesystem::create_directories(folder + "/holders/dm-0");
        kvtest::MakeDiskImage(Roots.Dev + "/" + name, sectors * platform::SectorSize);
    }
    void Mount(const std::string& device) const {
        std::ofstream(Roots.Mounts, std::ios::app) << Roots.Dev << "/" << device << " /media/x vfat rw 0 0\n";
    }
    std::string DrivePath(int number) const {
        const auto drive = platform::FindSectorDrive(number, Roots);
        return drive ? drive->Path : "";
    }

    BlockDeviceRoots Roots;
};

TEST_F(SectorDrivesTest, OnlyRemovableUnusedDevicesWithMediaAreCandidatesInNameOrder) {
    AddDevice("sda", false, 1000);          // the PC's own disk
    AddDevice("sdb", true, 0);              // a reader without a card
    AddDevice("sdc", true, 1000, {"sdc1"}); // a card mounted through its partition
    AddDevice("sdd", true, 1000);           // a card mounted whole
    AddDevice("sde", true, 1000, {}, true); // a card claimed by a mapping
    AddDevice("sdg", true, 2048);
    AddDevice("sdf", true, 1000, {"sdf1"});
    Mount("sdc1");
    Mount("sdd");

    EXPECT_EQ(DrivePath(0), Roots.Dev + "/sdf");
    EXPECT_EQ(DrivePath(1), Roots.Dev + "/sdg");
    EXPECT_EQ(DrivePath(2), "");
    EXPECT_EQ(DrivePath(-1), "");
    EXPECT_EQ(platform::PresentSectorDrives(Roots), (std::vector<int>{0, 1}));
    const auto drive = platform::FindSectorDrive(1, Roots);
    ASSERT_TRUE(drive);
    EXPECT_TRUE(drive->Removable);
    EXPECT_FALSE(drive->Image);
    EXPECT_EQ(drive->Sectors, 2048u);
}

TEST_F(SectorDrivesTest, ImagesNamedInTheStoreAreTheOnlyCandidates) {
    AddDevice("sdf", true, 1000);
    kvtest::MakeDiskImage(Folder.Path("card.img"), 8192 + 100);
    kvtest::NameDiskImage(Folder.Path("card.img"), 3);
    kvtest::NameDiskImage(Folder.Path("missing.img"), 0);

    EXPECT_EQ(DrivePath(0), "") << "a named image that does not exist is an empty reader";
    EXPECT_EQ(DrivePath(1), "") << "real devices are not candidates while images are named";
    EXPECT_EQ(platform::PresentSectorDrives(Roots), std::vector<int>{3});
    const auto drive = platform::FindSectorDrive(3, Roots);
    ASSERT_TRUE(drive);
    EXPECT_EQ(drive->Path, Folder.Path("card.img"));
    EXPECT_TRUE(drive->Image);
    EXPECT_EQ(drive->Sectors, 16u) << "a partial last sector is not a sector";
}

TEST_F(SectorDrivesTest, WrittenSectorsReadBackAndNothingGoesPastTheEnd) {
    kvtest::MakeDiskImage(Folder.Path("card.img"), 32 * platform::SectorSize);
    kvtest::NameDiskImage(Folder.Path("card.img"), 0);
    std::vector<unsigned char> data(16 * platform::SectorSize);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<unsigned char>(i * 7 + 1);

    EXPECT_EQ(platform::WriteSectors(0, 16, 16, data.data()).Result, SectorTransfer::Done);
    std::vector<unsigned char> back(data.size());
    EXPECT_EQ(platform::ReadSectors(0, 16, 16, back.data()).Result, SectorTransfer::Done);
    EXPECT_EQ(back, data);

    for (auto transfer :
         {platform::WriteSectors(0, 17, 16, data.data()), platform::ReadSectors(0, 17, 16, back.data())}) {
        EXPECT_EQ(transfer.Result, SectorTransfer::Refused);
        EXPECT_EQ(transfer.Error, ENOSPC);
    }
    EXPECT_EQ(std::filesystem::file_size(Folder.Path("card.img")), 32u * platform::SectorSize);
    EXPECT_EQ(platform::ReadSectors(1, 0, 1, back.data()).Result, SectorTransfer::NoDrive);
}

TEST_F(SectorDrivesTest, ADeviceMountedAfterTheSearchIsNeverWritten) {
    AddDevice("sdf", true, 64);
    ASSERT_EQ(DrivePath(0), Roots.Dev + "/sdf");
    Mount("sdf");

    const std::vector<unsigned char> data(platform::SectorSize, 0xAB);
    EXPECT_EQ(platform::WriteSectors(0, 0, 1, data.data(), Roots).Result, SectorTransfer::NoDrive);
    std::ifstream node(Roots.Dev + "/sdf", std::ios::binary);
    EXPECT_EQ(node.get(), 0);
}

} // namespace

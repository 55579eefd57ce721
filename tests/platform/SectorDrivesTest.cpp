// Drive numbers, candidates and sector transfers, on disk images and on a block-device tree of our own.
#include "platform/SectorDrives.h"

#include "SettingsStoreFixture.h"
#include "support/DiskImages.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <vector>

namespace {

using platform::SectorTransfer;

class SectorDrivesTest : public kvtest::SettingsStoreFixture {
protected:
    static std::string DrivePath(int number) {
        const auto drive = platform::FindSectorDrive(number);
        return drive ? drive->Path : "";
    }
    // The first bytes of a node or image, to see whether anything wrote there.
    static std::vector<char> Head(const std::string& path) {
        std::vector<char> bytes(platform::SectorSize);
        std::ifstream(path, std::ios::binary).read(bytes.data(), std::streamsize(bytes.size()));
        return bytes;
    }

    kvtest::BlockDeviceTree Tree{Folder.Path("tree")};
    const std::vector<unsigned char> Sector = std::vector<unsigned char>(platform::SectorSize, 0xAB);
    const std::vector<char> Zeros = std::vector<char>(platform::SectorSize, 0);
};

TEST_F(SectorDrivesTest, OnlyRemovableUnusedDevicesWithMediaAreCandidatesFirstNumberedInNameOrder) {
    Tree.AddDevice("sda", false, 1000);          // the PC's own disk
    Tree.AddDevice("sdb", true, 0);              // a reader without a card
    Tree.AddDevice("sdc", true, 1000, {"sdc1"}); // a card mounted through its partition
    Tree.AddDevice("sdd", true, 1000);           // a card mounted whole
    Tree.AddDevice("sde", true, 1000, {}, true); // a card claimed by a mapping
    Tree.AddDevice("sdg", true, 2048);
    Tree.AddDevice("sdf", true, 1000, {"sdf1"});
    Tree.Mount("sdc1");
    Tree.Mount("sdd");

    EXPECT_EQ(platform::PresentSectorDrives(), (std::vector<int>{0, 1}));
    EXPECT_EQ(DrivePath(0), Tree.Node("sdf"));
    EXPECT_EQ(DrivePath(1), Tree.Node("sdg"));
    EXPECT_EQ(DrivePath(2), "");
    EXPECT_EQ(DrivePath(-1), "");
    const auto drive = platform::FindSectorDrive(1);
    ASSERT_TRUE(drive);
    EXPECT_TRUE(drive->Removable);
    EXPECT_FALSE(drive->Image);
    EXPECT_EQ(drive->Sectors, 2048u);
}

TEST_F(SectorDrivesTest, ANumberNamesOneDeviceUntilItGoes) {
    Tree.AddDevice("sdc", true, 64); // a stick
    Tree.AddDevice("sdb", true, 0);  // a card reader, empty; it sorts before the stick
    EXPECT_EQ(platform::PresentSectorDrives(), std::vector<int>{0});
    Tree.InsertMedium("sdb", 64);
    EXPECT_EQ(platform::PresentSectorDrives(), (std::vector<int>{0, 1}));
    EXPECT_EQ(DrivePath(0), Tree.Node("sdc")) << "the card coming never moves the stick";
    EXPECT_EQ(DrivePath(1), Tree.Node("sdb"));

    Tree.Mount("sdc"); // the stick goes: its number is free, the card keeps its own
    EXPECT_EQ(platform::PresentSectorDrives(), std::vector<int>{1});
    Tree.AddDevice("sdd", true, 64);
    EXPECT_EQ(platform::PresentSectorDrives(), (std::vector<int>{0, 1}));
    EXPECT_EQ(DrivePath(0), Tree.Node("sdd")) << "a new device takes the lowest free number";
    EXPECT_EQ(DrivePath(1), Tree.Node("sdb"));
}

// A transfer reaches only the device its number was given to; another in its place under the same name is
// never touched, and it gets a number only when a search sees it.
TEST_F(SectorDrivesTest, AnotherDeviceUnderTheSameNameIsNotTheNumbersDevice) {
    Tree.AddDevice("sdb", true, 64);
    platform::PresentSectorDrives();
    ASSERT_EQ(DrivePath(0), Tree.Node("sdb"));
    Tree.InsertMedium("sdb", 64);

    std::vector<unsigned char> back(platform::SectorSize);
    EXPECT_EQ(platform::WriteSectors(0, 0, 1, Sector.data()).Result, SectorTransfer::NoDrive);
    EXPECT_EQ(platform::ReadSectors(0, 0, 1, back.data()).Result, SectorTransfer::NoDrive);
    EXPECT_EQ(Head(Tree.Node("sdb")), Zeros);
    EXPECT_EQ(platform::PresentSectorDrives(), std::vector<int>{0})
        << "seen now: a new device, given the free number";
    EXPECT_EQ(DrivePath(0), Tree.Node("sdb"));
    EXPECT_EQ(platform::WriteSectors(0, 0, 1, Sector.data()).Result, SectorTransfer::Done);
}

// Between the search and the run the card leaves and a stick comes: every look but the search's only finds,
// so the card's number stays free and the stick is never reached through it.
TEST_F(SectorDrivesTest, OnlyTheSearchGivesNumbers) {
    Tree.AddDevice("sdb", true, 64); // the card, in the reader's first slot
    Tree.AddDevice("sdc", true, 0);  // the reader's second slot, empty
    ASSERT_EQ(platform::PresentSectorDrives(), std::vector<int>{0});
    // The stick's node is made while the card's still exists, so that it cannot take over the card's inode.
    Tree.InsertMedium("sdc", 64);
    Tree.InsertMedium("sdb", 0);

    EXPECT_EQ(DrivePath(0), "");
    EXPECT_EQ(DrivePath(1), "");
    std::vector<unsigned char> back(platform::SectorSize);
    EXPECT_EQ(platform::WriteSectors(0, 0, 1, Sector.data()).Result, SectorTransfer::NoDrive);
    EXPECT_EQ(platform::ReadSectors(0, 0, 1, back.data()).Result, SectorTransfer::NoDrive);
    EXPECT_EQ(DrivePath(0), "") << "a transfer gives no number either";
    EXPECT_EQ(Head(Tree.Node("sdc")), Zeros);

    EXPECT_EQ(platform::PresentSectorDrives(), std::vector<int>{0}) << "the next search numbers the stick";
    EXPECT_EQ(DrivePath(0), Tree.Node("sdc"));
}

TEST_F(SectorDrivesTest, ImagesNamedInTheStoreAreTheOnlyCandidates) {
    Tree.AddDevice("sdf", true, 1000);
    kvtest::MakeDiskImage(Folder.Path("card.img"), 8192 + 100);
    kvtest::NameDiskImage(Folder.Path("card.img"), 3);
    kvtest::NameDiskImage(Folder.Path("missing.img"), 0);
    std::filesystem::create_symlink(Folder.Path("card.img"), Folder.Path("link.img"));
    kvtest::NameDiskImage(Folder.Path("link.img"), 5);

    EXPECT_EQ(platform::PresentSectorDrives(), std::vector<int>{3});
    EXPECT_EQ(DrivePath(0), "") << "a named image that does not exist is an empty reader";
    EXPECT_EQ(DrivePath(1), "") << "real devices are not candidates while images are named";
    EXPECT_EQ(DrivePath(5), "") << "an image named through a link is never followed";
    const auto drive = platform::FindSectorDrive(3);
    ASSERT_TRUE(drive);
    EXPECT_EQ(drive->Path, Folder.Path("card.img"));
    EXPECT_TRUE(drive->Image);
    EXPECT_EQ(drive->Sectors, 16u) << "a partial last sector is not a sector";
}

TEST_F(SectorDrivesTest, AnImageReplacedUnderItsPathIsANewDriveOfTheStoresNumber) {
    const std::string card = Folder.Path("card.img");
    kvtest::MakeDiskImage(card, 32 * platform::SectorSize);
    kvtest::NameDiskImage(card, 2);
    platform::PresentSectorDrives();
    ASSERT_EQ(DrivePath(2), card);

    kvtest::ReplaceDiskImage(card, 32 * platform::SectorSize);
    EXPECT_EQ(platform::WriteSectors(2, 0, 1, Sector.data()).Result, SectorTransfer::NoDrive);
    EXPECT_EQ(Head(card), Zeros);
    EXPECT_EQ(DrivePath(2), "") << "until a search sees the new image";
    platform::PresentSectorDrives();
    EXPECT_EQ(DrivePath(2), card);
    EXPECT_EQ(platform::WriteSectors(2, 0, 1, Sector.data()).Result, SectorTransfer::Done);
    EXPECT_EQ(Head(card), std::vector<char>(Sector.begin(), Sector.end()));

    // Cut short: nothing is written past its new end.
    std::filesystem::resize_file(card, 8 * platform::SectorSize);
    EXPECT_EQ(platform::WriteSectors(2, 20, 1, Sector.data()).Result, SectorTransfer::Refused);
    EXPECT_EQ(std::filesystem::file_size(card), 8u * platform::SectorSize);
}

TEST_F(SectorDrivesTest, WrittenSectorsReadBackAndNothingGoesPastTheEnd) {
    kvtest::MakeDiskImage(Folder.Path("card.img"), 32 * platform::SectorSize);
    kvtest::NameDiskImage(Folder.Path("card.img"), 0);
    platform::PresentSectorDrives();
    ASSERT_EQ(DrivePath(0), Folder.Path("card.img"));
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
    Tree.AddDevice("sdf", true, 64);
    platform::PresentSectorDrives();
    ASSERT_EQ(DrivePath(0), Tree.Node("sdf"));
    Tree.Mount("sdf");

    EXPECT_EQ(platform::WriteSectors(0, 0, 1, Sector.data()).Result, SectorTransfer::NoDrive);
    EXPECT_EQ(Head(Tree.Node("sdf")), Zeros);
}

} // namespace

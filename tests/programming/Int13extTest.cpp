// Drive parameters and sector transfers of the physical drives, on disk images.
#include "programming/Int13ext.h"

#include "framework/Dialogs.h"
#include "platform/SettingsStoreFixture.h"
#include "support/DiskImages.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Each test gets a fresh 64-sector image as drive 2, with message boxes captured instead of shown,
// so a refusal can be checked by its wording.
class Int13extTest : public kvtest::SettingsStoreFixture {
protected:
    Int13extTest() {
        kvtest::MakeDiskImage(Folder.Path("card.img"), 64 * 512);
        kvtest::NameDiskImage(Folder.Path("card.img"), 2);
        platform::PresentSectorDrives(); // the card search has seen it
        SetMessageBoxHook([this](const AnsiString& text, const AnsiString& caption, int) {
            Boxes.push_back(caption + "|" + text);
            return IDOK;
        });
    }
    // The hook captures this and writes to Boxes, so it is taken out before the members are
    // destroyed.
    ~Int13extTest() override { SetMessageBoxHook(nullptr); }

    std::vector<std::string> Boxes;
};

TEST_F(Int13extTest, ParametersOfAPresentCardAndNoneOfAnAbsentDrive) {
    Int13ext::TDriveParams params{};
    ASSERT_TRUE(Int13ext::GetDriveParams(2, params));
    // The unary plus hands gtest a promoted copy of the field instead of a reference to it.
    EXPECT_EQ(+params.Size, 30);
    EXPECT_EQ(+params.Flags, Int13ext::RemovableMedia);
    EXPECT_EQ(+params.TotalSectors, 64u);
    EXPECT_EQ(+params.BytesPerSector, 512);
    EXPECT_EQ(+params.ParameterTable, 0u);

    Int13ext::TDriveParams untouched{};
    // 77 is a marker: it must survive, since a failed query may not write this field.
    untouched.Size = 77;
    EXPECT_FALSE(Int13ext::GetDriveParams(0, untouched));
    EXPECT_EQ(+untouched.Size, 77);
}

TEST_F(Int13extTest, TransfersSucceedWholeAndRefusalsShowTheirBox) {
    Int13ext::TDriveParams params{};
    ASSERT_TRUE(Int13ext::GetDriveParams(2, params));
    std::vector<unsigned char> chunk(16 * 512, 0x5A), back(16 * 512);
    // Sectors 48 to 63 are the last sixteen of the image, so this transfer ends exactly at its end
    // (48 + 16 = 64).
    EXPECT_TRUE(Int13ext::ExtendedWrite(2, 48, 16, false, chunk.data()));
    EXPECT_TRUE(Int13ext::ExtendedRead(2, 48, 16, back.data()));
    EXPECT_EQ(back, chunk);
    EXPECT_TRUE(Boxes.empty());

    // One sector too far: 49 + 16 = 65 on a drive of 64. The write below ends at 76.
    EXPECT_FALSE(Int13ext::ExtendedRead(2, 49, 16, back.data()));
    EXPECT_FALSE(Int13ext::ExtendedWrite(2, 60, 16, false, chunk.data()));
    EXPECT_FALSE(Int13ext::ExtendedRead(7, 0, 16, back.data())) << "a missing drive fails without a box";
    // Three refusals but two boxes, in call order, each stored as caption, bar, text.
    ASSERT_EQ(Boxes.size(), 2u);
    EXPECT_EQ(Boxes[0], "NT_read error|error no." + std::to_string(ENOSPC) + "\r\ndrv:2 LBA:49 blocks:16");
    EXPECT_EQ(Boxes[1], "NT_write error|error no." + std::to_string(ENOSPC) + "\r\ndrv:2 LBA:60 blocks:16");
}

} // namespace

// Which drive the card search takes, pass by pass, with disk images going in and out of the "reader".
#include "programming/MemoryCardSearch.h"

#include "platform/SettingsStoreFixture.h"
#include "support/DiskImages.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr std::uint64_t MB = 1024 * 1024;

// Drive n stands for the file driveN.img in the test's folder. Naming a drive and putting a card
// in are separate steps, so a known drive can be empty.
class MemoryCardSearchTest : public kvtest::SettingsStoreFixture {
protected:
    std::string Image(int drive) const { return Folder.Path("drive" + std::to_string(drive) + ".img"); }
    void Name(int drive) const { kvtest::NameDiskImage(Image(drive), drive); }
    void Insert(int drive, std::uint64_t bytes = 64 * MB) const {
        kvtest::MakeDiskImage(Image(drive), bytes);
    }
    void Remove(int drive) const { std::filesystem::remove(Image(drive)); }
};

TEST_F(MemoryCardSearchTest, ACardQualifiesOnlyAfterBeingSeenAbsentThenPresentTwice) {
    Name(1);
    Name(4);
    Insert(1); // in the reader before the search starts
    TMemoryCardSearch search;
    EXPECT_EQ(search.Pass(), -1);
    EXPECT_EQ(search.Pass(), -1) << "present all along never qualifies";
    Insert(4);
    EXPECT_EQ(search.Pass(), -1) << "drive 4 was absent in the first passes, now present once";
    Remove(4);
    EXPECT_EQ(search.Pass(), -1) << "gone again: its present mark is lost";
    Insert(4);
    // Taking the card out reset the count, so this pass is again the first of the two it needs.
    EXPECT_EQ(search.Pass(), -1);
    EXPECT_EQ(search.Pass(), 4);

    Remove(1);
    TMemoryCardSearch again;
    EXPECT_EQ(again.Pass(), -1);
    Insert(1);
    Insert(4);
    EXPECT_EQ(again.Pass(), -1);
    EXPECT_EQ(again.Pass(), 1) << "the lower number wins in the same pass";
}

TEST_F(MemoryCardSearchTest, CardsAboveEightGigabytesNeverQualify) {
    // 2047 sectors of 512 bytes are one sector short of a megabyte, so the second size still
    // passes as 8192 MB; a full 8193 MB does not.
    for (const auto& [bytes, qualifies] :
         {std::pair{8192 * MB, true}, std::pair{8192 * MB + 2047 * 512, true}, std::pair{8193 * MB, false}}) {
        Name(0);
        TMemoryCardSearch search;
        // Clears the previous size's image so that the new search first sees the drive empty; in
        // the first round there is nothing to remove, which is no error.
        Remove(0);
        EXPECT_EQ(search.Pass(), -1);
        Insert(0, bytes);
        EXPECT_EQ(search.Pass(), -1);
        EXPECT_EQ(search.Pass(), qualifies ? 0 : -1) << bytes;
        EXPECT_EQ(search.Pass(), qualifies ? 0 : -1) << bytes;
    }
}

TEST_F(MemoryCardSearchTest, TheSearchEndsWithTheCardOrWhenTheOperatorStopsIt) {
    Name(3);
    int looks = 0;
    EXPECT_EQ(SearchMemoryCard([&] {
                  if (++looks == 2)
                      Insert(3);
                  return true;
              }),
              3);
    // The card went in during call 2, and call 3 falls between the two passes that must see it.
    EXPECT_EQ(looks, 3);
    // The count goes on from 3, so the call that makes it 6 stops the search. Card 3, present from
    // the start, never qualifies.
    EXPECT_EQ(SearchMemoryCard([&] { return ++looks < 6; }), -1);
}

} // namespace

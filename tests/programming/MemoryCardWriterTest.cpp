// Sections and logos written onto memory cards, checked on disk images: images named in the store, and the
// nodes of a block-device tree of our own.
#include "platform/SettingsStoreFixture.h"
#include "programming/FailingFile.h"
#include "programming/FirmwareFixture.h"
#include "programming/MemoryCardSearch.h"
#include "programming/ProgrammingProcedure.h"
#include "programming/TestHost.h"
#include "support/DiskImages.h"
#include "utilfunctions/MessagePump.h"

#include <cstring>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace kvtest {
namespace {

constexpr std::uint64_t Spare = 0x240000;
constexpr std::uint64_t LogoOffset = 0x3E00000;

Bytes Exchanged(Bytes data) {
    if (data.size() % 2)
        data.push_back(0);
    for (std::size_t i = 0; i < data.size(); i += 2)
        std::swap(data[i], data[i + 1]);
    return data;
}

Bytes BytesAt(const std::string& path, std::uint64_t offset, std::size_t count) {
    std::ifstream file(path, std::ios::binary);
    file.seekg(std::streamoff(offset));
    Bytes bytes(count);
    file.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(count));
    return bytes;
}

class CardRunFixture : public SettingsStoreFixture {
protected:
    CardRunFixture() { Host.MemoryCardMode = true; }
    void UseFirmware(const std::vector<FirmwareSection>& sections) {
        WriteFile(Folder.Path("fw.pro"), FirmwareBytes(sections));
        Host.LoadFirmware(Folder.Path("fw.pro"));
    }
    // Calls the action once, as the operator would, when the writing has gone past that progress.
    void OnceWritingPasses(double percent, std::function<void()> action) {
        SetMessagePump([this, percent, action = std::move(action), done = false](std::int64_t) mutable {
            if (!done && !Host.Progress.empty() && Host.Progress.back() >= percent) {
                done = true;
                action();
            }
        });
    }
    ~CardRunFixture() override { SetMessagePump(nullptr); }

    TestHost Host;
    ScopedHost Installed{Host};
    ProgrammingProcedure Procedure{true};
};

class MemoryCardWriterTest : public CardRunFixture {
protected:
    MemoryCardWriterTest() {
        Host.MemoryCardDrive = 1;
        kvtest::NameDiskImage(Card, 1);
    }
    Bytes CardBytes(std::uint64_t offset, std::size_t count) const { return BytesAt(Card, offset, count); }
    // A card of that many zero bytes in the reader, seen by the card search.
    void InsertCard(std::uint64_t bytes) const {
        kvtest::MakeDiskImage(Card, bytes);
        platform::PresentSectorDrives();
    }

    const std::string Card = Folder.Path("card.img");
};

TEST_F(MemoryCardWriterTest, SectionsOfEveryShapeLandWordSwappedAndVerified) {
    for (const std::size_t length :
         {std::size_t(16384), std::size_t(16385), std::size_t(3), std::size_t(0)}) {
        SCOPED_TRACE(length);
        const Bytes data = SeededBytes(length, std::uint32_t(length));
        InsertCard((length + Spare) / 512 * 512);
        std::ofstream(Card, std::ios::binary | std::ios::in).write(std::string(32768, '\x77').data(), 32768);
        UseFirmware({{"JX4600", data}});
        Host.Messages.clear();
        EXPECT_TRUE(Procedure.WriteCardImage(true, 0));
        EXPECT_TRUE(Host.Messages.empty());
        const std::size_t chunks = (length + 8191) / 8192;
        EXPECT_EQ(CardBytes(0, length + length % 2), Exchanged(data));
        // The rest of the last chunk is zero; what lies beyond it is untouched.
        EXPECT_EQ(CardBytes(length + length % 2, chunks * 8192 - length - length % 2),
                  Bytes(chunks * 8192 - length - length % 2, 0));
        EXPECT_EQ(CardBytes(chunks * 8192, 1), Bytes{0x77});
    }
}

// A file whose sections have headers of both lengths: the card gets the chosen section's data, not five bytes
// of its header or of the data of another length's header.
TEST_F(MemoryCardWriterTest, TheCardHoldsExactlyTheSectionWhateverTypeTheLastSectionIs) {
    const struct { char CardType, LastType; } Cases[] = {{'A', 'B'}, {'B', 'A'}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(std::string(1, Case.CardType) + Case.LastType);
        const Bytes data = SeededBytes(20000, 21);
        InsertCard((data.size() + Spare) / 512 * 512);
        UseFirmware({{"JX4600", data, "01.000", Case.CardType},
                     {"second", SeededBytes(300, 22), "01.000", Case.LastType}});
        Host.Messages.clear();
        EXPECT_TRUE(Procedure.WriteCardImage(true, 0));
        EXPECT_TRUE(Host.Messages.empty());
        EXPECT_EQ(CardBytes(0, data.size()), Exchanged(data));
    }
}

// The bar counts the whole chunks of the data: writing ends at 50 and verifying at 100 once the data fill
// more than two chunks, and data shorter than a chunk stay at 0 and 50.
TEST_F(MemoryCardWriterTest, TheBarCountsWholeChunks) {
    const struct {
        std::size_t Length;
        std::vector<double> Bar; // the positions shown in turn while writing and verifying
    } Cases[] = {
        {16385, {25, 50, 75, 100}},
        {16384, {25, 50, 75}},
        {3, {50}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Length);
        InsertCard((Case.Length + Spare) / 512 * 512);
        UseFirmware({{"JX4600", SeededBytes(Case.Length, 23)}});
        Host.Progress.clear();
        ProgrammingProcedure run{true};
        EXPECT_TRUE(run.WriteCardImage(true, 0));
        EXPECT_EQ(Host.Progress, Case.Bar);
    }
}

TEST_F(MemoryCardWriterTest, TheCardMustBeThereAndLargeEnough) {
    const Bytes data = SeededBytes(20000, 5);
    UseFirmware({{"JX4600", data}});
    EXPECT_FALSE(Procedure.WriteCardImage(false, 0));
    EXPECT_EQ(Host.Messages, std::vector<std::uint8_t>{16}) << "no card: shown whatever report says";
    InsertCard((20000 + Spare) / 512 * 512 - 512);
    Host.Messages.clear();
    EXPECT_FALSE(Procedure.WriteCardImage(false, 0));
    EXPECT_EQ(Host.Messages, std::vector<std::uint8_t>{24});
}

TEST_F(MemoryCardWriterTest, TheLogoRecordGoesToItsSector) {
    InsertCard(LogoOffset + 16384);
    const Bytes logo = SeededBytes(3000, 11);
    WriteFile(Folder.Path("TempLogo.gif"), logo);
    Host.LogoFile = std::fopen(Folder.Path("TempLogo.gif").c_str(), "rb");
    EXPECT_TRUE(Procedure.WriteCardLogo(true));
    Bytes record(32, 0);
    std::memcpy(record.data(), "Dati supplement.Logo.gif", 24);
    record[28] = 0x00, record[29] = 0x00, record[30] = 0x0B, record[31] = 0xB8;
    record.insert(record.end(), logo.begin(), logo.end());
    EXPECT_EQ(CardBytes(LogoOffset, record.size()), Exchanged(record));
    std::fclose(Host.LogoFile);

    // Erasing the logo: the empty record.
    Host.LogoFile = nullptr;
    EXPECT_TRUE(Procedure.WriteCardLogo(true));
    Bytes empty(32, 0);
    std::memcpy(empty.data(), "Dati supplement.            ", 28);
    EXPECT_EQ(CardBytes(LogoOffset, 32), Exchanged(empty));
    EXPECT_EQ(CardBytes(LogoOffset + 32, 100), Bytes(100, 0));
    EXPECT_TRUE(Host.Messages.empty());
}

TEST_F(MemoryCardWriterTest, ALogoFileThatYieldsLessThanItHoldsWritesNothing) {
    InsertCard(LogoOffset + 16384);
    FailingFile logo(SeededBytes(3000, 11), 1000);
    Host.LogoFile = logo.File();
    EXPECT_FALSE(Procedure.WriteCardLogo(true));
    Host.LogoFile = nullptr;
    EXPECT_EQ(Host.Messages, std::vector<std::uint8_t>{2});
    EXPECT_EQ(CardBytes(LogoOffset, 4096), Bytes(4096, 0)) << "the card keeps what it held";
}

TEST_F(MemoryCardWriterTest, AbortDuringVerificationEndsSilently) {
    InsertCard(0x400000);
    UseFirmware({{"JX4600", SeededBytes(64 * 1024, 2)}});
    // The operator presses Abort once verifying has begun.
    OnceWritingPasses(51, [this] { Host.AbortRequested = true; });
    EXPECT_FALSE(Procedure.WriteCardImage(true, 0));
    EXPECT_TRUE(Host.Messages.empty());
    EXPECT_LT(Host.Progress.back(), 100);
}

// A card taken out during the run and another put in its place under the same name: the rest of the image
// never goes to the new card.
TEST_F(MemoryCardWriterTest, ACardReplacedMidRunFailsTheRunAndTheNewOneIsNotWritten) {
    InsertCard(0x400000);
    UseFirmware({{"JX4600", SeededBytes(64 * 1024, 4)}});
    OnceWritingPasses(12, [this] { kvtest::ReplaceDiskImage(Card, 0x400000); });
    EXPECT_FALSE(Procedure.WriteCardImage(true, 0));
    EXPECT_EQ(Host.Messages, std::vector<std::uint8_t>{6});
    EXPECT_EQ(CardBytes(0, 64 * 1024), Bytes(64 * 1024, 0));
}

constexpr std::uint64_t CardSectors = 8192;

// Cards in a reader among other removable devices nothing has mounted.
class MemoryCardOnDevicesTest : public CardRunFixture {
protected:
    Bytes NodeBytes(const std::string& name, std::size_t count) const {
        return BytesAt(Tree.Node(name), 0, count);
    }

    BlockDeviceTree Tree{Folder.Path("tree")};
};

// The card reader sorts before the stick: the card going in must not move the stick onto the card's number.
TEST_F(MemoryCardOnDevicesTest, TheRunWritesTheCardPutInNotAStickThatWasThere) {
    const Bytes data = SeededBytes(20000, 8);
    UseFirmware({{"JX4600", data}});
    Tree.AddDevice("sdb", true, 0); // the card reader, empty
    Tree.AddDevice("sdc", true, CardSectors);
    int looks = 0;
    Host.MemoryCardDrive = SearchMemoryCard([&] {
        if (++looks == 2)
            Tree.InsertMedium("sdb", CardSectors);
        return looks < 10;
    });
    ASSERT_GE(Host.MemoryCardDrive, 0);
    EXPECT_TRUE(Procedure.WriteCardImage(true, 0));
    EXPECT_EQ(NodeBytes("sdb", data.size()), Exchanged(data));
    EXPECT_EQ(NodeBytes("sdc", 32768), Bytes(32768, 0)) << "the stick is untouched";
}

// A reader with two slots: the card the search found leaves its slot and a stick goes into the other one just
// after the search page closed. The run must not take the stick for the card.
TEST_F(MemoryCardOnDevicesTest, ACardGoneBeforeTheRunFailsItAndTheMediumThatCameIsNotWritten) {
    UseFirmware({{"JX4600", SeededBytes(20000, 9)}});
    Tree.AddDevice("sdb", true, 0);
    Tree.AddDevice("sdc", true, 0);
    int looks = 0;
    Host.MemoryCardDrive = SearchMemoryCard([&] {
        if (++looks == 2)
            Tree.InsertMedium("sdb", CardSectors);
        return looks < 10;
    });
    ASSERT_EQ(Host.MemoryCardDrive, 0);
    // The stick's node is made while the card's still exists, so that it cannot take over the card's inode.
    Tree.InsertMedium("sdc", CardSectors);
    Tree.InsertMedium("sdb", 0);

    EXPECT_FALSE(Procedure.WriteCardImage(true, 0));
    EXPECT_EQ(Host.Messages, std::vector<std::uint8_t>{16});
    EXPECT_EQ(NodeBytes("sdc", 32768), Bytes(32768, 0)) << "the stick is untouched";
    EXPECT_FALSE(platform::FindSectorDrive(0)) << "the card's number names nothing until the next search";
}

struct DropOut {
    const char* Name;
    void (*Happen)(const BlockDeviceTree& tree);
    bool NewCard = false;
};

void PrintTo(const DropOut& drop, std::ostream* out) {
    *out << drop.Name;
}

class CardDropOutTest : public MemoryCardOnDevicesTest, public ::testing::WithParamInterface<DropOut> {};

// The card's reader sorts before a stick; the card drops out after the first chunks.
TEST_P(CardDropOutTest, TheRunFailsAndNothingIsWrittenToAnotherDisk) {
    UseFirmware({{"JX4600", SeededBytes(64 * 1024, 6)}});
    Tree.AddDevice("sdb", true, CardSectors);
    Tree.AddDevice("sdc", true, CardSectors);
    platform::PresentSectorDrives();
    const auto card = platform::FindSectorDrive(0);
    ASSERT_TRUE(card && card->Path == Tree.Node("sdb"));
    Host.MemoryCardDrive = 0;
    OnceWritingPasses(12, [this] { GetParam().Happen(Tree); });
    EXPECT_FALSE(Procedure.WriteCardImage(true, 0));
    EXPECT_EQ(Host.Messages, std::vector<std::uint8_t>{6});
    EXPECT_EQ(NodeBytes("sdc", 64 * 1024), Bytes(64 * 1024, 0)) << "the stick is untouched";
    if (GetParam().NewCard) {
        EXPECT_EQ(NodeBytes("sdb", 64 * 1024), Bytes(64 * 1024, 0)) << "the new card is untouched";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CardDropOutTest,
    ::testing::Values(DropOut{"MountedByTheDesktop",
                              [](const BlockDeviceTree& tree) {
                                  tree.Mount("sdb");
                              }},
                      DropOut{"PulledOut",
                              [](const BlockDeviceTree& tree) {
                                  std::filesystem::remove_all(tree.Roots.SysBlock + "/sdb");
                                  std::filesystem::remove(tree.Node("sdb"));
                              }},
                      DropOut{"AnotherCardInItsPlace",
                              [](const BlockDeviceTree& tree) { tree.InsertMedium("sdb", CardSectors); },
                              true}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace kvtest

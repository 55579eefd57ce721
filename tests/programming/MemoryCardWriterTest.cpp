// Sections and logos written onto memory cards, checked on disk images.
#include "platform/SettingsStoreFixture.h"
#include "programming/FailingFile.h"
#include "programming/FirmwareFixture.h"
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

class MemoryCardWriterTest : public SettingsStoreFixture {
protected:
    MemoryCardWriterTest() {
        Host.MemoryCardMode = true;
        Host.MemoryCardDrive = 1;
        kvtest::NameDiskImage(Card, 1);
    }
    Bytes CardBytes(std::uint64_t offset, std::size_t count) const {
        std::ifstream file(Card, std::ios::binary);
        file.seekg(std::streamoff(offset));
        Bytes bytes(count);
        file.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(count));
        return bytes;
    }
    static Bytes Exchanged(Bytes data) {
        if (data.size() % 2)
            data.push_back(0);
        for (std::size_t i = 0; i < data.size(); i += 2)
            std::swap(data[i], data[i + 1]);
        return data;
    }
    void UseFirmware(const std::vector<FirmwareSection>& sections) {
        WriteFile(Folder.Path("fw.pro"), FirmwareBytes(sections));
        Host.LoadFirmware(Folder.Path("fw.pro"));
    }

    const std::string Card = Folder.Path("card.img");
    TestHost Host;
    ScopedHost Installed{Host};
    ProgrammingProcedure Procedure{true};
};

TEST_F(MemoryCardWriterTest, SectionsOfEveryShapeLandWordSwappedAndVerified) {
    for (const std::size_t length :
         {std::size_t(16384), std::size_t(16385), std::size_t(3), std::size_t(0)}) {
        SCOPED_TRACE(length);
        const Bytes data = SeededBytes(length, std::uint32_t(length));
        kvtest::MakeDiskImage(Card, (length + Spare) / 512 * 512);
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

TEST_F(MemoryCardWriterTest, TheCardMustBeThereAndLargeEnough) {
    const Bytes data = SeededBytes(20000, 5);
    UseFirmware({{"JX4600", data}});
    EXPECT_FALSE(Procedure.WriteCardImage(false, 0));
    EXPECT_EQ(Host.Messages, std::vector<std::uint8_t>{16}) << "no card: shown whatever report says";
    kvtest::MakeDiskImage(Card, (20000 + Spare) / 512 * 512 - 512);
    Host.Messages.clear();
    EXPECT_FALSE(Procedure.WriteCardImage(false, 0));
    EXPECT_EQ(Host.Messages, std::vector<std::uint8_t>{24});
}

TEST_F(MemoryCardWriterTest, TheLogoRecordGoesToItsSector) {
    kvtest::MakeDiskImage(Card, LogoOffset + 16384);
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
    kvtest::MakeDiskImage(Card, LogoOffset + 16384);
    FailingFile logo(SeededBytes(3000, 11), 1000);
    Host.LogoFile = logo.File();
    EXPECT_FALSE(Procedure.WriteCardLogo(true));
    Host.LogoFile = nullptr;
    EXPECT_EQ(Host.Messages, std::vector<std::uint8_t>{2});
    EXPECT_EQ(CardBytes(LogoOffset, 4096), Bytes(4096, 0)) << "the card keeps what it held";
}

TEST_F(MemoryCardWriterTest, AbortDuringVerificationEndsSilently) {
    kvtest::MakeDiskImage(Card, 0x400000);
    UseFirmware({{"JX4600", SeededBytes(64 * 1024, 2)}});
    // The operator presses Abort once verifying has begun.
    SetMessagePump([this](std::int64_t) {
        if (!Host.Progress.empty() && Host.Progress.back() > 50)
            Host.AbortRequested = true;
    });
    EXPECT_FALSE(Procedure.WriteCardImage(true, 0));
    SetMessagePump(nullptr);
    EXPECT_TRUE(Host.Messages.empty());
    EXPECT_LT(Host.Progress.back(), 100);
}

} // namespace
} // namespace kvtest

// Members of a ZIP archive that lies inside the file that was read, made with Info-ZIP's zip.
#include "personalisation/Personalizzazione.h"

#include "rtl/Stream.h"
#include "support/TempDir.h"
#include "ziparchive/UnZip.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

std::string ReadFile(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(In)), {});
}

class UnpackZipped : public testing::Test {
protected:
    void SetUp() override {
        std::ofstream(Dir.Path("first.txt"), std::ios::binary) << First;
        std::ofstream(Dir.Path("second.txt"), std::ios::binary) << std::string(70000, 'z');
        const std::string Command = "cd " + Dir.Root() + " && zip -q -9 pack.zip first.txt second.txt";
        ASSERT_EQ(std::system(Command.c_str()), 0);
        Archive = ReadFile(Dir.Path("pack.zip"));
        // The archive behind other bytes, as an installer carries its parts.
        std::ofstream(Dir.Path("setup.bin"), std::ios::binary)
            << std::string(Offset, 'x') << Archive << "tail";
        Pers.Sorgente = Dir.Path("setup.bin");
        // Work folders go below the test's own folder.
        if (const char* Old = std::getenv("TMPDIR"))
            OldTemp = Old;
        setenv("TMPDIR", Dir.Root().c_str(), 1);
    }
    void TearDown() override { OldTemp.empty() ? unsetenv("TMPDIR") : setenv("TMPDIR", OldTemp.c_str(), 1); }
    uint32_t Size() const { return static_cast<uint32_t>(Archive.size()); }

    kvtest::TempDir Dir;
    std::string OldTemp;
    const std::string First = "the first member\n";
    const uint32_t Offset = 1234;
    std::string Archive;
    TPersonalizzazione Pers;
    TUnZip UnZip;
};

TEST_F(UnpackZipped, FirstMemberToBufferAndStream) {
    std::string Buffer(First.size(), '\0');
    ASSERT_TRUE(Pers.UnpackZippedFileToBuffer(&UnZip, Offset, Size(), Buffer.data(), nullptr, nullptr));
    EXPECT_EQ(Buffer, First);
    TStringStream Out;
    ASSERT_TRUE(Pers.UnpackZippedFileToStream(&UnZip, Offset, Size(), &Out, nullptr, nullptr));
    EXPECT_EQ(Out.DataString(), First);
    EXPECT_EQ(UnZip.GetZipName(), "");
}

TEST_F(UnpackZipped, EveryMemberToAFolderAndNoWorkFolderLeft) {
    ASSERT_TRUE(Pers.UnpackZippedFileToFile(&UnZip, Offset, Size(), Dir.Path("out"), nullptr, nullptr));
    EXPECT_EQ(ReadFile(Dir.Path("out/first.txt")), First);
    EXPECT_EQ(ReadFile(Dir.Path("out/second.txt")), std::string(70000, 'z'));
    for (const auto& Entry : std::filesystem::directory_iterator(Dir.Root()))
        EXPECT_EQ(Entry.path().filename().string().rfind("PersTemp", 0), std::string::npos) << Entry.path();
}

TEST_F(UnpackZipped, FailuresReportFalse) {
    TStringStream Out;
    bool Cancel = true;
    EXPECT_FALSE(Pers.UnpackZippedFileToStream(&UnZip, Offset, Size(), &Out, nullptr, &Cancel));
    EXPECT_FALSE(Pers.UnpackZippedFileToStream(&UnZip, 0, Offset, &Out, nullptr, nullptr)); // no archive
    EXPECT_FALSE(Pers.UnpackZippedFileToStream(nullptr, Offset, Size(), &Out, nullptr, nullptr));
    EXPECT_FALSE(Pers.UnpackZippedFileToBuffer(&UnZip, Offset, Size(), nullptr, nullptr, nullptr));
    EXPECT_EQ(Out.Size(), 0);
    EXPECT_EQ(UnZip.GetZipName(), "");
}

// Nothing extracted is a failure, not a success with no files: a wrong password must not pass for an
// installed file.
TEST_F(UnpackZipped, AWrongPasswordExtractsNothingAndReportsFalse) {
    const std::string Command = "cd " + Dir.Root() + " && zip -q -P secret locked.zip first.txt";
    ASSERT_EQ(std::system(Command.c_str()), 0);
    const std::string Locked = ReadFile(Dir.Path("locked.zip"));
    std::ofstream(Dir.Path("setup.bin"), std::ios::binary) << std::string(Offset, 'x') << Locked;
    const uint32_t LockedSize = static_cast<uint32_t>(Locked.size());
    UnZip.Password = "wrong";

    std::string Buffer(First.size(), '-');
    EXPECT_FALSE(Pers.UnpackZippedFileToBuffer(&UnZip, Offset, LockedSize, Buffer.data(), nullptr, nullptr));
    TStringStream Out;
    EXPECT_FALSE(Pers.UnpackZippedFileToStream(&UnZip, Offset, LockedSize, &Out, nullptr, nullptr));
    EXPECT_EQ(Out.Size(), 0);
    EXPECT_FALSE(Pers.UnpackZippedFileToFile(&UnZip, Offset, LockedSize, Dir.Path("out"), nullptr, nullptr));
    EXPECT_FALSE(std::filesystem::exists(Dir.Path("out/first.txt")));

    UnZip.Password = "secret"; // the same archive with its password
    ASSERT_TRUE(Pers.UnpackZippedFileToFile(&UnZip, Offset, LockedSize, Dir.Path("out"), nullptr, nullptr));
    EXPECT_EQ(ReadFile(Dir.Path("out/first.txt")), First);
}

// Every member asked for must come out: an archive with nothing in it has nothing to fail, while one damaged
// member of two fails the whole extraction.
TEST_F(UnpackZipped, SucceedsExactlyWhenEveryMemberCameOut) {
    const std::string Empty("PK\x05\x06" + std::string(18, '\0'));
    const std::string Command = "cd " + Dir.Root() + " && zip -q -0 stored.zip first.txt second.txt";
    ASSERT_EQ(std::system(Command.c_str()), 0);
    std::string Damaged = ReadFile(Dir.Path("stored.zip"));
    const size_t Content = Damaged.find("zzzz");
    ASSERT_NE(Content, std::string::npos);
    Damaged[Content] = 'y';
    const struct {
        const char* Name;
        std::string Archive;
        bool Expected;
    } Cases[] = {{"empty", Empty, true}, {"one member damaged", Damaged, false}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        std::ofstream(Dir.Path("setup.bin"), std::ios::binary) << std::string(Offset, 'x') << C.Archive;
        const auto ArchiveSize = static_cast<uint32_t>(C.Archive.size());
        EXPECT_EQ(
            Pers.UnpackZippedFileToFile(&UnZip, Offset, ArchiveSize, Dir.Path(C.Name), nullptr, nullptr),
            C.Expected);
        EXPECT_EQ(UnZip.GetZipName(), "");
    }
}

} // namespace

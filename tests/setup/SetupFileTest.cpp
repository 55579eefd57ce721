// Setup's own file: made by mksetup, read back with every range checked, and refused when damaged.
#include "setup/SetupFile.h"

#include "rtl/FileUtils.h"
#include "setup/SetupTestSupport.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using namespace setuptest;

// 3014 bytes, 3000 plus the 14 of the closing words, so the first archive part is expected at
// offset 3014.
const std::string ProgramBytes = std::string(3000, 'P') + "end of program";

class SetupFileTest : public testing::Test {
protected:
    void SetUp() override {
        WriteFile(Dir.Path("program"), ProgramBytes);
        // Random bytes do not compress. At 64k, which is 65536 bytes, 150000 of them need at least
        // three parts, while 10m takes everything in one.
        WriteFile(Dir.Path("payload/Kestrovane"), RandomBytes(150000, 1));
        WriteFile(Dir.Path("payload/full.per"), std::string(5000, 'f'));
        WriteFile(Dir.Path("payload/IT/leggimi.txt"), "leggimi");
        // A copy of its own, because one test deletes setup.ini from it.
        Sources = CopySources(Dir.Root());
    }
    // The split size is part of the file name, so setups made with different sizes lie side by
    // side. EXPECT is used because ASSERT cannot return from a function that yields a value.
    std::string Make(const std::string& Split) {
        const std::string Out = Dir.Path("Setup-" + Split);
        EXPECT_EQ(MakeSetup(Dir.Path("program"), Dir.Path("payload"), Split, Sources, Out), 0);
        return Out;
    }

    kvtest::TempDir Dir;
    std::string Sources;
};

TEST_F(SetupFileTest, MksetupLaysOutProgramPartsExtraFilesStreamAndTrailer) {
    struct Case {
        std::string Split;
        int MinParts;
        int MaxParts;
    };
    for (const Case& C : {Case{"64k", 3, 5}, Case{"10m", 1, 1}}) {
        SCOPED_TRACE(C.Split);
        const std::string Setup = Make(C.Split);
        TPersonalizzazione Pers;
        // ASSERT, because the lines below index into lists that stay empty when reading fails.
        ASSERT_TRUE(ReadSetupFile(Pers, FromSystemFileName(Setup)));
        EXPECT_EQ(Pers.Tipo, 1);
        EXPECT_EQ(Pers.Nome, "AGGIORNAMENTI");
        EXPECT_EQ(Pers.Setup.Nome, "Kestrovane");
        ASSERT_EQ(Pers.Setup.Collegamenti.Count(), 1);
        EXPECT_EQ(Pers.Setup.Collegamenti[0].Estensione, "pro");
        EXPECT_TRUE(Pers.Setup.Collegamenti[0].Desktop && Pers.Setup.Collegamenti[0].Programmi);
        const int Parts = Pers.Setup.ZipPack.Count();
        EXPECT_GE(Parts, C.MinParts);
        EXPECT_LE(Parts, C.MaxParts);

        // The program unchanged, then the parts one after the other, the extra file's archive, the stream.
        const std::string Bytes = ReadFile(Setup);
        EXPECT_EQ(Bytes.substr(0, ProgramBytes.size()), ProgramBytes);
        // Next is the offset where the following piece has to begin. It starts at the end of the
        // program and grows by the size of each part, so a gap or an overlap fails at the part
        // concerned.
        uint32_t Next = uint32_t(ProgramBytes.size());
        for (int i = 0; i < Parts; ++i) {
            EXPECT_EQ(Pers.Setup.ZipPack[i].Offset, Next);
            Next += Pers.Setup.ZipPack[i].Size;
        }
        ASSERT_EQ(Pers.Setup.FileAgg.Count(), 1);
        EXPECT_EQ(Pers.Setup.FileAgg[0].Offset, Next);
        EXPECT_EQ(Pers.Setup.FileAgg[0].UnpackedSize, 20u);
        // The last four bytes hold the offset of the stream, highest byte first: 00 00 0B C6 would
        // be 3014. The uint8_t casts keep bytes from 0x80 up from turning negative and spoiling
        // the sum.
        const std::string Trailer = Bytes.substr(Bytes.size() - 4);
        const uint32_t StreamAt = uint32_t(uint8_t(Trailer[0])) << 24 | uint8_t(Trailer[1]) << 16 |
                                  uint8_t(Trailer[2]) << 8 | uint8_t(Trailer[3]);
        EXPECT_EQ(StreamAt, Next + Pers.Setup.FileAgg[0].Size);

        // 7-Zip extracts the payload from the parts as they come out of the file.
        const std::string Work = Dir.Path("join-" + C.Split);
        fs::create_directories(Work);
        for (int i = 0; i < Parts; ++i) {
            char Name[32];
            // A split zip has its last volume named .zip and the earlier ones numbered: three
            // parts become a.z01, a.z02 and a.zip, a single part just a.zip. 7-Zip opens a.zip and
            // looks for the others beside it.
            std::snprintf(Name, sizeof Name, i + 1 == Parts ? "/a.zip" : "/a.z%02d", i + 1);
            ASSERT_TRUE(Pers.UnpackSetupZipPack(i, FromSystemFileName(Work + Name), nullptr, nullptr));
        }
        const std::string Extract = "cd '" + Work + "' && 7zz x -y -bd -oout a.zip > /dev/null";
        ASSERT_EQ(std::system(Extract.c_str()), 0);
        // Compared with == inside EXPECT_TRUE so that a failure does not print 150000 random
        // bytes.
        EXPECT_TRUE(ReadFile(Work + "/out/Kestrovane") == ReadFile(Dir.Path("payload/Kestrovane")));
        EXPECT_EQ(ReadFile(Work + "/out/IT/leggimi.txt"), "leggimi");
    }
}

TEST_F(SetupFileTest, DamagedFilesAreRefused) {
    const std::string Good = ReadFile(Make("64k"));
    TPersonalizzazione Pers;
    ASSERT_TRUE(ReadSetupFile(Pers, FromSystemFileName(Dir.Path("Setup-64k"))));
    // The stream follows the only extra file, so the end of that file is where the stream begins.
    const size_t StreamAt = Pers.Setup.FileAgg[0].Offset + Pers.Setup.FileAgg[0].Size;
    const std::string Stream = Good.substr(StreamAt, Good.size() - 4 - StreamAt);
    // Builds the four trailer bytes in the order in which the layout test reads them.
    auto Trailer = [](uint32_t Offset) {
        return std::string{char(Offset >> 24), char(Offset >> 16), char(Offset >> 8), char(Offset)};
    };
    // A stream whose Setup record lists a part that reaches past the bytes before it.
    auto WithPack = [&](uint32_t Offset, uint32_t Size) {
        // Starts from the good setup and replaces only the first part's range, so that range is
        // the thing to be refused.
        TPersonalizzazione Bad;
        EXPECT_TRUE(
            Bad.ReadPersonalizzazioneFromFile(FromSystemFileName(Dir.Path("Setup-64k")), rwEverything));
        Bad.Setup.ZipPack[0] = {Offset, Size};
        const std::string Path = Dir.Path("bad-stream");
        WriteFile(Path, ProgramBytes);
        TFileStream Out(FromSystemFileName(Path), fmOpenReadWrite);
        // Writing has to start behind the program bytes; from position 0 it would overwrite them.
        Out.Seek(0, TSeekOrigin::soEnd);
        Bad.AppendPersonalizzazioneToStream(&Out, rwEverything);
        return ReadFile(Path);
    };
    // The trailer cases keep all other bytes good and change only the offset; Good.size() is the
    // first position past the end. In the cut stream the offset is right but half the data is
    // gone. The wrapping part ends at 0x80000000 + 0xFFFFFFFF = 0x17FFFFFFF, which 32 bits would
    // shorten to 0x7FFFFFFF. The empty part lies inside the file and is refused for its size
    // alone.
    const std::pair<const char*, std::string> Cases[] = {
        {"empty", ""},
        {"shorter than a trailer", "abc"},
        {"no trailer at all", ProgramBytes},
        {"trailer past the end", Good.substr(0, Good.size() - 4) + Trailer(uint32_t(Good.size()))},
        {"trailer far past the end", Good.substr(0, Good.size() - 4) + Trailer(0xFFFFFFF0u)},
        {"trailer into the program", Good.substr(0, Good.size() - 4) + Trailer(10)},
        {"stream cut short",
         Good.substr(0, StreamAt) + Stream.substr(0, Stream.size() / 2) + Trailer(StreamAt)},
        {"part past the stream", WithPack(100, 0x7FFFFFFF)},
        {"part that wraps 32 bits", WithPack(0x80000000u, 0xFFFFFFFFu)},
        {"empty part", WithPack(100, 0)},
    };
    for (const auto& [Name, Bytes] : Cases) {
        SCOPED_TRACE(Name);
        WriteFile(Dir.Path("damaged"), Bytes);
        // A new object for each case, so nothing read earlier can influence the result.
        TPersonalizzazione Damaged;
        EXPECT_FALSE(ReadSetupFile(Damaged, FromSystemFileName(Dir.Path("damaged"))));
    }
    // A file that does not exist gives false like a damaged one, not an exception.
    TPersonalizzazione Missing;
    EXPECT_FALSE(ReadSetupFile(Missing, FromSystemFileName(Dir.Path("no such file"))));
}

TEST_F(SetupFileTest, MksetupRefusesWhatItCannotMake) {
    EXPECT_NE(MakeSetup(Dir.Path("program"), Dir.Path("no payload"), "64k", Sources, Dir.Path("x")), 0);
    EXPECT_NE(MakeSetup(Dir.Path("program"), Dir.Path("payload"), "bad-size", Sources, Dir.Path("y")), 0);
    // A refused split size must not leave an output file behind.
    EXPECT_FALSE(fs::exists(Dir.Path("y")));
    // Removed last, since the calls above need complete sources to fail for their own reasons.
    fs::remove(Sources + "/setup.ini");
    EXPECT_NE(MakeSetup(Dir.Path("program"), Dir.Path("payload"), "64k", Sources, Dir.Path("z")), 0);
}

} // namespace

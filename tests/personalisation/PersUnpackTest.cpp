#include "personalisation/Personalizzazione.h"

#include "rtl/FileUtils.h"
#include "rtl/Stream.h"
#include "support/TempDir.h"
#include "utilfunctions/MessagePump.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

constexpr uint32_t Chunk = 524288;

class Unpack : public testing::Test {
protected:
    void SetUp() override {
        for (size_t i = 0; i < Source.size(); ++i)
            Source[i] = static_cast<char>(i * 31 + i / 7);
        std::ofstream(Dir.Path("source.bin"), std::ios::binary) << Source;
        Pers.Sorgente = Dir.Path("source.bin");
    }
    void TearDown() override { SetMessagePump(nullptr); }

    std::string Slice(uint32_t Offset, uint32_t Size) const { return Source.substr(Offset, Size); }

    kvtest::TempDir Dir;
    std::string Source = std::string(2 * Chunk + 1000, '\0');
    TPersonalizzazione Pers;
};

TEST_F(Unpack, CopiesRangesOfEverySize) {
    for (const uint32_t Size : {0u, 1u, Chunk - 1, Chunk, Chunk + 1, 2 * Chunk + 999}) {
        TStringStream Out;
        ASSERT_TRUE(Pers.UnpackFileToStream(1, Size, &Out, nullptr, nullptr)) << Size;
        EXPECT_EQ(Out.DataString(), Slice(1, Size)) << Size;
        std::string Buffer(Size, '\0');
        ASSERT_TRUE(Pers.UnpackFileToBuffer(1, Size, Buffer.data(), nullptr, nullptr)) << Size;
        EXPECT_EQ(Buffer, Slice(1, Size));
    }
}

TEST_F(Unpack, ToFileCreatesItsFolders) {
    const std::string Target = Dir.Path("a/b/out.bin");
    ASSERT_TRUE(Pers.UnpackFileToFile(100, Chunk + 5, Target, nullptr, nullptr));
    std::ifstream In(Target, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(In)), {}), Slice(100, Chunk + 5));
}

TEST_F(Unpack, CancelledCopiesNothingAndRemovesTheFile) {
    bool Cancel = true;
    // Whole chunks, a part of one alone, and a part after a whole one.
    for (const uint32_t Size : {0u, 10u, Chunk, Chunk + 10, 2 * Chunk}) {
        SCOPED_TRACE(Size);
        TStringStream Out;
        EXPECT_FALSE(Pers.UnpackFileToStream(0, Size, &Out, nullptr, &Cancel));
        EXPECT_EQ(Out.Size(), 0);
        std::string Buffer(Size, '-');
        EXPECT_FALSE(Pers.UnpackFileToBuffer(0, Size, Buffer.data(), nullptr, &Cancel));
        EXPECT_EQ(Buffer, std::string(Size, '-'));
        const std::string Target = Dir.Path("out.bin");
        EXPECT_FALSE(Pers.UnpackFileToFile(0, Size, Target, nullptr, &Cancel));
        EXPECT_FALSE(FileExists(Target));
    }
}

TEST_F(Unpack, PauseKeepsPumpingUntilReleased) {
    bool Pause = true, Cancel = false;
    int Pumps = 0;
    SetMessagePump([&](int64_t) {
        if (++Pumps == 3)
            Pause = false;
    });
    TStringStream Out;
    ASSERT_TRUE(Pers.UnpackFileToStream(0, 2 * Chunk + 10, &Out, &Pause, &Cancel));
    EXPECT_EQ(Pumps, 4); // three while paused, then once before the second chunk
    EXPECT_EQ(Out.DataString(), Slice(0, 2 * Chunk + 10));

    Pause = false;
    SetMessagePump([&](int64_t) { Cancel = true; }); // the user cancels while the copy runs
    TStringStream Cancelled;
    EXPECT_FALSE(Pers.UnpackFileToStream(0, 2 * Chunk, &Cancelled, &Pause, &Cancel));
    EXPECT_EQ(Cancelled.Size(), 0);
}

TEST_F(Unpack, RangeBeyondTheFileOrNoFileFails) {
    TStringStream Out;
    EXPECT_FALSE(
        Pers.UnpackFileToStream(static_cast<uint32_t>(Source.size()) - 10, 11, &Out, nullptr, nullptr));
    EXPECT_FALSE(Pers.UnpackFileToStream(0xFFFFFFFFu, 0xFFFFFFFFu, &Out, nullptr, nullptr));
    EXPECT_EQ(Out.Size(), 0);
    Pers.Sorgente = Dir.Path("missing.bin");
    EXPECT_FALSE(Pers.UnpackFileToStream(0, 0, &Out, nullptr, nullptr));
}

} // namespace

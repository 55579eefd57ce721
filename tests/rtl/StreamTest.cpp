/*
 * Drives memory, string and file streams through the position each one keeps: SetPosition moves
 * it, and reads take the bytes between it and the end. Read answers a short count when too few
 * bytes are left, whereas ReadBuffer and CopyFrom throw EReadError. The file tests each work in
 * their own temporary folder and check which second opening succeeds while a first stream is still
 * alive.
 */
#include "rtl/Stream.h"
#include "rtl/Exceptions.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(MemoryStream, ReadsWhatWasWrittenAndStopsAtTheEnd) {
    TMemoryStream stream;
    stream.WriteBuffer("abcdef", 6);
    EXPECT_EQ(stream.Size(), 6);
    stream.SetPosition(4);
    char buffer[8] = {};
    EXPECT_EQ(stream.Read(buffer, 8), 2);
    EXPECT_EQ(std::string(buffer, 2), "ef");
    EXPECT_EQ(stream.Read(buffer, 8), 0);
    // The position may lie beyond the size. Remaining is then 0, not 6 - 10 = -4.
    stream.SetPosition(10);
    EXPECT_EQ(stream.Read(buffer, 1), 0) << "reading past the end moves nothing";
    EXPECT_EQ(stream.Remaining(), 0);
}

TEST(MemoryStream, ReadBufferPastTheEndRaisesReadError) {
    TStringStream stream("abc");
    char buffer[4];
    try {
        stream.ReadBuffer(buffer, 4);
        FAIL() << "no exception";
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message, "Stream read error");
    }
}

TEST(MemoryStream, CopyFromZeroCopiesTheWholeSource) {
    TStringStream source("0123456789");
    // A count of 0 has to go back to the start; copying from position 7 would give only "789".
    source.SetPosition(7);
    TMemoryStream dest;
    EXPECT_EQ(dest.CopyFrom(source, 0), 10);
    EXPECT_EQ(std::string(dest.Bytes().begin(), dest.Bytes().end()), "0123456789");
    source.SetPosition(2);
    TMemoryStream part;
    // A count other than 0 starts at the current position, so this leaves the source at 5 with
    // five bytes, too few for the 100 asked next.
    part.CopyFrom(source, 3);
    EXPECT_EQ(std::string(part.Bytes().begin(), part.Bytes().end()), "234");
    EXPECT_THROW(part.CopyFrom(source, 100), EReadError);
}

TEST(FileStream, CreateWriteReopenAndRead) {
    kvtest::TempDir dir;
    const std::string path = dir.Path("data.bin");
    {
        TFileStream out(path, fmCreate);
        out.WriteBuffer("hello", 5);
    }
    TFileStream in(path, fmOpenRead | fmShareDenyWrite);
    EXPECT_EQ(in.Size(), 5);
    char buffer[5];
    in.ReadBuffer(buffer, 5);
    EXPECT_EQ(std::memcmp(buffer, "hello", 5), 0);
}

TEST(FileStream, OpenFailuresNameTheFileAndTheReason) {
    kvtest::TempDir dir;
    const std::string missing = dir.Path("missing.bin");
    try {
        TFileStream in(missing, fmOpenRead);
        FAIL() << "no exception";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message, "Cannot open file \"" + missing + "\". No such file or directory");
    }
    EXPECT_THROW(TFileStream(dir.Path("no/such/dir/x"), fmCreate), EFCreateError);
    EXPECT_THROW(TFileStream(dir.Path(""), fmOpenRead), EFOpenError) << "a folder is not a file";
}

TEST(FileStream, ExclusiveShareModeKeepsOthersOut) {
    kvtest::TempDir dir;
    const std::string path = dir.Path("locked.bin");
    // The temporary stream is destroyed at the end of the statement, so the file exists but nobody
    // holds it when the next stream opens.
    TFileStream(path, fmCreate).WriteBuffer("x", 1);
    TFileStream first(path, fmOpenReadWrite | fmShareExclusive);
    EXPECT_THROW(TFileStream(path, fmOpenRead | fmShareDenyWrite), EFOpenError);
    // Asking for fmShareDenyNone gets past even an exclusive holder, so exclusion works only
    // between openers that request a share mode.
    EXPECT_NO_THROW(TFileStream(path, fmOpenRead | fmShareDenyNone));
}

TEST(FileStream, DenyWriteReadersShareButKeepWritersOut) {
    kvtest::TempDir dir;
    const std::string path = dir.Path("shared.bin");
    TFileStream(path, fmCreate).WriteBuffer("x", 1);
    TFileStream reader(path, fmOpenRead | fmShareDenyWrite);
    EXPECT_NO_THROW(TFileStream(path, fmOpenRead | fmShareDenyWrite));
    EXPECT_THROW(TFileStream(path, fmOpenReadWrite | fmShareDenyWrite), EFOpenError);
}

/*
 * Checks the helpers beneath the archive code: wildcard matching, object lists, memory and
 * buffered streams, folder search, and the file, name and time functions. Many tests run a table
 * of inputs through one function. The stream tests also inspect the underlying memory stream,
 * because what matters there is when bytes leave the buffer as well as which bytes. The move and
 * copy tests fill a temporary folder, run one operation and compare the folder's contents
 * afterwards. Some of their cases need a second file system and are skipped, after the others have
 * run, where none is found.
 */
#include "rtl/Exceptions.h"
#include "support/FileSizeLimit.h"
#include "support/GuiHarness.h"
#include "support/TempDir.h"
#include "ziparchive/BufferStream.h"
#include "ziparchive/DirSearch.h"
#include "ziparchive/ObjectContainers.h"
#include "ziparchive/WildMatch.h"
#include "ziparchive/Zplib.h"
#include "ziparchive/support/ScopedLang.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sys/stat.h>

TEST(WildMatch, FollowsTheMemberPatternLanguage) {
    // The result also tells why a match failed. "abc" on "abcd" gives MATCH_END because text is
    // left over. "a?c" on "ac" gives MATCH_ABORT because the question mark takes the c and the
    // text runs out before the pattern does. An unclosed or empty set gives MATCH_PATTERN.
    struct TCase {
        const char *Pattern, *Text;
        int Result;
    } cases[] = {
        {"*.exe", "setup.exe", MATCH_VALID},
        {"*.exe", "tools\\bin\\Setup.EXE", MATCH_VALID}, // the star crosses folders; case is ignored
        {"*.exe", "setup.exe2", MATCH_ABORT},
        {"*.*", "readme", MATCH_ABORT},
        {"*", "", MATCH_VALID},
        {"a?c", "abc", MATCH_VALID},
        {"a?c", "ac", MATCH_ABORT},
        {"abc", "abcd", MATCH_END},
        {"abd", "abc", MATCH_LITERAL},
        {"<a-c>*", "Banana", MATCH_VALID},
        {"<a-c>*", "dog", MATCH_RANGE},
        {"<!a-c>*", "dog", MATCH_VALID},
        {"<^a-c>*", "apple", MATCH_RANGE},
        {"<c-a>*", "b", MATCH_RANGE}, // a range whose first end is above its second matches nothing
        {"*<0-9>", "20240101", MATCH_VALID},
        {"*<0-9>", "2024a101", MATCH_ABORT},
        {"*<0-9>x", "123x", MATCH_VALID},
        {"*<0-9>x", "12ax", MATCH_ABORT},
        {"abc<", "abcd", MATCH_PATTERN},
        {"<a-", "a", MATCH_PATTERN},
        {"<>", "a", MATCH_PATTERN},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(matche(c.Pattern, c.Text), c.Result) << c.Pattern << " / " << c.Text;
    // IsMatch folds the result codes into a bool, so a malformed pattern matches nothing, not even
    // a text spelled the same.
    EXPECT_TRUE(IsMatch("*.EXE", "a\\b.exe"));
    EXPECT_FALSE(IsMatch("abc<", "abc<"));
}

// A star that owns a set limits only the characters it absorbs itself: a pattern that goes on to a plain star
// hands the rest of the text to that star, whatever it holds.
TEST(WildMatch, AStarAfterASetTakesWhateverIsLeft) {
    // On "12x!" the pattern "*<0-9>x*" lets the first star absorb 1 and 2, matches the x, and
    // leaves "!" to the plain star. On "1a" no x follows the digit, so the last star is never
    // reached. Empty text still fails "*<0-9>*", because the set needs a character.
    struct TCase {
        const char *Pattern, *Text;
        int Result;
    } cases[] = {
        {"*<0-9>*", "a", MATCH_VALID},    {"*<0-9>*", "12ab", MATCH_VALID}, {"*<!0-9>*", "123", MATCH_VALID},
        {"x*<a-c>*", "xyz", MATCH_VALID}, {"*<0-9>?*", "ab", MATCH_VALID},  {"*<0-9>*", "", MATCH_ABORT},
        {"*<0-9>", "a", MATCH_ABORT}, // ending at the set, the star keeps to it
        {"*<0-9>", "123", MATCH_VALID},   {"*<0-9>x*", "1a", MATCH_ABORT},  {"*<0-9>x*", "12x!", MATCH_VALID},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(matche(c.Pattern, c.Text), c.Result) << c.Pattern << " / " << c.Text;
}

TEST(WildMatch, TheRestAfterAStarAndEveryTextAsAPattern) {
    // match_after_star is called directly here. Unlike matche it does not ignore case, so a caller
    // wanting that must fold both strings first.
    struct TCase {
        const char *Pattern, *Text;
        int Result;
    } cases[] = {
        {"*.exe", "setup.exe", MATCH_VALID},
        {"*.exe", "setup.exe2", MATCH_ABORT},
        {"**", "anything", MATCH_VALID},
        {"*?x", "x", MATCH_ABORT},           // the question mark takes the only character
        {"*.EXE", "setup.exe", MATCH_ABORT}, // compared as given
    };
    for (const TCase& c : cases)
        EXPECT_EQ(match_after_star(c.Pattern, c.Text), c.Result) << c.Pattern << " / " << c.Text;
    // Seeded with a nonzero code, so the zero checked after the first call proves that
    // is_valid_pattern wrote it. Even "abc<", which matche answers with MATCH_PATTERN, passes both
    // checks.
    int error = MATCH_PATTERN;
    for (const char* text : {"plain", "*.exe", "abc<"}) {
        EXPECT_TRUE(is_pattern(text)) << text;
        EXPECT_TRUE(is_valid_pattern(text, error)) << text;
        EXPECT_EQ(error, 0) << text;
    }
}

namespace {

// A list item that reports its own destruction: the destructor raises the counter it was given,
// which must therefore outlive the item. With a null counter nothing is recorded.
struct TNumber : TObject {
    explicit TNumber(int V, int* Freed = nullptr) : Value(V), FreedCount(Freed) {}
    ~TNumber() override {
        if (FreedCount)
            ++*FreedCount;
    }
    int Value;
    int* FreedCount;
};

struct TNumberList : TSortedObjectList {
    using TSortedObjectList::TSortedObjectList;
    // The sign of the difference gives the order, which holds for the small values used here but
    // could overflow for extreme ones. The casts are unchecked, so such a list may hold TNumber
    // items only.
    int Compare(TObject* A, TObject* B) const override {
        return static_cast<TNumber*>(A)->Value - static_cast<TNumber*>(B)->Value;
    }
};

// 100 bytes, each holding its own offset; the stream stays at its end.
void WriteItsOffsets(TMemoryStream& memory) {
    // Because value equals offset, a single byte read later shows exactly where a stream was
    // positioned.
    for (int i = 0; i < 100; ++i) {
        const uint8_t b = static_cast<uint8_t>(i);
        memory.Write(&b, 1);
    }
}

} // namespace

TEST(ObjectList, GrowsInStepsFreesOwnedItemsAndWalks) {
    int freed = 0;
    {
        // Seventeen items are just enough to outgrow a capacity of 16. A capacity is recorded only
        // when it differs from the last one, so the vector shows the growth steps 4, 8, 16, 32.
        TObjectList list;
        std::vector<int> capacities;
        for (int i = 0; i < 17; ++i) {
            list.AddObject(new TNumber(i, &freed));
            if (capacities.empty() || capacities.back() != list.Capacity())
                capacities.push_back(list.Capacity());
        }
        EXPECT_EQ(capacities, (std::vector<int>{4, 8, 16, 32}));
        // The flag gives the direction, true for forward. Walking past the end yields null, and a
        // null start with false begins at the last item.
        EXPECT_EQ(list.Next(list.Last(), true), nullptr);
        EXPECT_EQ(list.Next(nullptr, false), list.Last());
        EXPECT_EQ(static_cast<TNumber*>(list.Next(list.First(), true))->Value, 1);
        // An item that is not in the list has no neighbour, so Next throws instead of returning
        // null, which would look like the end of a walk.
        TNumber stranger(99);
        EXPECT_THROW(list.Next(&stranger, true), EListError);
        try {
            list.Get(17);
            FAIL();
        } catch (const EListError& e) {
            EXPECT_EQ(e.Message, "List index out of bounds (17)");
        }
        list.FreeAt(0);
        EXPECT_EQ(freed, 1);
        // The pointer is fetched before Delete, which gives the item up without freeing it; the
        // test must then free it itself. That makes 17 in the end: one by FreeAt, one here and 15
        // by the list.
        TObject* removed = list.Get(0);
        list.Delete(0); // removes without freeing
        EXPECT_EQ(freed, 1);
        delete removed;
        EXPECT_EQ(list.Count(), 15);
    }
    EXPECT_EQ(freed, 17) << "the list frees the 15 items it still holds";
}

TEST(ObjectList, SortedListHandlesDuplicatesByMode) {
    TNumberList refusing(TDuplicates::dupError);
    refusing.SetOwnsItems(true);
    refusing.AddObject(new TNumber(5));
    refusing.AddObject(new TNumber(1));
    // Lives on the stack, while the list owns and deletes its items. Both AddObject and Put must
    // therefore refuse it without keeping the pointer.
    TNumber duplicate(5);
    try {
        refusing.AddObject(&duplicate);
        FAIL();
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message, "Duplicate Object index");
    }
    EXPECT_EQ(static_cast<TNumber*>(refusing.First())->Value, 1);
    EXPECT_THROW(refusing.Put(0, &duplicate), EListError);

    TNumberList accepting(TDuplicates::dupAccept);
    // Added in the order a, d, c, b. When b arrives the list holds 1, 3, 7, and b goes to index 1,
    // ahead of the equal a.
    TNumber a(3), b(3), c(1), d(7);
    for (TNumber* n : {&a, &d, &c, &b})
        accepting.AddObject(n);
    // These items are stack objects, so ownership must be off before the list is destroyed.
    accepting.SetOwnsItems(false);
    EXPECT_EQ(accepting.Get(0), &c);
    EXPECT_EQ(accepting.Get(1), &b) << "a new member goes before the equal ones";
    EXPECT_EQ(accepting.Get(2), &a);
    EXPECT_EQ(accepting.Get(3), &d);
}

TEST(AbsMemStream, StaysWithinItsBlock) {
    uint8_t block[10] = {};
    uint8_t data[11] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    TAbsMemStream stream(block, 10);
    EXPECT_EQ(stream.Write(data, 10), 10);
    EXPECT_EQ(block[9], 10);
    stream.SetPosition(0);
    // A write that does not fit throws instead of storing the part that would.
    EXPECT_THROW(stream.Write(data, 11), EStreamError);
    // An offset from the end counts backwards: 10 - 3 = 7.
    EXPECT_EQ(stream.Seek(3, TSeekOrigin::soEnd), 7);
    EXPECT_THROW(stream.Seek(11, TSeekOrigin::soBeginning), EStreamError);
}

TEST(BufferStream, SeeksFlushesAndReadsAtTheLogicalPosition) {
    TMemoryStream memory;
    WriteItsOffsets(memory);
    TS_BufferStream stream(&memory, 16);
    EXPECT_EQ(stream.Seek(22, TSeekOrigin::soEnd), 78);
    EXPECT_EQ(stream.Seek(-22, TSeekOrigin::soEnd), 78) << "both signs count back from the end";
    uint8_t byte = 0;
    stream.Read(&byte, 1);
    EXPECT_EQ(byte, 78);
    // The stored bytes run from 0 to 99, so a 200 can only come from the put-back.
    stream.PutBack(200);
    stream.Read(&byte, 1);
    EXPECT_EQ(byte, 200);

    stream.SetPosition(10);
    const uint8_t written[3] = {0xAA, 0xBB, 0xCC};
    stream.Write(written, 3);
    EXPECT_EQ(memory.Bytes()[10], 10) << "still in the buffer";
    // The logical position counts buffered bytes, 10 + 3, although the underlying stream has not
    // received them yet.
    EXPECT_EQ(stream.Position(), 13);
    stream.Read(&byte, 1); // reading after writing flushes first
    EXPECT_EQ(memory.Bytes()[10], 0xAA);
    // The three written bytes cover offsets 10 to 12, so the next read must deliver the untouched
    // byte 13.
    EXPECT_EQ(byte, 13);
    stream.SetPosition(50);
    stream.Write(written, 1);
    stream.Seek(0, TSeekOrigin::soBeginning); // seeking writes what is pending
    EXPECT_EQ(memory.Bytes()[50], 0xAA);
    // Every write overwrote existing bytes, so the size is still 100.
    EXPECT_EQ(stream.Seek(0, TSeekOrigin::soEnd), 100);
}

TEST(BufferStream, SeeksAroundTheReadAheadAndLargeWritesKeepTheirOrder) {
    TMemoryStream memory;
    WriteItsOffsets(memory);
    memory.SetPosition(0);
    TS_BufferStream stream(&memory, 16);
    uint8_t byte = 0;
    stream.Read(&byte, 1); // reads ahead 0..15
    // Each seek starts where the previous one-byte read ended. After reading byte 0 the position
    // is 1, so -1 from there gives 0; after byte 40 it is 41, so -10 gives 31. Offsets 15 and 16
    // are the last byte of the first read-ahead and the first one beyond it.
    struct {
        int64_t Offset;
        TSeekOrigin Origin;
        uint8_t Expected;
    } seeks[] = {{9, TSeekOrigin::soBeginning, 9},   {0, TSeekOrigin::soBeginning, 0},
                 {-1, TSeekOrigin::soCurrent, 0},    {15, TSeekOrigin::soBeginning, 15},
                 {16, TSeekOrigin::soBeginning, 16}, {40, TSeekOrigin::soBeginning, 40},
                 {-10, TSeekOrigin::soCurrent, 31},  {3, TSeekOrigin::soEnd, 97}};
    for (const auto& seek : seeks) {
        const int64_t target = stream.Seek(seek.Offset, seek.Origin);
        ASSERT_EQ(stream.Read(&byte, 1), 1);
        EXPECT_EQ(byte, seek.Expected) << "seek to " << target;
        EXPECT_EQ(stream.Position(), target + 1);
    }
    // A put-back byte stands for one read; seeking back to it later reads the stored byte again.
    stream.SetPosition(50);
    stream.Read(&byte, 1);
    stream.PutBack(200);
    stream.Read(&byte, 1);
    EXPECT_EQ(byte, 200);
    stream.SetPosition(50);
    stream.Read(&byte, 1);
    EXPECT_EQ(byte, 50);

    // A write larger than the buffer lands after what is already buffered.
    std::string large(40, 'L');
    stream.SetPosition(10);
    stream.Write("abc", 3);
    stream.Write(large.data(), static_cast<int64_t>(large.size()));
    stream.Write("z", 1);
    // 10 + 3 + 40 + 1 = 54.
    EXPECT_EQ(stream.Position(), 54);
    stream.Seek(0, TSeekOrigin::soBeginning);
    const auto& bytes = memory.Bytes();
    // The range takes in one byte past the writes. It must still hold its own offset, 54, which
    // shows that nothing ran over.
    EXPECT_EQ(std::string(bytes.begin() + 10, bytes.begin() + 55),
              "abc" + large + "z" + std::string(1, char(54)));
}

// Every byte passes through the buffer and its handlers, large requests too: a fill whenever the buffer is
// exhausted, a flush whenever it is full. A seek that moves empties the buffer; one to the logical position
// keeps it.
TEST(BufferStream, EveryByteGoesThroughTheBufferAndItsHandlers) {
    TMemoryStream memory;
    WriteItsOffsets(memory);
    memory.SetPosition(0);
    TS_BufferStream reader(&memory, 16);
    std::vector<int64_t> fills; // where the underlying stream stood after each fill
    reader.OnAfterFill = [&](TS_BufferStream*) {
        fills.push_back(memory.Position());
    };
    // Fills is cumulative. The first 40 bytes need three fills, and the next 8 use up the third
    // exactly without starting a fourth. Seeking to 50 from 49 empties the buffer, so the refill
    // ends at 50 + 16 = 66. Seeking to 51 goes nowhere: 15 bytes are still buffered, and the
    // remaining 5 need the fill that ends at 82.
    const struct {
        int64_t SeekTo; // -1: read on
        int64_t Count;
        std::vector<int64_t> Fills;
    } reads[] = {
        {-1, 40, {16, 32, 48}},
        {-1, 8, {16, 32, 48}},
        {-1, 1, {16, 32, 48, 64}},
        {50, 1, {16, 32, 48, 64, 66}},
        {51, 20, {16, 32, 48, 64, 66, 82}},
        {60, 1, {16, 32, 48, 64, 66, 82, 76}},
    };
    int64_t at = 0;
    for (const auto& read : reads) {
        if (read.SeekTo >= 0)
            at = reader.Seek(read.SeekTo, TSeekOrigin::soBeginning);
        SCOPED_TRACE(testing::Message() << read.Count << " bytes at " << at);
        std::vector<uint8_t> bytes(static_cast<size_t>(read.Count));
        ASSERT_EQ(reader.Read(bytes.data(), read.Count), read.Count);
        for (size_t i = 0; i < bytes.size(); ++i)
            ASSERT_EQ(bytes[i], at + int64_t(i));
        at += read.Count;
        EXPECT_EQ(fills, read.Fills);
    }

    TMemoryStream written;
    TS_BufferStream writer(&written, 16);
    std::vector<int64_t> flushes; // the size of the underlying stream after each flush
    writer.OnAfterFlush = [&](TS_BufferStream*) {
        flushes.push_back(written.Size());
    };
    // Flushes is cumulative too. Of 40 bytes, 32 go out in two flushes and 8 stay. The next 8 fill
    // the buffer, which is flushed at once, at 48, without waiting for another byte. The last 3
    // stay pending.
    const struct {
        int64_t Count;
        std::vector<int64_t> Flushes;
    } writes[] = {
        {40, {16, 32}},
        {8, {16, 32, 48}},
        {3, {16, 32, 48}},
    };
    std::string all;
    for (const auto& write : writes) {
        SCOPED_TRACE(write.Count);
        // The letter depends on how much was written before, giving a, o and w, so runs that
        // changed places would show.
        const std::string data(static_cast<size_t>(write.Count), char('a' + all.size() % 26));
        EXPECT_EQ(writer.Write(data.data(), write.Count), write.Count);
        all += data;
        EXPECT_EQ(flushes, write.Flushes);
    }
    // Seeking flushes the 3 pending bytes; without it the comparison below would miss them.
    writer.Seek(0, TSeekOrigin::soBeginning);
    EXPECT_EQ(std::string(written.Bytes().begin(), written.Bytes().end()), all);
}

namespace {

// A stream whose writes fall short: each takes at most Piece bytes, and all of them together at most Room (a
// full disk).
class TShortWrites : public TMemoryStream {
public:
    TShortWrites(int64_t Piece, int64_t Room) : FPiece(Piece), FRoom(Room) {}
    int64_t Write(const void* Buffer, int64_t Count) override {
        // Once Size() reaches FRoom the minimum is 0, so a full stream takes nothing and throws
        // nothing. Room is measured by size, which suits writes that append.
        return TMemoryStream::Write(Buffer, std::min({Count, FPiece, FRoom - Size()}));
    }

private:
    int64_t FPiece, FRoom;
};

} // namespace

// A write whose flush falls short answers the bytes of its own that reached the stream: the buffer holds
// earlier writes' bytes ahead of them, and those went first.
TEST(BufferStream, AShortFlushAnswersWhatOfTheWriteReachedTheStream) {
    constexpr int64_t Unlimited = 1 << 20;
    // With room for 20, the first write's 10 bytes stay buffered. The second adds 6 to fill the
    // buffer, and all 16 reach the stream. Its next 16 meet room for only 4, so it answers 6 + 4 =
    // 10. With room for 12, the first flush carries 10 old bytes and 2 new ones, so the answer is
    // 2.
    const struct {
        const char* Name;
        int64_t Piece, Room;
        std::vector<int64_t> Writes, Taken;
    } cases[] = {
        {"each write of the stream takes 7 bytes", 7, Unlimited, {30}, {7}},
        {"the stream fills in the second flush", Unlimited, 20, {10, 30}, {10, 10}},
        {"the stream fills in the first flush, after 2 of the write's bytes",
         Unlimited,
         12,
         {10, 30},
         {10, 2}},
        {"the stream fills before the write's bytes", Unlimited, 5, {10, 30}, {10, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TShortWrites target(c.Piece, c.Room);
        std::string all;
        std::vector<int64_t> taken;
        {
            // The buffer stream is destroyed before the target is examined, so anything its
            // destructor still writes is part of the check.
            TS_BufferStream stream(&target, 16);
            for (const int64_t count : c.Writes) {
                const std::string data(static_cast<size_t>(count), char('a' + taken.size()));
                taken.push_back(stream.Write(data.data(), count));
                all += data;
            }
        }
        EXPECT_EQ(taken, c.Taken);
        const std::string reached(target.Bytes().begin(), target.Bytes().end());
        // What arrived must be an unbroken beginning of everything offered, with no gap,
        // repetition or change of order after a short write.
        EXPECT_EQ(reached, all.substr(0, reached.size()));
    }
}

TEST(Zplib, RatesNamesAndTimeStamps) {
    // The two functions take their arguments in opposite order. CRate has the whole first: 1 of 3
    // is 33, and 2 of 1 is capped at 100. CBigRate has it second: 1 of 8 is 12.5, rounded to 13. A
    // whole of zero gives 0 in both.
    EXPECT_EQ(CRate(0, 5), 0);
    EXPECT_EQ(CRate(3, 1), 33);
    EXPECT_EQ(CRate(1, 2), 100);
    EXPECT_EQ(CBigRate(1, 0), 0);
    EXPECT_EQ(CBigRate(1, 8), 13);
    EXPECT_EQ(RightStr("ab", 3), "ab");
    EXPECT_EQ(LeftStr("abc", 2), "ab");
    EXPECT_TRUE(IsWildCard("a|b"));
    EXPECT_FALSE(IsWildCard("plain.txt"));

    // The last argument is already in two-second units, so 31 stands for 62 seconds and 29 for 58.
    auto dos = [](uint32_t y, uint32_t mo, uint32_t d, uint32_t h, uint32_t mi, uint32_t s2) {
        return (y - 1980) << 25 | mo << 21 | d << 16 | h << 11 | mi << 5 | s2;
    };
    const uint32_t good = dos(2024, 12, 12, 12, 0, 0);
    EXPECT_EQ(GoodTimeStamp(good), good);
    // 31 February 2105 25:61:62: day and month pass, hour, minute, second and year are clamped.
    EXPECT_EQ(GoodTimeStamp(dos(2105, 2, 31, 25, 61, 31)), dos(2099, 2, 31, 23, 59, 29));
    EXPECT_EQ(GoodTimeStamp(dos(2000, 0, 0, 1, 1, 1)), dos(2000, 1, 1, 1, 1, 1));
    EXPECT_EQ(GoodTimeStamp(dos(2000, 15, 3, 1, 1, 1)), dos(2000, 12, 3, 1, 1, 1));
    TDateTime value = 0;
    EXPECT_TRUE(DosDateTimeToDateTime(dos(1980, 1, 1, 0, 0, 0), value));
    // A TDateTime counts days from 30 December 1899, which puts 1 January 1980 at 29221.
    EXPECT_DOUBLE_EQ(value, 29221.0);
    // The conversion is stricter than GoodTimeStamp, which lets 31 February pass: a day that its
    // month lacks is refused.
    EXPECT_FALSE(DosDateTimeToDateTime(dos(2023, 2, 29, 0, 0, 0), value));

    kvtest::TempDir dir;
    std::ofstream(dir.Path("f")) << "x";
    const int64_t stamp = DosDateTimeToUnixTime(dos(2020, 5, 17, 8, 30, 10));
    // Access and modification time, in that order. The nanoseconds are zero, so the date read back
    // can equal the DOS value exactly.
    const struct timespec times[2] = {{static_cast<time_t>(stamp), 0}, {static_cast<time_t>(stamp), 0}};
    ::utimensat(AT_FDCWD, dir.Path("f").c_str(), times, 0);
    DosDateTimeToDateTime(dos(2020, 5, 17, 8, 30, 10), value);
    EXPECT_DOUBLE_EQ(FileDate(dir.Path("f")), value);
    EXPECT_GT(FileDate(dir.Path("missing")), value) << "a missing file dates from now";
}

TEST(Zplib, FoldersFilesAndCStrings) {
    kvtest::TempDir dir;
    const AnsiString deep = dir.Path("a/b/c");
    EXPECT_TRUE(ForceDirs(deep));
    EXPECT_TRUE(DirExists(deep));
    EXPECT_FALSE(File_Exists(deep));
    std::ofstream(dir.Path("a/f")) << "x";
    EXPECT_TRUE(File_Exists(dir.Path("a/f")));
    EXPECT_FALSE(DirExists(dir.Path("a/f")));

    // The working directory belongs to the whole process. It is saved here and restored below,
    // before the temporary folder is removed and later tests run.
    AnsiString before;
    GetDirectory(0, before);
    ChDirectory(deep);
    for (int drive : {0, 3}) {
        AnsiString current;
        GetDirectory(drive, current);
        // The expected path is resolved first, because the temporary folder may be reached through
        // a symbolic link while the reported directory is the real one.
        EXPECT_EQ(current, std::filesystem::canonical(deep).string()) << drive;
    }
    EXPECT_THROW(ChDirectory(dir.Path("missing")), EInOutError);
    ChDirectory(before);

    EXPECT_EQ(PCharToStr(nullptr), "");
    EXPECT_EQ(PCharToStr("abc"), "abc");
    // An empty string becomes a null pointer, not a pointer to an empty C string, so callers must
    // be ready for null.
    EXPECT_EQ(StrToPChar(""), nullptr);
    EXPECT_STREQ(StrToPChar("abc").get(), "abc");
    AnsiString text = "xyz";
    // The pointer leads into the string's own characters, so writing through it changes text
    // itself.
    StringAsPChar(text)[0] = 'X';
    EXPECT_EQ(text, "Xyz");
}

TEST(DirSearch, FindsFilesByPatternRecursingAndThroughWildcardLevels) {
    kvtest::TempDir dir;
    for (const char* folder : {"sub1/deep", "sub2", "other"})
        std::filesystem::create_directories(dir.Path(folder));
    for (const char* file :
         {"a.txt", "b.exe", "noext", "sub1/c.txt", "sub1/deep/e.txt", "sub2/d.txt", "other/f.txt"})
        std::ofstream(dir.Path(file)) << "x";
    // Drains a search: NextFile answers an empty name when nothing is left. The names are sorted
    // because folders list their entries in no fixed order.
    auto collect = [](TDirSearch search) {
        std::vector<std::string> found;
        TSearchRec entry;
        for (AnsiString name; !(name = search.NextFile(entry)).empty();)
            found.push_back(name);
        std::sort(found.begin(), found.end());
        return found;
    };
    const std::string root = dir.Root() + "/";
    EXPECT_EQ(collect(TDirSearch(dir.Root(), "*.txt", false)), (std::vector<std::string>{root + "a.txt"}));
    EXPECT_EQ(collect(TDirSearch(dir.Root(), "*.", false)), (std::vector<std::string>{root + "noext"}))
        << "a name without extension is tested with a dot";
    // A recursive search also returns the folders it passes, with a trailing slash and whether or
    // not they match the pattern. Callers that want files must filter them out.
    EXPECT_EQ(collect(TDirSearch(dir.Root(), "*.txt", true)),
              (std::vector<std::string>{root + "a.txt", root + "other/", root + "other/f.txt", root + "sub1/",
                                        root + "sub1/c.txt", root + "sub1/deep/", root + "sub1/deep/e.txt",
                                        root + "sub2/", root + "sub2/d.txt"}));
    // A wildcard in the folder part selects among folders of that level without descending
    // further: sub1/deep/e.txt stays out, and so do the folders themselves. The trailing backslash
    // is accepted as a delimiter.
    EXPECT_EQ(collect(TDirSearch(dir.Root() + "/sub*\\", "*.txt", false)),
              (std::vector<std::string>{root + "sub1/c.txt", root + "sub2/d.txt"}));
}

namespace {

std::string Content(const std::string& Path) {
    std::ifstream in(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

namespace {

using TFiles = std::map<std::string, std::string>;

// Every entry of the folder with its content.
TFiles Files(const std::string& Folder) {
    // Keyed by name, so comparing two maps ignores the listing order and also catches a leftover
    // temporary file.
    TFiles files;
    for (const auto& entry : std::filesystem::directory_iterator(Folder))
        files[entry.path().filename().string()] = Content(entry.path().string());
    return files;
}

void Write(const std::string& Folder, const TFiles& Files) {
    for (const auto& [name, content] : Files)
        std::ofstream(Folder + "/" + name, std::ios::binary) << content;
}

// A folder of its own on another file system than Near's (such as a memory file system) for the object's
// lifetime; Root() is empty when the machine offers none that can be written.
class TOtherFileSystem {
public:
    // Takes the first candidate folder that exists, lies on another device than Near and lets a
    // folder be created in it. If none does, FRoot stays empty, and callers must test for that
    // before building a path from Root().
    explicit TOtherFileSystem(const std::string& Near) {
        struct stat near {};
        ::stat(Near.c_str(), &near);
        for (const char* candidate : {"/dev/shm", "/run/shm", "/tmp", "/var/tmp"}) {
            struct stat st {};
            if (::stat(candidate, &st) != 0 || st.st_dev == near.st_dev)
                continue;
            // mkdtemp replaces the X characters in place, so it needs a writable string, which
            // then holds the real name.
            std::string pattern = std::string(candidate) + "/kvtest-XXXXXX";
            if (::mkdtemp(pattern.data())) {
                FRoot = pattern;
                return;
            }
        }
    }
    ~TOtherFileSystem() {
        // Passing an error code keeps remove_all from throwing out of the destructor when the
        // removal fails.
        std::error_code ignored;
        if (!FRoot.empty())
            std::filesystem::remove_all(FRoot, ignored);
    }
    // A copy would remove the same folder a second time, possibly while the other object still
    // uses it.
    TOtherFileSystem(const TOtherFileSystem&) = delete;
    TOtherFileSystem& operator=(const TOtherFileSystem&) = delete;
    const std::string& Root() const { return FRoot; }

private:
    std::string FRoot;
};

} // namespace

// The move replaces the target in one step or does nothing: the old target is never only under another name.
TEST(Zplib, DoRenameCopyMovesWithinAFileSystemAndOtherwiseLeavesBothAsTheyWere) {
    struct TCase {
        const char* What;
        TFiles Before;        // in the target's folder; the source is "s", the target "t"
        bool SourceElsewhere; // "s" holds "source" on another file system
        bool Moved;
        TFiles After;
    } cases[] = {
        {"new target", {{"s", "source"}}, false, true, {{"t", "source"}}},
        {"existing target replaced", {{"s", "source"}, {"t", "target"}}, false, true, {{"t", "source"}}},
        {"a stale backup name is nobody's business",
         {{"s", "source"}, {"t", "target"}, {"t$$$", "stale"}},
         false,
         true,
         {{"t", "source"}, {"t$$$", "stale"}}},
        {"missing source", {{"t", "target"}}, false, false, {{"t", "target"}}},
        {"source on another file system", {{"t", "target"}}, true, false, {{"t", "target"}}},
    };
    bool skippedElsewhere = false;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        kvtest::TempDir dir;
        // Measured against the target's folder, so a source placed here always has to cross a
        // device boundary.
        TOtherFileSystem other(dir.Root());
        if (c.SourceElsewhere && other.Root().empty()) {
            skippedElsewhere = true; // the cases after it still run
            continue;
        }
        Write(dir.Root(), c.Before);
        const std::string source = c.SourceElsewhere ? other.Root() + "/s" : dir.Path("s");
        if (c.SourceElsewhere)
            std::ofstream(source) << "source";
        EXPECT_EQ(DoRenameCopy(source, dir.Path("t")), c.Moved);
        EXPECT_EQ(Files(dir.Root()), c.After);
        if (c.SourceElsewhere) {
            EXPECT_EQ(Content(source), "source");
        }
    }
    // Left until after the loop, because GTEST_SKIP returns from the test and would drop the
    // remaining cases.
    if (skippedElsewhere)
        GTEST_SKIP() << "no second file system here: the cases across file systems did not run";
}

// The copy goes into a file of its own beside the target and is renamed over it once whole: until then,
// and after any failure, the target is as it was.
TEST(Zplib, FileCopyKeepsTheTargetUntilTheCopyIsWhole) {
    // Twice the size limit set below, so the copy fails after part of it has been written, not at
    // the start.
    const std::string large(100000, 'n');
    // The target starts with mode 0640 and the source with 0600, so the final mode tells which way
    // was taken: 0600 after a move, 0640 after a copy or when the target was left alone. The
    // unrelated "t$$$" must survive every case.
    struct TCase {
        const char* What;
        std::string Source; // "" for none
        bool SourceElsewhere;
        bool DiskFull;
        bool Copied;
        TFiles After;
        unsigned Mode; // of the target afterwards: a moved file keeps its own, a copy the target's
    } cases[] = {
        {"moved within the file system",
         "source",
         false,
         false,
         true,
         {{"t", "source"}, {"t$$$", "stale"}},
         0600},
        {"copied from another file system",
         "source",
         true,
         false,
         true,
         {{"t", "source"}, {"t$$$", "stale"}},
         0640},
        {"a copy that the disk refuses",
         large,
         true,
         true,
         false,
         {{"t", "target"}, {"t$$$", "stale"}},
         0640},
        {"missing source", "", false, false, false, {{"t", "target"}, {"t$$$", "stale"}}, 0640},
    };
    bool skippedElsewhere = false;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        kvtest::TempDir dir;
        TOtherFileSystem other(dir.Root());
        if (c.SourceElsewhere && other.Root().empty()) {
            skippedElsewhere = true; // the cases after it still run
            continue;
        }
        Write(dir.Root(), {{"t", "target"}, {"t$$$", "stale"}});
        ::chmod(dir.Path("t").c_str(), 0640);
        const std::string source = (c.SourceElsewhere ? other.Root() : dir.Root()) + "/s";
        if (!c.Source.empty()) {
            std::ofstream(source, std::ios::binary) << c.Source;
            ::chmod(source.c_str(), 0600);
        }
        // Catches message boxes: a failed copy must report itself in exactly one, a successful one
        // in none.
        kvtest::MessageBoxRecorder boxes;
        {
            // Created only for the full-disk case and released at the end of the block, so the
            // limit covers FileCopy alone and not the checks after it.
            std::unique_ptr<kvtest::FileSizeLimit> diskFull;
            if (c.DiskFull)
                diskFull = std::make_unique<kvtest::FileSizeLimit>(large.size() / 2);
            EXPECT_EQ(FileCopy(source, dir.Path("t")), c.Copied);
        }
        EXPECT_TRUE(Files(dir.Root()) == c.After);
        struct stat st {};
        ::stat(dir.Path("t").c_str(), &st);
        EXPECT_EQ(st.st_mode & 07777, c.Mode);
        // Only a successful move takes the source away. A copy from elsewhere leaves it, a failure
        // leaves it, and a source that was missing from the start must not appear.
        EXPECT_EQ(std::filesystem::exists(source), c.SourceElsewhere || (!c.Copied && !c.Source.empty()));
        if (c.Copied) {
            EXPECT_TRUE(boxes.Boxes.empty());
        } else {
            ASSERT_EQ(boxes.Boxes.size(), 1u);
            EXPECT_EQ(boxes.Boxes[0].Text, "Could not copy from " + source + " -> " + dir.Path("t"));
            EXPECT_EQ(boxes.Boxes[0].Caption, "Error");
        }
    }
    if (skippedElsewhere)
        GTEST_SKIP() << "no second file system here: the cases across file systems did not run";
}

TEST(Zplib, TempFileNameCreatesAPrivateFileOfItsOwn) {
    kvtest::TempDir dir;
    // The file is already created when the name comes back, which reserves the name: the second
    // call has to find another one.
    const AnsiString first = TempFileName(dir.Root()), second = TempFileName(dir.Root());
    EXPECT_NE(first, second);
    for (const AnsiString& name : {first, second}) {
        // rfind with start position 0 can match only at the beginning, so this tests for a prefix.
        EXPECT_EQ(name.rfind(dir.Root() + "/kvz", 0), 0u) << name;
        struct stat st {};
        ASSERT_EQ(::stat(name.c_str(), &st), 0) << name;
        EXPECT_EQ(st.st_size, 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << "only its owner may read it";
    }
    // When no file can be created the answer is an empty name, which callers must check before
    // using it.
    EXPECT_EQ(TempFileName(dir.Path("missing")), "");
}

TEST(Zplib, OemFilterDropsWhatTheOemPageLacks) {
    struct TCase {
        const char* Lang;
        const char* Text;
        const char* Filtered;
    } cases[] = {
        {"en_US.UTF-8", "M\xFCller \x80 5 \xB1 \xF8", "M\xFCller ? 5 \xB1 ?"}, // 437 has no euro, no o-slash
        {"it_IT.UTF-8", "M\xFCller \x80 5 \xB1 \xF8", "M\xFCller ? 5 \xB1 \xF8"},
        {"it_IT.UTF-8", "plain ASCII", "plain ASCII"},
    };
    for (const TCase& c : cases) {
        // Made anew for each case, so the code page changes between rows and is restored after
        // each.
        ziptest::TScopedLang lang(c.Lang);
        AnsiString text = c.Text;
        // Works in place and puts one question mark for each character lacking, so the length
        // stays the same. 0xB1 exists in both pages and survives; 0xF8 survives only under code
        // page 850.
        OemFilter(text);
        EXPECT_EQ(text, c.Filtered) << c.Lang;
    }
    // Only the given number of bytes counts: the strings differ in the third, so 2 compares equal
    // and 3 does not. A count of 0 is equal whatever the strings hold.
    EXPECT_TRUE(BlockCompare("abc", "abd", 2));
    EXPECT_FALSE(BlockCompare("abc", "abd", 3));
    EXPECT_TRUE(BlockCompare("x", "y", 0));
}

TEST(Zplib, LfnConvertLfnNameSpellsEachComponentAsTheFileSystemDoes) {
    kvtest::TempDir dir;
    std::filesystem::create_directories(dir.Path("Docs/Sub"));
    std::ofstream(dir.Path("Docs/Report.TXT")) << "x";
    std::ofstream(dir.Path("Docs/readme")) << "x";
    std::ofstream(dir.Path("Docs/README")) << "x";
    const std::string root = dir.Root();
    // Each component is looked up in the folder found so far, ignoring case, and takes the stored
    // spelling if exactly one entry fits. "Readme" fits both readme and README, so it stays as
    // typed. After "missing" there is no folder left to search, so report.txt keeps its case
    // although Docs holds Report.TXT.
    struct TCase {
        std::string Path;
        TLfnOperation Operation;
        std::string Expected;
    } cases[] = {
        {root + "/docs/report.txt", LENGTHEN, root + "/Docs/Report.TXT"},
        {root + "\\DOCS\\sub\\", LENGTHEN, root + "/Docs/Sub/"},  // "\" read, the trailing delimiter kept
        {root + "/docs/Readme", LENGTHEN, root + "/Docs/Readme"}, // two spellings: none is the one
        {root + "/docs/missing/report.txt", LENGTHEN, root + "/Docs/missing/report.txt"},
        {root + "/docs/report.txt", SHORTEN, root + "/docs/report.txt"}, // no short names here
        {"C:\\Windows\\System", LENGTHEN, "C:/Windows/System"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(LFN_ConvertLFName(c.Path, c.Operation), c.Expected) << c.Path;
}

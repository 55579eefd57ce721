/*
 * Checks how GIF data is read and decoded, using byte strings put together in the tests and files
 * of the corpus. Most tests load a picture and compare its settings, pixels or error message; the
 * GIFDecoder tests call the row order and raster functions directly, without a picture.
 * GIFLoadCorrupted is shared by all of them and decides whether damage is tolerated or raised. A
 * test that needs the strict setting makes its tolerant checks first and then creates a
 * StrictLoading, whose end restores tolerance for the tests that follow.
 */
#include "imaging/GIFBytes.h"
#include "imaging/GIFImage.h"
#include "rtl/Stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

using namespace kvtest;

namespace {

const std::string Corpus = KV_SOURCE_DIR "/tests/fixtures/gif/corpus/";

// Loading decodes the frames too, so errors in the raster or the colour table surface here and not
// at the first use of a frame.
void Load(TGIFImage& Image, const std::string& Bytes) {
    TStringStream stream(Bytes);
    Image.LoadFromStream(stream);
}

void LoadFile(TGIFImage& Image, const std::string& Name) {
    TFileStream stream(Corpus + Name, fmOpenRead);
    Image.LoadFromStream(stream);
}

// Gives a corpus file as a string, so that it can stand in one case table beside data built by
// hand.
std::string FileBytes(const std::string& Name) {
    TMemoryStream stream;
    stream.LoadFromFile(Corpus + Name);
    return std::string(stream.Bytes().begin(), stream.Bytes().end());
}

// Restores the tolerance of damaged files when a test that switched it off ends.
struct StrictLoading {
    // The old value is not saved: the destructor sets true whatever was there before. Two of these
    // must therefore not overlap, or the end of the inner one would switch tolerance on for the
    // outer. The destructor also runs when a failed assertion leaves the test early.
    StrictLoading() { GIFLoadCorrupted = false; }
    ~StrictLoading() { GIFLoadCorrupted = true; }
};

// The tests cut this string at fixed places. The first 6 bytes are signature and version; the
// header of 13 bytes and the table of 4 * 3 = 12 end at 25, where the image descriptor begins.
const std::string Good2x2 = GifHeader(2, 2, 2) + GifDescriptor(2, 2) + GifRaster2x2() + ";";

struct FailureCase {
    // Becomes part of the test's name, so it has to be unique and made of letters and digits.
    const char* Name;
    std::string Bytes;
    const char* Message;
};

void PrintTo(const FailureCase& Case, std::ostream* os) {
    *os << Case.Name;
}

class GIFReadFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(GIFReadFailure, RaisesItsMessage) {
    TGIFImage image;
    try {
        // Load must not return. The handler takes the framework's base class, so the cases may
        // raise different classes and only the message is compared.
        Load(image, GetParam().Bytes);
        FAIL() << "loaded";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, GetParam().Message);
    }
}

// A literal with zero bytes inside needs its length, as in the 13 bytes of header without a table;
// otherwise the string would end at the first zero. In the block beyond the data, 0x10 announces
// 16 bytes and two follow. For the frame 40000 wide, 0x3F announces 63 bytes, and the 64 zeros are
// those and the empty block that closes the raster.
INSTANTIATE_TEST_SUITE_P(
    Reader, GIFReadFailure,
    testing::Values(
        FailureCase{"UnknownVersion", "GIF88a" + Good2x2.substr(6), "Unknown GIF version"},
        FailureCase{"NotGif", "JIF89a" + Good2x2.substr(6), "Unknown GIF version"},
        FailureCase{"ShortHeader", "GIF", "Stream read error"},
        FailureCase{"UnknownExtension", GifHeader(2, 2, 2) + "\x21\x7A\x00" + Good2x2.substr(25),
                    "Unrecognized extension block: 7a"},
        FailureCase{"JunkAtStart", GifHeader(2, 2, 2) + "X" + Good2x2.substr(25), "Stream read error"},
        FailureCase{"JunkAfterExtension", GifHeader(2, 2, 2) + GifGraphicControl(0, 0, 0) + "Xjunk",
                    "Stream read error"},
        FailureCase{"ExtensionBlockBeyondTheData", GifHeader(2, 2, 2) + "\x21\xF9\x10\x01\x02",
                    "Stream read error"},
        FailureCase{"NoColorTable",
                    std::string("GIF89a\x02\x00\x02\x00\x00\x00\x00", 13) + GifDescriptor(2, 2) +
                        GifRaster2x2() + ";",
                    "Wrong number of colors; must be a power of 2"},
        FailureCase{"FrameLargerThanABitmap",
                    GifHeader(2, 2, 2) + GifDescriptor(40000, 2) + "\x02\x3F" + std::string(64, '\0') + ";",
                    "Bitmap is too large"}),
    [](const auto& info) { return info.param.Name; });

TEST(GIFReader, HeaderLettersInAnyCaseAreAccepted) {
    TGIFImage image;
    // The new signature takes the place of the first 6 bytes. The version is still recognised as
    // 89a, and the first frame becomes current after loading.
    Load(image, "gIf89A" + Good2x2.substr(6));
    EXPECT_EQ(image.GifVersion(), gv89a);
    ASSERT_EQ(image.Count(), 1);
    EXPECT_EQ(image.FrameIndex(), 0);
}

TEST(GIFReader, JunkAfterAnImageEndsReadingQuietly) {
    TGIFImage image;
    // The trailer is cut off and a stray byte put in its place. Before any image the same byte
    // raises a read error, as the JunkAtStart case shows; after one it just ends the reading.
    Load(image, Good2x2.substr(0, Good2x2.size() - 1) + "Xgarbage");
    EXPECT_EQ(image.Count(), 1);
}

TEST(GIFReader, ScreenAndFrameSettings) {
    struct Case {
        const char* File;
        int Loop; // -1 without looping
        uint16_t Delay;
        TDisposalMethod Disposal;
        int Transparent;
    } cases[] = {
        {"odd-loop-1000.gif", 1000, 70, dmUndefined, -1},
        {"odd-loop-0.gif", 0, 70, dmUndefined, -1},
        {"odd-loop-65535.gif", 30000, 70, dmUndefined, -1},
        {"odd-two-controls.gif", -1, 200, dmUndefined, -1},
        {"odd-long-control.gif", -1, 250, dmRestoreBackground, 3},
        // The plain-text block removes the graphic control block before it.
        {"odd-plain-text.gif", -1, 0, dmUndefined, -1},
    };
    // The file named for 65535 loops expects 30000, so large counts are cut to that limit.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.File);
        TGIFImage image;
        LoadFile(image, c.File);
        // A count of 0 still means looping, so the test is for 0 or more. The repeat count is
        // compared only for looping files.
        EXPECT_EQ(image.Looping(), c.Loop >= 0);
        if (c.Loop >= 0) {
            EXPECT_EQ(image.RepeatCount(), c.Loop);
        }
        const TGIFFrame& frame = *image.GetFrame(0);
        EXPECT_EQ(frame.AnimateInterval(), c.Delay);
        EXPECT_EQ(frame.DisposalMethod(), c.Disposal);
        EXPECT_EQ(frame.TransparentIndex(), c.Transparent);
        // The colour is looked up in the frame's own table. Without a transparent index there is
        // nothing to look up, and -1 must not be used as a subscript.
        EXPECT_EQ(frame.TransparentColor(),
                  c.Transparent < 0 ? clNone : GIFItemToColor(frame.Item().ColorTable.Colors[c.Transparent]));
    }
}

// An application block loops when its identifier matches over the bytes its size gives.
TEST(GIFReader, LoopingBlocksAndDelaysSpelledOut) {
    // After the identifier come the sub-block's size 3, the number 1 that marks looping and the
    // count, low byte first: E8 03 is 0x03E8 = 1000. The lengths are 3 + 11 + 5 = 19, or 16 with a
    // name of 8 bytes. The ANIMEXTS1.0 literal is split because its A would otherwise be read as
    // another hex digit of \x0B.
    struct Case {
        const char* Name;
        std::string Block;
        int Loop; // -1 without looping
    } cases[] = {
        {"NETSCAPE2.0", std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01\xE8\x03\x00", 19), 1000},
        {"ANIMEXTS1.0",
         std::string("\x21\xFF\x0B"
                     "ANIMEXTS1.0\x03\x01\x05\x00\x00",
                     19),
         5},
        {"NETSCAPE in a block of 8", std::string("\x21\xFF\x08NETSCAPE\x03\x01\xE8\x03\x00", 16), 1000},
        {"another identifier", std::string("\x21\xFF\x0BXMP DataXMP\x03\x01\xE8\x03\x00", 19), -1},
        {"NETSCAPE2.0 without the looping sub-block",
         std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x02\xE8\x03\x00", 19), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TGIFImage image;
        // The block stands between the global table and the image descriptor, ahead of the only
        // frame.
        Load(image, GifHeader(2, 2, 2) + c.Block + GifDescriptor(2, 2) + GifRaster2x2() + ";");
        EXPECT_EQ(image.Looping(), c.Loop >= 0);
        if (c.Loop >= 0) {
            EXPECT_EQ(image.RepeatCount(), c.Loop);
        }
    }

    // 655.4 s in hundredths is beyond 16 bits of milliseconds: held at the longest delay, never wrapped
    // round to 4 ms.
    TGIFImage slow;
    Load(slow,
         GifHeader(2, 2, 2) + GifGraphicControl(6554, 0, 0) + GifDescriptor(2, 2) + GifRaster2x2() + ";");
    EXPECT_EQ(slow.GetFrame(0)->AnimateInterval(), 65535);
}

TEST(GIFReader, BackgroundColorComesFromTheGlobalTableWhenTheIndexIsInIt) {
    TGIFImage inside;
    // The last argument is the background index, 3, the last of four entries. Its colour is red 3,
    // green 6 and blue 9, with red in the lowest byte.
    Load(inside, GifHeader(2, 2, 2, 3) + Good2x2.substr(25));
    EXPECT_EQ(inside.GetBackgroundColor(), 3 + 6 * 256 + 9 * 65536);
    TGIFImage beyond;
    LoadFile(beyond, "odd-background-20.gif");
    // An index outside the table gives no colour at all; it is not clamped to the last entry.
    EXPECT_EQ(beyond.GetBackgroundColor(), clNone);
}

TEST(GIFReader, CommentsBeforeTheTrailerBelongToThePictureAndOthersToTheirFrame) {
    TGIFImage image;
    LoadFile(image, "odd-comments.gif");
    // Each comment block stays an entry of its own, in file order, and line breaks are kept as
    // they are.
    EXPECT_EQ(image.GetComment(), (std::vector<AnsiString>{"first", "\r\n\r\n", "second"}));
    EXPECT_EQ(image.GetFrame(0)->GetComment(), (std::vector<AnsiString>{"frame note"}));
}

TEST(GIFReader, ZeroSizeInTheDescriptorTakesTheScreenSize) {
    TGIFImage image;
    LoadFile(image, "odd-zero-width.gif");
    // The frame holds the size already worked out, so later code never meets the 0 of the
    // descriptor.
    EXPECT_EQ(image.GetFrame(0)->Item().Width, 10);
    EXPECT_EQ(image.GetFrame(0)->Item().Height, 6);
}

TEST(GIFReader, ReadDataTakesItsCountAndRefusesACountBeyondTheStream) {
    std::string counted = Good2x2;
    const uint32_t size = uint32_t(counted.size());
    // The count goes in front, lowest byte first. It was taken before the insertion and so does
    // not include its own four bytes.
    counted.insert(0, std::string{char(size), char(size >> 8), char(size >> 16), char(size >> 24)});
    TStringStream stream(counted + "tail");
    TGIFImage image;
    image.ReadData(stream);
    EXPECT_EQ(image.Count(), 1);
    // The four bytes left are the word tail, which belongs to whatever follows the picture in the
    // stream.
    EXPECT_EQ(stream.Remaining(), 4) << "reads no further than its count";

    // The count reads as 0x7FFFFFFF, the largest signed 32-bit number and far more than the stream
    // holds.
    TStringStream huge(std::string("\xFF\xFF\xFF\x7F", 4) + Good2x2);
    try {
        image.ReadData(huge);
        FAIL() << "loaded";
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message, "Stream read error");
    }
}

TEST(GIFReader, DamageIsToleratedAndMarkedOrRefusedWhenNotAccepted) {
    struct Case {
        const char* File;
        const char* Strict;
    } cases[] = {
        {"dmg-truncated-subblock.gif", "Stream read error"},
        {"dmg-code-size-1.gif", "GIF code size not in range 2 to 9"},
        {"dmg-code-size-12.gif", "GIF code size not in range 2 to 9"},
        {"dmg-code-after-clear.gif", "GIF encoded data is corrupt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.File);
        // This load runs while tolerance is on. The strict guard below lives until the end of the
        // loop body, so the next case starts tolerant again.
        TGIFImage tolerant;
        LoadFile(tolerant, c.File);
        ASSERT_EQ(tolerant.Count(), 1);
        EXPECT_TRUE(tolerant.GetFrame(0)->IsCorrupted());
        EXPECT_TRUE(tolerant.GetCorrupted());

        StrictLoading strict;
        TGIFImage image;
        try {
            LoadFile(image, c.File);
            FAIL() << "loaded";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, c.Strict);
        }
        // In strict mode the error leaves the picture without the bad frame, where the tolerant
        // load above kept it and marked it.
        EXPECT_EQ(image.Count(), 0) << "a frame that fails to decode is dropped";
    }
}

// Data that runs out long before the frame is full: what it holds is decoded, every later pixel has index 0.
// An end code or the end of the data before the last pixel is no damage of its own.
TEST(GIFReader, FramesLargerThanTheirDataDecodeWhatIsThereAndLeaveTheRestAtZero) {
    struct Case {
        const char* Name;
        std::string Bytes;
        std::vector<uint8_t> Start; // the first pixels; empty: those of the intact file
    } cases[] = {
        {"a 2x2 raster in a 4000x4000 frame",
         GifHeader(2, 2, 2) + GifDescriptor(4000, 4000) + GifRaster2x2() + ";",
         {0, 1, 2, 3}},
        {"an encoder's 640x480 picture cut after 4 bytes", FileBytes("dmg-cut-lzw.gif"), {}},
    };
    // The intact picture supplies the expected first pixels for its cut version, so they need not
    // be written out here.
    TGIFImage intact;
    LoadFile(intact, "im-large.gif");
    const TGIFRaster whole = intact.GetFrame(0)->DecodeRaster();
    for (Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TGIFImage image;
        ASSERT_NO_THROW(Load(image, c.Bytes));
        ASSERT_EQ(image.Count(), 1);
        TGIFFrame& frame = *image.GetFrame(0);
        EXPECT_FALSE(frame.IsCorrupted());
        const TBitmap* bitmap = frame.GetBitmap();
        EXPECT_EQ(bitmap->Width(), frame.Item().Width);
        EXPECT_EQ(bitmap->Height(), frame.Item().Height);

        const TGIFRaster raster = frame.DecodeRaster();
        // Filled in here because the case table is built before the intact file is decoded; this
        // is why the loop takes its cases by non-const reference.
        if (c.Start.empty())
            c.Start.assign(whole.Pixels.begin(), whole.Pixels.begin() + 2); // two codes follow the clear code
        ASSERT_TRUE(std::equal(c.Start.begin(), c.Start.end(), raster.Pixels.begin()));
        // Past the decoded pixels (at most a few strings of the cut data) everything is index 0.
        EXPECT_TRUE(
            std::all_of(raster.Pixels.begin() + 64, raster.Pixels.end(), [](uint8_t p) { return p == 0; }));
    }
}

TEST(GIFReader, WellFormedFilesAreNotCorrupted) {
    // Two of these names begin with dmg, yet an absent trailer or leading clear code does not
    // count as corruption.
    for (const char* file : {"dmg-no-trailer.gif", "dmg-no-leading-clear.gif", "odd-full-table.gif"}) {
        TGIFImage image;
        LoadFile(image, file);
        ASSERT_EQ(image.Count(), 1) << file;
        EXPECT_FALSE(image.GetCorrupted()) << file;
    }
}

TEST(GIFDecoder, InterlacedRowsCoverEveryRowOnce) {
    for (int height : {1, 2, 3, 4, 5, 8, 9, 17}) {
        std::vector<int> rows = GIFInterlacedRowOrder(height);
        // Sorted, the rows must be exactly 0 to height - 1, which rules out a row left out,
        // repeated or beyond the frame. The small heights matter because some of the four passes
        // then have no rows.
        std::sort(rows.begin(), rows.end());
        std::vector<int> all(height);
        std::iota(all.begin(), all.end(), 0);
        EXPECT_EQ(rows, all) << height;
    }
    // The passes take every 8th row from 0, every 8th from 4, every 4th from 2 and every 2nd from
    // 1: here 0 8, then 4, then 2 6, then 1 3 5 7.
    EXPECT_EQ(GIFInterlacedRowOrder(9), (std::vector<int>{0, 8, 4, 2, 6, 1, 3, 5, 7}));
}

TEST(GIFDecoder, ReportsProgressFromZeroToOneHundred) {
    const std::string raster = GifRaster2x2();
    std::vector<int> seen;
    DecodeGIFRaster(reinterpret_cast<const uint8_t*>(raster.data()), raster.size(), 2, 2, 2, false,
                    [&](int percent) { seen.push_back(percent); });
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen.back(), 100);
    // Progress may repeat a value but must not go back.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

// Code streams at code size 2: clear code 4, end code 5, first free code 6, codes 3 bits wide until the
// table reaches code 8.
TEST(GIFDecoder, CodesBeyondTheTableEarlyEndsAndClearCodes) {
    // Each pair is a code and its width in bits. In the first case code 7 adds entry 6 and code 1
    // adds entry 7; that uses up the 3-bit codes, so the end code after them is 4 bits wide. The
    // others end before the table grows that far.
    struct Case {
        const char* Name;
        std::string Raster;
        std::vector<uint8_t> Pixels; // one row
        bool Corrupted;
    } cases[] = {
        // 7 lies beyond the next free code 6: the previous string (2) followed by its first pixel.
        {"a code beyond the next free one",
         GifCodes(2, {{4, 3}, {2, 3}, {7, 3}, {1, 3}, {5, 4}}),
         {2, 2, 2, 1},
         false},
        {"an end code before the last pixel",
         GifCodes(2, {{4, 3}, {3, 3}, {1, 3}, {5, 3}}),
         {3, 1, 0, 0},
         false},
        // The bits that fill the last byte read as two codes 0.
        {"data used up before the last pixel",
         GifCodes(2, {{4, 3}, {3, 3}, {1, 3}}),
         {3, 1, 0, 0, 0, 0, 0, 0},
         false},
        {"a clear code after a clear code",
         GifCodes(2, {{4, 3}, {4, 3}, {1, 3}, {2, 3}, {5, 3}}),
         {1, 2},
         false},
        // After the clear code the table holds the roots only: code 6 names nothing.
        {"a table code right after a clear code",
         GifCodes(2, {{4, 3}, {1, 3}, {2, 3}, {4, 3}, {6, 3}, {5, 3}}),
         {1, 2, 0, 0},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto* data = reinterpret_cast<const uint8_t*>(c.Raster.data());
        // The expected pixels set the width of the one row, so a case asks for more pixels than
        // its data holds simply by listing zeros at the end.
        const int width = int(c.Pixels.size());
        const TGIFRaster decoded = DecodeGIFRaster(data, c.Raster.size(), width, 1, 2, false);
        EXPECT_EQ(std::vector<uint8_t>(decoded.Pixels.begin(), decoded.Pixels.end()), c.Pixels);
        EXPECT_EQ(decoded.Corrupted, c.Corrupted);

        // Created after the tolerant decoding above, and from here to the end of the loop body
        // damage raises.
        StrictLoading strict;
        if (c.Corrupted) {
            EXPECT_THROW(DecodeGIFRaster(data, c.Raster.size(), width, 1, 2, false),
                         EInvalidGraphicOperation);
        } else {
            // Early ends, exhausted data and repeated clear codes are accepted in strict mode too;
            // of these cases only the undefined code raises.
            EXPECT_NO_THROW(DecodeGIFRaster(data, c.Raster.size(), width, 1, 2, false));
        }
    }
}

TEST(GIFDecoder, PixelsAreCodesMaskedToTheTableSize) {
    // Code size 2 but a 1-bit table: indices 2 and 3 fold onto 0 and 1.
    const std::string raster = GifRaster2x2();
    // The table size is passed apart from the code size stored in the raster. With 1 bit the mask
    // is 1, so the indices 0, 1, 2, 3 become 0, 1, 0, 1 and cannot point beyond a table of two
    // colours.
    const TGIFRaster decoded =
        DecodeGIFRaster(reinterpret_cast<const uint8_t*>(raster.data()), raster.size(), 2, 2, 1, false);
    EXPECT_EQ(std::vector<uint8_t>(decoded.Pixels.begin(), decoded.Pixels.end()),
              (std::vector<uint8_t>{0, 1, 0, 1}));
}

} // namespace

/*
 * Loads BMP files and compares the result with pixels that another decoder wrote as PPM files.
 * Good files come from the fixture directory and are checked pixel by pixel. Bad ones are made in
 * memory: the bytes of a good file are copied, header fields at fixed offsets are changed or the
 * end is cut, and the outcome is loaded through a stream. A refused file must raise
 * EInvalidGraphic and leave the bitmap empty, while broken run lengths still give a picture.
 */
#include "GraphicsTestSupport.h"

#include "framework/Bitmap.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

const std::string FixtureDir = std::string(KV_SOURCE_DIR) + "/tests/fixtures/bmp/";

struct TPpm {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Rgb;
};

// The binary PPM files that Pillow wrote beside each fixture.
TPpm ReadPpm(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    std::string Magic;
    int Max = 0;
    TPpm Ppm;
    In >> Magic >> Ppm.Width >> Ppm.Height >> Max;
    // Exactly one whitespace byte separates the header from the pixels. Another formatted read
    // could swallow pixel bytes that look like whitespace.
    In.get();
    Ppm.Rgb.assign(std::istreambuf_iterator<char>(In), {});
    EXPECT_EQ(Magic, "P6");
    EXPECT_EQ(Ppm.Rgb.size(), size_t(Ppm.Width) * Ppm.Height * 3);
    return Ppm;
}

std::vector<uint8_t> FileBytes(const std::string& Path) {
    std::ifstream In(Path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(In), {});
}

void LoadBytes(TBitmap& Bitmap, const std::vector<uint8_t>& Bytes) {
    TMemoryStream Stream;
    Stream.WriteBuffer(Bytes.data(), int64_t(Bytes.size()));
    Stream.SetPosition(0);
    Bitmap.LoadFromStream(Stream);
}

// Lowest byte first, as BMP headers store numbers: 0x80000000 becomes 00 00 00 80. The four bytes
// at Offset must already exist.
void Put32(std::vector<uint8_t>& Bytes, size_t Offset, uint32_t Value) {
    for (int I = 0; I < 4; ++I)
        Bytes[Offset + size_t(I)] = uint8_t(Value >> (8 * I));
}

} // namespace

TEST(BmpReadTest, EveryFormMatchesAnIndependentDecoder) {
    const struct {
        const char* Name;
        TPixelFormat Format;
        int Tolerance; // 16-bit channels scale to 8 bits with rounding that decoders differ in
    } Cases[] = {
        {"mono-1bit", pf1bit, 0},      {"pillow-1bit", pf1bit, 0},  {"palette-4bit", pf4bit, 0},
        {"core-8bit", pf4bit, 0},      {"rle4", pf4bit, 0},         {"rle8", pf8bit, 0},
        {"pillow-8bit", pf8bit, 0},    {"topdown-8bit", pf8bit, 0}, {"bitfields-555", pf24bit, 1},
        {"bitfields-565", pf24bit, 1}, {"core-24bit", pf24bit, 0},  {"truecolor-24bit", pf24bit, 0},
        {"pillow-32bit", pf32bit, 0},  {"v5-32bit", pf32bit, 0},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const TPpm Expected = ReadPpm(FixtureDir + Case.Name + ".ppm");
        TBitmap Bitmap;
        Bitmap.LoadFromFile(FixtureDir + Case.Name + ".bmp");
        // The loaded format need not match the depth in the file's name: core-8bit loads as pf4bit
        // and the 16-bit bitfields files as pf24bit.
        EXPECT_EQ(Bitmap.PixelFormat(), Case.Format);
        ASSERT_EQ(Bitmap.Width(), Expected.Width);
        ASSERT_EQ(Bitmap.Height(), Expected.Height);
        int Mismatches = 0;
        for (int Y = 0; Y < Expected.Height; ++Y)
            for (int X = 0; X < Expected.Width; ++X) {
                const TColor Pixel = Bitmap.Canvas()->Pixels(X, Y);
                const uint8_t* Rgb = &Expected.Rgb[(size_t(Y) * Expected.Width + X) * 3];
                // Adds 1 for a pixel with at least one channel outside the tolerance. A 5-bit
                // value of 3 becomes 24 when its bits are repeated and 25 when 3 * 255 / 31 is
                // rounded, hence a tolerance of 1.
                Mismatches += std::abs(GetRValue(Pixel) - Rgb[0]) > Case.Tolerance ||
                              std::abs(GetGValue(Pixel) - Rgb[1]) > Case.Tolerance ||
                              std::abs(GetBValue(Pixel) - Rgb[2]) > Case.Tolerance;
            }
        EXPECT_EQ(Mismatches, 0);
    }
}

TEST(BmpReadTest, LoadingLeavesTheStreamAfterThePixels) {
    std::vector<uint8_t> Bytes = FileBytes(FixtureDir + "truecolor-24bit.bmp");
    const size_t Size = Bytes.size();
    // The load must stop where the picture ends, so that other data can follow in the same stream.
    Bytes.insert(Bytes.end(), {'t', 'a', 'i', 'l'});
    TMemoryStream Stream;
    Stream.WriteBuffer(Bytes.data(), int64_t(Bytes.size()));
    Stream.SetPosition(0);
    TBitmap Bitmap;
    Bitmap.LoadFromStream(Stream);
    EXPECT_EQ(Stream.Position(), int64_t(Size));
}

TEST(BmpReadTest, MalformedFilesRaiseWithoutReadingOutOfBounds) {
    const std::vector<uint8_t> Good = FileBytes(FixtureDir + "pillow-8bit.bmp");
    const std::vector<uint8_t> Rle = FileBytes(FixtureDir + "rle8.bmp");
    const struct {
        const char* What;
        std::function<void(std::vector<uint8_t>&)> Damage;
    } Cases[] = {
        {"empty",
         [](auto& B) {
             B.clear();
         }},
        {"signature",
         [](auto& B) {
             B[0] = 'X';
         }},
        {"header size",
         [](auto& B) {
             // Offset 14 holds the size of the info header; 20 fits neither the 12-byte nor the
             // 40-byte form.
             Put32(B, 14, 20);
         }},
        {"bit count",
         [](auto& B) {
             B[28] = 3;
         }},
        {"zero width",
         [](auto& B) {
             Put32(B, 18, 0);
         }},
        {"negative width",
         [](auto& B) {
             Put32(B, 18, uint32_t(-5));
         }},
        {"most negative height",
         [](auto& B) {
             // A negative height means rows from the top, but the negative of this value does not
             // fit in 32 signed bits.
             Put32(B, 22, 0x80000000u);
         }},
        {"huge",
         [](auto& B) {
             Put32(B, 18, 30000), Put32(B, 22, 30000);
         }},
        {"too wide",
         [](auto& B) {
             Put32(B, 18, 40000), Put32(B, 22, 1);
         }},
        {"truncated pixels",
         [](auto& B) {
             B.resize(B.size() - 3);
         }},
        {"truncated palette",
         [](auto& B) {
             // With 54 bytes of headers, 46 bytes remain: eleven and a half palette entries of 4
             // bytes.
             B.resize(100);
         }},
        {"truncated header",
         [](auto& B) {
             B.resize(30);
         }},
        {"compression",
         [](auto& B) {
             Put32(B, 30, 4);
         }},
        {"top-down run lengths",
         [](auto& B) {
             // Run-length compression, code 1, is not allowed together with a top-down height.
             Put32(B, 22, uint32_t(-7)), Put32(B, 30, 1);
         }},
    };
    for (const auto& Case : Cases) {
        std::vector<uint8_t> Bytes = Good;
        Case.Damage(Bytes);
        TBitmap Bitmap;
        EXPECT_THROW(LoadBytes(Bitmap, Bytes), EInvalidGraphic) << Case.What;
        EXPECT_TRUE(Bitmap.Empty()) << Case.What;
    }
    // Run lengths that run past the rows, move beyond them or stop early are clipped, not trusted.
    std::vector<uint8_t> Runs = Rle;
    // Offset 10 holds where the pixel data starts. Two of its four bytes are enough while that
    // stays below 65536.
    const size_t Pixels = size_t(Runs[10] | Runs[11] << 8);
    // In order: a run of 255 pixels in a row of 13, a move by 250 columns and 250 rows, three
    // literal pixels with a padding byte, an end of line, and a count without its value.
    const uint8_t Wild[] = {255, 7, 0, 2, 250, 250, 0, 3, 1, 2, 3, 0, 0, 0, 200};
    Runs.resize(Pixels);
    Runs.insert(Runs.end(), std::begin(Wild), std::end(Wild));
    TBitmap Bitmap;
    LoadBytes(Bitmap, Runs);
    EXPECT_EQ(Bitmap.Width(), 13);
}

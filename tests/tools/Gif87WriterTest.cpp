// The GIF87a writer's files, read back by three decoders that no one here wrote: giflib's gif2rgb,
// ImageMagick and Pillow.
#include "tools/Gif87Writer.h"

#include "imaging/Netpbm.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

using namespace kvtest;

namespace {

struct Rgb {
    std::uint8_t R, G, B;
};

// The logo tool's palette: black, blue, green, cyan, red, magenta, brown, light grey, then the light ones.
const std::vector<Rgb> LogoPalette = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xA0}, {0x00, 0xA0, 0x00}, {0x00, 0xA0, 0xA0},
    {0xA0, 0x00, 0x00}, {0xA0, 0x00, 0xA0}, {0xA0, 0x50, 0x00}, {0xA0, 0xA0, 0xA0},
    {0x50, 0x50, 0x50}, {0x50, 0x50, 0xF0}, {0x50, 0xF0, 0x50}, {0x50, 0xF0, 0xF0},
    {0xF0, 0x50, 0x50}, {0xF0, 0x50, 0xF0}, {0xF0, 0xF0, 0x50}, {0xF0, 0xF0, 0xF0}};

// Red rises while green falls and blue runs at half of red, so a decoder or writer that mixes up
// the primaries shows. Greys(3) gives v = 0, 127, 255 and the entries (0,255,0), (127,128,63),
// (255,0,127). A count of 1 is caught to avoid dividing by zero.
std::vector<Rgb> Greys(int count) {
    std::vector<Rgb> palette;
    for (int i = 0; i < count; ++i) {
        const auto v = std::uint8_t(count > 1 ? i * 255 / (count - 1) : 0);
        palette.push_back({v, std::uint8_t(255 - v), std::uint8_t(v / 2)});
    }
    return palette;
}

// The values are drawn once into a table, not on each call, because the writer and Expected both
// ask for the same pixels and must get the same answers. Copies of the returned function share the
// table through the shared pointer. Both x and y must stay below 512, and the fixed seed repeats
// the same picture in each run.
std::function<int(int, int)> Noise(int colours, unsigned seed) {
    auto values = std::make_shared<std::vector<int>>();
    std::mt19937 generator(seed);
    for (int i = 0; i < 512 * 512; ++i)
        values->push_back(int(generator() % unsigned(colours)));
    return [values](int x, int y) {
        return (*values)[std::size_t(y * 512 + x)];
    };
}

// Runs the writer in the order it needs: open, palette, image, close. The calls pass no handle, so
// they all act on the file opened last. The file is closed even if the image failed, which leaves
// the writer free for the next test, and the earlier failure is the one reported.
int Write(const std::string& path, int width, int height, const std::vector<Rgb>& palette,
          const TGifPixelSource& pixel) {
    int status = GifOpenFile(path, width, height, int(palette.size()), 8);
    if (status != gsOk)
        return status;
    for (std::size_t i = 0; i < palette.size(); ++i)
        GifSetPaletteEntry(int(i), palette[i].R, palette[i].G, palette[i].B);
    // Width and height of -1 stand for the whole picture; LogoFileLayout finds the full 300 by 180
    // in the image descriptor.
    status = GifWriteImage(0, 0, -1, -1, pixel);
    const int closed = GifCloseFile();
    return status != gsOk ? status : closed;
}

struct OracleCase {
    const char* Name;
    int Width, Height;
    std::vector<Rgb> Palette;
    std::function<int(int, int)> Pixel;
};

// GoogleTest finds this overload by argument type and prints the case's name instead of a dump of
// its bytes.
void PrintTo(const OracleCase& c, std::ostream* os) {
    *os << c.Name;
}

std::vector<OracleCase> OracleCases() {
    return {
        {"logo", 300, 180, LogoPalette,
         [](int x, int y) {
             // Blocks of 30 by 18 pixels alternate between plain index 7 and a fine pattern of 8
             // and 15, which mixes long and short strings.
             return (x / 30 + y / 18) % 2 ? 7 : (x * y) % 3 ? 8 : 15;
         }},
        // Two colours take a code size of 2.
        {"two-colours", 37, 23, Greys(2),
         [](int x, int y) {
             return (x + y) % 2;
         }},
        // Three colours are written as a table of four.
        {"three-colours", 5, 4, Greys(3),
         [](int x, int y) {
             return (x + 2 * y) % 3;
         }},
        {"one-pixel", 1, 1, Greys(4),
         [](int, int) {
             return 3;
         }},
        // Noise fills the string table many times over: 12-bit clear codes and a fresh table each time.
        {"noise-16", 400, 300, LogoPalette, Noise(16, 1)},
        {"noise-256", 512, 512, Greys(256), Noise(256, 2)},
        // A run of one colour makes long strings.
        {"flat", 640, 480, Greys(16),
         [](int, int) {
             return 5;
         }},
    };
}

// Three bytes per pixel, row by row from the top, is the layout that the decoder commands deliver.
// Pixel must return an index inside the case's palette.
std::string Expected(const OracleCase& c) {
    std::string rgb;
    for (int y = 0; y < c.Height; ++y)
        for (int x = 0; x < c.Width; ++x) {
            const Rgb& colour = c.Palette[std::size_t(c.Pixel(x, y))];
            rgb += char(colour.R);
            rgb += char(colour.G);
            rgb += char(colour.B);
        }
    return rgb;
}

class Gif87WriterOracles : public testing::TestWithParam<OracleCase> {};

TEST_P(Gif87WriterOracles, DecodersSeeThePixelsWritten) {
    const OracleCase& c = GetParam();
    TempDir dir;
    const std::string gif = dir.Path("image.gif");
    ASSERT_EQ(Write(gif, c.Width, c.Height, c.Palette, c.Pixel), gsOk);
    const std::string want = Expected(c);

    // Each command ends with raw RGB bytes on its standard output. With -1, gif2rgb writes one
    // interleaved file instead of one per primary, and cat then passes it on. The single quotes
    // keep each path one shell argument.
    const struct {
        const char* Decoder;
        std::string Command;
    } Decoders[] = {
        {"giflib", "gif2rgb -1 -o '" + dir.Path("giflib.rgb") + "' '" + gif + "' && cat '" +
                       dir.Path("giflib.rgb") + "'"},
        {"ImageMagick", "/usr/bin/convert '" + gif + "' -depth 8 rgb:-"},
        {"Pillow", "/usr/bin/python3 -c \"import sys; from PIL import Image; "
                   "sys.stdout.buffer.write(Image.open(sys.argv[1]).convert('RGB').tobytes())\" '" +
                       gif + "'"},
    };
    for (const auto& decoder : Decoders) {
        int status = -1;
        const std::string got = RunCommand(decoder.Command + " 2>/dev/null", &status);
        EXPECT_EQ(status, 0) << decoder.Decoder;
        // Comparing inside EXPECT_TRUE keeps a failure readable: EXPECT_EQ would print both
        // strings, and the 512 by 512 case alone has 786432 bytes.
        EXPECT_TRUE(got == want) << decoder.Decoder << " decodes " << got.size()
                                 << " bytes, differing from the " << want.size() << " written";
    }
}

INSTANTIATE_TEST_SUITE_P(Images, Gif87WriterOracles, testing::ValuesIn(OracleCases()), [](const auto& info) {
    std::string name = info.param.Name;
    // GoogleTest allows no hyphen in a parameter name, so two-colours becomes two_colours.
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

// Each byte is followed by a blank, the last one included, so the expected strings end in a blank.
// Reading the bytes as unsigned keeps values from 0x80 up from giving a negative index.
std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char b : bytes)
        out += std::string{digits[b >> 4], digits[b & 15], ' '};
    return out;
}

TEST(Gif87Writer, LogoFileLayout) {
    TempDir dir;
    const std::string gif = dir.Path("TempLogo.gif");
    ASSERT_EQ(Write(gif, 300, 180, LogoPalette, [](int x, int) { return x % 2 ? 7 : 15; }), gsOk);
    const std::string bytes = ReadFile(gif);
    // Signature, screen descriptor, 16 entries of three bytes, image descriptor, code size and the
    // two closing bytes. Stopping here if the file is shorter keeps the offsets below inside the
    // string.
    ASSERT_GT(bytes.size(), 6u + 7 + 48 + 10 + 1 + 2);
    EXPECT_EQ(bytes.substr(0, 6), "GIF87a");
    // Sizes are stored low byte first: 2C 01 is 300 and B4 00 is 180. F3 combines 0x80 for a
    // colour table, 0x70 for 8 bits per primary less one, and 3 for 2^(3+1) = 16 entries.
    EXPECT_EQ(Hex(bytes.substr(6, 7)), "2C 01 B4 00 F3 00 00 ");
    EXPECT_EQ(Hex(bytes.substr(13, 9)), "00 00 00 00 00 A0 00 A0 00 ");
    EXPECT_EQ(Hex(bytes.substr(13 + 45, 3)), "F0 F0 F0 ");
    // The table ends at 13 + 48 = 61. There follow the separator 2C, the position 0,0, the size, a
    // zero flag byte and the code size 4 for 16 colours.
    EXPECT_EQ(Hex(bytes.substr(61, 11)), "2C 00 00 00 00 2C 01 B4 00 00 04 ");
    // The first sub-block starts with the clear code 16 in five bits.
    EXPECT_EQ(std::uint8_t(bytes[73]) & 0x1F, 16);
    // An empty sub-block ends the image data, and 3B ends the file.
    EXPECT_EQ(Hex(bytes.substr(bytes.size() - 2)), "00 3B ");
}

TEST(Gif87Writer, TwoColoursHaveSizeBitsZero) {
    TempDir dir;
    ASSERT_EQ(Write(dir.Path("two.gif"), 4, 4, Greys(2), [](int, int) { return 1; }), gsOk);
    const std::string bytes = ReadFile(dir.Path("two.gif"));
    // The table flag and 8 bits per primary as in the logo, with size bits 0 for 2^(0+1) = 2
    // entries.
    EXPECT_EQ(std::uint8_t(bytes[10]), 0xF0);
    EXPECT_EQ(bytes[6 + 7 + 6 + 10], 2); // LZW code size after the table and the image descriptor
}

// The result is the number of bits that hold the highest index, so 16 colours take 4 and 17 take
// 5. A count of zero or less gives 0. For two colours this is 1, which the file raises to a code
// size of 2.
TEST(Gif87Writer, CodeSizes) {
    const std::pair<int, int> Cases[] = {{0, 0},  {1, 1},  {2, 1},   {3, 2},   {4, 2}, {9, 4},
                                         {16, 4}, {17, 5}, {129, 8}, {256, 8}, {-3, 0}};
    for (const auto& [colours, bits] : Cases)
        EXPECT_EQ(GifCodeSizeFor(colours), bits) << colours;
}

TEST(Gif87Writer, PaletteValuesScaleToEightBits) {
    TempDir dir;
    const std::string gif = dir.Path("scaled.gif");
    // Two entries whose primaries have 4 bits, so 15 is full brightness and each step is worth 17:
    // 8 becomes 136, or 88 in hexadecimal.
    ASSERT_EQ(GifOpenFile(gif, 1, 1, 2, 4), gsOk);
    GifSetPaletteEntry(0, 15, 8, 0);
    GifSetPaletteEntry(1, 1, 2, 3);
    GifSetPaletteEntry(2, 15, 15, 15); // beyond the palette: ignored
    ASSERT_EQ(GifWriteImage(0, 0, -1, -1, [](int, int) { return 0; }), gsOk);
    ASSERT_EQ(GifCloseFile(), gsOk);
    const std::string bytes = ReadFile(gif);
    EXPECT_EQ(std::uint8_t(bytes[10]), 0xB0); // table, 4 bits per primary, 2 entries
    EXPECT_EQ(Hex(bytes.substr(13, 6)), "FF 88 00 11 22 33 ");
}

TEST(Gif87Writer, Failures) {
    TempDir dir;
    // A folder that does not exist: nothing is created.
    EXPECT_EQ(GifOpenFile(dir.Path("missing/logo.gif"), 300, 180, 16, 8), gsCreateFailed);
    EXPECT_FALSE(std::filesystem::exists(dir.Path("missing")));
    // The limit is 256 colours; 257 is refused before the file is created.
    EXPECT_EQ(GifOpenFile(dir.Path("big.gif"), 10, 10, 257, 8), gsCreateFailed);
    EXPECT_FALSE(std::filesystem::exists(dir.Path("big.gif")));
    // Both opens above failed, so no file is open, and closing reports that as a failure.
    EXPECT_EQ(GifCloseFile(), gsWriteFailed);

    // A full disk: the compressed data cannot be written, and the writer says so instead of reporting a
    // complete file.
    ASSERT_EQ(GifOpenFile("/dev/full", 400, 300, 16, 8), gsOk);
    // On Linux /dev/full opens normally and refuses the data written to it. Noise hardly
    // compresses: 120000 pixels of 4 bits are about 60000 bytes, enough for the failure to show
    // during the image rather than at the close.
    EXPECT_EQ(GifWriteImage(0, 0, -1, -1, Noise(16, 3)), gsWriteFailed);
    EXPECT_EQ(GifCloseFile(), gsWriteFailed);
}

} // namespace

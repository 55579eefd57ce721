// Raster data from the LZW encoder must decode to the same indices in our decoder and in four independent
// ones: giflib, netpbm, Pillow and ImageMagick.
#include "imaging/GIFLZWDecoder.h"
#include "imaging/GIFLZWEncoder.h"
#include "imaging/Netpbm.h"
#include "support/TempDir.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <functional>

using namespace kvtest;

namespace {

// One picture to encode. Name becomes the suffix of the test's name, so it must be unique and hold
// only letters and digits. Pixel may return more than Bits bits; the test masks the excess off.
struct EncoderCase {
    const char* Name;
    int Width;
    int Height;
    int Bits;
    std::function<uint8_t(int X, int Y)> Pixel;
};

void PrintTo(const EncoderCase& Case, std::ostream* os) {
    *os << Case.Name;
}

// A fixed integer hash instead of a random generator, so a failure repeats with the same pixels.
// The unsigned products wrap by design, and the shifts carry high bits down into the low ones,
// which are all that the 4-bit case keeps.
uint32_t Noise(int X, int Y) {
    uint32_t h = uint32_t(X) * 73856093u ^ uint32_t(Y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h ^ (h >> 15);
}

// Palette entry i is (i, 255 - i, 7i): the red channel alone tells the index.
std::string GifFile(const EncoderCase& c, const std::vector<uint8_t>& Raster) {
    // GIF87a suffices because the file has no extension blocks.
    std::string gif = "GIF87a";
    gif += {char(c.Width), char(c.Width >> 8), char(c.Height), char(c.Height >> 8)};
    // The top bit announces a global colour table and the low three bits hold its size as Bits -
    // 1, so 4 bits store 3 and mean 2^4 = 16 entries. The loop below must write exactly that many.
    gif += char(0x80 | (c.Bits - 1));
    gif += {0, 0};
    for (int i = 0; i < 1 << c.Bits; ++i)
        gif += {char(i), char(255 - i), char(7 * i)};
    // Sizes are stored low byte first: width 300 becomes 44, 1. The closing 0 means no local table
    // and no interlacing, so the rows in the raster must be in plain order.
    gif += {',', 0, 0, 0, 0, char(c.Width), char(c.Width >> 8), char(c.Height), char(c.Height >> 8), 0};
    // The raster already begins with its minimum code size byte, so nothing goes between it and
    // the descriptor.
    gif.append(Raster.begin(), Raster.end());
    gif += ';';
    return gif;
}

// Steps by Depth, the number of samples per pixel, and takes the first of each group, which equals
// the index under GifFile's palette.
std::vector<uint8_t> RedChannel(const NetpbmImage& Image) {
    std::vector<uint8_t> red;
    for (size_t i = 0; i < Image.Samples.size(); i += Image.Depth)
        red.push_back(Image.Samples[i]);
    return red;
}

// Returns the indices themselves, without going through the palette. Failure gives an empty
// vector, which can't equal a picture of at least one pixel, so the comparison fails instead of
// the test crashing.
std::vector<uint8_t> Giflib(const std::string& Path) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(Path.c_str(), &error);
    if (!gif || DGifSlurp(gif) != GIF_OK || gif->ImageCount < 1) {
        if (gif)
            DGifCloseFile(gif, &error);
        return {};
    }
    const SavedImage& image = gif->SavedImages[0];
    // Copied before the close, which frees the saved images.
    std::vector<uint8_t> pixels(image.RasterBits,
                                image.RasterBits + size_t(image.ImageDesc.Width) * image.ImageDesc.Height);
    DGifCloseFile(gif, &error);
    return pixels;
}

// The exit status is not looked at; a decoder that fails is noticed by its output differing from
// the pixels.
std::vector<uint8_t> Command(const std::string& Line) {
    const std::string out = RunCommand(Line);
    return std::vector<uint8_t>(out.begin(), out.end());
}

class GIFEncoder : public testing::TestWithParam<EncoderCase> {};

TEST_P(GIFEncoder, DecodesToTheSameIndicesEverywhere) {
    const EncoderCase& c = GetParam();
    std::vector<uint8_t> pixels(size_t(c.Width) * c.Height);
    for (int y = 0; y < c.Height; ++y)
        for (int x = 0; x < c.Width; ++x)
            pixels[size_t(y) * c.Width + x] = c.Pixel(x, y) & ((1 << c.Bits) - 1);

    const std::vector<uint8_t> raster = EncodeGIFRaster(pixels.data(), c.Width, c.Height, c.Bits, false);
    // One-bit pictures still use code size 2, the smallest that GIF permits.
    EXPECT_EQ(raster.front(), c.Bits == 1 ? 2 : c.Bits) << "minimum code size";

    const TGIFRaster ours = DecodeGIFRaster(raster.data(), raster.size(), c.Width, c.Height, c.Bits, false);
    EXPECT_FALSE(ours.Corrupted);
    EXPECT_EQ(std::vector<uint8_t>(ours.Pixels.begin(), ours.Pixels.end()), pixels) << "our decoder";

    TempDir dir;
    const std::string path = dir.Path("encoded.gif");
    WriteFile(path, GifFile(c, raster));
    EXPECT_EQ(Giflib(path), pixels) << "giflib";
    EXPECT_EQ(RedChannel(ParseNetpbm(RunCommand("giftopnm -quiet '" + path + "'")).at(0)), pixels)
        << "netpbm";
    // Pillow opens the file in palette mode, so getdata gives indices and no red channel has to be
    // picked out.
    EXPECT_EQ(Command("/usr/bin/python3 -c \"import sys; from PIL import Image; "
                      "sys.stdout.buffer.write(bytes(Image.open(sys.argv[1]).getdata()))\" '" +
                      path + "'"),
              pixels)
        << "Pillow";
    // The rgb: format is headerless, three bytes per pixel, hence the step of 3 below.
    const std::vector<uint8_t> rgb = Command("/usr/bin/convert '" + path + "' -depth 8 rgb:-");
    std::vector<uint8_t> red;
    for (size_t i = 0; i < rgb.size(); i += 3)
        red.push_back(rgb[i]);
    EXPECT_EQ(red, pixels) << "ImageMagick";
}

INSTANTIATE_TEST_SUITE_P(Encoder, GIFEncoder,
                         testing::Values(EncoderCase{"OnePixel", 1, 1, 1,
                                                     [](int, int) {
                                                         return 1;
                                                     }},
                                         EncoderCase{"Checker1Bit", 13, 7, 1,
                                                     [](int x, int y) {
                                                         return (x + y) & 1;
                                                     }},
                                         EncoderCase{"Gradient4Bit", 64, 48, 4,
                                                     [](int x, int y) {
                                                         // The largest value is (63 + 47) / 7 = 15, so all 16
                                                         // indices occur and the mask changes nothing.
                                                         return (x + y) / 7;
                                                     }},
                                         EncoderCase{"Noise4Bit", 120, 90, 4,
                                                     [](int x, int y) {
                                                         return Noise(x, y);
                                                     }},
                                         // Enough distinct strings to fill the table several times over.
                                         EncoderCase{"Noise8Bit", 300, 200, 8,
                                                     [](int x, int y) {
                                                         return Noise(x, y);
                                                     }},
                                         EncoderCase{"Flat8Bit", 640, 480, 8,
                                                     [](int, int) {
                                                         // One long run, where the matched strings keep
                                                         // growing: with lengths 1, 2, 3 and so on, fewer
                                                         // than 800 codes cover all 307200 pixels.
                                                         return 200;
                                                     }},
                                         EncoderCase{"Stripes8Bit", 2000, 3, 8,
                                                     [](int x, int y) {
                                                         // Runs of three equal pixels; the value wraps to 0
                                                         // at x = 768 in the first row, since 768 / 3 = 256
                                                         // doesn't fit in a byte.
                                                         return x / 3 + y;
                                                     }}),
                         [](const auto& info) { return info.param.Name; });

} // namespace

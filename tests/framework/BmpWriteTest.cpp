// Written BMP files read back the same in an independent decoder (Pillow).
#include "GraphicsTestSupport.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace {

const char* const Python = "/usr/bin/python3";

// The file's pixels as Pillow decodes them, red, green, blue per pixel, rows from the top.
std::string DecodedByPillow(const std::string& Path) {
    // The script stands in single quotes for the shell, so its own strings need double quotes.
    // Path arrives as sys.argv[1].
    const std::string Command =
        std::string(Python) +
        " -c 'import sys; from PIL import Image; "
        "sys.stdout.buffer.write(Image.open(sys.argv[1]).convert(\"RGB\").tobytes())' " +
        Path;
    std::string Output;
    if (FILE* Pipe = ::popen(Command.c_str(), "r")) {
        char Buffer[4096];
        for (size_t Read; (Read = std::fread(Buffer, 1, sizeof Buffer, Pipe)) > 0;)
            Output.append(Buffer, Read);
        ::pclose(Pipe);
    }
    // Empty if the command could not start or Pillow is not installed; the caller's size check
    // then fails the test instead of skipping it.
    return Output;
}

} // namespace

TEST(BmpWriteTest, EveryFormatReadsBackInAnIndependentDecoder) {
    if (!std::filesystem::exists(Python))
        GTEST_SKIP() << "no " << Python;
    kvtest::TempDir Dir;
    for (TPixelFormat Format : {pf1bit, pf4bit, pf8bit, pf24bit, pf32bit}) {
        SCOPED_TRACE(Format);
        auto Bitmap = kvtest::FilledBitmap(7, 3, clWhite, Format);
        const TColor Colors[] = {clBlack, clRed, clLime, clBlue, clYellow, clFuchsia, clAqua};
        // Spreads the colours over the three rows as X % 3, so rows written in the wrong order
        // cannot match.
        for (int X = 0; X < 7; ++X)
            Bitmap->Canvas()->SetPixels(X, X % 3, Colors[X]);
        const std::string Path = Dir.Path("written.bmp");
        Bitmap->SaveToFile(Path);
        const std::string Pixels = DecodedByPillow(Path);
        // These 63 bytes are checked before the loops index into them.
        ASSERT_EQ(Pixels.size(), 7u * 3 * 3);
        for (int Y = 0; Y < 3; ++Y)
            for (int X = 0; X < 7; ++X) {
                // Compared with the canvas and not with Colors, because the smaller palettes
                // replace colours: a two-colour bitmap shows blue as black.
                const TColor Ours = Bitmap->Canvas()->Pixels(X, Y);
                // Read as unsigned bytes, since a plain char may be signed and would turn 255 into
                // -1.
                const auto* Rgb = reinterpret_cast<const uint8_t*>(&Pixels[size_t(Y * 7 + X) * 3]);
                EXPECT_EQ(RGB(Rgb[0], Rgb[1], Rgb[2]), Ours) << X << "," << Y;
            }
    }
}

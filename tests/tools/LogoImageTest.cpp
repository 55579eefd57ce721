/*
 * Checks the path from a picture to the logo file: coordinates are scaled to the logo's 300 by 180
 * points, colours are reduced to the nearest grey of the palette, and the grid is written as a
 * GIF. The first two steps are tested as plain functions, the whole path through a grid filled
 * from a painted bitmap. The written file is decoded by giftopnm and compared with the grid. A
 * write that fails midway must leave the earlier file as it was and no .part file beside it.
 */
#include "tools/LogoImage.h"

#include "tools/Gif87Writer.h"

#include "framework/Bitmap.h"
#include "framework/Canvas.h"
#include "imaging/Netpbm.h"
#include "support/GuiHarness.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

namespace {

// LogoColourMask confines the search to the greys, so pure red gives grey 8 although the palette
// has reds. The ties 40, 120 and 200 lie halfway between the greys 0, 80, 160 and 240; 120 takes
// index 7, the brighter grey, because 7 is lower than 8.
TEST(LogoImage, NearestGrey) {
    const struct {
        int R, G, B, Index;
    } Cases[] = {
        {255, 0, 0, 8},
        {0, 0, 255, 8},
        {255, 255, 255, 15},
        {0, 0, 0, 0},
        // Ties keep the lower index.
        {40, 40, 40, 0},
        {120, 120, 120, 7},
        {200, 200, 200, 7},
        {119, 119, 119, 8},
        {201, 201, 201, 15},
    };
    for (const auto& c : Cases)
        EXPECT_EQ(NearestColour(LogoPalette, LogoColourMask, LogoPaletteSize, c.R, c.G, c.B), c.Index)
            << c.R << "," << c.G << "," << c.B;
}

TEST(LogoImage, SamplingInExtendedPrecision) {
    // A picture of the logo's own size: most points take the pixel under them, a few their neighbour.
    EXPECT_EQ(SampleCoordinate(1, 180, 180), 0);
    // The arguments are point, number of points and picture size. A quotient that rounds just
    // below a whole number is cut to the pixel before, as for 128, while 3 keeps its own. Integer
    // arithmetic would give 128 and break these values.
    EXPECT_EQ(SampleCoordinate(3, 180, 180), 3);
    EXPECT_EQ(SampleCoordinate(128, 180, 180), 127);
    EXPECT_EQ(SampleCoordinate(49, 300, 300), 48);
    EXPECT_EQ(SampleCoordinate(50, 300, 300), 50);
    EXPECT_EQ(SampleCoordinate(299, 300, 1), 0);
    EXPECT_EQ(SampleCoordinate(150, 300, 600), 300);
    EXPECT_EQ(SampleCoordinate(299, 300, 600), 598);
}

class LogoFile : public kvtest::GuiTest {
protected:
    // Left half white, right half red, on a bitmap of that size.
    static TLogoGrid Sampled(int Width, int Height) {
        TBitmap Picture;
        Picture.SetSize(Width, Height);
        Picture.Canvas()->Brush()->SetColor(clWhite);
        Picture.Canvas()->FillRect(Rect(0, 0, Width, Height));
        Picture.Canvas()->Brush()->SetColor(clRed);
        // Painted over the white. With a width of 1 the half is 0, so the red covers the whole
        // bitmap.
        Picture.Canvas()->FillRect(Rect(Width / 2, 0, Width, Height));
        TLogoGrid Grid;
        Grid.Fill(Picture.Canvas(), Width, Height);
        // The grid keeps the points themselves, so it outlives the bitmap it was filled from.
        return Grid;
    }

    kvtest::TempDir Dir;
};

TEST_F(LogoFile, PointsTakeTheGreyOfThePixelUnderThem) {
    // Twice the logo's width and half its height: point 150 lands on column 300, the first red
    // one, and row 179 on row 89, the last.
    const TLogoGrid Grid = Sampled(600, 90);
    EXPECT_EQ(Grid.At(0, 0), 7); // always
    EXPECT_EQ(Grid.At(0, 1), 15);
    EXPECT_EQ(Grid.At(149, 179), 15);
    EXPECT_EQ(Grid.At(150, 0), 8);
    EXPECT_EQ(Grid.At(299, 179), 8);

    const TLogoGrid One = Sampled(1, 1); // all red
    for (int X = 0; X < LogoWidth; X += 37)
        for (int Y = 0; Y < LogoHeight; Y += 23)
            EXPECT_EQ(One.At(X, Y), X == 0 && Y == 0 ? 7 : 8) << X << "," << Y;
}

TEST_F(LogoFile, WrittenGifHoldsThePoints) {
    const TLogoGrid Grid = Sampled(300, 180);
    const std::string Path = Dir.Path("TempLogo.gif");
    ASSERT_EQ(Grid.WriteGif(Path), gsOk);
    EXPECT_FALSE(std::filesystem::exists(Path + ".part"));
    const auto Decoded = kvtest::ParseNetpbm(kvtest::RunCommand("giftopnm -quiet '" + Path + "'"));
    ASSERT_EQ(Decoded.size(), 1u);
    ASSERT_EQ(Decoded[0].Width, 300);
    ASSERT_EQ(Decoded[0].Height, 180);
    for (int Y = 0; Y < 180; Y += 7)
        for (int X = 0; X < 300; X += 11) {
            const TLogoPaletteEntry& Want = LogoPalette[Grid.At(X, Y)];
            const std::uint8_t* Got = &Decoded[0].Samples[std::size_t(3 * (Y * 300 + X))];
            EXPECT_EQ(Got[0], Want.Red) << X << "," << Y;
            EXPECT_EQ(Got[2], Want.Blue) << X << "," << Y;
        }
}

TEST_F(LogoFile, AFailedWriteLeavesTheEarlierLogo) {
    const std::string Path = Dir.Path("TempLogo.gif");
    const TLogoGrid First = Sampled(2, 2);
    ASSERT_EQ(First.WriteGif(Path), gsOk);
    const std::string Before = kvtest::ReadFile(Path);
    // A disk that takes only 100 bytes more.
    kvtest::ExpectInOwnProcess([&] {
        // Going over the file size limit raises SIGXFSZ, which by default ends the process.
        // Ignored, it lets the write fail with an error that WriteGif can report.
        std::signal(SIGXFSZ, SIG_IGN);
        // The hard limit is lowered as well and cannot be raised again without privileges, hence
        // the separate process.
        const rlimit Limit{100, 100};
        setrlimit(RLIMIT_FSIZE, &Limit);
        const int Status = Sampled(300, 180).WriteGif(Path);
        return Status == gsWriteFailed && kvtest::ReadFile(Path) == Before &&
               !std::filesystem::exists(Path + ".part");
    });
    EXPECT_EQ(kvtest::ReadFile(Path), Before);
    // A folder that does not exist is told apart from a failed write by its status.
    EXPECT_EQ(Sampled(2, 2).WriteGif(Dir.Path("missing/TempLogo.gif")), gsCreateFailed);
}

} // namespace

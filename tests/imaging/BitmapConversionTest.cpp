/*
 * Checks changes of pixel format, conversion to grey levels, zoomed sizes, and tiling a picture
 * over a rectangle. The pixel tests start from one small palette picture of two colours, whose
 * results can be worked out by hand. Conversions to a memory stream are compared byte for byte
 * with another stream or decoded again, while calls that change a bitmap in place are judged by
 * its format and the pixels on its canvas.
 */
#include "imaging/BitmapConversion.h"
#include "framework/BmpCodec.h"
#include "framework/Canvas.h"
#include "imaging/TileImage.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<TBitmap> EightBitBitmap() {
    auto bitmap = std::make_unique<TBitmap>();
    TIndexedImage image;
    image.Width = 4;
    image.Height = 2;
    image.BitsPerPixel = 8;
    image.Palette.assign(256, TGIFColorItem{});
    image.Palette[1] = {200, 10, 10};
    image.Palette[2] = {10, 200, 10};
    // Row by row from the top: 1 2 1 2, then 2 1 2 1. The rows start with different colours, so a
    // picture read upside down would be noticed.
    image.Pixels = {1, 2, 1, 2, 2, 1, 2, 1};
    LoadIndexed(*bitmap, image);
    return bitmap;
}

TEST(BitmapConversion, SameFormatIsSavedUnchangedAndGreyScaleConvertsIt) {
    auto holder = EightBitBitmap();
    TBitmap& bitmap = *holder;
    auto same = BitmapToMemoryStream(bitmap, pf8bit, mmHistogram);
    TMemoryStream saved;
    bitmap.SaveToStream(saved);
    EXPECT_EQ(same->Bytes(), saved.Bytes());

    auto grey = BitmapToMemoryStream(bitmap, pf8bit, mmGrayscale);
    const TDib dib = ReadBmp(*grey);
    EXPECT_EQ(dib.BitCount, 8);
    // The sum is 17190, and 17190 / 256 is cut to 67. The green entry would give 31060 / 256 =
    // 121, so this also shows that Bits starts with the top row.
    EXPECT_EQ(dib.Palette.at(dib.Bits[0]), RGB(67, 67, 67)) << "(77 * 200 + 150 * 10 + 29 * 10) / 256";
}

// The grey levels are a palette of 8 bits: to 1 and 4 bits the colours are matched as by any other method.
TEST(BitmapConversion, OneAndFourBitTargetsMatchColoursWhateverTheMethod) {
    for (TPixelFormat target : {pf1bit, pf4bit}) {
        auto holder = EightBitBitmap();
        auto matched = BitmapToMemoryStream(*holder, target, mmHistogram);
        auto grey = BitmapToMemoryStream(*holder, target, mmGrayscale);
        EXPECT_EQ(grey->Bytes(), matched->Bytes()) << PixelFormatBitCount(target) << " bits";
    }
}

TEST(BitmapConversion, EmptyBitmapsAreRefused) {
    TBitmap empty;
    EXPECT_THROW(BitmapToMemoryStream(empty, pf8bit, mmHistogram), EInvalidGraphic);
}

TEST(BitmapConversion, ScreenFormatsByDepth) {
    const struct {
        int Depth;
        TPixelFormat Format;
    } Cases[] = {{1, pf1bit},    {4, pf4bit},    {8, pf8bit},  {24, pf24bit},
                 {16, pfDevice}, {32, pfDevice}, {0, pfDevice}};
    for (const auto& C : Cases)
        EXPECT_EQ(PixelFormatForScreenDepth(C.Depth), C.Format) << C.Depth;
}

TEST(BitmapConversion, PixelFormatChangesGoThroughTheMemoryStream) {
    auto holder = EightBitBitmap();
    TBitmap& bitmap = *holder;
    SetBitmapPixelFormat(bitmap, pf24bit, mmHistogram);
    EXPECT_EQ(GetBitmapPixelFormat(bitmap), pf24bit);
    EXPECT_EQ(bitmap.Canvas()->Pixels(0, 0), RGB(200, 10, 10));
    GrayscaleBitmap(bitmap);
    EXPECT_EQ(bitmap.PixelFormat(), pf8bit);
    EXPECT_EQ(bitmap.Canvas()->Pixels(0, 0), RGB(67, 67, 67));
    EXPECT_EQ(GetPaletteBitmapFormat(bitmap), pf8bit);
}

TEST(BitmapConversion, ZoomKeepsTheAspectAt98Percent) {
    // Fitting 200 x 100 into 100 x 100 halves it to 100 x 50, and 98 percent of that is 98 x 49.
    // Without the aspect the whole target is filled, and a zero width gives an empty size.
    EXPECT_EQ(ZoomImage(200, 100, 100, 100, true), (TPoint{98, 49}));
    EXPECT_EQ(ZoomImage(200, 100, 100, 100, false), (TPoint{100, 100}));
    EXPECT_EQ(ZoomImage(0, 100, 100, 100, true), (TPoint{0, 0}));
}

} // namespace

namespace {

TEST(TileImage, CopiesThePictureAcrossTheRectangleOnly) {
    auto tile = EightBitBitmap(); // 4 x 2
    TBitmap target;
    target.SetPixelFormat(pf24bit);
    target.SetSize(12, 8);
    target.Canvas()->Brush()->SetColor(clWhite);
    target.Canvas()->FillRect(TRect{0, 0, 12, 8});
    // The rectangle is 9 x 5, no multiple of the 4 x 2 tile, so the last column and row of tiles
    // must be cut. The pattern starts at the rectangle's corner: x = 9 shows tile column (9 - 1) %
    // 4 = 0.
    TileImage(target.Canvas(), TRect{1, 1, 10, 6}, tile.get());
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x) {
            const bool inside = x >= 1 && x < 10 && y >= 1 && y < 6;
            const TColor want = inside ? tile->Canvas()->Pixels((x - 1) % 4, (y - 1) % 2) : clWhite;
            EXPECT_EQ(target.Canvas()->Pixels(x, y), want) << x << ", " << y;
        }
    EXPECT_EQ(target.Canvas()->ClipRect(), (TRect{0, 0, 12, 8})) << "clipping as before";
}

} // namespace

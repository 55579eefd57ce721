#include "imaging/BitmapConversion.h"
#include "framework/BmpCodec.h"
#include "framework/Canvas.h"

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
    EXPECT_EQ(dib.Palette.at(dib.Bits[0]), RGB(67, 67, 67)) << "(77 * 200 + 150 * 10 + 29 * 10) / 256";
}

TEST(BitmapConversion, EmptyBitmapsAndUnsupportedTargetsAreRefused) {
    TBitmap empty;
    EXPECT_THROW(BitmapToMemoryStream(empty, pf8bit, mmHistogram), EInvalidGraphic);
    auto holder = EightBitBitmap();
    TBitmap& bitmap = *holder;
    EXPECT_THROW(BitmapToMemoryStream(bitmap, pf16bit, mmHistogram), EAbort);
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
    EXPECT_EQ(ZoomImage(200, 100, 100, 100, true), (TPoint{98, 49}));
    EXPECT_EQ(ZoomImage(200, 100, 100, 100, false), (TPoint{100, 100}));
    EXPECT_EQ(ZoomImage(0, 100, 100, 100, true), (TPoint{0, 0}));
}

} // namespace

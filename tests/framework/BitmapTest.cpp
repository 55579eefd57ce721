/*
 * Checks a bitmap class from three sides that must agree: the raw rows, the colours read and
 * painted through its canvas, and the bytes it saves. A test writes on one side and looks on
 * another, so a change to row layout, palette or format shows as a mismatch. Saving and reloading
 * run through an in-memory stream. Resizing, refused sizes, the transparent colour, copying and
 * change notices follow the same pattern. Each test builds its own bitmaps, so the tests may run
 * in any order.
 */
#include "GraphicsTestSupport.h"

#include "framework/Bitmap.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstring>

using kvtest::FilledBitmap;

namespace {

std::vector<uint8_t> SavedBytes(TBitmap& Bitmap) {
    TMemoryStream Stream;
    Bitmap.SaveToStream(Stream);
    return Stream.Bytes();
}

// The stream stands at its end after saving, so it must go back to 0 before the copy loads from
// it.
std::unique_ptr<TBitmap> Reloaded(TBitmap& Bitmap) {
    TMemoryStream Stream;
    Bitmap.SaveToStream(Stream);
    Stream.SetPosition(0);
    auto Copy = std::make_unique<TBitmap>();
    Copy->LoadFromStream(Stream);
    return Copy;
}

} // namespace

TEST(BitmapTest, ScanLinesUseEachFormatsLayout) {
    const struct {
        TPixelFormat Format;
        // Distance in bytes between rows: the pixel bits rounded up to a multiple of 4 bytes. Five
        // pixels at 24 bits take 15 bytes, so the stride is 16.
        size_t Stride;
        std::vector<uint8_t> Row; // pixels red, green, blue, white, black
    } Cases[] = {
        {pf1bit, 4, {0b00010000}},       // only white (entry 1) is set
        {pf4bit, 4, {0x9A, 0xCF, 0x00}}, // red 9, lime 10, blue 12, white 15, black 0
        {pf8bit, 8, {9, 10, 12, 15, 0}},
        {pf24bit, 16, {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 0, 0, 0}},
        {pf32bit, 20, {0, 0,    255, 0xFF, 0,   255,  0, 0xFF, 255, 0,
                       0, 0xFF, 255, 255,  255, 0xFF, 0, 0,    0,   0xFF}},
    };
    for (const auto& Case : Cases) {
        TBitmap Bitmap;
        Bitmap.SetPixelFormat(Case.Format);
        Bitmap.SetSize(5, 2);
        TCanvas* Canvas = Bitmap.Canvas();
        const TColor Colors[] = {clRed, clLime, clBlue, clWhite, clBlack};
        for (int X = 0; X < 5; ++X)
            Canvas->SetPixels(X, 1, Colors[X]);
        const uint8_t* Row = Bitmap.ScanLine(1);
        // Compares only the bytes that hold pixels; the padding up to the stride is left out. In
        // the 1-bit row the leftmost pixel is the highest bit, so white at X = 3 gives 0b00010000.
        EXPECT_EQ(std::vector<uint8_t>(Row, Row + Case.Row.size()), Case.Row) << Case.Format;
        EXPECT_EQ(Bitmap.ScanLine(1) - Bitmap.ScanLine(0), ptrdiff_t(Case.Stride)) << Case.Format;
        // Writing the rows shows on the canvas.
        std::memset(Bitmap.ScanLine(0), 0, Case.Stride);
        // Zero bytes read as black in each format, as entry 0 of the tested palettes is black too.
        // Row 1 must keep its white pixel, since the memset ends where that row begins.
        EXPECT_EQ(Canvas->Pixels(3, 0), clBlack) << Case.Format;
        EXPECT_EQ(Canvas->Pixels(3, 1), clWhite) << Case.Format;
    }
}

TEST(BitmapTest, IndexedFormatsTakeTheirPaletteSizeAndNearestColours) {
    const struct {
        TPixelFormat Format;
        size_t Entries;
    } Cases[] = {{pf1bit, 2}, {pf4bit, 16}, {pf8bit, 256}};
    for (const auto& Case : Cases) {
        auto Bitmap = FilledBitmap(3, 3, RGB(250, 5, 5), pfDevice);
        Bitmap->SetPixelFormat(Case.Format);
        EXPECT_EQ(Bitmap->PixelFormat(), Case.Format);
        EXPECT_EQ(Bitmap->Palette().size(), Case.Entries);
        // In two colours, black is nearer than white: the squared distance from (250, 5, 5) is
        // 62550 to black and 125025 to white. The larger palettes contain red itself.
        EXPECT_EQ(Bitmap->Canvas()->Pixels(1, 1), Case.Format == pf1bit ? clBlack : clRed) << Case.Format;
    }
    EXPECT_THROW(TBitmap().SetPixelFormat(pf16bit), EInvalidGraphic);
}

TEST(BitmapTest, PaletteChangesRecolourIndicesInPlace) {
    TBitmap Bitmap;
    Bitmap.SetPixelFormat(pf8bit);
    Bitmap.SetSize(3, 1);
    std::vector<TColor> Palette(256, clBlack);
    Palette[1] = clRed;
    Palette[2] = clTeal;
    Bitmap.SetPalette(Palette);
    EXPECT_TRUE(Bitmap.PaletteModified());
    uint8_t* Row = Bitmap.ScanLine(0);
    Row[0] = 1;
    Row[1] = 2;
    EXPECT_EQ(Bitmap.Canvas()->Pixels(0, 0), clRed);
    EXPECT_EQ(Bitmap.Canvas()->Pixels(1, 0), clTeal);
    Palette[1] = clAqua;
    // A short palette is filled up with black to 256 entries, and the stored indices stay. Pixel 0
    // keeps index 1 and turns aqua; pixel 1 has index 2, now past the given colours, and turns
    // black.
    Bitmap.SetPalette({clBlack, clAqua});
    EXPECT_EQ(Bitmap.Palette().size(), 256u);
    EXPECT_EQ(Bitmap.ScanLine(0)[0], 1);
    EXPECT_EQ(Bitmap.Canvas()->Pixels(0, 0), clAqua);
    EXPECT_EQ(Bitmap.Canvas()->Pixels(1, 0), clBlack);
}

// Compositing a GIF frame reads and writes single pixels of an 8-bit bitmap in a loop: each read after a
// write costs as much as any other read, not a conversion of the whole picture.
TEST(BitmapTest, PixelReadsAfterWritesOnAnIndexedBitmapStayCheap) {
    auto Bitmap = kvtest::FilledBitmap(1024, 1024, clBlack, pf8bit);
    TCanvas* Canvas = Bitmap->Canvas();
    // This read comes before the key is taken, so an image made on first use does not count as a
    // conversion in the loop.
    EXPECT_EQ(Canvas->Pixels(0, 0), clBlack);
    // A conversion makes a new image: its serial number, the upper half of the cache key, changes.
    const qint64 Converted = Bitmap->Image().cacheKey() >> 32;
    for (int I = 0; I < 100; ++I) {
        Canvas->SetPixels(I, I, RGB(250, 2, 3)); // not in the palette: shows as its nearest entry
        ASSERT_EQ(Canvas->Pixels(I, I), clRed);
        ASSERT_EQ(Bitmap->Image().cacheKey() >> 32, Converted) << "the whole picture was converted at " << I;
    }
    EXPECT_EQ(Bitmap->ScanLine(5)[5], Bitmap->ScanLine(0)[0]);
    EXPECT_EQ(Canvas->Pixels(6, 5), clBlack);
}

TEST(BitmapTest, SavedFilesReloadWithTheirFormatPaletteAndPixels) {
    for (TPixelFormat Format : {pf1bit, pf4bit, pf8bit, pf24bit, pf32bit, pfDevice}) {
        TBitmap Bitmap;
        Bitmap.SetPixelFormat(Format);
        // Eleven pixels leave unused bytes at the end of a row at each depth below 32 bits, for
        // example 3 of 36 bytes at 24 bits, so a wrong row length shows up.
        Bitmap.SetSize(11, 5);
        Bitmap.Canvas()->Brush()->SetColor(clWhite);
        Bitmap.Canvas()->FillRect(Rect(0, 0, 11, 5));
        Bitmap.Canvas()->Brush()->SetColor(clBlack);
        Bitmap.Canvas()->FillRect(Rect(2, 1, 7, 3));
        Bitmap.Canvas()->SetPixels(10, 4, clBlack);
        auto Copy = Reloaded(Bitmap);
        // pfDevice is not kept in the file: it comes back as pf32bit.
        EXPECT_EQ(Copy->PixelFormat(), Format == pfDevice ? pf32bit : Format);
        EXPECT_EQ(Copy->Palette(), Bitmap.Palette());
        EXPECT_EQ(Copy->Width(), 11);
        EXPECT_EQ(Copy->Height(), 5);
        EXPECT_EQ(kvtest::Extent(*Copy, clBlack), Rect(2, 1, 11, 5));
        EXPECT_EQ(Copy->Canvas()->Pixels(9, 4), clWhite);
        EXPECT_EQ(SavedBytes(*Copy), SavedBytes(Bitmap)) << Format;
    }
}

TEST(BitmapTest, ResizingKeepsTheCommonPixels) {
    for (TPixelFormat Format : {pf4bit, pf24bit, pfDevice}) {
        auto Bitmap = FilledBitmap(4, 4, clWhite, Format);
        Bitmap->Canvas()->SetPixels(3, 3, clRed);
        Bitmap->SetSize(9, 6);
        EXPECT_EQ(Bitmap->Canvas()->Pixels(3, 3), clRed) << Format;
        EXPECT_EQ(Bitmap->Canvas()->Pixels(0, 0), clWhite) << Format;
        // Area gained by growing is black; shrinking afterwards must keep the rows that remain.
        EXPECT_EQ(Bitmap->Canvas()->Pixels(8, 5), clBlack) << Format;
        Bitmap->SetHeight(2);
        EXPECT_EQ(Bitmap->Canvas()->Pixels(0, 1), clWhite) << Format;
    }
}

TEST(BitmapTest, AbsurdSizesAndRowsAreRefused) {
    TBitmap Bitmap;
    EXPECT_THROW(Bitmap.SetSize(MaxBitmapDimension + 1, 1), EInvalidGraphic);
    // This asks for 400 million pixels. A refused size must leave the bitmap as it was, here
    // empty.
    EXPECT_THROW(Bitmap.SetSize(20000, 20000), EInvalidGraphic);
    EXPECT_TRUE(Bitmap.Empty());
    Bitmap.SetSize(2, 2);
    EXPECT_THROW(Bitmap.ScanLine(2), EInvalidGraphic);
    EXPECT_THROW(Bitmap.ScanLine(-1), EInvalidGraphic);
}

TEST(BitmapTest, MonochromeAndTransparentColour) {
    auto Bitmap = FilledBitmap(3, 3, clYellow);
    EXPECT_EQ(Bitmap->TransparentMode(), tmAuto);
    Bitmap->Canvas()->SetPixels(0, 2, clTeal);
    // In automatic mode the key is the bottom left pixel, (0, 2) here, with the flag 0x02000000
    // added. Setting a colour switches to fixed mode, and clDefault switches back.
    EXPECT_EQ(Bitmap->TransparentColor(), clTeal | 0x02000000);
    Bitmap->SetTransparentColor(clYellow);
    EXPECT_EQ(Bitmap->TransparentMode(), tmFixed);
    EXPECT_EQ(Bitmap->TransparentColor(), clYellow | 0x02000000);
    Bitmap->SetTransparentColor(clDefault);
    EXPECT_EQ(Bitmap->TransparentMode(), tmAuto);

    Bitmap->SetMonochrome(true);
    EXPECT_TRUE(Bitmap->Monochrome());
    EXPECT_EQ(Bitmap->PixelFormat(), pf1bit);
    // A monochrome bitmap answers white here, although the bottom left pixel was teal before the
    // conversion.
    EXPECT_EQ(Bitmap->TransparentColor(), clWhite | 0x02000000);
    EXPECT_EQ(Bitmap->Canvas()->Pixels(1, 1), clWhite);
    Bitmap->SetMonochrome(false);
    EXPECT_EQ(Bitmap->PixelFormat(), pfDevice);
}

TEST(BitmapTest, AssignCopiesAndChangesNotify) {
    auto Source = FilledBitmap(5, 4, clRed, pf8bit);
    Source->SetTransparent(true);
    TBitmap Copy;
    int Changes = 0;
    Copy.OnChange = [&](TObject*) {
        ++Changes;
    };
    Copy.Assign(Source.get());
    // Assign may notify more than once, but one FillRect must notify exactly once, which is why
    // the count is reset before it.
    EXPECT_GE(Changes, 1);
    EXPECT_EQ(Copy.PixelFormat(), pf8bit);
    EXPECT_TRUE(Copy.Transparent());
    EXPECT_TRUE(Copy.Equals(Source.get()));
    Source->Canvas()->SetPixels(0, 0, clBlue);
    EXPECT_EQ(Copy.Canvas()->Pixels(0, 0), clRed);
    EXPECT_FALSE(Copy.Equals(Source.get()));

    Changes = 0;
    Copy.Canvas()->FillRect(Rect(0, 0, 2, 2));
    EXPECT_EQ(Changes, 1);
    Copy.Assign(nullptr);
    EXPECT_TRUE(Copy.Empty());
}

TEST(BitmapTest, EmptyBitmapSavesNothing) {
    TBitmap Bitmap;
    EXPECT_TRUE(SavedBytes(Bitmap).empty());
}

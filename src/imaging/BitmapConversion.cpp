/*
 * Converts bitmaps between pixel formats and supplies the packing, format lookup and scaling
 * helpers around that. BitmapToMemoryStream is the centre: it saves the bitmap unchanged, lets the
 * framework convert a copy, or reduces the colours through BitmapRgb, ReduceColors and
 * LoadIndexed. Its result is a rewound stream, which callers load back into a bitmap or write to a
 * file. The source bitmap's own format is left alone until such a load.
 */
#include "imaging/BitmapConversion.h"

#include "framework/Forms.h"
#include "imaging/NotImplemented.h"

#include <cmath>

namespace {

// Bits per pixel of the formats a GIF picture converts to; 0 for the others.
int BitsOf(TPixelFormat Format) {
    const bool convertible = Format == pf1bit || Format == pf4bit || Format == pf8bit || Format == pf24bit;
    return convertible ? PixelFormatBitCount(Format) : 0;
}

std::unique_ptr<TMemoryStream> Saved(TBitmap& Bitmap) {
    auto stream = std::make_unique<TMemoryStream>();
    Bitmap.SaveToStream(*stream);
    stream->SetPosition(0);
    return stream;
}

} // namespace

TPixelFormat PixelFormatForColors(int Colors) {
    return Colors <= 2 ? pf1bit : Colors <= 16 ? pf4bit : Colors <= 256 ? pf8bit : pf24bit;
}

// Packs one index per pixel into 1, 4 or 8 bits, with the leftmost pixel in the highest bits: at
// depth 4 the indices 1, 2, 3 become the bytes 12 and 30 in hex. Row needs room for the width
// rounded up to whole bytes. They are zeroed first because the loop only ORs bits in, and the mask
// keeps an oversized index out of its neighbour.
void PackRow(const uint8_t* Indices, int Width, int Depth, uint8_t* Row) {
    if (Depth == 8) {
        std::copy(Indices, Indices + Width, Row);
        return;
    }
    const int perByte = 8 / Depth;
    std::fill(Row, Row + (Width + perByte - 1) / perByte, 0);
    for (int x = 0; x < Width; ++x)
        Row[x / perByte] |= uint8_t((Indices[x] & ((1 << Depth) - 1)) << (8 - Depth * (x % perByte + 1)));
}

void LoadIndexed(TBitmap& Bitmap, const TIndexedImage& Image) {
    // The depth has to be 1, 4 or 8: PackRow packs by this number, while everything except 1 and 4
    // gets the 8-bit format.
    const int depth = Image.BitsPerPixel;
    Bitmap.SetPixelFormat(depth == 1 ? pf1bit : depth == 4 ? pf4bit : pf8bit);
    std::vector<TColor> palette;
    for (const TGIFColorItem& c : Image.Palette)
        palette.push_back(RGB(c.Red, c.Green, c.Blue));
    Bitmap.SetPalette(palette);
    Bitmap.SetSize(Image.Width, Image.Height);
    for (int y = 0; y < Image.Height; ++y)
        PackRow(&Image.Pixels[size_t(y) * Image.Width], Image.Width, depth, Bitmap.ScanLine(y));
}

TIndexedImage BitmapIndices(TBitmap& Bitmap) {
    TIndexedImage image;
    image.Width = Bitmap.Width();
    image.Height = Bitmap.Height();
    image.BitsPerPixel = BitsOf(Bitmap.PixelFormat());
    // Needs a bitmap of 1, 4 or 8 bits per pixel, because perByte is a divisor below and must be
    // at least 1.
    const int perByte = 8 / image.BitsPerPixel;
    // Sized for every index the depth can express, 2, 16 or 256, even if the bitmap's palette is
    // shorter; surplus palette colours are left out.
    image.Palette.resize(size_t(1) << image.BitsPerPixel);
    for (size_t i = 0; i < image.Palette.size() && i < Bitmap.Palette().size(); ++i) {
        const TColor color = Bitmap.Palette()[i];
        image.Palette[i] = {GetRValue(color), GetGValue(color), GetBValue(color)};
    }
    image.Pixels.resize(size_t(image.Width) * image.Height);
    for (int y = 0; y < image.Height; ++y) {
        const uint8_t* row = Bitmap.ScanLine(y);
        for (int x = 0; x < image.Width; ++x) {
            const int shift = 8 - image.BitsPerPixel * (x % perByte + 1);
            image.Pixels[size_t(y) * image.Width + x] =
                uint8_t((row[x / perByte] >> shift) & ((1 << image.BitsPerPixel) - 1));
        }
    }
    return image;
}

std::vector<uint8_t> BitmapRgb(TBitmap& Bitmap) {
    TBitmap copy;
    // Works on a copy so that the caller's bitmap keeps its format.
    copy.Assign(&Bitmap);
    copy.SetPixelFormat(pf24bit);
    std::vector<uint8_t> rgb(size_t(copy.Width()) * copy.Height() * 3);
    for (int y = 0; y < copy.Height(); ++y) {
        const uint8_t* row = copy.ScanLine(y);
        uint8_t* out = &rgb[size_t(y) * copy.Width() * 3];
        for (int x = 0; x < copy.Width(); ++x) {
            // Rows of 24 bits store blue, green, red; the output is red, green, blue with no
            // padding between rows.
            out[x * 3] = row[x * 3 + 2];
            out[x * 3 + 1] = row[x * 3 + 1];
            out[x * 3 + 2] = row[x * 3];
        }
    }
    return rgb;
}

std::unique_ptr<TMemoryStream> BitmapToMemoryStream(TBitmap& Bitmap, TPixelFormat Target,
                                                    TMappingMethod Method) {
    if (Bitmap.Empty())
        throw EInvalidGraphic("Bitmap image is not valid");
    // Greyscale cannot take this shortcut, since a bitmap already in the target format may still
    // hold colours.
    if (Target == Bitmap.PixelFormat() && Method != mmGrayscale)
        return Saved(Bitmap);
    const int bits = BitsOf(Target);
    if (bits == 0)
        Imutils::NotImplemented();

    // The methods build a palette of 8 bits. To 1 and 4 bits the framework matches every pixel to the nearest
    // colour of the target's palette, whatever the method; to 24 bits it keeps the colours.
    if (bits < 8 || (bits == 24 && Method != mmGrayscale)) {
        TBitmap copy;
        copy.Assign(&Bitmap);
        copy.SetPixelFormat(Target);
        return Saved(copy);
    }
    // Reached for 8-bit targets, and for 24 bits only with the greyscale method.
    const std::vector<uint8_t> rgb = BitmapRgb(Bitmap);
    TBitmap reduced;
    LoadIndexed(reduced, ReduceColors(rgb.data(), Bitmap.Width(), Bitmap.Height(), Method));
    // A grey picture of 24 bits goes through the 8-bit grey bitmap.
    if (bits == 24)
        reduced.SetPixelFormat(Target);
    return Saved(reduced);
}

std::unique_ptr<TMemoryStream> BitmapToMemory(TBitmap& Bitmap, int Colors) {
    return BitmapToMemoryStream(Bitmap, PixelFormatForColors(Colors), DefaultMappingMethod);
}

void SaveBitmapToFile(const AnsiString& FileName, TBitmap& Bitmap, int Colors) {
    auto stream = BitmapToMemory(Bitmap, Bitmap.Monochrome() ? 2 : Colors);
    stream->SaveToFile(FileName);
}

void SetBitmapPixelFormat(TBitmap& Bitmap, TPixelFormat Format, TMappingMethod Method) {
    // An empty bitmap returns here because the conversion would throw for it. Otherwise the result
    // is complete in the stream before Bitmap is loaded, so a conversion that throws leaves Bitmap
    // as it was.
    if (Bitmap.Empty() || Bitmap.PixelFormat() == Format)
        return;
    auto stream = BitmapToMemoryStream(Bitmap, Format, Method);
    Bitmap.LoadFromStream(*stream);
}

void GrayscaleBitmap(TBitmap& Bitmap) {
    SetBitmapPixelFormat(Bitmap, pf8bit, mmGrayscale);
}

TPixelFormat GetBitmapPixelFormat(TBitmap& Bitmap) {
    return Bitmap.PixelFormat();
}

TPixelFormat GetPaletteBitmapFormat(TBitmap& Bitmap) {
    // A palette of 20 colours gives the 8-bit format; without a palette, or above 256 entries,
    // there is no indexed format to name.
    const size_t entries = Bitmap.Palette().size();
    if (entries == 0 || entries > 256)
        return pfDevice;
    return PixelFormatForColors(int(entries));
}

TPixelFormat PixelFormatForScreenDepth(int BitsPerPixel) {
    switch (BitsPerPixel) {
    case 1:
        return pf1bit;
    case 4:
        return pf4bit;
    case 8:
        return pf8bit;
    case 24:
        return pf24bit;
    default:
        return pfDevice;
    }
}

TPixelFormat ScreenPixelFormat() {
    // Without a Screen the depth counts as 0, which gives pfDevice and a ScreenColorCount of 0.
    return PixelFormatForScreenDepth(Screen != nullptr ? Screen->Depth() : 0);
}

int ScreenColorCount() {
    switch (ScreenPixelFormat()) {
    case pf1bit:
        return 2;
    case pf4bit:
        return 16;
    case pf8bit:
        return 256;
    default:
        return 0;
    }
}

TPoint ZoomImage(int ImageWidth, int ImageHeight, int BoxWidth, int BoxHeight, bool Stretch) {
    if (ImageWidth <= 0 || ImageHeight <= 0 || BoxWidth <= 0 || BoxHeight <= 0)
        return {0, 0};
    if (!Stretch)
        return {BoxWidth, BoxHeight};
    // The larger ratio decides, so both sides fit, and 0.98 leaves a small margin. An image of 200
    // by 100 in a box of 100 by 100 has factor 2 and becomes 98 by 49; one of 10 by 10 is enlarged
    // to 98 by 98.
    const double factor = std::max(double(ImageWidth) / BoxWidth, double(ImageHeight) / BoxHeight);
    if (factor <= 0)
        return {ImageWidth, ImageHeight};
    // Halves round to the even neighbour.
    return {int(std::nearbyint(ImageWidth * 0.98 / factor)),
            int(std::nearbyint(ImageHeight * 0.98 / factor))};
}

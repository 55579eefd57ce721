/*
 * Keeps a bitmap in two forms, packed rows in FDib and a QImage for painting, and converts between
 * them on demand. FPackedCurrent and FImageCurrent say which form is up to date: code that changes
 * one marks the other stale, and code that reads one brings it up to date first. At 32 bits the
 * QImage alone holds the pixels and FDib keeps just the size and format. Streams, palette changes
 * and packed scan lines work on FDib, while the canvas works on the image.
 */
#include "framework/Bitmap.h"

#include "framework/Clipboard.h"
#include "framework/PixelConvert.h"
#include "framework/QtGraphics.h"

#include <QImage>

#include <algorithm>
#include <cstring>

int PixelFormatBitCount(TPixelFormat Format) {
    switch (Format) {
    case pf1bit:
        return 1;
    case pf4bit:
        return 4;
    case pf8bit:
        return 8;
    case pf24bit:
        return 24;
    case pfDevice:
    case pf32bit:
        return 32;
    default:
        throw EInvalidGraphic("Unsupported pixel format");
    }
}

namespace {

// Not a full inverse of PixelFormatBitCount: pfDevice counts as 32 bits, and 32 comes back as
// pf32bit.
TPixelFormat FormatOf(int BitCount) {
    switch (BitCount) {
    case 1:
        return pf1bit;
    case 4:
        return pf4bit;
    case 8:
        return pf8bit;
    case 24:
        return pf24bit;
    default:
        return pf32bit;
    }
}

// The product is taken in 64 bits because two large sides could overflow an int before the
// comparison.
void CheckSize(int Width, int Height) {
    if (Width > MaxBitmapDimension || Height > MaxBitmapDimension ||
        int64_t(Width) * Height > MaxBitmapPixels)
        throw EInvalidGraphic("Bitmap is too large");
}

} // namespace

// Paints on the bitmap's image and reports changes back to the bitmap. Single pixels at 8 bits
// take a shorter way: with one byte per pixel, the index can be stored directly, without repacking
// the whole picture for each one.
class TBitmapCanvas : public TCanvas {
public:
    explicit TBitmapCanvas(TBitmap& Bitmap) : FBitmap(Bitmap) {}

protected:
    QPaintDevice* BeginPaint() override { return FBitmap.ImageForPaint(); }
    void SetPixels(int X, int Y, TColor Color) override {
        const TRect Clip = ClipRect();
        if (X < Clip.Left || X >= Clip.Right || Y < Clip.Top || Y >= Clip.Bottom ||
            FBitmap.FDib.BitCount != 8) {
            TCanvas::SetPixels(X, Y, Color); // ignores what lies outside; converts the other formats
            return;
        }
        Changing();
        FBitmap.SetIndexedPixel(X, Y, Color);
        Changed();
    }
    const QImage* CurrentImage() override { return FBitmap.Empty() ? nullptr : &FBitmap.Image(); }
    void Changed() override {
        TCanvas::Changed();
        FBitmap.Changed(&FBitmap);
    }

private:
    TBitmap& FBitmap;
};

KV_PUBLISHED(TBitmap) {}

TBitmap::TBitmap() : FImage(std::make_unique<QImage>()) {
    FDib.BitCount = 32;
}

TBitmap::~TBitmap() = default;

bool TBitmap::Packed() const {
    return FDib.BitCount < 32;
}

// Rebuilds the image from the packed rows. At 32 bits there are no such rows, so the flag must
// stay set for that format.
void TBitmap::UpdateImage() {
    if (FImageCurrent)
        return;
    *FImage = UnpackPixels(FDib);
    FImageCurrent = true;
}

void TBitmap::UpdatePacked() {
    if (!Packed() || FPackedCurrent)
        return;
    PackPixels(*FImage, FDib);
    FPackedCurrent = true;
    // Indexed pixels show the palette's colours, which the painted image may lack.
    if (FDib.BitCount <= 8)
        FImageCurrent = false;
}

const QImage& TBitmap::Image() {
    // Painting on an indexed bitmap may leave colours its palette lacks: they turn into palette colours
    // before anyone sees them.
    if (FDib.BitCount <= 8)
        UpdatePacked();
    // Comes after UpdatePacked, which marks the image stale when it has reduced the colours.
    UpdateImage();
    return *FImage;
}

QImage* TBitmap::ImageForPaint() {
    if (Empty())
        return nullptr;
    UpdateImage();
    // The packed rows are marked stale before any painting is done, because the caller writes
    // through the returned pointer later, unseen by this class.
    if (Packed())
        FPackedCurrent = false;
    return FImage.get();
}

// Writes the pixel into both forms, so neither goes stale and a loop over many pixels converts at
// most once. X and Y must lie inside the bitmap, which the canvas checks against its clip
// rectangle. With a stride of 8, pixel (3, 2) is byte 2 * 8 + 3 = 19.
void TBitmap::SetIndexedPixel(int X, int Y, TColor Color) {
    UpdatePacked();
    UpdateImage();
    const int Index = NearestPaletteIndex(FDib.Palette, Color);
    FDib.Bits[size_t(Y) * size_t(FDib.Stride()) + size_t(X)] = uint8_t(Index);
    // As unpacking shows it: an index without an entry (a short palette read from a file) is black.
    const TColor Shown = size_t(Index) < FDib.Palette.size() ? FDib.Palette[size_t(Index)] : clBlack;
    FImage->setPixel(X, Y, ToQRgb(Shown));
}

void TBitmap::Assign(TPersistent* Source) {
    if (Source == nullptr) {
        SetSize(0, 0);
        return;
    }
    auto* Bitmap = dynamic_cast<TBitmap*>(Source);
    if (Bitmap == nullptr) {
        TGraphic::Assign(Source);
        return;
    }
    if (Bitmap == this)
        return;
    // Pending painting on the source is packed first, so that the FDib copied below matches what
    // was drawn.
    Bitmap->UpdatePacked();
    FPixelFormat = Bitmap->FPixelFormat;
    FDib = Bitmap->FDib;
    *FImage = Bitmap->FImage->copy();
    FPackedCurrent = Bitmap->FPackedCurrent;
    FImageCurrent = Bitmap->FImageCurrent;
    FTransparentColor = Bitmap->FTransparentColor;
    FTransparentMode = Bitmap->FTransparentMode;
    SetTransparent(Bitmap->Transparent());
    Changed(this);
}

void TBitmap::SetSize(int NewWidth, int NewHeight) {
    NewWidth = std::max(NewWidth, 0);
    NewHeight = std::max(NewHeight, 0);
    if (NewWidth == FDib.Width && NewHeight == FDib.Height)
        return;
    // Checked before anything changes: a size that is too large throws and leaves the bitmap as it
    // was.
    CheckSize(NewWidth, NewHeight);
    if (Packed()) {
        // Painting not yet packed would be lost here, since the new rows are filled from FDib
        // alone. Added rows hold index 0 or zero bytes.
        UpdatePacked();
        TDib Resized = FDib;
        Resized.Width = NewWidth;
        Resized.Height = NewHeight;
        Resized.Bits.assign(size_t(Resized.Stride()) * size_t(NewHeight), 0);
        const size_t Common = size_t(std::min(Resized.Stride(), FDib.Stride()));
        for (int Y = 0; Y < std::min(NewHeight, FDib.Height); ++Y)
            std::memcpy(Resized.Bits.data() + size_t(Y) * size_t(Resized.Stride()),
                        FDib.Bits.data() + size_t(Y) * size_t(FDib.Stride()), Common);
        FDib = std::move(Resized);
        FImageCurrent = false;
    } else {
        QImage Resized(NewWidth, NewHeight, QImage::Format_RGB32);
        Resized.fill(0xFF000000u);
        // Four bytes per pixel: going from 10x10 to 6x20 copies 24 bytes in each of 10 rows, and
        // rows 10 to 19 stay black.
        const size_t Common = size_t(std::min(NewWidth, FDib.Width)) * 4;
        for (int Y = 0; Y < std::min(NewHeight, FDib.Height); ++Y)
            std::memcpy(Resized.scanLine(Y), FImage->constScanLine(Y), Common);
        *FImage = std::move(Resized);
        FDib.Width = NewWidth;
        FDib.Height = NewHeight;
    }
    Changed(this);
}

void TBitmap::SetPixelFormat(TPixelFormat Value) {
    if (Value == FPixelFormat)
        return;
    const int BitCount = PixelFormatBitCount(Value);
    // The old rows must be decoded before BitCount changes, as they can't be read with the new
    // depth.
    UpdateImage();
    FPixelFormat = Value;
    FDib.BitCount = BitCount;
    // A palette that already has the right number of entries is kept, for example 16 at 4 bits;
    // otherwise the default one replaces it.
    if (BitCount <= 8 && FDib.Palette.size() != (size_t(1) << BitCount))
        FDib.Palette = DefaultPalette(BitCount);
    if (Packed() && !Empty()) {
        PackPixels(*FImage, FDib);
        FImageCurrent = false;
    } else {
        FDib.Bits.clear();
    }
    FPackedCurrent = true;
    Changed(this);
}

bool TBitmap::Monochrome() const {
    // The format alone isn't enough: a 1-bit bitmap with two other colours, or with white first,
    // is not monochrome.
    return FPixelFormat == pf1bit && FDib.Palette.size() == 2 && ColorToRGB(FDib.Palette[0]) == clBlack &&
           ColorToRGB(FDib.Palette[1]) == clWhite;
}

void TBitmap::SetMonochrome(bool Value) {
    if (Value == Monochrome())
        return;
    if (!Value) {
        SetPixelFormat(pfDevice);
        return;
    }
    // SetPixelFormat would not do here: it returns at once for a bitmap that is already pf1bit and
    // would keep its two coloured entries. The image is decoded with the old palette before that
    // is replaced.
    UpdateImage();
    FPixelFormat = pf1bit;
    FDib.BitCount = 1;
    FDib.Palette = DefaultPalette(1);
    if (!Empty()) {
        PackPixels(*FImage, FDib);
        FImageCurrent = false;
    }
    FPackedCurrent = true;
    Changed(this);
}

void TBitmap::SetPalette(const std::vector<TColor>& Entries) {
    // Pending painting is matched to the old palette first. After that the indices stay and their
    // colours change.
    UpdatePacked();
    FDib.Palette = Entries;
    if (Packed() && FDib.BitCount <= 8) {
        // Every index needs an entry: 3 colours given at 4 bits are filled up to 16 with black,
        // and surplus ones are cut off.
        FDib.Palette.resize(size_t(1) << FDib.BitCount, clBlack);
        FImageCurrent = false;
    }
    SetPaletteModified(true);
    Changed(this);
}

uint8_t* TBitmap::ScanLine(int Row) {
    if (Row < 0 || Row >= FDib.Height)
        throw EInvalidGraphic("Scan line index out of range");
    if (!Packed())
        return FImage->scanLine(Row);
    UpdatePacked();
    // The caller may write through the pointer, so the image is marked stale in advance. Once the
    // image has been rebuilt, later writes through an old pointer go unnoticed; fetch the line
    // again.
    FImageCurrent = false;
    return FDib.Bits.data() + size_t(Row) * size_t(FDib.Stride());
}

TCanvas* TBitmap::Canvas() {
    if (!FCanvas)
        FCanvas = std::make_unique<TBitmapCanvas>(*this);
    return FCanvas.get();
}

TColor TBitmap::TransparentColor() {
    if (FTransparentMode == tmFixed && FTransparentColor != clDefault)
        return ColorToRGB(FTransparentColor) | 0x02000000;
    if (Empty())
        return clDefault;
    // The automatic choice is the bottom-left pixel, or white for a monochrome bitmap.
    return (Monochrome() ? clWhite : Canvas()->Pixels(0, FDib.Height - 1)) | 0x02000000;
}

void TBitmap::SetTransparentColor(TColor Value) {
    if (Value == FTransparentColor)
        return;
    FTransparentColor = Value;
    FTransparentMode = Value == clDefault ? tmAuto : tmFixed;
    Changed(this);
}

void TBitmap::SetTransparentMode(TTransparentMode Value) {
    if (Value == FTransparentMode)
        return;
    if (Value == tmAuto)
        SetTransparentColor(clDefault);
    else
        SetTransparentColor(TransparentColor() & 0x00FFFFFF);
}

void TBitmap::Draw(TCanvas* ACanvas, const TRect& R) {
    if (Empty() || ACanvas == nullptr)
        return;
    const TColor Key = Transparent() ? TransparentColor() : clNone;
    ACanvas->DrawImage(R, Image(), TRect{0, 0, FDib.Width, FDib.Height}, Key);
}

void TBitmap::LoadFromStream(TStream& Stream) {
    // Read into a local first, so a failure in the reader leaves the present picture in place.
    TDib Dib = ReadBmp(Stream);
    FPixelFormat = FormatOf(Dib.BitCount);
    if (Dib.BitCount == 32) {
        *FImage = UnpackPixels(Dib);
        Dib.Bits.clear();
        FDib = std::move(Dib);
        FImageCurrent = true;
    } else {
        FDib = std::move(Dib);
        FImageCurrent = false;
    }
    FPackedCurrent = true;
    Changed(this);
}

void TBitmap::SaveToStream(TStream& Stream) {
    if (Empty())
        return;
    if (Packed()) {
        UpdatePacked();
        WriteBmp(Stream, FDib);
        return;
    }
    // Packs into a copy, so that FDib itself stays without pixel rows at 32 bits.
    TDib Dib = FDib;
    PackPixels(*FImage, Dib);
    WriteBmp(Stream, Dib);
}

void TBitmap::ReadData(TStream& Stream) {
    uint8_t Length[4];
    Stream.ReadBuffer(Length, 4);
    // The length is little-endian: bytes 10 01 00 00 in hex give 272. The top byte is widened to
    // unsigned because shifting 0x80 by 24 would overflow an int.
    const int64_t Size = int64_t(Length[0] | Length[1] << 8 | Length[2] << 16 | uint32_t(Length[3]) << 24);
    if (Size > Stream.Remaining())
        throw EReadError("Stream read error");
    if (Size == 0) {
        Assign(nullptr);
        return;
    }
    TMemoryStream Data;
    // The picture is read from its own stream, so the reader can't run past the block into the
    // data that follows.
    Data.CopyFrom(Stream, Size);
    Data.SetPosition(0);
    LoadFromStream(Data);
}

// The length goes before the data, so the picture is first saved to memory to learn its size. An
// empty bitmap becomes length 0, which ReadData turns back into an empty one.
void TBitmap::WriteData(TStream& Stream) {
    TMemoryStream Data;
    SaveToStream(Data);
    const uint32_t Size = uint32_t(Data.Size());
    const uint8_t Length[4] = {uint8_t(Size), uint8_t(Size >> 8), uint8_t(Size >> 16), uint8_t(Size >> 24)};
    Stream.WriteBuffer(Length, 4);
    Stream.WriteBuffer(Data.Memory(), Data.Size());
}

void TBitmap::LoadFromClipboardFormat(uint32_t) {
    Clipboard()->GetBitmap(this);
}

void TBitmap::SaveToClipboardFormat(uint32_t& Format) {
    Clipboard()->SetBitmap(this);
    Format = CF_BITMAP;
}

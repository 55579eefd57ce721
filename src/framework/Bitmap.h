// Bitmaps in 1, 4, 8, 24 and 32 bits per pixel, with a palette for the indexed formats, direct row access and
// a canvas; stored as BMP files.
#pragma once

#include "framework/BmpCodec.h"
#include "framework/Canvas.h"
#include "framework/Graphic.h"

#include <memory>
#include <vector>

class QImage;

// pfDevice is the screen's format: 32 bits per pixel here. pf15bit, pf16bit and pfCustom are never stored.
enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };

// Bits per pixel of the formats a bitmap can hold (pfDevice is 32); raises EInvalidGraphic for the others.
int PixelFormatBitCount(TPixelFormat Format);
enum TTransparentMode { tmAuto, tmFixed };

class TBitmap : public TGraphic {
    KV_CLASS(TBitmap, TGraphic)
public:
    TBitmap();
    ~TBitmap() override;

    // A bitmap copies another bitmap; nullptr empties it.
    void Assign(TPersistent* Source) override;

    bool Empty() const override { return FDib.Width == 0 || FDib.Height == 0; }
    int Width() const override { return FDib.Width; }
    int Height() const override { return FDib.Height; }
    void SetWidth(int Value) override { SetSize(Value, FDib.Height); }
    void SetHeight(int Value) override { SetSize(FDib.Width, Value); }
    // Keeps the pixels of the common part; new pixels are 0 (black or the first palette entry). Raises
    // EInvalidGraphic for a size beyond MaxBitmapDimension / MaxBitmapPixels.
    void SetSize(int NewWidth, int NewHeight);

    TPixelFormat PixelFormat() const { return FPixelFormat; }
    // Converts the pixels; an indexed format keeps a palette of its size or takes the default one and maps
    // every pixel to its nearest entry. Raises EInvalidGraphic for the formats that are never stored.
    void SetPixelFormat(TPixelFormat Value);
    // One bit per pixel, black and white.
    bool Monochrome() const;
    void SetMonochrome(bool Value);
    // The colour table: 2, 16 or 256 entries for the indexed formats, whatever was set for the others.
    const std::vector<TColor>& Palette() const { return FDib.Palette; }
    // Indexed formats keep their pixel indices (so the colours change); missing entries are black.
    void SetPalette(const std::vector<TColor>& Entries);

    // Row Row (0 at the top) in the format's layout: 1 and 4 bits packed from the high bits, 8 bits one index
    // a pixel, 24 bits blue, green, red, 32 bits blue, green, red and one unused byte; rows are padded to 4
    // bytes. The pointer stays valid until the bitmap is painted on, resized, reformatted or loaded. Raises
    // EInvalidGraphic outside 0 .. Height - 1.
    uint8_t* ScanLine(int Row);

    TCanvas* Canvas();

    // tmAuto: the bottom-left pixel; either way with the palette-relative bit 0x02000000 set.
    TColor TransparentColor();
    // clDefault returns to tmAuto, any other colour sets tmFixed.
    void SetTransparentColor(TColor Value);
    TTransparentMode TransparentMode() const { return FTransparentMode; }
    void SetTransparentMode(TTransparentMode Value);

    void Draw(TCanvas* ACanvas, const TRect& R) override;
    void LoadFromStream(TStream& Stream) override;
    // An empty bitmap writes nothing.
    void SaveToStream(TStream& Stream) override;
    // The clipboard's picture (any format: a bitmap is what the clipboard gives), and the picture as the
    // clipboard's bitmap (Format becomes CF_BITMAP).
    void LoadFromClipboardFormat(uint32_t Format) override;
    void SaveToClipboardFormat(uint32_t& Format) override;
    // A 4-byte length, then the BMP file.
    void ReadData(TStream& Stream) override;
    void WriteData(TStream& Stream) override;

    // Framework-internal: the pixels as an RGB32 image, in palette colours for the indexed formats.
    const QImage& Image();

private:
    friend class TBitmapCanvas;

    bool Packed() const;
    QImage* ImageForPaint();
    // Sets pixel X, Y (inside the bitmap) of an 8-bit bitmap to its nearest palette entry in both stores, so
    // that reading it back converts nothing.
    void SetIndexedPixel(int X, int Y, TColor Color);
    void UpdateImage();
    void UpdatePacked();

    TPixelFormat FPixelFormat = pfDevice;
    // Size, bit count, palette, and for the packed formats (1 to 24 bits) the pixels while FPackedCurrent.
    TDib FDib;
    // The RGB32 pixels while FImageCurrent; the only store of the 32-bit formats.
    std::unique_ptr<QImage> FImage;
    bool FPackedCurrent = true;
    bool FImageCurrent = true;
    std::unique_ptr<TCanvas> FCanvas;
    TColor FTransparentColor = clDefault;
    TTransparentMode FTransparentMode = tmAuto;
};

/*
 * Builds bitmaps and icons from other pictures and paints effects on canvases. Several results
 * start from FilledBitmap, so whatever is not drawn afterwards keeps the fill colour. The disabled
 * looks paint one shape twice, first the highlight shifted by one pixel, then the main colour over
 * it. A bitmap's shape is every pixel unlike its outline colour, while an image list's shape has
 * to be found by drawing the image on two backgrounds. An icon is written as an icon file in
 * memory and read back by the icon class.
 */
#include "imaging/BitmapHelpers.h"

#include "framework/Color.h"
#include "rtl/Stream.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace Imutils {

namespace {

std::unique_ptr<TBitmap> FilledBitmap(int Width, int Height, TColor Color) {
    auto Bitmap = std::make_unique<TBitmap>();
    Bitmap->SetSize(Width, Height);
    Bitmap->Canvas()->Brush()->SetColor(Color);
    Bitmap->Canvas()->FillRect(TRect{0, 0, Width, Height});
    return Bitmap;
}

} // namespace

void AssignBitmapCell(TGraphic* Graphic, TBitmap* Target, int Columns, int Rows, int Index) {
    Columns = std::max(Columns, 1);
    Rows = std::max(Rows, 1);
    Index = std::max(Index, 0);
    // Integer division drops the remainder: a graphic 100 wide in 3 columns gives cells of 33, and
    // its last pixel column belongs to none. With 4 columns, index 6 is column 2 of row 1.
    const int Width = Graphic->Width() / Columns, Height = Graphic->Height() / Rows;
    const int Left = (Index % Columns) * Width, Top = (Index / Columns) * Height;
    Target->SetSize(Width, Height);
    if (auto* Source = dynamic_cast<TBitmap*>(Graphic)) {
        Target->Canvas()->CopyRect(TRect{0, 0, Width, Height}, Source->Canvas(),
                                   Bounds(Left, Top, Width, Height));
        Target->SetTransparentColor(Source->TransparentColor());
    } else {
        Target->Canvas()->Brush()->SetColor(clSilver);
        Target->Canvas()->FillRect(TRect{0, 0, Width, Height});
        // The whole graphic is drawn shifted up and left, so that the wanted cell lands at (0, 0)
        // and the target's size cuts off the rest.
        Target->Canvas()->Draw(-Left, -Top, Graphic);
    }
    Target->SetTransparent(Graphic->Transparent());
}

std::unique_ptr<TBitmap> ChangeBitmapColor(TBitmap* Bitmap, TColor Color, TColor NewColor) {
    // The copy below skips the pixels of Color, so the fill with NewColor stays visible exactly
    // there.
    auto Result = FilledBitmap(Bitmap->Width(), Bitmap->Height(), NewColor);
    Result->Canvas()->CopyRectTransparent(TRect{0, 0, Bitmap->Width(), Bitmap->Height()}, Bitmap->Canvas(),
                                          TRect{0, 0, Bitmap->Width(), Bitmap->Height()}, Color);
    return Result;
}

std::unique_ptr<TBitmap> CreateDisabledBitmapEx(TBitmap* Bitmap, TColor OutlineColor, TColor BackColor,
                                                TColor HighlightColor, TColor ShadowColor,
                                                bool DrawHighlight) {
    const int Width = Bitmap->Width(), Height = Bitmap->Height();
    auto Result = FilledBitmap(Width, Height, BackColor);
    // Resolved to plain RGB because it is compared with the pixels read from the canvas.
    const TColor Outline = ColorToRGB(OutlineColor);
    const auto PaintShape = [&](int Offset, TColor Color) {
        // Offset shortens both loops, so the shifted shape loses its last row and column instead
        // of running over the edge.
        for (int Y = 0; Y + Offset < Height; ++Y)
            for (int X = 0; X + Offset < Width; ++X)
                if (Bitmap->Canvas()->Pixels(X, Y) != Outline)
                    Result->Canvas()->SetPixels(X + Offset, Y + Offset, Color);
    };
    if (DrawHighlight)
        PaintShape(1, ColorToRGB(HighlightColor));
    PaintShape(0, ColorToRGB(ShadowColor));
    return Result;
}

std::unique_ptr<TBitmap> CreateDisabledBitmap(TBitmap* Bitmap, TColor OutlineColor) {
    return CreateDisabledBitmapEx(Bitmap, OutlineColor, clBtnFace, clBtnHighlight, clBtnShadow, true);
}

std::unique_ptr<TBitmap> CreateTwoColorsBrushPattern(TColor Color1, TColor Color2) {
    auto Pattern = FilledBitmap(8, 8, Color1);
    // Row 0 sets x 0, 2, 4 and 6, row 1 sets 1, 3, 5 and 7; as 8 is even, the pattern tiles
    // without a seam.
    for (int Y = 0; Y < 8; ++Y)
        for (int X = Y % 2; X < 8; X += 2)
            Pattern->Canvas()->SetPixels(X, Y, Color2);
    return Pattern;
}

std::unique_ptr<TBitmap> CreateBitmapFromIcon(TIcon* Icon, TColor BackColor) {
    auto Bitmap = FilledBitmap(Icon->Width(), Icon->Height(), BackColor);
    Bitmap->Canvas()->Draw(0, 0, Icon);
    // Pixels of the icon itself that have BackColor become see-through too.
    Bitmap->SetTransparentColor(BackColor);
    Bitmap->SetTransparent(true);
    return Bitmap;
}

void ShadeRect(TCanvas* Canvas, const TRect& R) {
    // Rows of the 8 x 8 pattern: 0x11, 0x22, 0x44, 0x88, twice; a set bit keeps the pixel.
    for (int Y = R.Top; Y < R.Bottom; ++Y)
        for (int X = R.Left; X < R.Right; ++X) {
            // Column 0 is the highest bit, so row 0 (0x11) keeps x 3 and 7 of each eight and row 1
            // (0x22) keeps x 2 and 6. The pattern follows canvas coordinates, not R's corner, so
            // adjoining rectangles match up.
            const int Bit = 7 - (X & 7);
            const int Row = 0x11 << (Y & 3);
            if ((Row >> Bit & 1) == 0 && Canvas->Pixels(X, Y) != -1)
                Canvas->SetPixels(X, Y, clBlack);
        }
}

namespace {

// Which pixels of image Index the list draws: the image drawn on black and on white keeps the pixels that
// come out the same.
std::vector<bool> ImageShape(TImageList* List, int Index) {
    const int Width = List->Width(), Height = List->Height();
    // A half-transparent pixel takes on some of each background, reads differently in the two
    // bitmaps and so stays out of the shape.
    auto OnBlack = FilledBitmap(Width, Height, clBlack);
    auto OnWhite = FilledBitmap(Width, Height, clWhite);
    List->Draw(OnBlack->Canvas(), 0, 0, Index);
    List->Draw(OnWhite->Canvas(), 0, 0, Index);
    std::vector<bool> Shape(size_t(Width) * size_t(Height));
    for (int Y = 0; Y < Height; ++Y)
        for (int X = 0; X < Width; ++X)
            Shape[size_t(Y) * size_t(Width) + size_t(X)] =
                OnBlack->Canvas()->Pixels(X, Y) == OnWhite->Canvas()->Pixels(X, Y);
    return Shape;
}

void PaintShape(TCanvas* Canvas, const std::vector<bool>& Shape, int Width, int Left, int Top, TColor Color) {
    // Shape is stored row by row: with Width 16, entry 35 is x 3, y 2.
    for (size_t i = 0; i < Shape.size(); ++i)
        if (Shape[i])
            Canvas->SetPixels(Left + int(i % size_t(Width)), Top + int(i / size_t(Width)), Color);
}

} // namespace

void ImageListDrawDisabled(TImageList* Images, TCanvas* Canvas, int X, int Y, int Index,
                           TColor HighlightColor, TColor GrayColor, bool DrawHighlight) {
    if (Index < 0 || Index >= Images->Count())
        return;
    const std::vector<bool> Shape = ImageShape(Images, Index);
    if (DrawHighlight)
        PaintShape(Canvas, Shape, Images->Width(), X + 1, Y + 1, HighlightColor);
    PaintShape(Canvas, Shape, Images->Width(), X, Y, GrayColor);
}

namespace {

// Appends the lowest byte first, as icon files need: 0x1234 in 2 bytes becomes 34 12.
void PutLE(std::string& Out, uint32_t Value, int Bytes) {
    for (int i = 0; i < Bytes; ++i)
        Out += char((Value >> (8 * i)) & 0xFF);
}

} // namespace

std::unique_ptr<TIcon> CreateIconFromBitmap(TBitmap* Bitmap, TColor TransparentColor) {
    auto Icon = std::make_unique<TIcon>();
    const int Width = Bitmap->Width(), Height = Bitmap->Height();
    if (Width <= 0 || Height <= 0 || Width > 256 || Height > 256)
        return Icon;
    const TColor Chosen = TransparentColor == clDefault ? Bitmap->TransparentColor() : TransparentColor;
    // The high byte is masked off for the comparison with pixel colours; clNone is kept as it is,
    // since it switches transparency off below.
    const TColor Key = Chosen == clNone ? clNone : ColorToRGB(Chosen) & 0xFFFFFF;
    // An icon file of one 32-bit image: the colours with alpha, rows from the bottom, then the mask (a set
    // bit for a see-through pixel), its rows padded to 32 bits.
    const int MaskStride = (Width + 31) / 32 * 4;
    // The 40-byte bitmap header counts as part of the image. A mask row takes 4 bytes at width 32
    // and 8 at width 33.
    const uint32_t ImageSize = 40 + uint32_t(Width * Height * 4 + MaskStride * Height);
    std::string File;
    PutLE(File, 0, 2);
    PutLE(File, 1, 2);
    PutLE(File, 1, 2);
    // The size has one byte here, in which 0 stands for 256.
    File += char(Width == 256 ? 0 : Width);
    File += char(Height == 256 ? 0 : Height);
    PutLE(File, 0, 2);
    PutLE(File, 1, 2);
    PutLE(File, 32, 2);
    PutLE(File, ImageSize, 4);
    // The image begins right behind the 6-byte file header and the single 16-byte directory entry.
    PutLE(File, 22, 4);
    PutLE(File, 40, 4);
    PutLE(File, uint32_t(Width), 4);
    // An icon image states double its height, as colour rows and mask rows count together.
    PutLE(File, uint32_t(Height * 2), 4);
    PutLE(File, 1, 2);
    PutLE(File, 32, 2);
    for (int i = 0; i < 6; ++i)
        PutLE(File, 0, 4);
    TCanvas* Canvas = Bitmap->Canvas();
    std::vector<uint8_t> Mask(size_t(MaskStride) * size_t(Height));
    for (int Row = 0; Row < Height; ++Row) {
        const int Y = Height - 1 - Row;
        for (int X = 0; X < Width; ++X) {
            const TColor Color = Canvas->Pixels(X, Y);
            const bool SeeThrough = Key != clNone && Color == Key;
            // The bytes come out as blue, green, red, alpha; a see-through pixel is all zero and
            // also gets its mask bit.
            PutLE(File,
                  SeeThrough ? 0
                             : 0xFF000000u | uint32_t(GetBValue(Color)) | uint32_t(GetGValue(Color)) << 8 |
                                   uint32_t(GetRValue(Color)) << 16,
                  4);
            if (SeeThrough)
                Mask[size_t(Row) * size_t(MaskStride) + size_t(X / 8)] |= uint8_t(0x80 >> (X % 8));
        }
    }
    File.append(reinterpret_cast<const char*>(Mask.data()), Mask.size());
    TStringStream Stream(File);
    Icon->LoadFromStream(Stream);
    return Icon;
}

} // namespace Imutils

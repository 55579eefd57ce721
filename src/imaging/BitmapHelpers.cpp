#include "imaging/BitmapHelpers.h"

#include "framework/Color.h"

#include <algorithm>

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
        Target->Canvas()->Draw(-Left, -Top, Graphic);
    }
    Target->SetTransparent(Graphic->Transparent());
}

std::unique_ptr<TBitmap> ChangeBitmapColor(TBitmap* Bitmap, TColor Color, TColor NewColor) {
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
    const TColor Outline = ColorToRGB(OutlineColor);
    const auto PaintShape = [&](int Offset, TColor Color) {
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
    for (int Y = 0; Y < 8; ++Y)
        for (int X = Y % 2; X < 8; X += 2)
            Pattern->Canvas()->SetPixels(X, Y, Color2);
    return Pattern;
}

std::unique_ptr<TBitmap> CreateBitmapFromIcon(TIcon* Icon, TColor BackColor) {
    auto Bitmap = FilledBitmap(Icon->Width(), Icon->Height(), BackColor);
    Bitmap->Canvas()->Draw(0, 0, Icon);
    Bitmap->SetTransparentColor(BackColor);
    Bitmap->SetTransparent(true);
    return Bitmap;
}

void ShadeRect(TCanvas* Canvas, const TRect& R) {
    // Rows of the 8 x 8 pattern: 0x11, 0x22, 0x44, 0x88, twice; a set bit keeps the pixel.
    for (int Y = R.Top; Y < R.Bottom; ++Y)
        for (int X = R.Left; X < R.Right; ++X) {
            const int Bit = 7 - (X & 7);
            const int Row = 0x11 << (Y & 3);
            if ((Row >> Bit & 1) == 0 && Canvas->Pixels(X, Y) != -1)
                Canvas->SetPixels(X, Y, clBlack);
        }
}

} // namespace Imutils

/*
 * Draws bitmaps with one colour left out. The DrawBitmap functions lead to
 * StretchBitmapRectTransparent, which fills in missing sizes, settles the key colour and passes
 * the work to StretchBltTransparent. DrawTransparentBitmap goes there directly with the key it is
 * given. Both lock the bitmap's canvas while they draw from it.
 */
#include "imaging/TransparentDraw.h"

#include "framework/Color.h"
#include "imaging/CanvasLock.h"

namespace Imutils {

TColor PaletteColor(TColor Color) {
    // Sets the bit that StretchBitmapRectTransparent clears again before it uses a colour as key.
    return ColorToRGB(Color) | 0x02000000;
}

void StretchBltTransparent(TCanvas* Dest, int X, int Y, int Width, int Height, TCanvas* Source, int SrcX,
                           int SrcY, int SrcWidth, int SrcHeight, TColor Key) {
    Dest->CopyRectTransparent(Bounds(X, Y, Width, Height), Source, Bounds(SrcX, SrcY, SrcWidth, SrcHeight),
                              Key);
}

void DrawTransparentBitmap(TCanvas* Dest, TBitmap* Bitmap, int X, int Y, TColor Key) {
    if (Bitmap == nullptr || Bitmap->Empty())
        return;
    TCanvas* BitmapCanvas = Bitmap->Canvas();
    const TCanvasLock Lock(BitmapCanvas);
    StretchBltTransparent(Dest, X, Y, Bitmap->Width(), Bitmap->Height(), BitmapCanvas, 0, 0, Bitmap->Width(),
                          Bitmap->Height(), Key);
}

int PaletteEntries(const std::vector<TColor>& Palette) {
    return static_cast<int>(Palette.size());
}

void StretchBitmapRectTransparent(TCanvas* Dest, int X, int Y, int Width, int Height, const TRect& SourceRect,
                                  TBitmap* Bitmap, TColor TransparentColor) {
    if (Bitmap == nullptr || Bitmap->Empty())
        return;
    // A size below 1 means the bitmap's own, each direction by itself.
    Width = Width < 1 ? Bitmap->Width() : Width;
    Height = Height < 1 ? Bitmap->Height() : Height;
    TRect Source = SourceRect;
    // One side below 1 is enough to take the whole bitmap as source.
    if (Source.Width() < 1 || Source.Height() < 1)
        Source = TRect{0, 0, Bitmap->Width(), Bitmap->Height()};
    TCanvas* BitmapCanvas = Bitmap->Canvas();
    const TCanvasLock Lock(BitmapCanvas);
    const TRect To = Bounds(X, Y, Width, Height);
    // No transparent colour means a plain copy, so this must come before a key is chosen.
    if (TransparentColor == clNone) {
        Dest->CopyRect(To, BitmapCanvas, Source);
        return;
    }
    TColor Key;
    // For a monochrome bitmap white is the key, whatever colour the caller passed. Otherwise
    // clDefault takes the bottom-left pixel of the whole bitmap, even when only a part of it is
    // drawn.
    if (Bitmap->Monochrome())
        Key = clWhite;
    else if (TransparentColor == clDefault)
        Key = BitmapCanvas->Pixels(0, Bitmap->Height() - 1);
    else
        Key = ColorToRGB(TransparentColor & ~0x02000000);
    StretchBltTransparent(Dest, To.Left, To.Top, Width, Height, BitmapCanvas, Source.Left, Source.Top,
                          Source.Width(), Source.Height(), Key);
}

void DrawBitmapRectTransparent(TCanvas* Dest, int X, int Y, const TRect& SourceRect, TBitmap* Bitmap,
                               TColor TransparentColor) {
    // The source's size is also the target's, so a non-empty part is drawn unscaled.
    StretchBitmapRectTransparent(Dest, X, Y, SourceRect.Width(), SourceRect.Height(), SourceRect, Bitmap,
                                 TransparentColor);
}

void DrawBitmapTransparent(TCanvas* Dest, int X, int Y, TBitmap* Bitmap, TColor TransparentColor) {
    // The zero sizes and the empty rectangle select the fallbacks: the whole bitmap at its own
    // size.
    StretchBitmapRectTransparent(Dest, X, Y, 0, 0, TRect{}, Bitmap, TransparentColor);
}

} // namespace Imutils

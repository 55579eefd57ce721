// Colour-keyed drawing of bitmaps: the pixels of one colour are left out, so what lies under them stays.
#pragma once

#include "framework/Bitmap.h"
#include "framework/Canvas.h"

#include <vector>

namespace Imutils {

// The colour as a palette-relative colour reference (RGB with bit 25 set).
TColor PaletteColor(TColor Color);

// Copies the source area of Source into the destination area of Dest, stretched, leaving out the source
// pixels of the key colour (RGB).
void StretchBltTransparent(TCanvas* Dest, int X, int Y, int Width, int Height, TCanvas* Source, int SrcX,
                           int SrcY, int SrcWidth, int SrcHeight, TColor Key);

// Stretches SourceRect of Bitmap into (X, Y, Width, Height). A width or height below 1 takes the bitmap's; a
// source rectangle without width or height takes the whole bitmap. TransparentColor: clNone copies opaque
// with the canvas's copy mode, clDefault keys on the bitmap's bottom-left pixel; a monochrome bitmap is
// always keyed on white.
void StretchBitmapRectTransparent(TCanvas* Dest, int X, int Y, int Width, int Height, const TRect& SourceRect,
                                  TBitmap* Bitmap, TColor TransparentColor);
// The same at the source's own size.
void DrawBitmapRectTransparent(TCanvas* Dest, int X, int Y, const TRect& SourceRect, TBitmap* Bitmap,
                               TColor TransparentColor);
void DrawBitmapTransparent(TCanvas* Dest, int X, int Y, TBitmap* Bitmap, TColor TransparentColor);
// The whole bitmap at its size at (X, Y), leaving out the pixels of the key colour (RGB) as they stand.
void DrawTransparentBitmap(TCanvas* Dest, TBitmap* Bitmap, int X, int Y, TColor Key);
// The number of entries of a palette.
int PaletteEntries(const std::vector<TColor>& Palette);

} // namespace Imutils

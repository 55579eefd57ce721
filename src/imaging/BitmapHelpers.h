// Bitmaps made from other pictures: one cell of a grid, a colour replaced, disabled-looking copies, a
// two-colour brush pattern, icons on a background and icons of bitmaps; and shading a rectangle.
#pragma once

#include "framework/Bitmap.h"
#include "framework/Icon.h"
#include "framework/ImageList.h"

#include <memory>

namespace Imutils {

// Target becomes cell Index (counted row by row) of Graphic cut into Columns x Rows cells; columns and rows
// below 1 count as 1, a negative index as 0. A bitmap's cell is copied with its transparent colour; another
// graphic is drawn over silver.
void AssignBitmapCell(TGraphic* Graphic, TBitmap* Target, int Columns, int Rows, int Index);
// A copy of the bitmap with every pixel of Color turned NewColor.
std::unique_ptr<TBitmap> ChangeBitmapColor(TBitmap* Bitmap, TColor Color, TColor NewColor);
// The bitmap's shape as it looks disabled: every pixel that is not OutlineColor is painted ShadowColor, over
// the same shape in HighlightColor one pixel down and right when asked, on BackColor.
std::unique_ptr<TBitmap> CreateDisabledBitmapEx(TBitmap* Bitmap, TColor OutlineColor, TColor BackColor,
                                                TColor HighlightColor, TColor ShadowColor,
                                                bool DrawHighlight);
// With the button face, highlight and shadow colours.
std::unique_ptr<TBitmap> CreateDisabledBitmap(TBitmap* Bitmap, TColor OutlineColor);
// 8 x 8 of Color1, with Color2 where x and y are both even or both odd.
std::unique_ptr<TBitmap> CreateTwoColorsBrushPattern(TColor Color1, TColor Color2);
// The icon drawn at its size on BackColor, which becomes the bitmap's transparent colour.
std::unique_ptr<TBitmap> CreateBitmapFromIcon(TIcon* Icon, TColor BackColor);
// An icon of the bitmap, the pixels of TransparentColor see-through (clDefault: the bitmap's transparent
// colour; clNone: none). A bitmap larger than an icon may be (256 pixels) gives an empty icon.
std::unique_ptr<TIcon> CreateIconFromBitmap(TBitmap* Bitmap, TColor TransparentColor);
// Image Index of the list as it looks disabled: its shape (the pixels it covers) in GrayColor at (X, Y),
// over the same shape in HighlightColor one pixel down and right when asked. An index outside the list draws
// nothing.
void ImageListDrawDisabled(TImageList* Images, TCanvas* Canvas, int X, int Y, int Index,
                           TColor HighlightColor, TColor GrayColor, bool DrawHighlight);
// Darkens R with diagonal lines: only every fourth pixel of each row (running one to the right per row) keeps
// its colour, the others turn black.
void ShadeRect(TCanvas* Canvas, const TRect& R);

} // namespace Imutils

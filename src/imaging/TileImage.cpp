/*
 * Repeats a picture in rows and columns under a temporary clip, which crops the copies that reach
 * past the rectangle.
 */
#include "imaging/TileImage.h"

void TileImage(TCanvas* Canvas, const TRect& Rect, TGraphic* Graphic) {
    const int width = Graphic->Width(), height = Graphic->Height();
    if (width == 0 || height == 0)
        return;
    const TRect saved = Canvas->ClipRect();
    Canvas->IntersectClipRect(Rect);
    // The extra step covers the remainder: 100 wide by 30 gives columns 0 to 3.
    for (int row = 0; row <= Rect.Height() / height; ++row)
        for (int column = 0; column <= Rect.Width() / width; ++column)
            Canvas->Draw(Rect.Left + column * width, Rect.Top + row * height, Graphic);
    // Intersecting can only shrink the clip, so it is reset before the saved one is applied.
    Canvas->ResetClipRect();
    Canvas->IntersectClipRect(saved);
}

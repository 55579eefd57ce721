/*
 * Copies the visible part of a canvas rectangle into a bitmap.
 */
#include "controls/GaBackground.h"

#include "controls/GaGeometry.h"

void GetBkUpImage(TCanvas* Canvas, TBitmap* Bitmap, const TRect& R) {
    TRect Visible;
    if (!GaRectIntersection(R, Canvas->ClipRect(), Visible) || Visible.Right <= Visible.Left ||
        Visible.Bottom <= Visible.Top)
        return;
    Bitmap->SetSize(R.Right - R.Left, R.Bottom - R.Top);
    // With R starting at 10 and the visible part at 30, the copy lands at 20.
    const int X = Visible.Left - R.Left;
    const int Y = Visible.Top - R.Top;
    Bitmap->Canvas()->CopyRect(Rect(X, Y, X + Visible.Right - Visible.Left, Y + Visible.Bottom - Visible.Top),
                               Canvas, Visible);
}

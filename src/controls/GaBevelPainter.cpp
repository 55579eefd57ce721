/*
 * Draws a bevel as nested one-pixel frames, working inwards and shrinking the caller's rectangle,
 * after an optional fill of the whole area.
 */
#include "controls/GaBevelPainter.h"

#include "controls/GaColor.h"
#include "framework/ExtCtrls.h"

#include <algorithm>

// The sign survives the bound, so a negative width draws no frame and leaves R as it was.
int GaBoundedPixels(int Value) {
    return std::clamp(Value, -GaMaxBevelPixels, GaMaxBevelPixels);
}

void GaPaintGradFrames(TCanvas* Canvas, TRect& R, bool Raised, bool Filled, TColor FaceColor, int Width,
                       const TGaBevelColors& Colors) {
    if (Filled && !R.IsEmpty()) {
        Canvas->Pen()->SetWidth(1);
        Canvas->Pen()->SetColor(FaceColor);
        Canvas->Brush()->SetStyle(bsSolid);
        Canvas->Brush()->SetColor(FaceColor);
        Canvas->Rectangle(R);
    }
    Width = GaBoundedPixels(Width);
    for (int I = 1; I <= Width; ++I) {
        const TColor Top = Raised ? GaCalcColor(Colors.HighlightFrom, Colors.HighlightTo, Width, I)
                                  : GaCalcColor(Colors.ShadowTo, Colors.ShadowFrom, Width, I);
        const TColor Bottom = Raised ? GaCalcColor(Colors.ShadowFrom, Colors.ShadowTo, Width, I)
                                     : GaCalcColor(Colors.HighlightTo, Colors.HighlightFrom, Width, I);
        if (R.IsEmpty()) { // the frames left shrink R without a pixel to paint
            // With Width 4 and R empty at I = 3, two frames remain, so each side moves in by 2 at
            // once and the caller gets the same R as after the full loop.
            const int Left = Width - I + 1;
            R = Rect(R.Left + Left, R.Top + Left, R.Right - Left, R.Bottom - Left);
            break;
        }
        Frame3D(Canvas, R, Top, Bottom, 1);
    }
}

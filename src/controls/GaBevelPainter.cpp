#include "controls/GaBevelPainter.h"

#include "controls/GaColor.h"
#include "framework/ExtCtrls.h"

void GaPaintGradFrames(TCanvas* Canvas, TRect& R, bool Raised, bool Filled, TColor FaceColor, int Width,
                       const TGaBevelColors& Colors) {
    if (Filled && !R.IsEmpty()) {
        Canvas->Pen()->SetWidth(1);
        Canvas->Pen()->SetColor(FaceColor);
        Canvas->Brush()->SetStyle(bsSolid);
        Canvas->Brush()->SetColor(FaceColor);
        Canvas->Rectangle(R);
    }
    for (int I = 1; I <= Width; ++I) {
        const TColor Top = Raised ? GaCalcColor(Colors.HighlightFrom, Colors.HighlightTo, Width, I)
                                  : GaCalcColor(Colors.ShadowTo, Colors.ShadowFrom, Width, I);
        const TColor Bottom = Raised ? GaCalcColor(Colors.ShadowFrom, Colors.ShadowTo, Width, I)
                                     : GaCalcColor(Colors.HighlightTo, Colors.HighlightFrom, Width, I);
        if (R.IsEmpty()) {
            R = Rect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
            continue;
        }
        Frame3D(Canvas, R, Top, Bottom, 1);
    }
}

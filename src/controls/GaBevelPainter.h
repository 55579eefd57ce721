// The frame painter of the library's bevels: Width one-pixel frames whose highlight and shadow colours run as
// gradients from the outside in.
#pragma once

#include "framework/Canvas.h"

// Widths, spacings and margins beyond this many pixels are painted as this many: form data may hold any
// value, and no screen needs more.
constexpr int GaMaxBevelPixels = 1 << 16;
int GaBoundedPixels(int Value);

struct TGaBevelColors {
    TColor HighlightFrom;
    TColor HighlightTo;
    TColor ShadowFrom;
    TColor ShadowTo;
};

// With Filled, R is filled with FaceColor first. Raised frames are light at the top-left, lowered ones dark;
// R shrinks by Width. Frames that would not fit inside R are not drawn.
void GaPaintGradFrames(TCanvas* Canvas, TRect& R, bool Raised, bool Filled, TColor FaceColor, int Width,
                       const TGaBevelColors& Colors);

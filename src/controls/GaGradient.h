// Gradient fills in fourteen styles.
#pragma once

#include "framework/Canvas.h"

KV_ENUM(TGradientStyle, gsHorizontal1, gsHorizontal2, gsHorizontal3, gsVertical1, gsVertical2, gsVertical3,
        gsElliptic1, gsElliptic2, gsElliptic3, gsRectangle, gsDiamond1, gsDiamond2, gsTopLeft, gsTopRight)

// Fills R from ColorFrom to ColorTo; everything is drawn off-screen first and then copied into R.
void GaGradFill(TCanvas* Canvas, const TRect& R, TColor ColorFrom, TColor ColorTo, TGradientStyle Style);

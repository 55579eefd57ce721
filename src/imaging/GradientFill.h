// Banded colour gradients.
#pragma once

#include "framework/Canvas.h"
#include "framework/EnumInfo.h"

KV_ENUM(TFillDirection, fdTopToBottom, fdBottomToTop, fdLeftToRight, fdRightToLeft)

namespace Imutils {

// Fills R with Colors bands running from StartColor to EndColor in Direction, each band one solid colour;
// the pixels left over by whole bands take the colour of the far end. Fewer than 2 colours fill R with
// StartColor. The canvas's brush is as before afterwards.
void GradientFillRect(TCanvas* Canvas, const TRect& R, TColor StartColor, TColor EndColor,
                      TFillDirection Direction, uint8_t Colors);

} // namespace Imutils

// A button face in the new (flat 3-D edges) or the old (framed, bevelled) look.
#pragma once

#include "controls/ColorButtonGlyph.h"
#include "framework/Canvas.h"

// Paints the face into Client and returns the area left for glyph and caption.
TRect DrawButtonFace(TCanvas* Canvas, const TRect& Client, int BevelWidth, TButtonStyle Style, bool Rounded,
                     bool Down, bool Focused, TColor Color);

// Covering a rectangle with copies of a picture.
#pragma once

#include "framework/Canvas.h"
#include "framework/Graphic.h"

// Draws Graphic with its top-left corners at Rect's top-left plus whole multiples of its size, clipped to
// Rect; the canvas's clipping is as before afterwards. A graphic without width or height draws nothing.
void TileImage(TCanvas* Canvas, const TRect& Rect, TGraphic* Graphic);

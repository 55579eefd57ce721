// Saving what a canvas shows under a rectangle, for controls that paint over their background.
#pragma once

#include "framework/Bitmap.h"

// Bitmap becomes the rectangle's size and takes the part of the canvas that lies within the canvas's clip
// rectangle, at its offset inside the rectangle; a rectangle wholly outside the clip leaves it unchanged.
void GetBkUpImage(TCanvas* Canvas, TBitmap* Bitmap, const TRect& R);

// Drawing that goes beyond the canvas's own operations: turned text, and pictures cut to an ellipse.
#pragma once

#include "framework/Bitmap.h"
#include "framework/Canvas.h"

// Where the reference point of a turned line of text lies on it: its left end, middle or right end, and its
// top, baseline or bottom.
enum TTextAnchorX { taxLeft, taxCenter, taxRight };
enum TTextAnchorY { tayTop, tayBaseline, tayBottom };

// Text in the canvas's font turned Angle degrees clockwise about (X, Y), on the brush colour unless the brush
// is clear.
void RotatedTextOut(TCanvas* Canvas, int X, int Y, const AnsiString& Text, double Angle, TTextAnchorX AnchorX,
                    TTextAnchorY AnchorY);
// The bitmap stretched into Dest (given left to right and top to bottom), painted only inside the ellipse
// that fills the rectangle Ellipse: what lies outside it stays.
void DrawBitmapInEllipse(TCanvas* Canvas, const TRect& Dest, TBitmap* Bitmap, const TRect& Ellipse);

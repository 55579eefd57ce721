// Drawing primitives of the library: LED symbols, 3-D ellipses and circles, slider thumbs, button bevels,
// pie sectors, a horizontal scale, a pointer triangle and rotated arrow outlines.
#pragma once

#include "framework/Canvas.h"
#include "framework/Graphic.h"

#include <vector>

KV_ENUM(TLEDShape, sRound, sArrowLeft, sArrowRight, sArrowUp, sArrowDown, sRectangle)
KV_ENUM(TLEDPos, lpLeft, lpRight, lpTop, lpBottom)

void GaDrawLED(TCanvas* Canvas, const TRect& R, TLEDShape Shape, TColor PenColor, TColor FillColor);
// Draws a 3-D ellipse in R and leaves R as its face.
void GaEllipse3D(TCanvas* Canvas, TRect& R, TColor Color, bool Raised);
// Picture stretched over the ellipse of radii (RadiusX, RadiusY) around Centre, upright or turned by half a
// turn, with a ring of RingColor along its edge when Ring. The canvas's clipping follows its own origin, so
// the device offset of the drawing has nothing to add here.
void Ga3DEllipse(TCanvas* Canvas, TPoint DeviceOffset, TPoint Centre, int RadiusX, int RadiusY,
                 TGraphic* Picture, TColor RingColor, bool Upright, bool Ring);
void GaCircleAtPoint(TCanvas* Canvas, TPoint Centre, int Radius, TColor PenColor, TColor FillColor);
void GaThumb(TCanvas* Canvas, TPoint Centre, int Size, int Unused, bool Horizontal, TColor Color);
// Two one-pixel 3-D frames inside R (filled first with Fill), shrinking R by them.
void GaBtnBevel(TCanvas* Canvas, TRect& R, bool Raised, bool Fill, TColor Color);
void GaCircleGradFill(TCanvas* Canvas, const TRect& R, TColor ColorFrom, TColor ColorTo);
// Pie of the ellipse in R between two directions measured clockwise from straight up.
void GaRoundSector(TCanvas* Canvas, const TRect& R, float StartAngle, float SweepAngle);
// A scale with one ";"-separated label per major tick; R becomes the area of its ticks.
void GaHorizScala(TCanvas* Canvas, const AnsiString& Labels, TRect& R, int Major, int Minor, bool OnTop);
void GaDrawHPointer(TCanvas* Canvas, const TRect& R, int Position, int HalfWidth, int Height, bool Unused);
// Outline: element 0 the header (its low byte = outline points + 1), element 1 the centre, then the points.
// Rotates the outline into Out and draws it as a polygon.
int GaArrowDraw(TCanvas* Canvas, float Angle, const std::vector<TPoint>& In, std::vector<TPoint>& Out,
                bool Clockwise);

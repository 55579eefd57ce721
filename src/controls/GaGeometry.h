// Integer, rectangle and point geometry of the library (rectangles with exclusive right and bottom edges).
#pragma once

#include "framework/Types.h"

#include <cstdint>

int GaMinInt(int A, int B);
int GaMaxInt(int A, int B);
// Value clamped to Low .. High; Low wins when Low > High.
int GaMinMaxInt(int Value, int Low, int High);
// Out = the overlap; false when it is turned inside out.
bool GaRectIntersection(const TRect& R1, const TRect& R2, TRect& Out);
// Left <= X < Right and Top <= Y <= Bottom: the bottom edge counts, the right edge does not.
bool GaInRect(int X, int Y, const TRect& R);
bool GaRectIsRect(const TRect& R1, const TRect& R2);
// R1 lies within R2, edges included.
bool GaRectInRect(const TRect& R1, const TRect& R2);
void GaBorder(TRect& R, int N);
void GaMultiBorder(TRect& R, int Left, int Top, int Right, int Bottom);
void GaCenterPoint(const TRect& R, TPoint& Out);
int GaGetRadius(const TRect& R);
// Widens R so that it takes in (X, Y).
void GaGetMaxRect(int X, int Y, TRect& R);
// R cut to a square of its smaller side at its top-left corner / at its centre.
void GaMakeSquare(const TRect& R, TRect& Out);
void GaMakeCenterSquare(const TRect& R, TRect& Out);
// Within the circle whose diameter is R's width, centred on R's exact centre.
bool GaInCircle(int X, int Y, const TRect& R);
// Point turned by Angle degrees about Centre; clockwise on the screen when Clockwise.
TPoint GaRotate(TPoint P, TPoint Centre, float Angle, bool Clockwise);
// Direction from P1 to P2 in degrees.
float GaGetAngle(TPoint P1, TPoint P2);
// The header element of an arrow outline: B1 and B2 in the low bytes of X, B3 and B4 in those of Y.
void GaArrowSettings(TPoint& First, int Unused, uint8_t B1, uint8_t B2, uint8_t B3, uint8_t B4);

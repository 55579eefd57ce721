/*
 * Integer and rectangle helpers for laying out and hit-testing round and square instruments, in
 * screen coordinates with Y growing downwards. Results come back as return values or through
 * reference parameters, and no state is kept between calls.
 */
#include "controls/GaGeometry.h"

#include "controls/GaRound.h"

#include <cmath>
#include <numbers>

int GaMinInt(int A, int B) {
    return A < B ? A : B;
}

int GaMaxInt(int A, int B) {
    return A > B ? A : B;
}

int GaMinMaxInt(int Value, int Low, int High) {
    // The lower bound is applied last, so Low wins when it is above High.
    return GaMaxInt(GaMinInt(Value, High), Low);
}

bool GaRectIntersection(const TRect& R1, const TRect& R2, TRect& Out) {
    // Out is filled even when the result is false, and then has its edges crossed. Rectangles that
    // merely touch count as intersecting, with a width or height of 0.
    Out = Rect(GaMaxInt(R1.Left, R2.Left), GaMaxInt(R1.Top, R2.Top), GaMinInt(R1.Right, R2.Right),
               GaMinInt(R1.Bottom, R2.Bottom));
    return !(Out.Right < Out.Left || Out.Bottom < Out.Top);
}

bool GaInRect(int X, int Y, const TRect& R) {
    return R.Left <= X && X < R.Right && R.Top <= Y && Y <= R.Bottom;
}

bool GaRectIsRect(const TRect& R1, const TRect& R2) {
    return R1 == R2;
}

bool GaRectInRect(const TRect& R1, const TRect& R2) {
    return R1.Left >= R2.Left && R1.Top >= R2.Top && R1.Right <= R2.Right && R1.Bottom <= R2.Bottom;
}

void GaBorder(TRect& R, int N) {
    GaMultiBorder(R, N, N, N, N);
}

void GaMultiBorder(TRect& R, int Left, int Top, int Right, int Bottom) {
    R.Left += Left;
    R.Top += Top;
    R.Right -= Right;
    R.Bottom -= Bottom;
}

void GaCenterPoint(const TRect& R, TPoint& Out) {
    Out = Point(R.Left + R.Width() / 2, R.Top + R.Height() / 2);
}

int GaGetRadius(const TRect& R) {
    return GaMinInt(R.Width(), R.Height()) / 2;
}

void GaGetMaxRect(int X, int Y, TRect& R) {
    // Grows R just enough to reach the point; to bound a set of points, start with R collapsed
    // onto the first one.
    R.Left = GaMinInt(R.Left, X);
    R.Right = GaMaxInt(R.Right, X);
    R.Top = GaMinInt(R.Top, Y);
    R.Bottom = GaMaxInt(R.Bottom, Y);
}

void GaMakeSquare(const TRect& R, TRect& Out) {
    Out = R;
    if (R.Height() < R.Width())
        Out.Right = R.Left + R.Height();
    else
        Out.Bottom = R.Top + R.Width();
}

void GaMakeCenterSquare(const TRect& R, TRect& Out) {
    Out = R;
    // The size is read before Out changes, so the same rectangle may be passed for both
    // parameters.
    const int W = R.Width();
    const int H = R.Height();
    if (H < W) {
        // The halves are taken separately: a 10 by 5 rectangle is indented by 5 - 2 = 3, not by 5
        // / 2 = 2.
        Out.Left = R.Left + W / 2 - H / 2;
        Out.Right = Out.Left + H;
    } else {
        Out.Top = R.Top + H / 2 - W / 2;
        Out.Bottom = Out.Top + W;
    }
}

bool GaInCircle(int X, int Y, const TRect& R) {
    const double Dx = X - (R.Left + R.Width() / 2.0);
    const double Dy = Y - (R.Top + R.Height() / 2.0);
    // The width alone gives the diameter; the height only places the centre. Points exactly on the
    // circle are inside.
    return R.Width() >= 2 * std::sqrt(Dx * Dx + Dy * Dy);
}

TPoint GaRotate(TPoint P, TPoint Centre, float Angle, bool Clockwise) {
    const float R = Angle * std::numbers::pi_v<float> / 180.0f;
    const double C = std::cos(R);
    const double S = std::sin(R);
    const double Dx = P.X - Centre.X;
    const double Dy = P.Y - Centre.Y;
    // With Y downwards, 90 degrees clockwise takes a point 10 to the right of Centre to 10 below
    // it.
    if (Clockwise)
        return Point(Centre.X + GaRound(Dx * C - Dy * S), Centre.Y + GaRound(Dy * C + Dx * S));
    return Point(Centre.X + GaRound(Dx * C + Dy * S), Centre.Y + GaRound(Dy * C - Dx * S));
}

// Degrees of P2 as seen from P1, clockwise on the screen from straight below: 0 below, 90 left,
// 180 above, 270 right. Equal points give 90.
float GaGetAngle(TPoint P1, TPoint P2) {
    constexpr double Pi = std::numbers::pi;
    double Raw;
    if (P2.Y == P1.Y) {
        Raw = P1.X < P2.X ? Pi / 2 : -Pi / 2;
    } else {
        const double E = (P2.Y - P1.Y) + 0.0001;
        if (P2.Y < P1.Y) {
            Raw = std::atan((P1.X - P2.X) / E);
        } else {
            const double T = std::atan((P2.X - P1.X) / E);
            Raw = P1.X < P2.X ? Pi - T : -T - Pi;
        }
    }
    return float(Raw * 180 / Pi + 180);
}

void GaArrowSettings(TPoint& First, int, uint8_t B1, uint8_t B2, uint8_t B3, uint8_t B4) {
    // Each coordinate is a byte pair with the low byte first: B1 = 44 and B2 = 1 give X = 300. The
    // unnamed parameter has no effect.
    First.X = int(uint32_t(B1) | uint32_t(B2) << 8);
    First.Y = int(uint32_t(B3) | uint32_t(B4) << 8);
}

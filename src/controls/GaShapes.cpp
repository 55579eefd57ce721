/*
 * Paints symbols, bevels, gradients, sectors and a scale straight onto the caller's canvas. The
 * functions keep no state of their own, but they leave their pen and brush settings on the canvas,
 * so later drawing must set what it needs. Some use the canvas as they find it: the scale sets
 * only the pen width, and the pointer and arrow set nothing. Where R is a non-const reference, it
 * comes back as the area for the next drawing step.
 */
#include "controls/GaShapes.h"

#include "controls/GaColor.h"
#include "controls/GaGeometry.h"
#include "controls/GaRound.h"
#include "controls/GaText.h"
#include "framework/Bitmap.h"
#include "framework/CanvasShapes.h"
#include "framework/ExtCtrls.h"

#include <algorithm>

namespace {

void SolidPenAndBrush(TCanvas* Canvas, TColor Pen, TColor Brush) {
    Canvas->Pen()->SetWidth(1);
    Canvas->Pen()->SetColor(Pen);
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(Brush);
}

} // namespace

void GaDrawLED(TCanvas* Canvas, const TRect& R, TLEDShape Shape, TColor PenColor, TColor FillColor) {
    SolidPenAndBrush(Canvas, PenColor, FillColor);
    const int L = R.Left, T = R.Top, Rt = R.Right, B = R.Bottom;
    const int Hw = (Rt - L) / 2;
    const int Hh = (B - T) / 2;
    switch (Shape) {
    case sRound: {
        Canvas->Ellipse(L, T, Rt, B);
        const int Inset = (Rt - L) / 5;
        Canvas->Pen()->SetColor(clBtnHighlight);
        Canvas->Pen()->SetWidth(std::max((Rt - L) / 8, 1));
        // The arc runs counter-clockwise from the top to the left, a highlight on the upper left
        // quarter. For a width of 40 it is inset by 8 and 5 pixels thick.
        Canvas->Arc(L + Inset, T + Inset, Rt - Inset, B - Inset, L + Hw, T, L, T + Hh);
        Canvas->Pen()->SetWidth(1);
        break;
    }
    case sArrowLeft:
        // Polygon corners are painted points, whereas Right and Bottom lie just outside the
        // rectangle, hence the - 1.
        Canvas->Polygon({Point(L, T + Hh), Point(Rt - 1, T), Point(Rt - 1, B - 1)});
        break;
    case sArrowRight:
        Canvas->Polygon({Point(L, T), Point(Rt - 1, T + Hh), Point(L, B - 1)});
        break;
    case sArrowUp:
        Canvas->Polygon({Point(L + Hw, T), Point(Rt - 1, B - 1), Point(L, B - 1)});
        break;
    case sArrowDown:
        Canvas->Polygon({Point(L, T), Point(Rt - 1, T), Point(L + Hw, B - 1)});
        break;
    case sRectangle:
        Canvas->RoundRect(L, T, Rt, B, 1, 1);
        break;
    }
}

// Three filled ellipses are stacked, and each leaves a rim of the one below: Light shows at the
// upper left, Dark at the lower right. Swapping the two colours makes the face look sunken, so the
// painting order must stay.
void GaEllipse3D(TCanvas* Canvas, TRect& R, TColor Color, bool Raised) {
    const TColor Dark = Raised ? clBtnShadow : clBtnHighlight;
    const TColor Light = Raised ? clBtnHighlight : clBtnShadow;
    SolidPenAndBrush(Canvas, Dark, Dark);
    Canvas->Ellipse(R.Left, R.Top, R.Right, R.Bottom);
    SolidPenAndBrush(Canvas, Light, Light);
    Canvas->Ellipse(R.Left, R.Top, R.Right - 2, R.Bottom - 2);
    SolidPenAndBrush(Canvas, Color, Color);
    R = Rect(R.Left + 1, R.Top + 1, R.Right - 2, R.Bottom - 2);
    Canvas->Ellipse(R);
}

// The picture is composed in an off-screen bitmap first, so the stretched image and its ring are
// cut to the ellipse in one copy. A radius of zero or less draws nothing.
void Ga3DEllipse(TCanvas* Canvas, TPoint, TPoint Centre, int RadiusX, int RadiusY, TGraphic* Picture,
                 TColor RingColor, bool Upright, bool Ring) {
    const int Width = 2 * RadiusX, Height = 2 * RadiusY;
    if (Width <= 0 || Height <= 0)
        return;
    TBitmap Face;
    Face.SetSize(Width, Height);
    TCanvas* F = Face.Canvas();
    // Swapped corners mirror the picture on both axes, which equals a half turn.
    F->StretchDraw(Upright ? Rect(0, 0, Width, Height) : Rect(Width, Height, 0, 0), Picture);
    if (Ring) {
        F->Pen()->SetColor(RingColor);
        F->Pen()->SetWidth(2);
        F->Brush()->SetStyle(bsClear);
        // The one-pixel shift matches Shape below, so the ring follows the edge of the cut; change
        // both together.
        F->Ellipse(1, 1, Width + 1, Height + 1);
    }
    const TRect To = Rect(Centre.X - RadiusX, Centre.Y - RadiusY, Centre.X + RadiusX, Centre.Y + RadiusY);
    const TRect Shape = Rect(To.Left + 1, To.Top + 1, To.Right + 1, To.Bottom + 1);
    DrawBitmapInEllipse(Canvas, To, &Face, Shape);
}

// The unnamed pen colour is ignored. The outline is highlight first, then shadow over its upper
// left half, which gives a sunken look. The + 1 makes the width odd and centres it on C: radius 5
// covers 11 pixels.
void GaCircleAtPoint(TCanvas* Canvas, TPoint C, int Radius, TColor, TColor FillColor) {
    SolidPenAndBrush(Canvas, clBtnHighlight, FillColor);
    Canvas->Ellipse(C.X - Radius, C.Y - Radius, C.X + Radius + 1, C.Y + Radius + 1);
    Canvas->Pen()->SetColor(clBtnShadow);
    Canvas->Arc(C.X - Radius, C.Y - Radius, C.X + Radius + 1, C.Y + Radius + 1, C.X + Radius + 2,
                C.Y - Radius, C.X - Radius, C.Y + Radius + 1);
}

void GaThumb(TCanvas* Canvas, TPoint C, int Size, int, bool Horizontal, TColor Color) {
    int Hw = Size / 2;
    // The thumb is longer than it is thick: Size 25 gives half extents 12 and 5, a box of 25 by 11
    // pixels, turned on its side when not Horizontal.
    int Hh = GaRound(0.2 * Size);
    if (!Horizontal)
        std::swap(Hw, Hh);
    TRect Box = Rect(C.X - Hw, C.Y - Hh, C.X + Hw + 1, C.Y + Hh + 1);
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(clBtnFace);
    Canvas->FillRect(Box);
    // A thumb in clBtnShadow gets an outline of that same colour instead of black.
    const TColor Edge = Color == clBtnShadow ? clBtnShadow : clBlack;
    Frame3D(Canvas, Box, clBtnShadow, Edge, 1);
    Frame3D(Canvas, Box, clBtnHighlight, clBtnShadow, 1);
    GaBorder(Box, Size / 25);
    SolidPenAndBrush(Canvas, Edge, Color);
    Canvas->Rectangle(Box);
}

void GaBtnBevel(TCanvas* Canvas, TRect& R, bool Raised, bool Fill, TColor Color) {
    if (Fill) {
        SolidPenAndBrush(Canvas, Color, Color);
        Canvas->Rectangle(R);
    }
    const TColor Light = RGB(210, 210, 210);
    if (Raised) {
        // The outer frame comes first, because Frame3D shrinks R and the second call draws inside
        // it.
        Frame3D(Canvas, R, clBtnHighlight, clBlack, 1);
        Frame3D(Canvas, R, Light, clBtnShadow, 1);
    } else {
        Frame3D(Canvas, R, clBlack, clBtnHighlight, 1);
        Frame3D(Canvas, R, clBtnShadow, Light, 1);
    }
}

// Fills with parallel diagonal lines, moving from the upper left to the lower right while the
// colour runs from ColorFrom to ColorTo. Only the width is used, so R is taken as square. A width
// of 100 gives A = 22 and N = 156, hence 157 lines. They extend beyond R, so confining them to a
// shape needs clipping set beforehand.
void GaCircleGradFill(TCanvas* Canvas, const TRect& R, TColor ColorFrom, TColor ColorTo) {
    const int A = GaRound(0.22 * R.Width());
    int N = 2 * R.Width() - 2 * A;
    // A zero width would otherwise pass GaCalcColor a ramp of zero steps.
    if (N == 0)
        N = 1;
    Canvas->Pen()->SetWidth(1);
    for (int I = 0; I <= std::abs(N); ++I) {
        Canvas->Pen()->SetColor(GaCalcColor(ColorFrom, ColorTo, N, I));
        Canvas->MoveTo(R.Left + A - 1 + I, R.Top);
        Canvas->LineTo(R.Left - 1, R.Top + A + I);
    }
}

void GaRoundSector(TCanvas* Canvas, const TRect& R, float StartAngle, float SweepAngle) {
    TPoint C;
    GaCenterPoint(R, C);
    const TPoint First = GaRotate(Point(C.X, R.Top), C, StartAngle, true);
    const TPoint Second = GaRotate(First, C, SweepAngle, true);
    // Pie runs counter-clockwise, so the end of the clockwise sweep is passed first. Start 0 and
    // sweep 90 fill the upper right quarter; the other order would fill the remaining three.
    Canvas->Pie(R.Left, R.Top, R.Right, R.Bottom, Second.X, Second.Y, First.X, First.Y);
}

void GaHorizScala(TCanvas* Canvas, const AnsiString& Labels, TRect& R, int Major, int Minor, bool OnTop) {
    if (Major <= 0 || Minor <= 0)
        return; // no interval to divide the scale into
    int W = 0, H = 0;
    GaGetMaxTokenSize(Canvas, W, H, Labels);
    // Whole pixels per minor step keep the ticks evenly spaced, and the widest label is held back
    // so that the end labels fit. Width 205, W 20, Major 5 and Minor 2 give C = 18 and D = 180;
    // the line then starts 12 pixels in.
    const int C = (R.Width() - W) / (Minor * Major);
    const int D = Minor * Major * C;
    R.Left += (R.Width() - D) / 2;
    const int P = H < 8 ? 1 : H / 8;
    // Y0 is the base line, Y1 the far end of a main tick and Y2 that of a minor one.
    int LabelRow, Y0, Y1, Y2, Yb;
    if (OnTop) {
        LabelRow = R.Top + 1;
        Y1 = R.Top + H + 4;
        Y2 = Y1 + H / 3;
        Y0 = Y1 + 2 * (H / 3);
        Yb = Y1 + H - 2;
    } else {
        Y0 = R.Top + 1;
        Y2 = Y0 + 7;
        Y1 = Y0 + 14;
        LabelRow = Y0 + 17;
        Yb = 0;
    }
    auto Line = [Canvas](int X1, int Ya, int X2, int Yz, int Width) {
        Canvas->Pen()->SetWidth(Width);
        Canvas->MoveTo(X1, Ya);
        Canvas->LineTo(X2, Yz);
    };
    Line(R.Left, Y0, R.Left + D, Y0, P);
    AnsiString Rest = Labels;
    for (int I = 0; I < Major; ++I) {
        // GaStrToken takes the next label off Rest, so labels must be in tick order.
        const int X = R.Left + I * Minor * C;
        Line(X, Y1, X, Y0, P);
        GaTextOut(Canvas, X, LabelRow, GaStrToken(Rest, ';'), toTopCenter);
        for (int K = 0; K < Minor; ++K)
            Line(X + K * C, Y2, X + K * C, Y0, 1);
    }
    // Major intervals have Major + 1 ticks, so the last tick and label are drawn after the loop.
    GaTextOut(Canvas, R.Left + D, LabelRow, GaStrToken(Rest, ';'), toTopCenter);
    Line(R.Left + D, Y1, R.Left + D, Y0, P);
    R = Rect(R.Left, Y1, R.Left + D, Yb);
}

void GaDrawHPointer(TCanvas* Canvas, const TRect& R, int Position, int HalfWidth, int Height, bool) {
    // Position is per mille of the width and is not clamped: 250 on a width of 200 puts the tip 50
    // pixels from Left.
    const int X = R.Left + GaRound(double(Position) * (R.Right - R.Left) / 1000);
    Canvas->Polygon(
        {Point(X, R.Top), Point(X + HalfWidth, R.Top + Height), Point(X - HalfWidth, R.Top + Height)});
}

int GaArrowDraw(TCanvas* Canvas, float Angle, const std::vector<TPoint>& In, std::vector<TPoint>& Out,
                bool Clockwise) {
    if (In.size() < 2)
        return 0;
    // The header's count is outline points + 1; an outline shorter than its header says is cut to its size.
    const size_t Points = std::min(size_t((In[0].X & 0xFF) > 0 ? (In[0].X & 0xFF) - 1 : 0), In.size() - 2);
    // The header and centre go over unrotated, so Out has the same layout as In. With fewer than
    // two elements Out is left untouched.
    Out.assign(In.begin(), In.begin() + 2);
    std::vector<TPoint> Outline;
    for (size_t I = 0; I < Points; ++I)
        Outline.push_back(GaRotate(In[2 + I], In[1], Angle, Clockwise));
    Out.insert(Out.end(), Outline.begin(), Outline.end());
    // The result is 1 only when a polygon was drawn.
    if (Outline.empty())
        return 0;
    Canvas->Polygon(Outline);
    return 1;
}

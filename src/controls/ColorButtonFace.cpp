/*
 * Paints an empty button face and works out where its content goes. The drawing moves inwards: one
 * ring of edges is painted on R, R shrinks past it, and the next ring or the fill follows. Pen and
 * brush are set once at the start, so the fills rely on the brush keeping the face colour until
 * they are done.
 */
#include "controls/ColorButtonFace.h"

#include "framework/ExtCtrls.h"

namespace {

// One-pixel edges of R: the top and left one, or the bottom and right one.
void TopLeftEdge(TCanvas* Canvas, const TRect& R, TColor Color) {
    // A polyline leaves its last point unpainted, so both edge helpers end their line one pixel
    // beyond the edge.
    Canvas->Pen()->SetColor(Color);
    Canvas->Polyline({Point(R.Left, R.Bottom - 1), Point(R.Left, R.Top), Point(R.Right, R.Top)});
}

void BottomRightEdge(TCanvas* Canvas, const TRect& R, TColor Color) {
    Canvas->Pen()->SetColor(Color);
    Canvas->Polyline(
        {Point(R.Left, R.Bottom - 1), Point(R.Right - 1, R.Bottom - 1), Point(R.Right - 1, R.Top - 1)});
}

// The inside of R's one-pixel edges.
void FillMiddle(TCanvas* Canvas, const TRect& R) {
    Canvas->FillRect(Rect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1));
}

} // namespace

TRect DrawButtonFace(TCanvas* Canvas, const TRect& Client, int BevelWidth, TButtonStyle Style, bool Rounded,
                     bool Down, bool Focused, TColor Color) {
    TRect R = Client;
    Canvas->Pen()->SetWidth(1);
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->Brush()->SetColor(Color);
    if (Style != bsWin31) {
        if (Down) {
            TopLeftEdge(Canvas, R, cl3DDkShadow);
            BottomRightEdge(Canvas, R, clBtnHighlight);
            R = Rect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
            TopLeftEdge(Canvas, R, clBtnShadow);
            // A pressed face has no inner bottom and right edge, so the enlarged rectangle cancels
            // FillMiddle's inset on those two sides. Client 0,0,20,10 has R at 1,1,19,9 by now and
            // fills 2,2,19,9.
            FillMiddle(Canvas, Rect(R.Left, R.Top, R.Right + 1, R.Bottom + 1));
        } else {
            BottomRightEdge(Canvas, R, cl3DDkShadow);
            R = Rect(R.Left, R.Top, R.Right - 1, R.Bottom - 1);
            TopLeftEdge(Canvas, R, clBtnHighlight);
            R = Rect(R.Left + 1, R.Top + 1, R.Right, R.Bottom);
            BottomRightEdge(Canvas, R, clBtnShadow);
            // The inner edge lies at the bottom and right only, so here the inset is cancelled at
            // the top and left: R at 1,1,19,9 fills 1,1,18,8.
            FillMiddle(Canvas, Rect(R.Left - 1, R.Top - 1, R.Right, R.Bottom));
        }
    } else {
        Canvas->Pen()->SetColor(clWindowFrame);
        Canvas->Rectangle(R);
        if (Rounded)
            for (TPoint Corner : {Point(R.Left, R.Top), Point(R.Right - 1, R.Top),
                                  Point(R.Left, R.Bottom - 1), Point(R.Right - 1, R.Bottom - 1)})
                Canvas->SetPixels(Corner.X, Corner.Y, Color);
        if (Focused) {
            R = Rect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
            // The clear brush lets the second frame thicken the outline without painting over the
            // face.
            Canvas->Brush()->SetStyle(bsClear);
            Canvas->Rectangle(R);
        }
        R = Rect(R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
        if (!Down)
            Frame3D(Canvas, R, clBtnHighlight, clBtnShadow, BevelWidth);
        else
            TopLeftEdge(Canvas, Rect(R.Left, R.Top, R.Right + 1, R.Bottom), clBtnShadow);
    }
    // The same for both styles, whatever the bevel width. Client 0,0,75,25 gives 1,1,73,23, and
    // 2,2,74,24 when pressed, so the content moves down-right without changing size.
    TRect Result = Rect(Client.Left + 1, Client.Top + 1, Client.Right - 2, Client.Bottom - 2);
    if (Down)
        Result = Rect(Result.Left + 1, Result.Top + 1, Result.Right + 1, Result.Bottom + 1);
    return Result;
}

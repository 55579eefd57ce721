/*
 * Paints a gradient into an off-screen bitmap of the rectangle's size, then draws that bitmap into
 * place. Colours that are equal as RGB give a flat fill; otherwise a TGradient holds the channel
 * differences and step count, and the style picks one of its shape methods. These call Select to
 * set pen and brush to a mix, then draw with it. Elliptic and diamond styles first fill with the
 * end colour, because their shapes leave parts of the bitmap uncovered.
 */
#include "controls/GaGradient.h"

#include "controls/GaRound.h"
#include "framework/Bitmap.h"

#include <algorithm>
#include <cstdlib>

namespace {

class TGradient {
public:
    TGradient(TCanvas* Canvas, int W, int H, TColor From, TColor To, bool Truncate)
        : FCanvas(Canvas), FW(W), FH(H), FFrom(ColorToRGB(From)), FTruncate(Truncate) {
        const TColor RgbTo = ColorToRGB(To);
        FDelta[0] = GetRValue(RgbTo) - GetRValue(FFrom);
        FDelta[1] = GetGValue(RgbTo) - GetGValue(FFrom);
        FDelta[2] = GetBValue(RgbTo) - GetBValue(FFrom);
        // The largest channel difference, so over this many steps no channel moves more than one
        // level at a time; grey 226 to 143 gives 83. At least 1, because it is used as a divisor.
        FSteps = std::max({std::abs(FDelta[0]), std::abs(FDelta[1]), std::abs(FDelta[2]), 1});
    }

    int Steps() const { return FSteps; }

    // The colour K / N of the way; the first and fourth styles truncate, the others round.
    void Select(double K, int N) {
        const int Start[3] = {GetRValue(FFrom), GetGValue(FFrom), GetBValue(FFrom)};
        uint8_t C[3];
        for (int I = 0; I < 3; ++I) {
            // Part keeps its sign, so falling channels work too: 226 to 143 at 1 of 2 gives 226 -
            // 41 = 185 when truncated. K must stay within 0 to N to keep the result in a byte.
            const double Part = K * FDelta[I] / N;
            C[I] = uint8_t(Start[I] + (FTruncate ? int(Part) : GaRound(Part)));
        }
        const TColor Color = RGB(C[0], C[1], C[2]);
        FCanvas->Pen()->SetColor(Color);
        FCanvas->Brush()->SetColor(Color);
    }

    void Row(int Y, int Height = 1) { FCanvas->FillRect(Rect(0, Y, FW, Y + Height)); }
    void Column(int X, int Width = 1) { FCanvas->FillRect(Rect(X, 0, X + Width, FH)); }

    // Bands across the height (or the width): from at the top, to at the bottom.
    void Linear(bool Rows) {
        const int Length = Rows ? FH : FW;
        int N = std::min(FSteps, Length);
        const int Band = Length / N;
        N = std::max(Length / Band, 1);
        // K = N is included to cover the pixels the division leaves over: 205 rows and 83 steps
        // give bands of 2 and N = 102, and the last band starts at row 204.
        for (int K = 0; K <= N; ++K) {
            Select(K, N);
            Rows ? Row(K * Band, Band) : Column(K * Band, Band);
        }
    }

    // From on the middle line, to at both edges.
    void Mirrored(bool Rows) {
        // At least 1, because Select divides by it. Nine rows give 4: the middle is row 4 and the
        // pairs reach rows 0 and 8.
        const int N = std::max((Rows ? FH : FW) / 2, 1);
        Select(0, N);
        Rows ? Row(N) : Column(N);
        for (int V = 1; V <= N; ++V) {
            Select(V, N);
            Rows ? Row(N + V) : Column(N + V);
            Rows ? Row(N - V) : Column(N - V);
        }
    }

    // From on the line a third of the way in, to at the far edge.
    void Third(bool Rows) {
        const int Length = Rows ? FH : FW;
        const int N = std::max(GaRound(0.67 * Length), 1);
        const int Z = Length / 3;
        Select(0, N);
        Rows ? Row(Z) : Column(Z);
        for (int U = 1; U <= N; ++U) {
            Select(U, N);
            Rows ? Row(Z + U) : Column(Z + U);
            // The near side runs out first: with 100 rows it ends at step 33 of 67, so that edge
            // shows only about half the colour change.
            if (Z - U >= 0)
                Rows ? Row(Z - U) : Column(Z - U);
        }
    }

    void Elliptic(double Factor, bool Shifted) {
        const double Px = double(FW) / FSteps * Factor;
        const double Py = double(FH) / FSteps * Factor;
        TPoint C = Point(FW / 2, FH / 2);
        if (Shifted)
            C = Point(C.X + 1 - FW / 4, C.Y + 1 - FH / 4);
        // Goes from the largest ellipse inward, since each filled one paints over the middle of
        // the one before. Factor is the outermost radius as a share of width and height, so 0.5
        // just reaches the edges.
        for (int L = FSteps; L >= 1; --L) {
            Select(L, FSteps);
            const int Rx = GaRound(L * Px);
            const int Ry = GaRound(L * Py);
            FCanvas->Ellipse(C.X - Rx, C.Y - Ry, C.X + Rx, C.Y + Ry);
        }
    }

    void Rectangles() {
        const double Px = double(FW) / FSteps / 2;
        const double Py = double(FH) / FSteps / 2;
        const TPoint C = Point(FW / 2, FH / 2);
        // Also drawn from the outside in; N = 0 leaves a single pixel of the start colour at the
        // centre.
        for (int N = FSteps; N >= 0; --N) {
            Select(N, FSteps);
            const int Dx = GaRound(N * Px);
            const int Dy = GaRound(N * Py);
            FCanvas->Rectangle(C.X - Dx, C.Y - Dy, C.X + Dx + 1, C.Y + Dy + 1);
        }
    }

    void Diamonds(bool Wide) {
        const int M = std::max(FW, FH);
        // Only outlines are drawn, so there must be enough steps to move the tips by about a pixel
        // each; fewer would leave gaps.
        const int N = std::max(std::max(Wide ? M : M / 2, FSteps), 1);
        // Wide puts the outermost tips a full width and height from the centre, so its sides run
        // through the bitmap's corners; otherwise the tips end at the edges.
        const double Px = Wide ? double(FW) / N : double(FW) / N / 2;
        const double Py = Wide ? double(FH) / N : double(FH) / N / 2;
        const TPoint C = Point(FW / 2, FH / 2);
        for (int K = N; K >= 1; --K) {
            Select(K, N);
            const int Dx = GaRound(K * Px);
            const int Dy = GaRound(K * Py);
            FCanvas->Polyline({Point(C.X, C.Y - Dy), Point(C.X + Dx, C.Y), Point(C.X, C.Y + Dy),
                               Point(C.X - Dx, C.Y), Point(C.X, C.Y - Dy)});
        }
        // The loop stops at K = 1, so the centre is set here.
        FCanvas->SetPixels(C.X, C.Y, ColorToRGB(FFrom));
    }

    // Diagonal lines: from at the top-left (or top-right) corner, to at the opposite one.
    void Corner(bool Left) {
        const int M = std::max({FW, FH, 1});
        const double Px = double(FW) / M;
        const double Py = double(FH) / M;
        auto X = [this, Left](int Offset) {
            return Left ? Offset : FW - Offset;
        };
        // Each pass draws two parallel diagonals, one moving in from each corner. The first mixes
        // from 0 up to a half, the second from 1 down to a half, so they meet in the same colour
        // at I = M.
        for (int I = 0; I <= M; ++I) {
            const int Dx = GaRound(I * Px);
            const int Dy = GaRound(I * Py);
            Select(I / 2.0, M);
            FCanvas->MoveTo(X(0), Dy);
            FCanvas->LineTo(X(Dx), -1);
            Select(M - I / 2.0, M);
            FCanvas->MoveTo(X(FW), FH - Dy);
            FCanvas->LineTo(X(FW - Dx), FH);
        }
    }

private:
    TCanvas* FCanvas;
    int FW;
    int FH;
    TColor FFrom;
    bool FTruncate;
    int FDelta[3];
    int FSteps;
};

} // namespace

void GaGradFill(TCanvas* Canvas, const TRect& R, TColor ColorFrom, TColor ColorTo, TGradientStyle Style) {
    // An empty rectangle must leave here: with no rows, Linear would divide by a band count of 0.
    if (R.IsEmpty())
        return;
    TBitmap Bitmap;
    Bitmap.SetSize(R.Width(), R.Height());
    TCanvas* B = Bitmap.Canvas();
    const int W = R.Width();
    const int H = R.Height();
    B->Pen()->SetWidth(1);
    B->Brush()->SetStyle(bsSolid);
    if (ColorToRGB(ColorFrom) == ColorToRGB(ColorTo)) {
        B->Brush()->SetColor(ColorFrom);
        B->FillRect(Rect(0, 0, W, H));
    } else {
        TGradient G(B, W, H, ColorFrom, ColorTo, Style == gsHorizontal1 || Style == gsVertical1);
        auto FillWithTo = [&] {
            G.Select(G.Steps(), G.Steps());
            B->FillRect(Rect(0, 0, W, H));
        };
        // A new style needs its own case; without one the bitmap would be copied with no gradient
        // drawn.
        switch (Style) {
        case gsHorizontal1:
            G.Linear(true);
            break;
        case gsHorizontal2:
            G.Mirrored(true);
            break;
        case gsHorizontal3:
            G.Third(true);
            break;
        case gsVertical1:
            G.Linear(false);
            break;
        case gsVertical2:
            G.Mirrored(false);
            break;
        case gsVertical3:
            G.Third(false);
            break;
        case gsElliptic1:
            FillWithTo();
            G.Elliptic(0.5, false);
            break;
        case gsElliptic2:
            FillWithTo();
            G.Elliptic(0.695, false);
            break;
        case gsElliptic3:
            FillWithTo();
            G.Elliptic(0.82, true);
            break;
        case gsRectangle:
            G.Rectangles();
            break;
        case gsDiamond1:
            FillWithTo();
            G.Diamonds(false);
            break;
        case gsDiamond2:
            FillWithTo();
            G.Diamonds(true);
            break;
        case gsTopLeft:
            G.Corner(true);
            break;
        case gsTopRight:
            G.Corner(false);
            break;
        }
    }
    Canvas->StretchDraw(R, &Bitmap);
}

// Pixels of the library's painters: bevels, gradients, LED symbols and the bar.
#include "RenderBitmap.h"
#include "controls/GaBar.h"
#include "controls/GaBarSettings.h"
#include "controls/GaGradient.h"
#include "controls/GaSBevel.h"
#include "controls/GaShapes.h"
#include "controls/GaText.h"
#include "framework/GraphicsTestSupport.h"
#include "support/GuiHarness.h"

#include <gtest/gtest.h>

using kvtest::CountPixels;
using kvtest::Extent;
using kvtest::FilledBitmap;

namespace {

// Paints onto small in-memory bitmaps and reads the pixels back to pin down where bevels,
// gradients, symbols, scales and bars put their colours. A typical case fills a bitmap with one
// ground colour, paints, then compares single pixels, the bounding box of a colour (Extent) or its
// count (CountPixels), so untouched ground is checked as well as paint. The bevel painters take
// their rectangle by reference and shrink it to the client area, so a rectangle must be set anew
// before it is painted again. BarFixture gives the bar cases a common setup with a two-pixel red
// margin.
class GaPaintTest : public kvtest::GuiTest {};

TEST_F(GaPaintTest, RaisedAndLoweredBevelFrames) {
    for (TBevelStyle Style : {bsRaised, bsLowered}) {
        auto Bitmap = FilledBitmap(20, 20, clBlack);
        TGaSBevel Bevel;
        Bevel.SetStyle(Style);
        Bevel.SetColor(clBlue);
        Bevel.SetColorHighLightFrom(clWhite);
        Bevel.SetColorHighLightTo(clWhite);
        Bevel.SetColorShadowFrom(clGray);
        Bevel.SetColorShadowTo(clGray);
        TRect R = Rect(0, 0, 20, 20);
        Bevel.PaintFilledBevel(Bitmap->Canvas(), R);
        // Lowering a bevel swaps the two sides and leaves the colours alone: the shadow colour
        // moves to the top and left, the highlight to the bottom and right.
        const TColor TopLeft = Style == bsRaised ? clWhite : clGray;
        const TColor BottomRight = Style == bsRaised ? clGray : clWhite;
        TCanvas* C = Bitmap->Canvas();
        // The default width is two frames, so rows 0 and 1 are read from the near edge and 19 and
        // 18 from the far edge of the 20-pixel square.
        for (int I = 0; I < 2; ++I) {
            EXPECT_EQ(C->Pixels(10, I), TopLeft) << I;
            EXPECT_EQ(C->Pixels(I, 10), TopLeft) << I;
            EXPECT_EQ(C->Pixels(10, 19 - I), BottomRight) << I;
            EXPECT_EQ(C->Pixels(19 - I, 10), BottomRight) << I;
        }
        EXPECT_EQ(C->Pixels(10, 2), clBlue); // the face inside the frames
        EXPECT_EQ(R, Rect(7, 7, 13, 13));    // frames 2, spacing 5
        // Black was only the ground, so a count of 0 proves that frames, spacing and face together
        // cover the whole rectangle.
        EXPECT_EQ(CountPixels(*Bitmap, clBlack), 0);
    }
}

TEST_F(GaPaintTest, BevelLinesAndClientArea) {
    auto Bitmap = FilledBitmap(100, 30, clBlack);
    TGaSBevel Bevel;
    Bevel.SetBevelLine(blBoth);
    Bevel.SetPenColor(clRed);
    TRect R = Rect(0, 0, 100, 30);
    Bevel.PaintFilledBevel(Bitmap->Canvas(), R);
    // Two frames, spacing 5 and one pixel for each of the two lines make 9 a side: 100 - 9 = 91
    // and 30 - 9 = 21.
    EXPECT_EQ(R, Rect(9, 9, 91, 21)); // 82 x 12
    // The outer line lies on the very edge of the rectangle, outside the frames, so the red box
    // equals the full bitmap.
    EXPECT_EQ(Extent(*Bitmap, clRed), Rect(0, 0, 100, 30));
    EXPECT_EQ(Bitmap->Canvas()->Pixels(3, 15), clRed); // the inner line, inside two frames and the outer line

    // Width 0 without lines: only the face, and the client area is the spacing and the margins away.
    auto Plain = FilledBitmap(40, 30, clBlack);
    TGaSBevel Flat;
    Flat.SetWidth(0);
    Flat.SetColor(clYellow);
    Flat.Offset()->SetRight(4);
    TRect P = Rect(0, 0, 40, 30);
    Flat.PaintFilledBevel(Plain->Canvas(), P);
    EXPECT_EQ(CountPixels(*Plain, clYellow), 40 * 30);
    // Spacing 5 applies on four sides, and the right offset of 4 comes on top of it: 40 - 5 - 4 =
    // 31, while the bottom is 30 - 5 = 25.
    EXPECT_EQ(P, Rect(5, 5, 31, 25));
}

TEST_F(GaPaintTest, BevelsNeverPaintOutsideTheirRectangle) {
    auto Bitmap = FilledBitmap(30, 30, clBlack);
    TGaSBevel Bevel;
    Bevel.SetWidth(8);
    Bevel.SetBevelLine(blBoth);
    Bevel.SetPenColor(clRed);
    TRect R = Rect(10, 10, 16, 16); // far too small for its frames
    Bevel.PaintFilledBevel(Bitmap->Canvas(), R);
    // Exactly the 6 x 6 = 36 pixels of the rectangle lose their black: the frames, eight a side,
    // are cut off at its edges but still cover it.
    EXPECT_EQ(CountPixels(*Bitmap, clBlack), 30 * 30 - 36);
}

TEST_F(GaPaintTest, HugeBevelValuesFromFormDataPaintAtOnce) {
    auto Bitmap = FilledBitmap(30, 30, clBlack);
    TGaSBevel Bevel;
    Bevel.SetWidth(2000000000);
    Bevel.SetSpacing(2000000000);
    Bevel.SetBevelLine(blBoth);
    Bevel.Offset()->SetLeft(-2000000000);
    Bevel.Offset()->SetRight(2000000000);
    // Width plus spacing is 4,000,000,000, which wrapped into 32 bits would come out as
    // -294,967,296, so a positive total shows that the sum is limited.
    EXPECT_GT(Bevel.TotalWidth(), 0);
    TRect R = Rect(0, 0, 30, 30);
    Bevel.PaintFilledBevel(Bitmap->Canvas(), R); // neither overflows nor walks two billion frames
    // With such sizes no client area can remain, and the caller must get an empty rectangle rather
    // than one with wrapped coordinates.
    EXPECT_TRUE(R.IsEmpty());
}

TEST_F(GaPaintTest, GradientFills) {
    auto Same = FilledBitmap(12, 8, clBlack);
    GaGradFill(Same->Canvas(), Rect(2, 2, 10, 6), clRed, clRed, gsElliptic1);
    EXPECT_EQ(Extent(*Same, clRed), Rect(2, 2, 10, 6));
    // Equal end colours still fill the rectangle: 8 x 4 = 32 pixels, even for an elliptic style.
    EXPECT_EQ(CountPixels(*Same, clRed), 32);

    // Black to white over 10 rows: 10 bands of one row, truncated steps.
    auto Bands = FilledBitmap(5, 10, clRed);
    GaGradFill(Bands->Canvas(), Rect(0, 0, 5, 10), clBlack, clWhite, gsHorizontal1);
    for (int Y = 0; Y < 10; ++Y) {
        // Integer division truncates as the painter does: row 1 gives 255 / 10 = 25 and row 9
        // gives 2295 / 10 = 229, so the last band stays short of white.
        const uint8_t V = uint8_t(Y * 255 / 10);
        EXPECT_EQ(Bands->Canvas()->Pixels(2, Y), RGB(V, V, V)) << Y;
    }

    // Every style fills its rectangle and nothing beside it, and runs nearly from one colour to the other.
    for (int S = gsHorizontal1; S <= gsTopRight; ++S) {
        auto Bitmap = FilledBitmap(40, 30, clRed);
        GaGradFill(Bitmap->Canvas(), Rect(5, 5, 35, 25), clBlack, clWhite, TGradientStyle(S));
        // A fade from black to white contains no pure red, so the red left over is just the
        // untouched border: 1200 - 600 = 600 pixels.
        EXPECT_EQ(CountPixels(*Bitmap, clRed), 40 * 30 - 30 * 20) << S;
        int Darkest = 255, Brightest = 0;
        for (int Y = 5; Y < 25; ++Y)
            for (int X = 5; X < 35; ++X) {
                // Red stands in for the grey level, because the three channels are equal between
                // black and white.
                const int Grey = GetRValue(Bitmap->Canvas()->Pixels(X, Y));
                Darkest = std::min(Darkest, Grey);
                Brightest = std::max(Brightest, Grey);
            }
        // The limits leave room at both ends, since truncated steps need not reach the second
        // colour, as 229 in the ten-row case shows.
        EXPECT_LT(Darkest, 0x30) << S;
        EXPECT_GT(Brightest, 0xD0) << S;
    }
    GaGradFill(Same->Canvas(), Rect(4, 4, 4, 9), clBlack, clWhite, gsTopLeft); // empty: nothing
}

TEST_F(GaPaintTest, LedSymbols) {
    auto Bitmap = FilledBitmap(10, 10, clWhite);
    GaDrawLED(Bitmap->Canvas(), Rect(0, 0, 10, 10), sArrowUp, clBlack, clRed);
    TCanvas* C = Bitmap->Canvas();
    // The tip is in the middle of the top row and the base runs along the bottom row from 0 to 8;
    // the corner beside the tip keeps the ground colour, and the inside takes the second colour.
    EXPECT_EQ(C->Pixels(5, 0), clBlack);
    EXPECT_EQ(C->Pixels(8, 9), clBlack);
    EXPECT_EQ(C->Pixels(0, 9), clBlack);
    EXPECT_EQ(C->Pixels(0, 0), clWhite);
    EXPECT_EQ(C->Pixels(5, 6), clRed);

    // The round lamp's highlight is an arc in the upper-left quarter only.
    auto Round = FilledBitmap(40, 40, clBlue);
    GaDrawLED(Round->Canvas(), Rect(0, 0, 40, 40), sRound, clBlack, clRed);
    // Pixels hold plain RGB values, so the system colour has to be resolved before it can be
    // compared with them.
    const TRect Shine = Extent(*Round, ColorToRGB(clBtnHighlight));
    // Without this stop an empty box could satisfy the two upper limits below and hide a missing
    // highlight.
    ASSERT_FALSE(Shine.IsEmpty());
    EXPECT_GE(Shine.Left, 8 - 3);
    EXPECT_LE(Shine.Right, 21 + 3);
    EXPECT_LE(Shine.Bottom, 21 + 3);
}

// A bar painted on a canvas of its own, with the meter's hidden members set.
struct BarFixture {
    TBarSettings Bar;
    std::unique_ptr<TBitmap> Bitmap;
    // The bitmap is four pixels larger than the bar in both directions, which leaves a red margin
    // of two around BarRect; paint that strays outside the bar reduces the red count.
    BarFixture(int W, int H) : Bitmap(FilledBitmap(W + 4, H + 4, clRed)) {
        Bar.SetColor(clWhite);
        Bar.SetBkColor(clBlack);
        Bar.BarRect = Rect(2, 2, 2 + W, 2 + H);
    }
    // The filled pixels of the bar's middle row or column.
    TRect Filled() { return Extent(*Bitmap, clWhite); }
    // The main window's text: value and unit in a bold 13-pixel font.
    void ShowValueAndUnit() {
        // SetOptions takes the complete set, so a case that needs further options must list these
        // two again.
        Bar.SetOptions({opValue, opUnit});
        Bar.Font()->SetHeight(-13);
        Bar.Font()->SetStyle({fsBold});
        Bar.ValueText = "42";
        Bar.UnitText = '%';
    }
};

TEST_F(GaPaintTest, BarFillsItsShareOfTheRectangle) {
    // PPT counts thousandths of the bar's length, and expected boxes include the margin of 2. A
    // point is three pixels long and travels over the rest: 103 - 3 = 100, half of that is 50, so
    // it covers 52 to 55. Upright bars count from the bottom, so at 0 the point lies on the last
    // three rows, 102 to 105.
    const struct {
        TBarStyle Style;
        int W, H, PPT;
        TRect Filled;
    } Cases[] = {
        {bsBar, 400, 20, 425, Rect(2, 2, 172, 22)}, // Round(425 * 0.4) = 170
        {bsBar, 400, 20, 0, TRect{}},
        {bsBar, 400, 20, 1000, Rect(2, 2, 402, 22)},
        {bsPoint, 103, 10, 500, Rect(52, 2, 55, 12)},
        {bsBar, 30, 30, 500, Rect(2, 17, 32, 32)}, // square: vertical, from the bottom
        {bsPoint, 10, 103, 0, Rect(2, 102, 12, 105)},
    };
    for (const auto& C : Cases) {
        BarFixture F(C.W, C.H);
        F.Bar.SetStyle(C.Style);
        F.Bar.PaintBar(F.Bitmap->Canvas(), C.PPT);
        // With nothing filled, Extent finds no white and gives the zero rectangle that the case
        // with PPT 0 expects.
        EXPECT_EQ(F.Filled(), C.Filled) << int(C.Style) << " " << C.W << "x" << C.H << " " << C.PPT;
        // Only the margin may stay red: for 400 x 20 that is 404 * 24 - 8000 = 1696 pixels.
        EXPECT_EQ(CountPixels(*F.Bitmap, clRed), (C.W + 4) * (C.H + 4) - C.W * C.H);
    }
}

TEST_F(GaPaintTest, LedBarLightsWholeCells) {
    // The width of 101 is chosen to fit: a margin of 1 plus 25 cells of 4 pixels, three lit and
    // one separator.
    BarFixture F(101, 10);
    F.Bar.SetStyle(bsLED_Bar);
    F.Bar.PaintBar(F.Bitmap->Canvas(), 1000);
    // 25 cells after a margin of 1: separators at 4, 8 ... in the background colour.
    TCanvas* C = F.Bitmap->Canvas();
    EXPECT_EQ(C->Pixels(2 + 1, 5), clWhite);
    EXPECT_EQ(C->Pixels(2 + 4, 5), clBlack);
    EXPECT_EQ(C->Pixels(2 + 5, 5), clWhite);
    // The last cell lights offsets 97 to 99, and its separator falls on offset 100, the bar's
    // final column.
    EXPECT_EQ(C->Pixels(2 + 99, 5), clWhite);
    EXPECT_EQ(C->Pixels(2 + 0, 5), clBlack);
}

TEST_F(GaPaintTest, BidirectionalBarStartsAtZero) {
    BarFixture F(200, 10);
    F.Bar.SetOptions({opBidir});
    // Zero sits at 500 thousandths, which is 100 pixels into the bar or column 102 of the bitmap.
    F.Bar.ZeroPPT = 500;
    F.Bar.PaintBar(F.Bitmap->Canvas(), 250);
    // A value below zero fills backwards: 250 thousandths is 50 pixels, so the fill runs from 52
    // up to the zero point at 102.
    EXPECT_EQ(F.Filled(), Rect(52, 2, 102, 12));
    // With opUseSectorCol the fill takes BarColor instead of the bar's own white, which also tells
    // this second paint from the first on the same bitmap. 750 thousandths ends at 2 + 150 = 152.
    F.Bar.SetOptions({opBidir, opUseSectorCol});
    F.Bar.BarColor = clYellow;
    F.Bar.PaintBar(F.Bitmap->Canvas(), 750);
    EXPECT_EQ(Extent(*F.Bitmap, clYellow), Rect(102, 2, 152, 12));
}

TEST_F(GaPaintTest, ValueTextInvertsWhatLiesUnderIt) {
    BarFixture F(200, 24);
    F.ShowValueAndUnit();
    F.Bar.PaintBar(F.Bitmap->Canvas(), 500);
    // The text straddles the bar's end: black on the filled part, white on the empty part.
    const TRect OnFill = Extent(*F.Bitmap, clBlack);
    EXPECT_FALSE(OnFill.IsEmpty());
    TCanvas* C = F.Bitmap->Canvas();
    int WhiteOnEmpty = 0, BlackOnFill = 0;
    for (int Y = 2; Y < 26; ++Y)
        for (int X = 2; X < 202; ++X) {
            const TColor P = C->Pixels(X, Y);
            // The fill ends at 2 + 100 = 102, so white from there on can only be text; likewise
            // black left of it can only be text. The comparison adds 0 or 1.
            WhiteOnEmpty += X >= 102 && P == clWhite;
            BlackOnFill += X < 102 && P == clBlack;
        }
    EXPECT_GT(WhiteOnEmpty, 10);
    EXPECT_GT(BlackOnFill, 10);
    // Centred: the ink's middle lies near the bar's middle.
    int Left = 1000, Right = 0;
    for (int Y = 2; Y < 26; ++Y)
        for (int X = 2; X < 202; ++X) {
            const TColor P = C->Pixels(X, Y);
            if ((X < 102 && P == clBlack) || (X >= 102 && P == clWhite)) {
                Left = std::min(Left, X);
                // Right is exclusive, hence the X + 1. With no ink at all the start values would
                // give a middle of 500 and fail the check below.
                Right = std::max(Right, X + 1);
            }
        }
    EXPECT_NEAR((Left + Right) / 2.0, 102, 3);
}

// The main window's empty bar is the workspace grey, where an exclusive or with white leaves a grey one step
// away: the text takes black or white there instead.
TEST_F(GaPaintTest, ValueTextStaysReadableOnTheWorkspaceGrey) {
    BarFixture F(200, 24);
    F.Bar.SetBkColor(clAppWorkSpace);
    F.ShowValueAndUnit();
    // At 0 nothing is filled, so the whole text lies on the grey ground.
    F.Bar.PaintBar(F.Bitmap->Canvas(), 0);
    const TColor Grey = ColorToRGB(clAppWorkSpace);
    int Ink = 0, Faint = 0;
    for (int Y = 2; Y < 26; ++Y)
        for (int X = 2; X < 202; ++X) {
            const TColor P = F.Bitmap->Canvas()->Pixels(X, Y);
            if (P == Grey)
                continue;
            // The distance is the largest difference in a single channel. For a grey of 128, an
            // exclusive or gives 127, only 1 apart, whereas black or white is 128 or 127 apart.
            const int Apart =
                std::max({std::abs(GetRValue(P) - GetRValue(Grey)), std::abs(GetGValue(P) - GetGValue(Grey)),
                          std::abs(GetBValue(P) - GetBValue(Grey))});
            // The conditional picks one of the two counters itself, and the increment applies to
            // that one. Smoothed glyph edges close to the grey would also land in Faint.
            ++(Apart >= 96 ? Ink : Faint);
        }
    EXPECT_GT(Ink, 20);
    EXPECT_EQ(Faint, 0);
}

TEST_F(GaPaintTest, ScaleAndArrowPrimitivesStayWithinTheirData) {
    auto Bitmap = FilledBitmap(200, 60, clWhite);
    TCanvas* C = Bitmap->Canvas();
    TRect R = Rect(0, 0, 200, 60);
    GaHorizScala(C, "0;50;100", R, 0, 5, false); // no intervals: nothing to divide, nothing drawn
    EXPECT_EQ(R, Rect(0, 0, 200, 60));
    EXPECT_EQ(CountPixels(*Bitmap, clWhite), 200 * 60);

    int W = 0, H = 0;
    GaGetMaxTokenSize(C, W, H, "0;50;100");
    // The width of the widest label is held back, half at either end, and integer division rounds
    // the step down, so the scale may come out shorter than the space.
    const int Step = (200 - W) / 10; // two intervals of five divisions
    GaHorizScala(C, "0;50;100", R, 2, 5, false);
    // R is rewritten with the scale's real place: for W = 20 the step is 18, the length 180 and R
    // runs from 10 to 190. Top becomes 15 and bottom 0, so it no longer describes an area.
    EXPECT_EQ(R, Rect((200 - 10 * Step) / 2, 15, (200 - 10 * Step) / 2 + 10 * Step, 0));
    EXPECT_EQ(C->Pixels(R.Left, 1), clBlack); // the base line

    // A header that promises more outline points than the outline holds draws only those it has.
    std::vector<TPoint> In = {Point(9, 0), Point(50, 30), Point(50, 10), Point(60, 40)};
    std::vector<TPoint> Out;
    // The first entry is the header with its count of 9, the second the pivot; only two outline
    // points follow. The output keeps the same four slots, so indexes match between In and Out.
    EXPECT_EQ(GaArrowDraw(C, 90, In, Out, true), 1);
    EXPECT_EQ(Out.size(), 4u);
    EXPECT_EQ(Out[2], Point(70, 30)); // (50, 10) turned a quarter clockwise about (50, 30)
}

TEST_F(GaPaintTest, SectorBandsAcrossARectangle) {
    TGaBar Bar(nullptr);
    auto Bitmap = FilledBitmap(1000, 10, clWhite);
    Bar.DrawHSector(Bitmap->Canvas(), Rect(0, 0, 1000, 10));
    // Extent's right side is exclusive: yellow ends at column 332, green covers 334 to 665 and red
    // starts at 667. Columns 333 and 666 belong to none of the three bands.
    EXPECT_EQ(Extent(*Bitmap, clYellow), Rect(0, 0, 333, 10));
    EXPECT_EQ(Extent(*Bitmap, clGreen), Rect(334, 0, 666, 10));
    EXPECT_EQ(Extent(*Bitmap, clRed), Rect(667, 0, 1000, 10));
}

TEST_F(GaPaintTest, PictureInAnEllipseUprightOrTurnedWithItsRing) {
    // A picture red on the left, blue on the right.
    auto Picture = FilledBitmap(20, 10, clRed);
    Picture->Canvas()->Brush()->SetColor(clBlue);
    Picture->Canvas()->FillRect(Rect(10, 0, 20, 10));
    const struct {
        bool Upright, Ring;
        TColor Left, Right;
    } Cases[] = {{true, false, clRed, clBlue}, {false, false, clBlue, clRed}, {true, true, clRed, clBlue}};
    for (const auto& C : Cases) {
        auto Bitmap = FilledBitmap(100, 100, clWhite);
        // The centre is (50, 50) with half axes of 30 and 20, so the box reaches from 20 to 80
        // across and from 30 to 70 down.
        Ga3DEllipse(Bitmap->Canvas(), Point(0, 0), Point(50, 50), 30, 20, Picture.get(), clLime, C.Upright,
                    C.Ring);
        TCanvas* Shown = Bitmap->Canvas();
        EXPECT_EQ(Shown->Pixels(35, 50), C.Left) << C.Upright;
        EXPECT_EQ(Shown->Pixels(65, 50), C.Right) << C.Upright;
        // The corners of the box stay, and nothing outside the ellipse (one pixel down and right) changes.
        EXPECT_EQ(Shown->Pixels(21, 31), clWhite);
        EXPECT_EQ(Shown->Pixels(79, 69), clWhite);
        const int RedFrom = Extent(*Bitmap, clRed).Left;
        if (C.Upright) {
            EXPECT_GE(RedFrom, 21);
            EXPECT_LE(RedFrom, 24) << "the ellipse's left end";
        } else {
            EXPECT_EQ(RedFrom, 50) << "the picture's left half, turned to the right";
        }
        EXPECT_EQ(CountPixels(*Bitmap, clLime) > 0, C.Ring);
        if (!C.Ring) {
            // White, red and blue must add up to the whole bitmap, so stretching and turning the
            // picture may not produce mixed colours.
            EXPECT_EQ(CountPixels(*Bitmap, clWhite) + CountPixels(*Bitmap, clRed) +
                          CountPixels(*Bitmap, clBlue),
                      100 * 100);
            continue;
        }
        const TRect Ring = Extent(*Bitmap, clLime);
        EXPECT_GE(Ring.Left, 21);
        EXPECT_GE(Ring.Top, 31);
        // One pixel of shift on top of the box gives the limits 80 + 1 and 70 + 1.
        EXPECT_LE(Ring.Right, 81);
        EXPECT_LE(Ring.Bottom, 71);
        kvtest::RenderBitmap(*Bitmap, "ga3DEllipse-ring");
    }
    auto Flat = FilledBitmap(100, 100, clWhite);
    Ga3DEllipse(Flat->Canvas(), Point(0, 0), Point(50, 50), 0, 20, Picture.get(), clLime, true, true);
    EXPECT_EQ(CountPixels(*Flat, clWhite), 100 * 100) << "no width: nothing";
}

TEST_F(GaPaintTest, RoundBevelShadesARingAroundItsFace) {
    TGaSBevel Bevel;
    Bevel.SetWidth(6);
    Bevel.SetColorShadowFrom(clRed);
    Bevel.SetColorShadowTo(clBlue);
    Bevel.SetColor(clLime);
    Bevel.SetBevelLine(blBoth);
    auto Untouched = FilledBitmap(100, 100, clWhite);
    TRect R = Rect(10, 10, 70, 70);
    Bevel.PaintRoundBevel(Untouched->Canvas(), R, 0, 0);
    EXPECT_EQ(R, Rect(10, 10, 70, 70)) << "outside round mode nothing happens";
    EXPECT_EQ(CountPixels(*Untouched, clWhite), 100 * 100);
    EXPECT_EQ(Bevel.RoundBitmap(), nullptr);

    Bevel.SetRoundMode(true);
    // The bitmap exists as soon as round mode is switched on, before the first paint.
    ASSERT_NE(Bevel.RoundBitmap(), nullptr);
    EXPECT_EQ(Bevel.RoundBitmap()->Width(), 30);
    const struct {
        TBevelStyle Style;
        bool RedAtTopLeft;
    } Cases[] = {{bsRaised, true}, {bsLowered, false}};
    for (const auto& C : Cases) {
        Bevel.SetStyle(C.Style);
        auto Bitmap = FilledBitmap(100, 100, clWhite);
        // The painter shrinks R in place, so the second style needs the full square again.
        R = Rect(10, 10, 70, 70);
        Bevel.PaintRoundBevel(Bitmap->Canvas(), R, 0, 0);
        TCanvas* Shown = Bitmap->Canvas();
        // Width 6, spacing 5 and two lines make 13 a side: 10 + 13 = 23 and 70 - 13 = 57.
        EXPECT_EQ(R, Rect(23, 23, 57, 57)) << "width 6, spacing 5 and two lines";
        EXPECT_EQ(Bevel.TotalWidth(), 13);
        EXPECT_EQ(Shown->Pixels(40, 40), clLime) << "the face";
        EXPECT_EQ(Shown->Pixels(11, 11), clWhite) << "outside the circle";
        EXPECT_EQ(Shown->Pixels(68, 12), clWhite);
        // Both points are about 27 pixels from the centre (40, 40), so they lie in the ring
        // between the face and the rim at 30.
        const TColor TopLeft = Shown->Pixels(21, 21), BottomRight = Shown->Pixels(59, 59);
        // The ring blends its two colours, so only the stronger channel is compared, not an exact
        // value.
        EXPECT_EQ(GetRValue(TopLeft) > GetBValue(TopLeft), C.RedAtTopLeft) << std::hex << TopLeft;
        EXPECT_EQ(GetRValue(BottomRight) > GetBValue(BottomRight), !C.RedAtTopLeft)
            << std::hex << BottomRight;
        kvtest::RenderBitmap(*Bitmap, C.Style == bsRaised ? "gaRoundBevel-raised" : "gaRoundBevel-lowered");
    }
}

} // namespace

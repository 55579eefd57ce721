/*
 * Checks drawing by painting on small in-memory bitmaps and then counting the pixels of a colour
 * or finding the box that encloses them. The expected numbers rest on two rules: rectangles
 * exclude their right and bottom edges, and lines leave out their last pixel. Pen, brush, font,
 * clip, origin and copy mode stay on a canvas between calls, so a fresh bitmap is used where old
 * settings or pixels would disturb a result. Text is measured on the same canvas that draws it, so
 * the expectations do not depend on the size of the installed font.
 */
#include "GraphicsTestSupport.h"

#include "framework/Canvas.h"

#include <gtest/gtest.h>

using kvtest::CountPixels;
using kvtest::Extent;
using kvtest::FilledBitmap;

namespace {

// The pixels of a bitmap, for comparing whole pictures.
std::vector<TColor> Snapshot(TBitmap& Bitmap) {
    // Rows from the top. Pixels obeys the clip and the origin, so a snapshot needs both at their
    // defaults to cover the bitmap.
    std::vector<TColor> Pixels;
    for (int Y = 0; Y < Bitmap.Height(); ++Y)
        for (int X = 0; X < Bitmap.Width(); ++X)
            Pixels.push_back(Bitmap.Canvas()->Pixels(X, Y));
    return Pixels;
}

// Leaves its pen and brush colours on the canvas, so later drawing must set its own.
void PaintSomething(TCanvas& Canvas) {
    Canvas.Brush()->SetColor(clYellow);
    Canvas.FillRect(Rect(2, 2, 12, 9));
    Canvas.Pen()->SetColor(clBlue);
    Canvas.MoveTo(0, 15);
    Canvas.LineTo(19, 3);
    Canvas.Brush()->SetColor(clAqua);
    Canvas.Ellipse(8, 8, 18, 18);
}

} // namespace

TEST(CanvasTest, RectangleCoversLeftAndTopButNotRightAndBottom) {
    auto Bitmap = FilledBitmap(20, 20, clWhite);
    TCanvas* Canvas = Bitmap->Canvas();
    Canvas->Pen()->SetColor(clBlack);
    Canvas->Brush()->SetColor(clRed);
    Canvas->Rectangle(2, 3, 10, 8);
    EXPECT_EQ(Extent(*Bitmap, clBlack), Rect(2, 3, 10, 8));
    EXPECT_EQ(Extent(*Bitmap, clRed), Rect(3, 4, 9, 7));
    // The 8 by 5 outline has two rows of 8 pixels and, between them, two columns of 3: 22 in all.
    EXPECT_EQ(CountPixels(*Bitmap, clBlack), 2 * 8 + 2 * 3);

    // Without a pen the filled area shrinks by one pixel on the right and bottom.
    auto Plain = FilledBitmap(20, 20, clWhite);
    Plain->Canvas()->Pen()->SetStyle(psClear);
    Plain->Canvas()->Brush()->SetColor(clRed);
    Plain->Canvas()->Rectangle(2, 3, 10, 8);
    EXPECT_EQ(Extent(*Plain, clRed), Rect(2, 3, 9, 7));
}

TEST(CanvasTest, FillAndFrameStayInsideTheRectangle) {
    auto Bitmap = FilledBitmap(20, 20, clWhite);
    TCanvas* Canvas = Bitmap->Canvas();
    Canvas->Brush()->SetColor(clGreen);
    // FillRect draws no outline, so the brush colour reaches the edges. FrameRect below draws its
    // one-pixel border with the brush as well, 14 pixels for 5 by 4.
    Canvas->FillRect(Rect(3, 4, 9, 6));
    EXPECT_EQ(Extent(*Bitmap, clGreen), Rect(3, 4, 9, 6));
    EXPECT_EQ(CountPixels(*Bitmap, clGreen), 6 * 2);

    Canvas->Brush()->SetColor(clNavy);
    Canvas->FrameRect(Rect(10, 10, 15, 14));
    EXPECT_EQ(Extent(*Bitmap, clNavy), Rect(10, 10, 15, 14));
    EXPECT_EQ(CountPixels(*Bitmap, clNavy), 2 * 5 + 2 * 2);
    EXPECT_EQ(Canvas->Pixels(12, 12), clWhite);
}

TEST(CanvasTest, LineToLeavesOutItsEndPixel) {
    const struct {
        TPoint From, To;
        // Equals the longer of the two distances: from (15, 15) to (10, 5) the line moves 5 across
        // and 10 up, so it has 10 pixels without the end.
        int Pixels;
    } Cases[] = {
        {{1, 1}, {8, 1}, 7},   {{8, 2}, {1, 2}, 7},     {{3, 0}, {3, 9}, 9},
        {{1, 10}, {9, 18}, 8}, {{15, 15}, {10, 5}, 10}, {{5, 5}, {5, 5}, 0},
    };
    for (const auto& Case : Cases) {
        auto Bitmap = FilledBitmap(20, 20, clWhite);
        TCanvas* Canvas = Bitmap->Canvas();
        Canvas->MoveTo(Case.From.X, Case.From.Y);
        Canvas->LineTo(Case.To.X, Case.To.Y);
        EXPECT_EQ(Canvas->PenPos(), Case.To);
        EXPECT_EQ(Canvas->Pixels(Case.To.X, Case.To.Y), clWhite) << Case.To.X << "," << Case.To.Y;
        if (Case.Pixels > 0) {
            EXPECT_EQ(Canvas->Pixels(Case.From.X, Case.From.Y), clBlack);
        }
        EXPECT_EQ(CountPixels(*Bitmap, clBlack), Case.Pixels);
    }
}

TEST(CanvasTest, PolylineJoinsSegmentsAndLeavesOutTheLastPoint) {
    auto Bitmap = FilledBitmap(20, 20, clWhite);
    // A white pen XORed with the white ground gives black, which makes a single pass visible.
    Bitmap->Canvas()->Pen()->SetMode(pmXor);
    Bitmap->Canvas()->Pen()->SetColor(clWhite);
    Bitmap->Canvas()->Polyline({{2, 2}, {10, 2}, {10, 8}, {2, 8}});
    // Under XOR every pixel drawn twice would turn white again: each corner is drawn exactly once.
    EXPECT_EQ(CountPixels(*Bitmap, clBlack), 8 + 6 + 8);
    EXPECT_EQ(Bitmap->Canvas()->Pixels(10, 2), clBlack);
    EXPECT_EQ(Bitmap->Canvas()->Pixels(2, 8), clWhite);
}

TEST(CanvasTest, XorAndNotModesTwiceRestoreThePicture) {
    for (TPenMode Mode : {pmXor, pmNot, pmNotXor}) {
        auto Bitmap = FilledBitmap(20, 20, clWhite);
        PaintSomething(*Bitmap->Canvas());
        const auto Before = Snapshot(*Bitmap);
        TCanvas* Canvas = Bitmap->Canvas();
        Canvas->Pen()->SetMode(Mode);
        Canvas->Pen()->SetColor(clFuchsia);
        Canvas->Brush()->SetStyle(bsClear);
        for (int Pass = 0; Pass < 2; ++Pass) {
            Canvas->MoveTo(1, 1);
            Canvas->LineTo(18, 12);
            Canvas->Rectangle(4, 4, 16, 16);
            Canvas->Polyline({{0, 19}, {10, 0}, {19, 19}});
            // The first pass must change something; otherwise a mode that draws nothing would pass
            // the comparison at the end.
            if (Pass == 0) {
                EXPECT_NE(Snapshot(*Bitmap), Before) << Mode;
            }
        }
        EXPECT_EQ(Snapshot(*Bitmap), Before) << Mode;
    }
}

TEST(CanvasTest, EllipseStaysInsideItsBoundingBox) {
    auto Bitmap = FilledBitmap(30, 30, clWhite);
    Bitmap->Canvas()->Brush()->SetColor(clBlack);
    Bitmap->Canvas()->Ellipse(5, 6, 25, 20);
    // The ellipse must touch all four sides of its box, not just stay within it.
    EXPECT_EQ(Extent(*Bitmap, clBlack), Rect(5, 6, 25, 20));
}

TEST(CanvasTest, ShapesStayInsideTheirBoundingBoxes) {
    const struct {
        const char* Shape;
        std::function<void(TCanvas&)> Draw;
        // Right and bottom are exclusive. Polygon includes its corner points, so a corner at 12
        // allows a box up to 13.
        TRect Box;
    } Cases[] = {
        {"round rectangle", [](TCanvas& C) { C.RoundRect(3, 4, 17, 15, 6, 6); }, Rect(3, 4, 17, 15)},
        {"pie", [](TCanvas& C) { C.Pie(2, 2, 18, 18, 18, 10, 10, 2); }, Rect(10, 2, 18, 11)},
        {"polygon",
         [](TCanvas& C) {
             C.Polygon({{2, 2}, {12, 2}, {2, 12}});
         },
         Rect(2, 2, 13, 13)},
    };
    for (const auto& Case : Cases) {
        auto Bitmap = FilledBitmap(20, 20, clWhite);
        Bitmap->Canvas()->Brush()->SetColor(clBlack);
        // The pie runs from the ray through (18, 10) to the ray through (10, 2) about the centre
        // (10, 10), so it lies in the upper right quarter.
        Case.Draw(*Bitmap->Canvas());
        const TRect Drawn = Extent(*Bitmap, clBlack);
        EXPECT_FALSE(Drawn.IsEmpty()) << Case.Shape;
        EXPECT_GE(Drawn.Left, Case.Box.Left) << Case.Shape;
        EXPECT_GE(Drawn.Top, Case.Box.Top) << Case.Shape;
        EXPECT_LE(Drawn.Right, Case.Box.Right) << Case.Shape;
        EXPECT_LE(Drawn.Bottom, Case.Box.Bottom) << Case.Shape;
    }
    // Arcs run counter-clockwise from the start ray to the end ray.
    auto Bitmap = FilledBitmap(20, 20, clWhite);
    Bitmap->Canvas()->Arc(0, 0, 20, 20, 20, 10, 10, 0);
    const TRect Quarter = Extent(*Bitmap, clBlack);
    // The quarter lies right of and above the centre (10, 10). Left may be one column short of it,
    // and the exclusive Bottom of 11 still admits row 10.
    EXPECT_GE(Quarter.Left, 9);
    EXPECT_LE(Quarter.Bottom, 11);
    EXPECT_EQ(Quarter.Right, 20);
    EXPECT_EQ(Quarter.Top, 0);
}

TEST(CanvasTest, TextColourStaysInsideTheTextExtent) {
    for (TBrushStyle Background : {bsClear, bsSolid}) {
        auto Bitmap = FilledBitmap(80, 30, clWhite);
        TCanvas* Canvas = Bitmap->Canvas();
        Canvas->Font()->SetColor(clRed);
        Canvas->Font()->SetName("Arial");
        Canvas->Font()->SetSize(10);
        Canvas->Brush()->SetColor(clBlue);
        Canvas->Brush()->SetStyle(Background);
        const AnsiString Text = "Hagj|\xC8";
        const TSize Size = Canvas->TextExtent(Text);
        Canvas->TextOut(7, 5, Text);
        const TRect Box = Bounds(7, 5, Size.cx, Size.cy);
        const TRect Red = Extent(*Bitmap, clRed);
        ASSERT_FALSE(Red.IsEmpty());
        EXPECT_GE(Red.Left, Box.Left);
        EXPECT_GE(Red.Top, Box.Top);
        EXPECT_LE(Red.Right, Box.Right);
        EXPECT_LE(Red.Bottom, Box.Bottom);
        // Text is drawn in its colour only, without blended edges.
        EXPECT_EQ(CountPixels(*Bitmap, clRed) + CountPixels(*Bitmap, clWhite) + CountPixels(*Bitmap, clBlue),
                  80 * 30);
        if (Background == bsSolid) {
            // A solid brush fills the whole text extent, so white is left only outside it: 2400
            // pixels less the extent. This needs the extent to lie fully on the 80 by 30 bitmap.
            EXPECT_EQ(CountPixels(*Bitmap, clWhite), 80 * 30 - Size.cx * Size.cy);
        }
        // TextOut moves the pen right by the text width and leaves it at the top of the text.
        EXPECT_EQ(Canvas->PenPos(), Point(7 + Size.cx, 5));
    }
}

TEST(CanvasTest, TextRectFillsAndClipsToItsRectangle) {
    auto Bitmap = FilledBitmap(60, 30, clWhite);
    TCanvas* Canvas = Bitmap->Canvas();
    Canvas->Brush()->SetColor(clYellow);
    Canvas->Font()->SetColor(clRed);
    Canvas->TextRect(Rect(10, 5, 20, 25), 12, 6, "WWWWWW");
    // The fill covers the rectangle, not just the text extent, and the six letters starting at 12
    // are cut off at column 20.
    EXPECT_EQ(Extent(*Bitmap, clYellow), Rect(10, 5, 20, 25));
    const TRect Red = Extent(*Bitmap, clRed);
    ASSERT_FALSE(Red.IsEmpty());
    EXPECT_GE(Red.Left, 12);
    EXPECT_LE(Red.Right, 20);
}

TEST(CanvasTest, ClippingLimitsEveryOperation) {
    auto Bitmap = FilledBitmap(20, 20, clWhite);
    TCanvas* Canvas = Bitmap->Canvas();
    Canvas->IntersectClipRect(Rect(5, 5, 12, 10));
    Canvas->IntersectClipRect(Rect(0, 0, 10, 20));
    // A further clip can only shrink the area: the overlap of (5, 5, 12, 10) and (0, 0, 10, 20) is
    // (5, 5, 10, 10).
    EXPECT_EQ(Canvas->ClipRect(), Rect(5, 5, 10, 10));
    Canvas->Brush()->SetColor(clRed);
    Canvas->FillRect(Rect(0, 0, 20, 20));
    Canvas->SetPixels(2, 2, clRed);
    Canvas->MoveTo(0, 7);
    Canvas->LineTo(20, 7);
    EXPECT_EQ(Extent(*Bitmap, clRed), Rect(5, 5, 10, 10));
    EXPECT_EQ(Extent(*Bitmap, clBlack), Rect(5, 7, 10, 8));
    // Reading outside the clip gives -1 even though the pixel exists. The white seen after the
    // reset shows that the earlier write to it was dropped.
    EXPECT_EQ(Canvas->Pixels(2, 2), -1);
    Canvas->ResetClipRect();
    EXPECT_EQ(Canvas->ClipRect(), Rect(0, 0, 20, 20));
    EXPECT_EQ(Canvas->Pixels(2, 2), clWhite);
}

TEST(CanvasTest, PixelsReadAndWriteInsideTheSurfaceOnly) {
    auto Bitmap = FilledBitmap(4, 3, clWhite);
    TCanvas* Canvas = Bitmap->Canvas();
    Canvas->SetPixels(3, 2, RGB(10, 20, 30));
    // Columns 0 to 3 and rows 0 to 2 exist. Writes beyond them are ignored and reads return -1,
    // which no RGB value equals.
    Canvas->SetPixels(4, 2, clRed);
    Canvas->SetPixels(-1, 0, clRed);
    EXPECT_EQ(Canvas->Pixels(3, 2), RGB(10, 20, 30));
    EXPECT_EQ(Canvas->Pixels(4, 0), -1);
    EXPECT_EQ(Canvas->Pixels(0, -1), -1);
    EXPECT_EQ(CountPixels(*Bitmap, clRed), 0);
    // A system colour is resolved by the time it is read back, so the result is a plain colour.
    Canvas->SetPixels(0, 0, clBtnFace);
    EXPECT_EQ(Canvas->Pixels(0, 0), clSilver);
    // The palette-relative flag of a colour does not change the colour.
    Canvas->SetPixels(1, 0, clRed | 0x02000000);
    EXPECT_EQ(Canvas->Pixels(1, 0), clRed);
}

TEST(CanvasTest, DrawTextMeasuresWrapsAndAligns) {
    auto Bitmap = FilledBitmap(120, 60, clWhite);
    TCanvas* Canvas = Bitmap->Canvas();
    const int LineHeight = Canvas->TextHeight("X");

    TRect R = Rect(0, 0, 120, 0);
    // DT_CALCRECT measures without drawing: R takes the width of the widest line and the total
    // height. A carriage return with its line feed counts as one break.
    EXPECT_EQ(Canvas->DrawText("ab\r\nlonger line", R, DT_CALCRECT), 2 * LineHeight);
    EXPECT_EQ(R, Rect(0, 0, Canvas->TextWidth("longer line"), 2 * LineHeight));

    // R is set anew before each call, since measuring overwrites it. There is room for two words
    // but not three, so the third wraps.
    R = Rect(0, 0, Canvas->TextWidth("word word") + 1, 0);
    EXPECT_EQ(Canvas->DrawText("word word word", R, DT_CALCRECT | DT_WORDBREAK), 2 * LineHeight);
    // Narrower than a single word: words are not split, so each takes its own line.
    R = Rect(0, 0, 5, 0);
    EXPECT_EQ(Canvas->DrawText("word word word", R, DT_CALCRECT | DT_WORDBREAK), 3 * LineHeight);
    R = Rect(0, 0, 5, 0);
    EXPECT_EQ(Canvas->DrawText("a\nb", R, DT_CALCRECT | DT_SINGLELINE), LineHeight);

    // Prefixes: "&&" is one "&", "&x" is x underlined and does not count in the width.
    R = Rect(0, 0, 0, 0);
    Canvas->DrawText("&File && more", R, DT_CALCRECT);
    EXPECT_EQ(R.Right, Canvas->TextWidth("File & more"));
    R = Rect(0, 0, 0, 0);
    Canvas->DrawText("&File", R, DT_CALCRECT | DT_NOPREFIX);
    EXPECT_EQ(R.Right, Canvas->TextWidth("&File"));

    R = Rect(0, 0, 0, 0);
    Canvas->DrawText("a\tb", R, DT_CALCRECT | DT_EXPANDTABS);
    // The tab moves to column 8, so after one letter it is as wide as seven spaces.
    EXPECT_EQ(R.Right, Canvas->TextWidth("a       b"));
}

TEST(CanvasTest, DrawTextPlacesASingleLineInItsRectangle) {
    const struct {
        uint32_t Format;
        int Horizontal; // -1 left, 0 centre, 1 right
        int Vertical;   // -1 top, 0 centre, 1 bottom
    } Cases[] = {
        {DT_SINGLELINE, -1, -1},
        {DT_SINGLELINE | DT_CENTER | DT_VCENTER, 0, 0},
        {DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, 1, 1},
    };
    for (const auto& Case : Cases) {
        auto Bitmap = FilledBitmap(120, 60, clWhite);
        TCanvas* Canvas = Bitmap->Canvas();
        Canvas->Brush()->SetColor(clYellow);
        Canvas->Font()->SetColor(clRed);
        const TSize Size = Canvas->TextExtent("Mid");
        TRect R = Rect(10, 10, 110, 50);
        Canvas->DrawText("Mid", R, Case.Format);
        // The solid brush paints the ground behind the text, so the yellow box shows where the
        // line was placed.
        const TRect Box = Extent(*Bitmap, clYellow);
        // Centring uses the sum of the edges: (10 + 110 - width) / 2 here, and (10 + 50 - height)
        // / 2 for the top.
        const int ExpectedLeft = Case.Horizontal < 0    ? 10
                                 : Case.Horizontal == 0 ? (120 - Size.cx) / 2
                                                        : 110 - Size.cx;
        const int ExpectedTop = Case.Vertical < 0    ? 10
                                : Case.Vertical == 0 ? (60 - Size.cy) / 2
                                                     : 50 - Size.cy;
        EXPECT_EQ(Box.Left, ExpectedLeft) << Case.Format;
        EXPECT_EQ(Box.Top, ExpectedTop) << Case.Format;
        EXPECT_FALSE(Extent(*Bitmap, clRed).IsEmpty());
    }
}

TEST(CanvasTest, DrawTextClipsToItsRectangleAndUnderlinesThePrefixedLetter) {
    auto Bitmap = FilledBitmap(60, 30, clWhite);
    TCanvas* Canvas = Bitmap->Canvas();
    Canvas->Brush()->SetStyle(bsClear);
    Canvas->Font()->SetColor(clRed);
    TRect R = Rect(5, 5, 15, 25);
    Canvas->DrawText("WWWWWWWW", R, 0);
    const TRect Red = Extent(*Bitmap, clRed);
    // Eight wide letters do not fit in ten columns, so the right limit tests the clip.
    EXPECT_GE(Red.Left, 5);
    EXPECT_LE(Red.Right, 15);

    auto Plain = FilledBitmap(60, 30, clWhite);
    auto Marked = FilledBitmap(60, 30, clWhite);
    for (TBitmap* Target : {Plain.get(), Marked.get()}) {
        Target->Canvas()->Brush()->SetStyle(bsClear);
        Target->Canvas()->Font()->SetColor(clRed);
    }
    TRect Area = Rect(0, 0, 60, 30);
    Plain->Canvas()->DrawText("_", Area, DT_NOPREFIX);
    Area = Rect(0, 0, 60, 30);
    Marked->Canvas()->DrawText("&_", Area, 0);
    // The underline of "_" drawn by the prefix overlaps the glyph: the same letter, a line below it.
    EXPECT_GE(CountPixels(*Marked, clRed), CountPixels(*Plain, clRed));
    Area = Rect(0, 0, 60, 30);
    auto Letter = FilledBitmap(60, 30, clWhite);
    Letter->Canvas()->Brush()->SetStyle(bsClear);
    Letter->Canvas()->Font()->SetColor(clRed);
    Letter->Canvas()->DrawText("&o", Area, 0);
    auto Bare = FilledBitmap(60, 30, clWhite);
    Bare->Canvas()->Brush()->SetStyle(bsClear);
    Bare->Canvas()->Font()->SetColor(clRed);
    Area = Rect(0, 0, 60, 30);
    Bare->Canvas()->DrawText("o", Area, 0);
    // The letter o has no descender, so its underline must reach lower than the bare glyph.
    EXPECT_GT(Extent(*Letter, clRed).Bottom, Extent(*Bare, clRed).Bottom);
}

TEST(CanvasTest, CopyRectHonoursCopyModesStretchAndMirror) {
    auto Source = FilledBitmap(4, 2, clWhite);
    Source->Canvas()->SetPixels(0, 0, clRed);
    Source->Canvas()->SetPixels(3, 1, clBlue);

    auto Copy = FilledBitmap(8, 4, clBlack);
    // Doubling both sides turns one source pixel into a 2 by 2 block: (3, 1) becomes (6, 2, 8, 4).
    Copy->Canvas()->CopyRect(Rect(0, 0, 8, 4), Source->Canvas(), Rect(0, 0, 4, 2));
    EXPECT_EQ(Extent(*Copy, clRed), Rect(0, 0, 2, 2));
    EXPECT_EQ(Extent(*Copy, clBlue), Rect(6, 2, 8, 4));

    auto Mirror = FilledBitmap(4, 2, clBlack);
    // Swapped edges mirror the copy on both axes, so the red pixel moves from (0, 0) to (3, 1).
    Mirror->Canvas()->CopyRect(Rect(4, 2, 0, 0), Source->Canvas(), Rect(0, 0, 4, 2));
    EXPECT_EQ(Mirror->Canvas()->Pixels(3, 1), clRed);
    EXPECT_EQ(Mirror->Canvas()->Pixels(0, 0), clBlue);

    auto Target = FilledBitmap(4, 2, clWhite);
    PaintSomething(*Target->Canvas());
    const auto Before = Snapshot(*Target);
    Target->Canvas()->SetCopyMode(cmSrcInvert);
    Target->Canvas()->CopyRect(Rect(0, 0, 4, 2), Source->Canvas(), Rect(0, 0, 4, 2));
    EXPECT_EQ(Target->Canvas()->Pixels(1, 0), clBlack); // white xor white
    Target->Canvas()->CopyRect(Rect(0, 0, 4, 2), Source->Canvas(), Rect(0, 0, 4, 2));
    EXPECT_EQ(Snapshot(*Target), Before);

    const struct {
        TCopyMode Mode;
        TColor Expected;
    } Modes[] = {{cmSrcCopy, clRed},
                 {cmSrcAnd, RGB(0xFF, 0, 0) & clYellow},
                 {cmSrcPaint, clYellow | clRed},
                 {cmNotSrcCopy, clAqua},
                 {cmDstInvert, clBlue},
                 {cmBlackness, clBlack},
                 {cmWhiteness, clWhite}};
    for (const auto& Case : Modes) {
        auto Under = FilledBitmap(4, 2, clYellow);
        Under->Canvas()->SetCopyMode(Case.Mode);
        Under->Canvas()->CopyRect(Rect(0, 0, 1, 1), Source->Canvas(), Rect(0, 0, 1, 1));
        // Source red (255, 0, 0) meets yellow (255, 255, 0): the inverted source is aqua, the
        // inverted target blue, and OR leaves yellow.
        EXPECT_EQ(Under->Canvas()->Pixels(0, 0), Case.Expected) << std::hex << Case.Mode;
        EXPECT_EQ(Under->Canvas()->Pixels(1, 0), clYellow) << std::hex << Case.Mode;
    }
}

TEST(CanvasTest, CopyWithinOneCanvasReadsTheOldPixels) {
    auto Bitmap = FilledBitmap(6, 1, clWhite);
    Bitmap->Canvas()->SetPixels(0, 0, clRed);
    Bitmap->Canvas()->SetPixels(1, 0, clGreen);
    // Source and target overlap at pixel 1. Copying from left to right in place would overwrite
    // the green there with red before it is read, and pixel 2 would end up red.
    Bitmap->Canvas()->CopyRect(Rect(1, 0, 3, 1), Bitmap->Canvas(), Rect(0, 0, 2, 1));
    EXPECT_EQ(Bitmap->Canvas()->Pixels(1, 0), clRed);
    EXPECT_EQ(Bitmap->Canvas()->Pixels(2, 0), clGreen);
}

TEST(CanvasTest, TransparentBitmapsLeaveOutTheirKeyColour) {
    auto Sprite = FilledBitmap(4, 4, clLime);
    Sprite->Canvas()->SetPixels(1, 1, clRed);
    Sprite->SetTransparent(true);
    EXPECT_EQ(Sprite->TransparentColor(), clLime | 0x02000000);

    auto Target = FilledBitmap(8, 8, clWhite);
    Target->Canvas()->StretchDraw(Rect(0, 0, 8, 8), Sprite.get());
    EXPECT_EQ(Extent(*Target, clRed), Rect(2, 2, 4, 4));
    EXPECT_EQ(CountPixels(*Target, clLime), 0);

    auto Keyed = FilledBitmap(8, 8, clWhite);
    // Here the caller gives the key. Red is left out, so 15 of the 16 pixels arrive and the white
    // below shows at (1, 1).
    Keyed->Canvas()->CopyRectTransparent(Rect(0, 0, 4, 4), Sprite->Canvas(), Rect(0, 0, 4, 4), clRed);
    EXPECT_EQ(CountPixels(*Keyed, clLime), 15);
    EXPECT_EQ(Keyed->Canvas()->Pixels(1, 1), clWhite);

    Sprite->SetTransparent(false);
    Target->Canvas()->Draw(0, 0, Sprite.get());
    EXPECT_EQ(CountPixels(*Target, clLime), 15);
}

TEST(CanvasTest, LockCountsNestedLocks) {
    TCanvas Canvas;
    Canvas.Lock();
    Canvas.Lock();
    EXPECT_EQ(Canvas.LockCount(), 2);
    // TryLock succeeds while the same thread holds the lock and adds to the count, so three
    // unlocks are needed.
    EXPECT_TRUE(Canvas.TryLock());
    Canvas.Unlock();
    Canvas.Unlock();
    Canvas.Unlock();
    EXPECT_EQ(Canvas.LockCount(), 0);
}

TEST(CanvasTest, PaintingOnIndexedBitmapsGivesPaletteColours) {
    auto Bitmap = FilledBitmap(4, 1, clWhite, pf1bit);
    // Blue lies nearer to black and yellow nearer to white, by squared distances of 65025 against
    // 130050.
    Bitmap->Canvas()->SetPixels(0, 0, clBlue);
    Bitmap->Canvas()->SetPixels(1, 0, clYellow);
    EXPECT_EQ(Bitmap->Canvas()->Pixels(0, 0), clBlack);
    EXPECT_EQ(Bitmap->Canvas()->Pixels(1, 0), clWhite);
    auto Copy = FilledBitmap(4, 1, clRed);
    Copy->Canvas()->Draw(0, 0, Bitmap.get());
    EXPECT_EQ(Copy->Canvas()->Pixels(0, 0), clBlack);
}

TEST(CanvasTest, PaintingOnAnEmptyBitmapDoesNothing) {
    TBitmap Bitmap;
    // Without a size there is no surface to draw on; the calls must return quietly and not create
    // one.
    Bitmap.Canvas()->Rectangle(0, 0, 10, 10);
    Bitmap.Canvas()->TextOut(0, 0, "x");
    EXPECT_TRUE(Bitmap.Empty());
    EXPECT_EQ(Bitmap.Canvas()->Pixels(0, 0), -1);
}

TEST(CanvasTest, OriginMovesDrawingReadingAndClippingUntilTheStateIsRestored) {
    auto Bitmap = FilledBitmap(12, 10, clWhite);
    TCanvas* Canvas = Bitmap->Canvas();
    Canvas->Brush()->SetColor(clRed);
    // Taken before the origin and clip change, so RestoreState can bring back both.
    Canvas->SaveState();
    Canvas->SetOrigin(3, 2);
    Canvas->FillRect(Rect(0, 0, 2, 2));
    EXPECT_EQ(Canvas->Pixels(0, 0), clRed);
    // The clip is given relative to the origin: the full (0, 0, 12, 10) less (3, 2) is (-3, -2, 9,
    // 8).
    EXPECT_EQ(Canvas->ClipRect(), Rect(-3, -2, 9, 8));
    Canvas->SetOrigin(0, 0);
    EXPECT_EQ(Extent(*Bitmap, clRed), Rect(3, 2, 5, 4));

    // A clip set under one origin stays on the same pixels when the origin moves.
    Canvas->SetOrigin(3, 2);
    Canvas->IntersectClipRect(Rect(0, 0, 1, 1));
    Canvas->SetOrigin(0, 0);
    EXPECT_EQ(Canvas->ClipRect(), Rect(3, 2, 4, 3));
    Canvas->Brush()->SetColor(clBlue);
    // Asks for the whole bitmap, but the clip left over from the other origin lets a single pixel
    // through.
    Canvas->FillRect(Rect(0, 0, 12, 10));
    EXPECT_EQ(CountPixels(*Bitmap, clBlue), 1);
    EXPECT_EQ(Canvas->Pixels(3, 2), clBlue);

    Canvas->RestoreState();
    EXPECT_EQ(Canvas->Origin(), TPoint{});
    EXPECT_EQ(Canvas->ClipRect(), Rect(0, 0, 12, 10));
    Canvas->RestoreState(); // nothing saved: no change
    EXPECT_EQ(Canvas->ClipRect(), Rect(0, 0, 12, 10));

    // Copying reads the source through its origin too.
    auto Copy = FilledBitmap(2, 1, clWhite);
    Canvas->SetOrigin(3, 2);
    // With the source origin at (3, 2), its columns 0 and 1 are the pixels (3, 2), blue, and (4,
    // 2), still red.
    Copy->Canvas()->CopyRect(Rect(0, 0, 2, 1), Canvas, Rect(0, 0, 2, 1));
    EXPECT_EQ(Copy->Canvas()->Pixels(0, 0), clBlue);
    EXPECT_EQ(Copy->Canvas()->Pixels(1, 0), clRed);
}

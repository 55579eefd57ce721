// The shared drawing helpers: banded gradients, the gradient setting, and colour-keyed bitmap drawing.
#include "framework/GraphicsTestSupport.h"
#include "imaging/GradientFill.h"
#include "imaging/ImGradient.h"
#include "imaging/TransparentDraw.h"
#include "support/GuiHarness.h"

#include <gtest/gtest.h>

namespace {

using namespace Imutils;
using kvtest::FilledBitmap;

class DrawingHelpers : public kvtest::GuiTest {};

constexpr TColor Outside = 0x123456;

// The colour of every row (or column) of R, top to bottom (left to right).
std::vector<TColor> Profile(TBitmap& Bitmap, const TRect& R, bool Vertical) {
    std::vector<TColor> Colors;
    const int Length = Vertical ? R.Height() : R.Width();
    for (int i = 0; i < Length; ++i)
        Colors.push_back(Vertical ? Bitmap.Canvas()->Pixels(R.Left + 1, R.Top + i)
                                  : Bitmap.Canvas()->Pixels(R.Left + i, R.Top + 1));
    return Colors;
}

TEST_F(DrawingHelpers, GradientBandsAndRemainder) {
    // 100 pixels in 16 colours: 16 bands of 6 pixels, then a 4-pixel strip in the far end's colour.
    struct Case {
        TFillDirection Direction;
        TColor FirstBand, SecondBand, LastBand, Strip;
    };
    // Between bands each channel moves by 255 / 15 = 17.
    const TColor Red = 0x0000FF, Blue = 0xFF0000, NearRed = 0x1100EE, NearBlue = 0xEE0011;
    for (const Case& C :
         {Case{fdTopToBottom, Red, NearRed, Blue, Blue}, Case{fdBottomToTop, Blue, NearBlue, Red, Red},
          Case{fdLeftToRight, Red, NearRed, Blue, Blue}, Case{fdRightToLeft, Blue, NearBlue, Red, Red}}) {
        const bool Vertical = C.Direction == fdTopToBottom || C.Direction == fdBottomToTop;
        auto Bitmap = FilledBitmap(120, 120, Outside);
        const TRect R = Vertical ? Rect(10, 10, 30, 110) : Rect(10, 10, 110, 30);
        Bitmap->Canvas()->Brush()->SetColor(clLime);
        GradientFillRect(Bitmap->Canvas(), R, Red, Blue, C.Direction, 16);
        const auto Colors = Profile(*Bitmap, R, Vertical);
        SCOPED_TRACE(C.Direction);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(Colors[i], C.FirstBand);
            EXPECT_EQ(Colors[90 + i], C.LastBand);
        }
        for (int i = 96; i < 100; ++i)
            EXPECT_EQ(Colors[i], C.Strip);
        EXPECT_EQ(Colors[6], C.SecondBand);
        EXPECT_EQ(kvtest::Extent(*Bitmap, Outside), Rect(0, 0, 120, 120)) << "drawn outside the rectangle";
        EXPECT_EQ(kvtest::CountPixels(*Bitmap, Outside), 120 * 120 - 2000);
        EXPECT_EQ(Bitmap->Canvas()->Brush()->Color(), clLime) << "brush not restored";
    }
}

TEST_F(DrawingHelpers, GradientDegenerateCases) {
    auto Bitmap = FilledBitmap(20, 20, Outside);
    GradientFillRect(Bitmap->Canvas(), Rect(5, 5, 5, 15), clRed, clBlue, fdTopToBottom, 16);
    EXPECT_EQ(kvtest::CountPixels(*Bitmap, Outside), 400) << "an empty rectangle draws nothing";
    GradientFillRect(Bitmap->Canvas(), Rect(0, 0, 4, 4), clRed, clBlue, fdTopToBottom, 1);
    EXPECT_EQ(kvtest::CountPixels(*Bitmap, clRed), 16) << "one colour fills with the start colour";
    // More bands than pixels: one band per pixel row, the last one the end colour.
    GradientFillRect(Bitmap->Canvas(), Rect(0, 10, 1, 13), 0x000000, 0x0000FF, fdTopToBottom, 200);
    EXPECT_EQ(Profile(*Bitmap, Rect(-1, 10, 1, 13), true), (std::vector<TColor>{0x00, 0x80, 0xFF}));
}

TEST_F(DrawingHelpers, GradientSettingStoresAssignsAndDraws) {
    TImGradient Gradient;
    EXPECT_EQ(Gradient.StartColor(), clSilver);
    EXPECT_EQ(Gradient.EndColor(), clGray);
    EXPECT_EQ(Gradient.StepCount(), 64);
    EXPECT_FALSE(Gradient.Visible());
    int Changes = 0;
    Gradient.OnChange = [&](TObject*) {
        ++Changes;
    };
    Gradient.SetStartColor(clSilver); // unchanged
    Gradient.SetStartColor(clRed);
    Gradient.SetEndColor(clBlue);
    Gradient.SetDirection(fdLeftToRight);
    Gradient.SetStepCount(2);
    Gradient.SetStepCount(2);
    Gradient.SetVisible(true);
    EXPECT_EQ(Changes, 5);

    TImGradient Copy;
    int CopyChanges = 0;
    Copy.OnChange = [&](TObject*) {
        ++CopyChanges;
    };
    Copy.Assign(&Gradient);
    EXPECT_EQ(CopyChanges, 1);
    EXPECT_TRUE(Copy.Visible());
    auto Bitmap = FilledBitmap(10, 4, Outside);
    Copy.Draw(Bitmap->Canvas(), Rect(0, 0, 10, 4));
    EXPECT_EQ(Bitmap->Canvas()->Pixels(0, 0), clRed);
    EXPECT_EQ(Bitmap->Canvas()->Pixels(9, 3), clBlue);
    TBrush NotAGradient;
    EXPECT_THROW(Copy.Assign(&NotAGradient), EConvertError);
}

TEST_F(DrawingHelpers, KeyedDrawingLeavesTheKeyColourOut) {
    // 16 x 16 bitmap: red with a green square; the bottom-left pixel is red.
    auto Source = FilledBitmap(16, 16, clRed);
    Source->Canvas()->Brush()->SetColor(clLime);
    Source->Canvas()->FillRect(Rect(4, 4, 12, 12));
    struct Case {
        const char* Name;
        TColor Transparent;
        int RedLeft, GreenLeft;
    };
    for (const Case& C :
         {Case{"clDefault keys the bottom-left pixel", clDefault, 0, 64},
          Case{"clNone copies opaque", clNone, 192, 64}, Case{"an explicit colour", clLime, 192, 0},
          Case{"a palette-relative colour", PaletteColor(clLime), 192, 0}}) {
        auto Dest = FilledBitmap(16, 16, clBlue);
        DrawBitmapTransparent(Dest->Canvas(), 0, 0, Source.get(), C.Transparent);
        EXPECT_EQ(kvtest::CountPixels(*Dest, clRed), C.RedLeft) << C.Name;
        EXPECT_EQ(kvtest::CountPixels(*Dest, clLime), C.GreenLeft) << C.Name;
    }
    // A part of the bitmap, stretched to twice its size at an offset.
    auto Dest = FilledBitmap(40, 40, clBlue);
    StretchBitmapRectTransparent(Dest->Canvas(), 10, 10, 16, 16, Rect(4, 4, 12, 12), Source.get(), clRed);
    EXPECT_EQ(kvtest::Extent(*Dest, clLime), Rect(10, 10, 26, 26));
    // A monochrome bitmap is keyed on white whatever colour is asked for.
    auto Mono = FilledBitmap(8, 8, clWhite, pf1bit);
    Mono->Canvas()->Brush()->SetColor(clBlack);
    Mono->Canvas()->FillRect(Rect(0, 0, 4, 8));
    auto MonoDest = FilledBitmap(8, 8, clBlue);
    DrawBitmapRectTransparent(MonoDest->Canvas(), 0, 0, Rect(0, 0, 8, 8), Mono.get(), clBlack);
    EXPECT_EQ(kvtest::CountPixels(*MonoDest, clBlack), 32);
    EXPECT_EQ(kvtest::CountPixels(*MonoDest, clBlue), 32);

    // The key as it stands, the whole bitmap at its size at an offset.
    auto Offset = FilledBitmap(24, 24, clBlue);
    DrawTransparentBitmap(Offset->Canvas(), Source.get(), 2, 3, clRed);
    EXPECT_EQ(kvtest::Extent(*Offset, clLime), Rect(6, 7, 14, 15));
    EXPECT_EQ(kvtest::CountPixels(*Offset, clRed), 0);
    EXPECT_EQ(PaletteEntries(FilledBitmap(2, 2, clRed, pf8bit)->Palette()), 256);
}

} // namespace

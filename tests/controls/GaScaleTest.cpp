// Scales, lines, texts and the value indicator: the painters' geometry in pixels, degenerate scales that must
// paint nothing harmful, and the text and background routines.
#include "ProfileScope.h"
#include "controls/GaBackground.h"
#include "controls/GaCustomScale.h"
#include "controls/GaScaleSettings.h"
#include "controls/GaValInd.h"
#include "framework/Bitmap.h"
#include "framework/Forms.h"
#include "support/GuiHarness.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// Paints scales, lines of text, a value indicator and background copies into one in-memory bitmap
// and reads single pixels back to check where the ink went. A test takes a white canvas from
// Blank, lets the routine draw on it and then asks Black or CountNotWhite about the result. A
// scale is measured by one of the Calc calls before it is painted, because its labels come from
// that step. Some tests need no canvas and look only at property values and change notifications.
// The last one renders both profiles to pictures and asserts nothing.
class GaScaleTest : public kvtest::GuiTest {
protected:
    // A white canvas of W x H.
    TCanvas* Blank(int W, int H) {
        // The canvas belongs to the shared Picture, so a second call in the same test wipes the
        // earlier drawing. The fill gives each pixel a known colour: whatever is not white later
        // was painted by the routine under test.
        Picture.SetSize(W, H);
        Picture.Canvas()->Brush()->SetColor(clWhite);
        Picture.Canvas()->FillRect(Rect(0, 0, W, H));
        return Picture.Canvas();
    }
    bool Black(int X, int Y) { return Picture.Canvas()->Pixels(X, Y) == clBlack; }
    int CountNotWhite() {
        int N = 0;
        for (int Y = 0; Y < Picture.Height(); ++Y)
            for (int X = 0; X < Picture.Width(); ++X)
                N += Picture.Canvas()->Pixels(X, Y) != clWhite;
        return N;
    }
    TBitmap Picture;
};

TEST_F(GaScaleTest, LogStepsDivideTheDecades) {
    // The result is the largest count up to the wished one that divides the decades evenly: 5
    // wished over 6 decades gives 3, since 5 and 4 leave a remainder, and over 7 only 1 fits. Zero
    // decades or a wish of zero gives 1, and the sign of the decades does not matter.
    const struct {
        int Count, Decades, Steps;
    } Cases[] = {{5, 6, 3}, {5, 7, 1}, {5, 0, 1}, {0, 4, 1}, {5, 4, 4}, {3, -6, 3}};
    for (const auto& C : Cases)
        EXPECT_EQ(CalcLogScaleSteps(C.Count, C.Decades), C.Steps) << C.Count << " " << C.Decades;
}

TEST_F(GaScaleTest, StepCountsOutsideTheirRangesAreIgnored) {
    TScaleSettings S;
    int Changes = 0;
    S.OnChange = [&](TObject*) {
        ++Changes;
    };
    S.SetSteps(21);
    S.SetSteps(0);
    S.SetSubSteps(0);
    S.SetSubSteps(11);
    EXPECT_EQ(S.Steps(), 5);
    EXPECT_EQ(S.SubSteps(), 2);
    EXPECT_EQ(Changes, 0);
    S.SetSteps(5); // an unchanged count notifies again
    EXPECT_EQ(Changes, 1);
}

TEST_F(GaScaleTest, AHorizontalRulerPutsMainTicksEvery100PixelsAndSubTicksBetween) {
    TScaleSettings S;
    TCanvas* C = Blank(540, 80);
    // Measuring also builds the label list: 5 steps over 0 to 100 are 20 apart, which makes six
    // labels, each closed by a semicolon.
    S.CalcHSize(C, 0, 100);
    EXPECT_EQ(S.Labels(), "0;20;40;60;80;100;");
    // The rectangle is 500 pixels wide, so 5 steps lie 100 apart and the 2 sub-steps put a short
    // tick halfway, at 70, 170 and so on. The last tick stands on column 520 itself, which the 540
    // wide canvas still holds.
    S.HorizScala(C, Rect(20, 10, 520, 70));
    EXPECT_EQ(S.StartPos(), 20);
    EXPECT_EQ(S.EndPos(), 520);
    // Below the base line at y 10, a main tick reaches MainLen down, a sub-tick only SubLen.
    const int MainEnd = 10 + S.MainLen() - 1;
    const int SubEnd = 10 + S.SubLen() - 1;
    // Were both lengths equal, a sub-tick would also reach MainEnd and the checks below could not
    // tell the two kinds apart.
    ASSERT_LT(S.SubLen(), S.MainLen());
    for (int X : {20, 120, 220, 320, 420, 520})
        EXPECT_TRUE(Black(X, MainEnd)) << X;
    for (int X : {70, 170, 270, 370, 470}) {
        EXPECT_TRUE(Black(X, SubEnd)) << X;
        EXPECT_FALSE(Black(X, MainEnd)) << X;
    }
}

TEST_F(GaScaleTest, DegenerateScalesPaintNothingHarmful) {
    const struct {
        const char* Name;
        double From, To;
        bool Log;
        // The huge rectangle runs from the smallest to the largest int, so its width does not fit
        // an int. The turned one has its left edge right of its right edge.
        TRect R;
    } Cases[] = {
        {"zero span", 5, 5, false, Rect(10, 10, 200, 100)},
        {"negative span", 100, 0, false, Rect(10, 10, 200, 100)},
        {"empty rectangle", 0, 100, false, Rect(50, 50, 50, 50)},
        {"turned rectangle", 0, 100, false, Rect(200, 100, 10, 10)},
        {"log scale over nothing positive", -10, 0, true, Rect(10, 10, 200, 100)},
        {"log scale never measured", 0, 0, true, Rect(10, 10, 200, 100)},
        {"huge rectangle", 0, 100, false,
         Rect(std::numeric_limits<int>::min(), 0, std::numeric_limits<int>::max(), 100)},
    };
    for (const auto& Case : Cases) {
        TScaleSettings S;
        S.SetLogScale(Case.Log);
        TCanvas* C = Blank(220, 120);
        // The comparison goes through std::string to compare the characters, not the pointers.
        // This one case skips all measuring, so the painters meet the settings as constructed.
        if (std::string(Case.Name) != "log scale never measured") {
            S.CalcHSize(C, Case.From, Case.To);
            S.CalcSize(C, Case.From, Case.To);
            S.CalcRSize(C, Case.From, Case.To);
        }
        // The round painters get a variable they could alter, so R is set again from the case
        // before the second of them.
        TRect R = Case.R;
        EXPECT_NO_THROW({
            S.HorizScala(C, Case.R);
            S.VertiScala(C, Case.R);
            S.RoundScala(C, R, 0, 270);
            R = Case.R;
            S.DialScala(C, R, -135, 270);
        }) << Case.Name;
    }
}

TEST_F(GaScaleTest, AFullCircleShowsItsFirstLabelOnceInTheInstallerProfile) {
    const struct {
        TGaProfile Profile;
        bool LastLabelDrawn;
    } Cases[] = {{TGaProfile::Full, true}, {TGaProfile::Installer, false}};
    // Indexed by LastLabelDrawn: slot 0 holds the installer profile's count, slot 1 the full
    // profile's.
    int Pixels[2] = {0, 0};
    for (const auto& C : Cases) {
        kvtest::ProfileScope Scope(C.Profile);
        TScaleSettings S;
        S.SetSteps(4);
        TCanvas* Canvas = Blank(300, 300);
        S.CalcRSize(Canvas, 0, 100);
        TRect R = Rect(0, 0, 300, 300);
        // A sweep of 360 degrees brings the end of the scale back to its start, so the labels for
        // 0 and 100 fall on the same spot.
        S.RoundScala(Canvas, R, 0, 360);
        Pixels[C.LastLabelDrawn] = CountNotWhite();
    }
    // The full profile writes "100" over "0" at the top; the installer profile only "0".
    EXPECT_GT(Pixels[1], Pixels[0]);
}

TEST_F(GaScaleTest, TheValueIndicatorCentresItsBoxOnePixelRightOfThePoint) {
    TGaValInd Ind;
    TCanvas* C = Blank(200, 100);
    Ind.DrawValue(C, 12.5); // before any Draw: an empty rectangle, nothing visible
    EXPECT_EQ(CountNotWhite(), 0);
    Ind.Draw(C, Point(100, 50), toMidCenter);
    const TRect Box = Ind.IndRect(); // the text area, inside the frame of 2
    // IndRect leaves out the frame, so its 2 pixels are added back on both sides to get the outer
    // box.
    const int Left = Box.Left - 2, Right = Box.Right + 2;
    EXPECT_EQ((Left + Right) / 2, 101);
    EXPECT_EQ(C->Pixels(Left, 50), 7566195u);     // grey on the left
    EXPECT_EQ(C->Pixels(Right - 1, 50), clWhite); // white on the right
    Ind.DrawValue(C, 12.5);
    // One lime pixel anywhere in the text area is enough, as the shape of the digits depends on
    // the font.
    bool Lime = false;
    for (int X = Box.Left; X < Box.Right; ++X)
        for (int Y = Box.Top; Y < Box.Bottom; ++Y)
            Lime = Lime || C->Pixels(X, Y) == clLime;
    EXPECT_TRUE(Lime);
}

TEST_F(GaScaleTest, NestedLinesOfAScaleReportThePenAsSender) {
    TGaScale Scale;
    TObject* Sender = nullptr;
    Scale.OnChange = [&](TObject* S) {
        Sender = S;
    };
    // The change starts in the pen and passes through the line object to the scale, yet the
    // handler still receives the pen, not the lines or the scale.
    Scale.StepLines()->Pen()->SetColor(clRed);
    EXPECT_EQ(Sender, Scale.StepLines()->Pen());
    // Cleared so that the final check sees only what the flexible scale reports.
    Sender = nullptr;
    TGaFlexScale Flex;
    Flex.OnChange = [&](TObject* S) {
        Sender = S;
    };
    for (int Bad : {0, -3})
        Flex.SetStepMulti(Bad);
    EXPECT_EQ(Flex.StepMulti(), 0);
    EXPECT_EQ(Sender, nullptr);
}

TEST_F(GaScaleTest, MultiLineTextsCentreTheirBlockAndCountSeparators) {
    EXPECT_EQ(GaCharCount("a|b|c", '|'), 2);
    EXPECT_EQ(GaCharCount("", '|'), 0);
    TCanvas* C = Blank(200, 200);
    // Blank sets only the brush, and Black accepts no other shade, so the text colour has to be
    // set here.
    C->Font()->SetColor(clBlack);
    const int LineHeight = C->TextHeight("X");
    GaTextOutMultiLine(C, 100, 100, 0, "I|I|I", toMidCenter);
    // Three lines whose middles lie one line height apart, the second on the point.
    std::vector<int> Rows; // the first row of each line's ink
    // Starting at -2 lets ink in row 0 count as the start of a line; with -1 the test against Y -
    // 1 would take it for a continuation.
    int Last = -2;
    for (int Y = 0; Y < 200; ++Y) {
        bool Ink = false;
        for (int X = 90; X < 110; ++X)
            Ink = Ink || Black(X, Y);
        if (Ink && Last != Y - 1)
            Rows.push_back(Y);
        if (Ink)
            Last = Y;
    }
    // An assertion that stops the test, because the next line indexes Rows.
    ASSERT_EQ(Rows.size(), 3u);
    EXPECT_EQ(Rows[1] - Rows[0], LineHeight);
    int W = 0, H = 0;
    GaGetMaxTokenSize2(C, W, H, "I|WWW|I", '|');
    EXPECT_EQ(W, C->TextWidth("WWW"));
}

TEST_F(GaScaleTest, BackgroundCopiesOnlyWhatLiesInTheClip) {
    TCanvas* C = Blank(100, 100);
    C->Brush()->SetColor(clRed);
    C->FillRect(Rect(0, 0, 100, 100));
    TBitmap Saved;
    // A size no copy here would produce, so an untouched bitmap can be recognised.
    Saved.SetSize(3, 3);
    GetBkUpImage(C, &Saved, Rect(200, 200, 220, 220)); // outside: unchanged
    EXPECT_EQ(Saved.Width(), 3);
    // The bitmap takes the full 20 pixels of the rectangle, though only 10 lie on the canvas. Its
    // pixel 5 comes from canvas position 95, its pixel 15 from 105, past the edge.
    GetBkUpImage(C, &Saved, Rect(90, 90, 110, 110));
    EXPECT_EQ(Saved.Width(), 20);
    EXPECT_EQ(Saved.Canvas()->Pixels(5, 5), clRed);
    EXPECT_NE(Saved.Canvas()->Pixels(15, 15), clRed); // beyond the canvas
}

// A control that paints whatever the test gives it, to be rendered and looked at.
class TPaintView : public TGraphicControl {
public:
    // The view has a parent but no owner, so whoever creates it must delete it.
    TPaintView(TWinControl* Parent, std::function<void(TCanvas*)> Draw)
        : TGraphicControl(nullptr), FDraw(std::move(Draw)) {
        SetParent(Parent);
        SetBounds(0, 0, 640, 480);
    }

protected:
    void Paint() override {
        Canvas()->Brush()->SetColor(clWhite);
        Canvas()->FillRect(ClientRect());
        FDraw(Canvas());
    }

private:
    std::function<void(TCanvas*)> FDraw;
};

TEST_F(GaScaleTest, ScalesRenderedToLookAt) {
    TForm Form(nullptr);
    Form.SetBounds(0, 0, 640, 480);
    for (TGaProfile Profile : {TGaProfile::Full, TGaProfile::Installer}) {
        kvtest::ProfileScope Scope(Profile);
        // The scales are built inside the callback, so each paint starts from fresh settings and
        // nothing has to outlive the call.
        auto* View = new TPaintView(&Form, [](TCanvas* C) {
            TScaleSettings S;
            S.CalcHSize(C, 0, 100);
            S.HorizScala(C, Rect(20, 10, 300, 60));
            S.SetPosLeftTop(true);
            S.HorizScala(C, Rect(20, 90, 300, 140));
            // Put back because the same settings go on to paint the vertical scale, which also
            // needs its own measuring first.
            S.SetPosLeftTop(false);
            S.CalcSize(C, 0, 100);
            S.VertiScala(C, Rect(330, 20, 400, 300));
            TScaleSettings Log;
            Log.SetLogScale(true);
            Log.SetSubSteps(10);
            Log.CalcHSize(C, 1, 10000);
            Log.HorizScala(C, Rect(20, 180, 300, 230));
            TScaleSettings Round;
            Round.SetSteps(4);
            Round.CalcRSize(C, 0, 100);
            TRect R = Rect(400, 10, 620, 230);
            Round.RoundScala(C, R, 0, 360);
            R = Rect(400, 250, 620, 470);
            Round.DialScala(C, R, -135, 270);
            TGaValInd Ind;
            Ind.Caption()->SetText("Volts");
            Ind.Caption()->SetPos(toTopLeft);
            Ind.Draw(C, Point(150, 350), toMidCenter);
            Ind.DrawValue(C, 42.5);
        });
        Form.Show();
        // Rendered while the profile scope is still alive; after it ends the full profile is back.
        kvtest::RenderToPng(View, std::string("scales-") + kvtest::ProfileName(Profile));
        delete View;
    }
}

} // namespace

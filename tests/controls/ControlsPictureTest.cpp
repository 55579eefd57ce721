// Each control in its main states, rendered to <build>/renders/ to be looked at, with the geometry that
// matters pinned pixel by pixel.
#include "MainWindowGauges.h"
#include "controls/ColorBitBtn.h"
#include "controls/Label3D.h"
#include "framework/Forms.h"
#include "framework/GraphicsTestSupport.h"
#include "support/GuiHarness.h"

#include <QAbstractButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class ControlsPictureTest : public kvtest::GuiTest {
protected:
    void SetUp() override {
        kvtest::GuiTest::SetUp();
        Form = new TForm(nullptr);
        Form->SetBounds(0, 0, 640, 400);
        Form->SetColor(clBtnFace);
    }
    void TearDown() override {
        delete Form;
        kvtest::GuiTest::TearDown();
    }
    TForm* Form = nullptr;
};

// The columns From .. To - 1 of row Y that have the colour, as [first, last + 1); empty when none has.
std::pair<int, int> Span(const kvtest::Image& Picture, int Y, TColor Color, int From, int To) {
    int First = -1, Last = -1;
    for (int X = From; X < To; ++X)
        if (Picture.Pixel(X, Y) == Color) {
            if (First < 0)
                First = X;
            Last = X;
        }
    return First < 0 ? std::pair{0, 0} : std::pair{First, Last + 1};
}

TEST_F(ControlsPictureTest, ProgressBarAtItsMainValues) {
    TGaBar* Bar = kvtest::NewProgressBar(Form);
    Form->Show();
    // Outer bevel: one white and one grey frame line, the menu colour for the spacing of 5; the bar's own
    // lowered bevel of one line inside it; the bar itself in 7 .. 488 x 7 .. 23.
    const struct {
        float Value;
        int FilledRight;
    } Cases[] = {{0, 7}, {37, 7 + 178}, {100, 488}};
    for (const auto& C : Cases) {
        Bar->SetValue(C.Value);
        const auto Picture = kvtest::RenderToPng(Bar, "gaProgress-" + std::to_string(int(C.Value)));
        EXPECT_EQ(Picture.Pixel(0, 15), clWhite);
        EXPECT_EQ(Picture.Pixel(494, 15), clGray);
        EXPECT_EQ(Picture.Pixel(3, 15), ColorToRGB(clMenu));
        EXPECT_EQ(Picture.Pixel(6, 15), clGray);    // the bar bevel's shadow side, lowered
        EXPECT_EQ(Picture.Pixel(488, 15), clWhite); // and its highlight side
        const int Row = 8;                          // above the text
        const auto White = Span(Picture, Row, clWhite, 7, 488);
        if (C.FilledRight == 7) {
            EXPECT_EQ(Picture.Pixel(7, Row), ColorToRGB(clAppWorkSpace));
            // The value text reads on the mid-grey empty bar, where inverting it would leave grey on grey.
            EXPECT_GT(Span(Picture, 15, clBlack, 7, 488).second, 0);
        } else {
            EXPECT_EQ(White.first, 7);
            EXPECT_EQ(White.second, C.FilledRight);
        }
    }
    // A bar too small for its bevels grows to 37 x 26 at its next paint.
    TGaBar* Small = kvtest::NewProgressBar(Form, 10, 140, 20, 20, "gaSmall");
    kvtest::RenderToPng(Small, "gaProgress-small");
    EXPECT_EQ(Small->Width(), 37);
    EXPECT_EQ(Small->Height(), 26);
}

TEST_F(ControlsPictureTest, BarsInBothDirectionsWithAndWithoutSectors) {
    int Y = 10;
    for (bool Vertical : {false, true})
        for (bool Sectors : {false, true})
            for (float Value : {0.0f, 37.0f, 100.0f}) {
                auto* Bar = new TGaBar(Form);
                Bar->SetBounds(Vertical ? 10 + int(Value) * 3 + (Sectors ? 400 : 0) : 10, Vertical ? 10 : Y,
                               Vertical ? 60 : 300, Vertical ? 200 : 30);
                Bar->BarSettings()->SetBkColor(clBlack);
                Bar->BarSettings()->Font()->SetColor(clWhite);
                if (Sectors)
                    Bar->BarSettings()->SetOptions({opValue, opUnit, opUseSectorCol});
                static_cast<TComponent*>(Bar)->Loaded();
                Bar->SetValue(Value);
                const std::string Name = std::string("gabar-") + (Vertical ? "v" : "h") +
                                         (Sectors ? "-sectors-" : "-") + std::to_string(int(Value));
                const auto Picture = kvtest::RenderToPng(Bar, Name);
                const TColor Expected = !Sectors     ? clLime
                                        : Value < 34 ? clYellow
                                        : Value < 67 ? clGreen
                                                     : clRed;
                if (Value > 0) {
                    EXPECT_GT(Picture.Count(Expected), 50) << Name;
                }
                if (!Vertical)
                    Y += 36;
            }
}

TEST_F(ControlsPictureTest, ElapsedTimeCounter) {
    TGaOpHourCounter* Counter = kvtest::NewElapsedCounter(Form);
    Form->Show();
    const struct {
        int H, M, S;
        const char* Name;
    } Cases[] = {{0, 0, 0, "0"}, {0, 0, 59, "59s"}, {1, 1, 0, "1h01"}};
    for (const auto& C : Cases) {
        Counter->SetTime(C.H, C.M, C.S);
        const auto Picture = kvtest::RenderToPng(Counter, std::string("gaOpHourCounter-") + C.Name);
        // Outer bevel 1 + spacing 2, inner bevel 1: the grey-text face starts 4 pixels in.
        EXPECT_EQ(Picture.Pixel(0, 10), clWhite);
        EXPECT_EQ(Picture.Pixel(3, 10), clGray);
        EXPECT_EQ(Picture.Pixel(4, 4), ColorToRGB(clGrayText));
        EXPECT_GT(Picture.Count(clWhite), 40);
    }
    // The text cell is the zero time's: centred in the face, so the face shows at both ends of a row.
    const auto Zero = kvtest::RenderToPng(Counter, "gaOpHourCounter-cell");
    const int Middle = Counter->Height() / 2;
    const auto Ink = Span(Zero, Middle, clWhite, 4, Counter->Width() - 4);
    EXPECT_GT(Ink.first, 6);
    EXPECT_LT(Ink.second, Counter->Width() - 6);
    EXPECT_NEAR((Ink.first + Ink.second) / 2.0, Counter->Width() / 2.0, 4);

    // The default counter at its largest four-digit time.
    auto* Wide = new TGaOpHourCounter(Form);
    Wide->SetBounds(10, 320, 10, 10);
    static_cast<TComponent*>(Wide)->Loaded();
    Wide->SetTime(9999, 59, 59);
    kvtest::RenderToPng(Wide, "gaOpHourCounter-9999"); // grows to fit its text
    const auto Largest = kvtest::RenderToPng(Wide, "gaOpHourCounter-9999");
    EXPECT_GT(Wide->Width(), 10);
    EXPECT_EQ(Largest.Width, Wide->Width());
    EXPECT_GT(Largest.Count(clLime), 40);
}

TEST_F(ControlsPictureTest, ColourButtonStates) {
    auto Glyph = kvtest::FilledBitmap(36, 18, clOlive);
    Glyph->Canvas()->Brush()->SetColor(clRed);
    Glyph->Canvas()->Ellipse(2, 2, 16, 16);
    Glyph->Canvas()->Brush()->SetColor(clGray);
    Glyph->Canvas()->Ellipse(20, 2, 34, 16);
    const struct {
        const char* Name;
        bool WithGlyph;
        bool Down;
        bool Disabled;
        bool Focused;
    } Cases[] = {
        {"up", false, false, false, false},      {"up-glyph", true, false, false, false},
        {"down", false, true, false, false},     {"down-glyph", true, true, false, false},
        {"disabled", false, false, true, false}, {"disabled-glyph", true, false, true, false},
        {"focused", false, false, false, true},  {"focused-glyph", true, false, false, true},
    };
    Form->Show();
    int Y = 10;
    for (const auto& C : Cases) {
        auto* Button = kvtest::NewControl<TColorBitBtn>(Form, Form, AnsiString("cmd") + char('A' + Y / 40),
                                                        10, Y, 120, 32);
        Y += 40;
        Button->SetCaption("Program");
        Button->SetColor(RGB(0, 128, 192));
        Button->Font()->SetColor(clWhite);
        if (C.WithGlyph)
            Button->SetGlyph(Glyph.get());
        Button->SetEnabled(!C.Disabled);
        if (C.Down)
            static_cast<QAbstractButton*>(Button->Widget())->setDown(true);
        if (C.Focused) {
            Button->Widget()->window()->activateWindow();
            Button->SetFocus();
            EXPECT_TRUE(kvtest::WaitUntil([Button] { return Button->Focused(); }));
        }
        const auto Picture = kvtest::RenderToPng(Button, std::string("colorbitbtn-") + C.Name);
        // The face colour fills the button inside its edges.
        EXPECT_EQ(Picture.Pixel(60, 4), RGB(0, 128, 192)) << C.Name;
        if (C.Down) {
            EXPECT_EQ(Picture.Pixel(0, 16), ColorToRGB(clBtnShadow)) << C.Name;
        } else if (!C.Focused) {
            EXPECT_EQ(Picture.Pixel(1, 16), ColorToRGB(clBtnHighlight)) << C.Name;
            EXPECT_EQ(Picture.Pixel(118, 16), ColorToRGB(clBtnShadow)) << C.Name;
        } else {
            EXPECT_EQ(Picture.Pixel(0, 16), ColorToRGB(clWindowFrame)) << C.Name;
        }
        if (C.WithGlyph) {
            EXPECT_GT(Picture.Count(C.Disabled ? ColorToRGB(clBtnShadow) : clRed), 50) << C.Name;
        }
        if (C.Down)
            static_cast<QAbstractButton*>(Button->Widget())->setDown(false);
    }
}

TEST_F(ControlsPictureTest, LabelStyles) {
    const struct {
        const char* Name;
        TDRBorder Border;
        bool Ctl3D;
        uint8_t Deep;
        bool Enabled;
    } Cases[] = {
        {"none", boNone, true, 1, true},         {"single", boSingle, true, 1, true},
        {"raised", boRaised, true, 1, true},     {"lowered", boLowered, true, 1, true},
        {"deep", boLowered, true, 2, true},      {"flat", boLowered, false, 1, true},
        {"disabled", boLowered, true, 1, false},
    };
    int Y = 10;
    for (const auto& C : Cases) {
        auto* Label =
            kvtest::NewControl<T3DLabel>(Form, Form, AnsiString("lbl3d") + char('A' + Y / 30), 10, Y);
        Y += 30;
        Label->SetAutoSize(false);
        Label->SetBounds(10, Y, 240, 22);
        Label->SetLayout(tlCenter);
        Label->Font()->SetName("Arial");
        Label->Font()->SetHeight(-13);
        Label->SetBorder(C.Border);
        Label->SetCtl3D(C.Ctl3D);
        Label->SetDeep(C.Deep);
        Label->SetEnabled(C.Enabled);
        Label->SetCaption("C:\\Firmware\\update.pro");
        const auto Picture = kvtest::RenderToPng(Label, std::string("label3d-") + C.Name);
        if (C.Border == boLowered) {
            EXPECT_EQ(Picture.Pixel(0, 10), ColorToRGB(clBtnShadow)) << C.Name;
            EXPECT_EQ(Picture.Pixel(238, 10), ColorToRGB(clBtnHighlight)) << C.Name;
        }
    }
}

} // namespace

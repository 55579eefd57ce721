// Each control in its main states, rendered to <build>/renders/ to be looked at, with the geometry that
// matters pinned pixel by pixel.
#include "controls/ColorBitBtn.h"
#include "controls/GaBar.h"
#include "controls/GaOpHourCounter.h"
#include "controls/Label3D.h"
#include "framework/Forms.h"
#include "framework/GraphicsTestSupport.h"
#include "support/GuiHarness.h"

#include <QAbstractButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Renders controls in fixed states to named PNG files and checks a few pixels or colour counts in
// the returned pictures, so the files serve the eye and the assertions guard the geometry. The
// fixture makes a fresh 640 by 400 form for a test, and the controls built on it are owned by that
// form. A test sets a control's state first, then calls kvtest::RenderToPng, which can itself make
// a counter grow to its text. Table-driven tests derive the picture's name from the case, and that
// name is also the message of a failing check.
class ControlsPictureTest : public kvtest::GuiTest {
protected:
    void SetUp() override {
        // The base fixture is set up before the form exists and torn down after it is gone, so the
        // form never outlives the GUI environment it was made in.
        kvtest::GuiTest::SetUp();
        Form = new TForm(nullptr);
        Form->SetBounds(0, 0, 640, 400);
        Form->SetColor(clBtnFace);
    }
    void TearDown() override {
        // Deleting the form also frees the controls it owns, which is why the tests never delete a
        // bar, counter, button or label themselves.
        delete Form;
        kvtest::GuiTest::TearDown();
    }
    TForm* Form = nullptr;
};

TEST_F(ControlsPictureTest, BarsInBothDirectionsWithAndWithoutSectors) {
    // Only the horizontal bars move Y on. They come first, six of them 36 pixels apart, from 10
    // down to 190.
    int Y = 10;
    for (bool Vertical : {false, true})
        for (bool Sectors : {false, true})
            for (float Value : {0.0f, 37.0f, 100.0f}) {
                auto* Bar = new TGaBar(Form);
                // A vertical bar takes its left edge from its value: 37 gives 10 + 111 = 121, or
                // 521 with sectors.
                Bar->SetBounds(Vertical ? 10 + int(Value) * 3 + (Sectors ? 400 : 0) : 10, Vertical ? 10 : Y,
                               Vertical ? 60 : 300, Vertical ? 200 : 30);
                Bar->BarSettings()->SetBkColor(clBlack);
                Bar->BarSettings()->Font()->SetColor(clWhite);
                if (Sectors)
                    Bar->BarSettings()->SetOptions({opValue, opUnit, opUseSectorCol});
                // The bar is built in code and not read from a form stream, so the test has to
                // make the Loaded call that normally ends loading, here before the value is set.
                static_cast<TComponent*>(Bar)->Loaded();
                Bar->SetValue(Value);
                const std::string Name = std::string("gabar-") + (Vertical ? "v" : "h") +
                                         (Sectors ? "-sectors-" : "-") + std::to_string(int(Value));
                const auto Picture = kvtest::RenderToPng(Bar, Name);
                // Without sectors the bar is lime at 37 and at 100. With sectors the value picks
                // the colour: 37 is not below 34 but is below 67, so green; 100 falls through to
                // red.
                const TColor Expected = !Sectors     ? clLime
                                        : Value < 34 ? clYellow
                                        : Value < 67 ? clGreen
                                                     : clRed;
                // An empty bar has no filled area to count, so the value 0 is only rendered.
                if (Value > 0) {
                    EXPECT_GT(Picture.Count(Expected), 50) << Name;
                }
                if (!Vertical)
                    Y += 36;
            }
}

// The default counter at its largest four-digit time.
TEST_F(ControlsPictureTest, ElapsedTimeCounterGrowsToItsText) {
    Form->Show();
    auto* Wide = new TGaOpHourCounter(Form);
    // Ten by ten pixels is far too small for the text, so a width above 10 afterwards can only
    // come from the counter's own growth.
    Wide->SetBounds(10, 320, 10, 10);
    static_cast<TComponent*>(Wide)->Loaded();
    Wide->SetTime(9999, 59, 59);
    kvtest::RenderToPng(Wide, "gaOpHourCounter-9999"); // grows to fit its text
    // The first rendering triggers the growth; this second one is taken at the new size, which the
    // comparison of picture width and control width below relies on.
    const auto Largest = kvtest::RenderToPng(Wide, "gaOpHourCounter-9999");
    EXPECT_GT(Wide->Width(), 10);
    EXPECT_EQ(Largest.Width, Wide->Width());
    EXPECT_GT(Largest.Count(clLime), 40);
}

// A counter aligned to the top of its parent keeps a height too small for its text: the time is drawn whole
// over its bevels, with as much ink as a counter that grew to its text.
TEST_F(ControlsPictureTest, AnAlignedCounterTooSmallForItsTextShowsTheWholeTime) {
    Form->Show();
    TGaOpHourCounter* Counters[2];
    for (int I = 0; I < 2; ++I) {
        auto* C = Counters[I] = new TGaOpHourCounter(Form);
        C->SetParent(Form);
        C->SetHourDigits(0);
        C->Font()->SetHeight(-13);
        C->Font()->SetStyle({fsBold});
        C->Font()->SetColor(clYellow);
        C->BevelInner()->SetColor(clGrayText);
        // Both counters start 14 pixels high, too low for a bold 13 pixel font plus bevels.
        C->SetBounds(10, 200, 150, 14);
        static_cast<TComponent*>(C)->Loaded();
        C->SetTime(12, 34, 56);
    }
    // Aligned only after both were given the same font, time and bounds, so the alignment is the
    // one difference between the two pictures.
    Counters[0]->SetAlign(alTop);
    const auto Aligned = kvtest::RenderToPng(Counters[0], "gaOpHourCounter-aligned");
    kvtest::RenderToPng(Counters[1], "gaOpHourCounter-grown"); // grows to fit its text
    const auto Grown = kvtest::RenderToPng(Counters[1], "gaOpHourCounter-grown");
    EXPECT_EQ(Counters[0]->Height(), 14);
    EXPECT_GT(Counters[1]->Height(), 14);
    // Keeps the comparison below from passing on two pictures without any text.
    EXPECT_GT(Grown.Count(clYellow), 40);
    // The same font and time must give exactly the same number of yellow pixels; a clipped digit
    // in the aligned counter would lower its count.
    EXPECT_EQ(Aligned.Count(clYellow), Grown.Count(clYellow));
}

TEST_F(ControlsPictureTest, ColourButtonStates) {
    // Two cells of 18 by 18 pixels, which the button takes as two glyphs: a red disc for the
    // normal image and a grey one, from x = 20, for the disabled image.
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
        // The name is built before Y moves on: 10 / 40 gives cmdA, 50 / 40 gives cmdB, up to cmdH,
        // so the names stay unique on the form.
        auto* Button = kvtest::NewControl<TColorBitBtn>(Form, Form, AnsiString("cmd") + char('A' + Y / 40),
                                                        10, Y, 120, 32);
        Y += 40;
        Button->SetCaption("Program");
        Button->SetColor(RGB(0, 128, 192));
        Button->Font()->SetColor(clWhite);
        if (C.WithGlyph)
            Button->SetGlyph(Glyph.get());
        Button->SetEnabled(!C.Disabled);
        // Sets the pressed state on the Qt widget directly, so the button stays down while it is
        // rendered without a mouse press or a click.
        if (C.Down)
            static_cast<QAbstractButton*>(Button->Widget())->setDown(true);
        if (C.Focused) {
            // A widget gets the keyboard focus only in an active window, and activation arrives
            // through the event loop, hence the wait before rendering.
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
            // Column 1 carries the highlight and column 118 of the 120 pixel wide button the
            // shadow; a focused button is checked at column 0 instead, where its outline lies.
            EXPECT_EQ(Picture.Pixel(1, 16), ColorToRGB(clBtnHighlight)) << C.Name;
            EXPECT_EQ(Picture.Pixel(118, 16), ColorToRGB(clBtnShadow)) << C.Name;
        } else {
            EXPECT_EQ(Picture.Pixel(0, 16), ColorToRGB(clWindowFrame)) << C.Name;
        }
        if (C.WithGlyph) {
            // The disabled button draws the second cell with its grey turned into the shadow
            // colour. The pressed one still shows red, since a strip of two has no third image for
            // it.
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
        // With automatic sizing off, the caption cannot change the 240 pixel width that the check
        // at column 238 depends on.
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
        // Four of the cases besides the plain lowered one's siblings share this border, including
        // the deep, flat and disabled labels: shadow on the left, highlight on the right. The
        // other borders are rendered for viewing only.
        if (C.Border == boLowered) {
            EXPECT_EQ(Picture.Pixel(0, 10), ColorToRGB(clBtnShadow)) << C.Name;
            EXPECT_EQ(Picture.Pixel(238, 10), ColorToRGB(clBtnHighlight)) << C.Name;
        }
    }
}

} // namespace

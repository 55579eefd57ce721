// The 3-D label: what it paints for its border, shadow, indent, state and blinking, and which values it
// refuses.
#include "controls/Label3D.h"
#include "framework/Forms.h"
#include "support/GuiHarness.h"

#include <gtest/gtest.h>

namespace {

// Renders a label to a picture and searches it for exact colours: white for the background, black
// for the text and red for the shadow. SetUp builds a form with a label of fixed size and these
// three colours, and each test changes a property, renders again and compares positions or pixel
// counts. Positions are taken relative to the plain text, since its first column depends on the
// font. The blinking tests look at the font colour instead, stepping the timer by hand or waiting
// for it to fire.
class Label3DTest : public kvtest::GuiTest {
protected:
    void SetUp() override {
        kvtest::GuiTest::SetUp();
        Form = new TForm(nullptr);
        Form->SetBounds(0, 0, 300, 100);
        Label = kvtest::NewControl<T3DLabel>(Form, Form, "lbl3dTest", 10, 10);
        // Switched off before the bounds are set, so the label keeps 160 by 24 instead of fitting
        // itself to the text.
        Label->SetAutoSize(false);
        Label->SetBounds(10, 10, 160, 24);
        Label->SetColor(clWhite);
        Label->Font()->SetColor(clBlack);
        Label->SetShadowColor(clRed);
        Label->SetCaption("IIII");
    }
    void TearDown() override {
        // The form goes first, while the base fixture is still set up, and takes the label with
        // it.
        delete Form;
        kvtest::GuiTest::TearDown();
    }
    // The leftmost column holding a pixel of the colour, -1 when none does.
    static int FirstColumn(const kvtest::Image& Picture, TColor Color) {
        // Columns form the outer loop, so the first hit is the leftmost one whatever its row.
        for (int X = 0; X < Picture.Width; ++X)
            for (int Y = 0; Y < Picture.Height; ++Y)
                if (Picture.Pixel(X, Y) == Color)
                    return X;
        return -1;
    }
    TForm* Form = nullptr;
    T3DLabel* Label = nullptr;
};

TEST_F(Label3DTest, ShadowBorderAndIndentPlaceTheText) {
    const auto Plain = kvtest::RenderToPng(Label, "label3d-plain");
    const int Text = FirstColumn(Plain, clBlack);
    // With -1 here the offsets checked below would mean nothing, so the test stops.
    ASSERT_GE(Text, 0);
    EXPECT_EQ(FirstColumn(Plain, clRed), Text + 1); // the shadow one pixel deeper

    Label->SetDeep(2);
    EXPECT_EQ(FirstColumn(kvtest::RenderToPng(Label, "label3d-deep"), clRed), Text + 2);
    Label->SetCtl3D(false);
    EXPECT_EQ(FirstColumn(kvtest::RenderToPng(Label, "label3d-flat"), clRed), -1);

    Label->SetBorder(boSingle);
    const auto Bordered = kvtest::RenderToPng(Label, "label3d-single");
    EXPECT_EQ(FirstColumn(Bordered, clBlack), 0); // the frame
    EXPECT_EQ(Bordered.Pixel(159, 5), clWhite);   // the frame's right column lies one pixel in
    EXPECT_EQ(Bordered.Pixel(158, 5), clBlack);

    // The frame has to go first, as its black column 0 would hide where the text begins.
    Label->SetBorder(boNone);
    Label->SetLeftText(19);
    EXPECT_EQ(FirstColumn(kvtest::RenderToPng(Label, "label3d-indent"), clBlack), Text + 19);
}

TEST_F(Label3DTest, RefusedValues) {
    Label->SetDeep(0);
    Label->SetDeep(3);
    EXPECT_EQ(Label->Deep(), 1);
    Label->SetLeftText(20);
    EXPECT_EQ(Label->LeftText(), 0);
    Label->SetLeftText(19);
    EXPECT_EQ(Label->LeftText(), 19);
}

TEST_F(Label3DTest, TextInTheBackgroundColourAndDisabledText) {
    Label->Font()->SetColor(clWhite); // the background colour: nothing is written
    auto Hidden = kvtest::RenderToPng(Label, "label3d-hidden");
    // All 3840 pixels are white, so the red shadow is left out together with the text.
    EXPECT_EQ(Hidden.Count(clWhite), 160 * 24);

    Label->Font()->SetColor(clBlack);
    Label->SetEnabled(false);
    auto Disabled = kvtest::RenderToPng(Label, "label3d-disabled");
    // The system colour is turned into its RGB value, the form in which pixels can be compared.
    EXPECT_GT(Disabled.Count(ColorToRGB(clGrayText)), 0);
    EXPECT_GT(Disabled.Count(clRed), 0);
    EXPECT_EQ(Disabled.Count(clBlack), 0);
}

TEST_F(Label3DTest, LongCaptionsAreCutTo255Characters) {
    // At 160 pixels the label's edge would cut both captions alike, and equal pictures would prove
    // nothing about the limit.
    Label->SetBounds(0, 0, 2000, 24);
    Label->SetCaption(AnsiString(255, 'I'));
    const auto Full = kvtest::RenderToPng(Label, "label3d-255");
    Label->SetCaption(AnsiString(300, 'I'));
    const auto Cut = kvtest::RenderToPng(Label, "label3d-300");
    EXPECT_EQ(Full.Count(clBlack), Cut.Count(clBlack));
}

TEST_F(Label3DTest, BlinkingTogglesTheFontColourAndRestoresIt) {
    Label->SetHiColor(clBlue);
    Label->SetLoColor(clNavy);
    Label->SetBlink(label3d::blHiLo);
    Label->TimerTick();
    EXPECT_EQ(Label->Font()->Color(), clBlue);
    Label->TimerTick();
    EXPECT_EQ(Label->Font()->Color(), clNavy);

    Label->SetBlink(label3d::blBlink); // saves the colour it finds
    Label->SetBlink(label3d::blNone);
    // Set while blinking is off, so the next SetBlink saves black as the colour to restore.
    Label->Font()->SetColor(clBlack);
    Label->SetBlink(label3d::blBlink);
    Label->TimerTick();
    EXPECT_EQ(Label->Font()->Color(), clWhite); // hidden in the background
    Label->SetBlink(label3d::blNone);           // the text comes back
    EXPECT_EQ(Label->Font()->Color(), clBlack);
}

TEST_F(Label3DTest, BlinksOnItsOwnTimer) {
    Form->Show();
    Label->SetBlinkInterval(20);
    Label->SetBlink(label3d::blBlink);
    EXPECT_TRUE(kvtest::WaitUntil([this] { return Label->Font()->Color() == clWhite; }));
    Label->SetBlink(label3d::blNone);
}

} // namespace

// The colour bit button: which look each state shows, flashing between the looks, glyph frames, flat
// bevels, and pictures of its main states.
#include "controls/GaColBitBtn.h"
#include "ProfileScope.h"
#include "controls/GaFlash.h"
#include "framework/Forms.h"
#include "support/GuiHarness.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Stands in for the real pointer: hover is entered and left by call, so the tests do not depend on
// where the mouse is.
class TButtonProbe : public TGaColBitBtn {
public:
    using TGaColBitBtn::TGaColBitBtn;
    void Enter() { MouseEnter(); }
    void Leave() { MouseLeave(); }
};

// A strip of three 10 x 10 frames in red, green and blue, with a white bottom-left pixel as the key.
std::unique_ptr<TBitmap> ThreeFrames() {
    auto Strip = std::make_unique<TBitmap>();
    Strip->SetSize(30, 10);
    const TColor Colors[] = {clRed, clLime, clBlue};
    for (int F = 0; F < 3; ++F) {
        Strip->Canvas()->Brush()->SetColor(Colors[F]);
        Strip->Canvas()->FillRect(Rect(F * 10, 0, F * 10 + 10, 10));
    }
    // Written last, since the red fill of the first frame covers this pixel too.
    Strip->Canvas()->SetPixels(0, 9, clWhite);
    return Strip;
}

class GaColBitBtnTest : public kvtest::GuiTest {
protected:
    void SetUp() override {
        kvtest::GuiTest::SetUp();
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 200, 100);
        // The form owns the button and frees it; the fixture keeps only a plain pointer.
        Button = new TButtonProbe(Form.get());
        Button->SetBounds(10, 10, 120, 40);
        // The two captions differ, so the look can be told from the text as well as from the
        // colours.
        Button->SetTextOn("ON");
        Button->SetTextOff("OFF");
        Form->Show();
    }
    kvtest::Image Render(const std::string& Name) {
        return kvtest::RenderToPng(Button, "gaColBitBtn-" + Name);
    }
    // Whether the picture holds the colour anywhere.
    static bool Shows(const kvtest::Image& Picture, TColor Color) { return Picture.Count(Color) > 0; }
    std::unique_ptr<TForm> Form;
    TButtonProbe* Button = nullptr;
};

TEST_F(GaColBitBtnTest, ACheckedFlashingButtonAlternatesBetweenItsLooks) {
    for (TGaProfile Profile : {TGaProfile::Full, TGaProfile::Installer}) {
        kvtest::ProfileScope Scope(Profile);
        // Both profiles use the same button, so each pass starts unchecked and lets the flashing
        // begin anew under its own profile.
        Button->SetChecked(false);
        Button->SetFlashing(true);
        Button->SetChecked(true);
        std::vector<bool> TextOn;
        // The limit of 200 ticks ends the loop when the look never changes; the size check below
        // then fails.
        for (int I = 0; I < 200 && TextOn.size() < 4; ++I) {
            const bool Before = Button->Look().Text;
            GaFlash();
            // The first tick is recorded whatever it shows, to have a starting point. After that
            // only a change of look adds an entry.
            if (Button->Look().Text != Before || TextOn.empty())
                TextOn.push_back(Button->Look().Text);
        }
        ASSERT_EQ(TextOn.size(), 4u) << Profile;
        for (size_t I = 1; I < TextOn.size(); ++I)
            EXPECT_NE(TextOn[I], TextOn[I - 1]) << Profile;
        // Text, glyph and face must turn together, so that no phase mixes the two looks.
        const auto Look = Button->Look();
        EXPECT_EQ(Look.Glyph, Look.Text) << Profile;
        EXPECT_EQ(Look.Face, Look.Text) << Profile;
        // Flashing may stop in the dark phase, so the button has to go back to the checked look by
        // itself.
        Button->SetFlashing(false); // steady: the checked look
        EXPECT_TRUE(Button->Look().Text) << Profile;
        EXPECT_EQ(GaFlashEntryCount(), 0) << Profile;
    }
}

TEST_F(GaColBitBtnTest, CaptionsAndTheirColoursFollowTheState) {
    // Text effects, the gradient and the bevel could bring in the very colours being looked for.
    // With them out of the way, black or lime can only come from the caption.
    Button->SetText3D(false);
    Button->GradBtnFace()->SetVisible(false);
    Button->ButtonBevel()->SetShadowColFrom(clGray); // no black but the caption's
    const struct {
        const char* Name;
        bool Checked;
        bool Enabled;
        const char* TextOff;
        TColor Shown;
        TColor NotShown;
    } Cases[] = {
        {"off", false, true, "OFF", clBlack, clLime},
        {"on", true, true, "OFF", clLime, clBlack},
        {"disabled", false, false, "OFF", clBtnShadow, clBlack},
        {"textoff-empty", false, true, "", clBlack, clLime},
    };
    for (const auto& C : Cases) {
        // In the last row the off caption is empty and black is still expected, so a caption is
        // drawn even then, in the off colour.
        Button->SetTextOff(C.TextOff);
        Button->SetChecked(C.Checked);
        Button->SetEnabled(C.Enabled);
        const auto Picture = Render(C.Name);
        EXPECT_TRUE(Shows(Picture, ColorToRGB(C.Shown))) << C.Name;
        EXPECT_FALSE(Shows(Picture, ColorToRGB(C.NotShown))) << C.Name;
    }
}

TEST_F(GaColBitBtnTest, GlyphFramesFollowEnabledAndChecked) {
    auto Strip = ThreeFrames();
    Button->SetGlyph(Strip.get());
    // Three frames cut the strip of 30 pixels into pieces 10 wide.
    Button->SetNumGlyph(3);
    // A checked caption is lime by default and would be taken for the green frame.
    Button->SetTextColOn(clBlack);
    // The first frame is for the normal state, the second for disabled and the third for checked.
    // The last row is both checked and disabled, and there disabled wins.
    const struct {
        const char* Name;
        bool Checked;
        bool Enabled;
        TColor Frame;
    } Cases[] = {
        {"glyph-up", false, true, clRed},
        {"glyph-checked", true, true, clBlue},
        {"glyph-disabled", true, false, clLime},
    };
    for (const auto& C : Cases) {
        Button->SetChecked(C.Checked);
        Button->SetEnabled(C.Enabled);
        const auto Picture = Render(C.Name);
        // All three colours are looked up each time, so a neighbouring frame that shows through
        // fails the test as well.
        for (TColor Frame : {clRed, clLime, clBlue})
            EXPECT_EQ(Shows(Picture, Frame), Frame == C.Frame) << C.Name << " " << Frame;
    }
}

TEST_F(GaColBitBtnTest, AFlatButtonShowsItsBevelOnlyUnderTheMouse) {
    Button->SetFlat(true);
    // With a plain face in the button colour, the corner pixel differs from clBtnFace only when a
    // bevel is drawn.
    Button->GradBtnFace()->SetVisible(false);
    Button->SetColorOff(clBtnFace);
    // Renders anew on each call, so the corner shows the hover state of that moment.
    const auto Corner = [&](const std::string& Name) {
        return Render(Name).Pixel(0, 0);
    };
    EXPECT_EQ(Corner("flat"), ColorToRGB(clBtnFace));
    Button->Enter();
    EXPECT_TRUE(Button->MouseOver());
    EXPECT_NE(Corner("flat-hover"), ColorToRGB(clBtnFace));
    Button->Leave();
    EXPECT_EQ(Corner("flat-left"), ColorToRGB(clBtnFace));

    // Dragged over while another window holds the mouse: no hover.
    QWidget Holder;
    // Qt lets only a visible widget grab the mouse, so the holder is shown first.
    Holder.show();
    Holder.grabMouse();
    Button->Enter();
    EXPECT_FALSE(Button->MouseOver());
    // Once the grab is gone the same call must give hover again, which shows that the refusal came
    // from the grab alone.
    Holder.releaseMouse();
    Button->Enter();
    EXPECT_TRUE(Button->MouseOver());
}

TEST_F(GaColBitBtnTest, ACheckedButtonIsDrawnPressedWithItsContentsMoved) {
    Button->SetText3D(false);
    Button->SetTextOn("I");
    // With the off caption empty, "I" is drawn in both states, and the next line makes it black in
    // both. The two pictures then differ only in where it stands.
    Button->SetTextOff("");
    Button->SetTextColOn(clBlack);
    // Searches column by column from the left and skips a margin, so that dark bevel lines are not
    // taken for the caption.
    const auto FirstBlackColumn = [](const kvtest::Image& Picture) {
        for (int X = 0; X < Picture.Width; ++X)
            for (int Y = 0; Y < Picture.Height; ++Y)
                if (Picture.Pixel(X, Y) == clBlack && X > 4 && X < Picture.Width - 4 && Y > 4 &&
                    Y < Picture.Height - 4)
                    return X;
        // A missing caption cannot pass: -1 for the raised picture would ask for column 0 in the
        // pressed one, which lies inside the skipped margin.
        return -1;
    };
    const auto Raised = Render("raised");
    Button->SetChecked(true);
    const auto Down = Render("pressed");
    EXPECT_EQ(FirstBlackColumn(Down), FirstBlackColumn(Raised) + 1);
    // Pressed: the shadow side of the bevel at the top-left corner, darker than the raised highlight.
    EXPECT_LT(Down.Pixel(0, 0) & 0xFF, Raised.Pixel(0, 0) & 0xFF);
}

} // namespace

// Two-state controls: status word and bit, groups, the mouse by mode, flashing registration, and the LED and
// arrow settings; shared behaviour under both profiles, the differences under their own.
#include "controls/GaBinGControl.h"
#include "ProfileScope.h"
#include "controls/GaArrowSettings.h"
#include "controls/GaLED.h"
#include "framework/Bitmap.h"
#include "framework/Forms.h"
#include "support/GuiHarness.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Opens the mouse handlers and counts the flash phases and status notifications.
class TBinProbe : public TGaBinGControl {
public:
    using TGaBinGControl::TGaBinGControl;
    // Both helpers use a fixed point near the top-left corner and no shift keys, so the tests
    // differ only in button and mode.
    void Down(TMouseButton Button = mbLeft) { MouseDown(Button, {}, 1, 1); }
    void Up(TMouseButton Button = mbLeft) { MouseUp(Button, {}, 1, 1); }
    int StatusChanges = 0;
    std::vector<bool> Phases;

protected:
    // Neither override calls the base class: the probe only records, in the order of arrival.
    void StatusChanged() override { ++StatusChanges; }
    void Flash(bool On) override { Phases.push_back(On); }
};

// Tests of shared behaviour loop over this list. Tests of differences carry the profile in their
// own case table.
constexpr TGaProfile Profiles[] = {TGaProfile::Full, TGaProfile::Installer};

class GaBinGControlTest : public kvtest::GuiTest {
protected:
    // The form is made only after the base fixture has set up the GUI.
    void SetUp() override {
        kvtest::GuiTest::SetUp();
        Form = std::make_unique<TForm>(nullptr);
    }
    std::unique_ptr<TForm> Form;
};

TEST_F(GaBinGControlTest, StatusBitMirrorsCheckedAndRefusesBitsOutsideTheWord) {
    for (TGaProfile Profile : Profiles) {
        kvtest::ProfileScope Scope(Profile);
        TBinProbe C(nullptr);
        // Bit 3 stands for the value 8, so checking the control must turn the word from 0 into 8.
        C.SetStatusBit(3);
        C.SetChecked(true);
        EXPECT_EQ(C.StatusInt(), 8) << Profile;
        // These are the nearest values outside 0 to 31. A refused bit leaves the earlier choice of
        // 3 in place instead of being clamped to 31 or 0.
        for (int Bad : {32, -1}) {
            C.SetStatusBit(Bad);
            EXPECT_EQ(C.StatusBit(), 3) << Profile << Bad;
        }
        // The link works the other way too: writing the word decides whether the control is
        // checked.
        C.SetStatusInt(0);
        EXPECT_FALSE(C.Checked()) << Profile;
        // Bit 31 is the sign bit, so the word is negative here. The bit test must still find it,
        // which a test for a word greater than 0 would not.
        C.SetStatusBit(31);
        C.SetStatusInt(int32_t(0x80000000u));
        EXPECT_TRUE(C.Checked()) << Profile;
    }
}

TEST_F(GaBinGControlTest, TheMouseActsByMode) {
    const struct {
        TMode Mode;
        std::vector<bool> AfterEachClick; // left clicks, then one right click
    } Cases[] = {
        {mButton, {false, false, false}},    // checked only while held
        {mSwitch, {true, false, false}},     // each click toggles, the right button does nothing
        {mIndicator, {false, false, false}}, // ignores the mouse
    };
    for (TGaProfile Profile : Profiles)
        for (const auto& C : Cases) {
            kvtest::ProfileScope Scope(Profile);
            TBinProbe Control(nullptr);
            Control.SeTMode(C.Mode);
            std::vector<bool> States;
            // Gathered over both clicks, because a switch is on after the first and off again
            // after the second. It tells a button that is checked while held from an indicator
            // that never is.
            bool HeldChecked = false;
            for (int Click = 0; Click < 2; ++Click) {
                Control.Down();
                HeldChecked = HeldChecked || Control.Checked();
                Control.Up();
                States.push_back(Control.Checked());
            }
            // The right click comes last, when every mode is back to unchecked, so a wrongly
            // accepted right button would show as a third state of true in the switch row.
            Control.Down(mbRight);
            Control.Up(mbRight);
            States.push_back(Control.Checked());
            EXPECT_EQ(States, C.AfterEachClick) << Profile << " mode " << int(C.Mode);
            EXPECT_EQ(HeldChecked, C.Mode != mIndicator) << Profile;
            EXPECT_FALSE(Control.Pressed()) << Profile << " mode " << int(C.Mode);
        }
}

TEST_F(GaBinGControlTest, TheInstallerProfileChangesTheStateBeforeOnMouseDownAndPressesIndicators) {
    const struct {
        TGaProfile Profile;
        bool CheckedInHandler;
        bool IndicatorPressed;
    } Cases[] = {{TGaProfile::Full, false, false}, {TGaProfile::Installer, true, true}};
    for (const auto& C : Cases) {
        kvtest::ProfileScope Scope(C.Profile);
        TBinProbe Control(nullptr);
        Control.SeTMode(mSwitch);
        bool CheckedInHandler = false;
        // The handler reads the state in the middle of the press. Under Full it runs before the
        // switch toggles and sees false; under Installer the toggle has already happened and it
        // sees true.
        Control.OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) {
            CheckedInHandler = Control.Checked();
        };
        Control.Down();
        EXPECT_EQ(CheckedInHandler, C.CheckedInHandler) << C.Profile;
        Control.Up();
        // The same control is now an indicator, so what differs is only whether the press is noted
        // in Pressed.
        Control.SeTMode(mIndicator);
        Control.Down();
        EXPECT_EQ(Control.Pressed(), C.IndicatorPressed) << C.Profile;
        Control.Up();
        EXPECT_FALSE(Control.Pressed()) << C.Profile; // released again, so it is not drawn down for good
    }
}

TEST_F(GaBinGControlTest, RadioButtonsOfOneGroupShareTheirWord) {
    for (TGaProfile Profile : Profiles) {
        kvtest::ProfileScope Scope(Profile);
        // Declared after the scope, so the form and the controls it owns are destroyed while the
        // profile still holds. The next pass then starts with a new group.
        auto Owner = std::make_unique<TForm>(nullptr);
        TBinProbe* Radios[3];
        for (int I = 0; I < 3; ++I) {
            Radios[I] = new TBinProbe(Owner.get());
            // Each radio button gets a bit of its own in the word they share, here the values 1, 2
            // and 4.
            Radios[I]->SetStatusBit(I);
            Radios[I]->SetGroupIndex(1);
            Radios[I]->SeTMode(mRadioButton);
        }
        // It keeps the default group index, so the click below must not reach it.
        auto* Outsider = new TBinProbe(Owner.get());
        // The click writes the word 2, which is bit 1 alone. The others are unchecked because
        // their bits 0 and 2 are clear in that same word.
        Radios[1]->Down();
        Radios[1]->Up();
        for (int I = 0; I < 3; ++I) {
            EXPECT_EQ(Radios[I]->StatusInt(), 2) << Profile << I;
            EXPECT_EQ(Radios[I]->Checked(), I == 1) << Profile << I;
        }
        EXPECT_EQ(Outsider->StatusInt(), 0) << Profile;
        Outsider->SetGroupIndex(1); // joining takes over the group's word
        EXPECT_EQ(Outsider->StatusInt(), 2) << Profile;
        Radios[0]->SeTMode(mButton); // forces the word to 0, throughout the group
        EXPECT_EQ(Radios[2]->StatusInt(), 0) << Profile;
    }
}

TEST_F(GaBinGControlTest, FlashingRegistersWhileCheckedAndDeliversThePhase) {
    const struct {
        TGaProfile Profile;
        int TicksPerPhase; // ff1Hz: mask 8 of 50 ms ticks; bit 5 of 16 ms ticks
    } Cases[] = {{TGaProfile::Full, 8}, {TGaProfile::Installer, 32}};
    for (const auto& C : Cases) {
        kvtest::ProfileScope Scope(C.Profile);
        TBinProbe Control(nullptr);
        // An entry needs both flashing and checked, so setting one alone registers nothing.
        Control.SetFlashing(true);
        EXPECT_EQ(GaFlashEntryCount(), 0) << C.Profile; // not checked: nothing to flash
        Control.SetChecked(true);
        EXPECT_EQ(GaFlashEntryCount(), 1) << C.Profile;
        // The ticks are called by hand, with no timer involved. Four phases take 32 calls under
        // Full and 128 under Installer.
        for (int I = 0; I < 4 * C.TicksPerPhase; ++I)
            GaFlash();
        // Stops here when too few phases came, since the loop below would pass on an empty list.
        ASSERT_GE(Control.Phases.size(), 4u) << C.Profile;
        // Neighbours must differ, so Flash is called when the phase turns and not on each tick.
        for (size_t I = 1; I < Control.Phases.size(); ++I)
            EXPECT_NE(Control.Phases[I - 1], Control.Phases[I]) << C.Profile << I;
        Control.SetFrequency(ff8Hz); // re-registers, still one entry
        EXPECT_EQ(GaFlashEntryCount(), 1) << C.Profile;
        // Unchecking must take the entry out, or later ticks would still reach the control after
        // it is gone.
        Control.SetChecked(false);
        EXPECT_EQ(GaFlashEntryCount(), 0) << C.Profile;
    }
}

TEST_F(GaBinGControlTest, OnlyTheInstallerProfilePlacesTheControlOnItsOwner) {
    const struct {
        TGaProfile Profile;
        bool Placed;
    } Cases[] = {{TGaProfile::Full, false}, {TGaProfile::Installer, true}};
    for (const auto& C : Cases) {
        kvtest::ProfileScope Scope(C.Profile);
        // The form is passed only as owner and no parent is set, so a parent found afterwards was
        // set by the constructor.
        auto* Control = new TBinProbe(Form.get());
        EXPECT_EQ(Control->Parent() == Form.get(), C.Placed) << C.Profile;
        // Deleted here and not left to the form, which outlives the profile scope.
        delete Control;
    }
}

TEST_F(GaBinGControlTest, LEDSizesStayWithinEachProfilesRange) {
    const struct {
        TGaProfile Profile;
        int Size;
        int Kept;
    } Cases[] = {
        {TGaProfile::Full, 30, 30},      {TGaProfile::Full, 31, 13},      {TGaProfile::Full, 3, 13},
        {TGaProfile::Installer, 40, 40}, {TGaProfile::Installer, 41, 13}, {TGaProfile::Installer, 4, 4},
    };
    for (const auto& C : Cases) {
        kvtest::ProfileScope Scope(C.Profile);
        // A new LED for each row starts from the same size. A size out of range leaves 13 and is
        // not pulled to the nearest bound: 31 under Full gives 13, not 30.
        TLED Led;
        Led.SetWidth(C.Size);
        Led.SetHeight(C.Size);
        EXPECT_EQ(Led.Width(), C.Kept) << C.Profile << " " << C.Size;
        EXPECT_EQ(Led.Height(), C.Kept) << C.Profile << " " << C.Size;
    }
}

TEST_F(GaBinGControlTest, ALEDIsDrawnInItsRectangleLitOrDark) {
    TBitmap Picture;
    Picture.SetSize(40, 20);
    // The white ground tells pixels the LED painted from those it left alone.
    Picture.Canvas()->Brush()->SetColor(clWhite);
    Picture.Canvas()->FillRect(Rect(0, 0, 40, 20));
    TLED Led;
    Led.SetShape(sRectangle);
    // The two LEDs lie 20 pixels apart, so 8 and 28 are the same inner point, once lit and once
    // dark. Column 17 falls in the gap between them.
    Led.SetDrawRect(Rect(2, 2, 15, 15));
    Led.Draw(Picture.Canvas(), true);
    Led.SetDrawRect(Rect(22, 2, 35, 15));
    Led.Draw(Picture.Canvas(), false);
    EXPECT_EQ(Picture.Canvas()->Pixels(8, 8), clLime);
    // System colours are resolved first, because the picture holds plain RGB values.
    EXPECT_EQ(Picture.Canvas()->Pixels(28, 8), ColorToRGB(clBtnFace));
    EXPECT_EQ(Picture.Canvas()->Pixels(2, 8), ColorToRGB(clBtnShadow)); // the outline
    EXPECT_EQ(Picture.Canvas()->Pixels(17, 8), clWhite);                // nothing between them
}

TEST_F(GaBinGControlTest, ArrowSettingsCopyAllColoursAndNotifyOnce) {
    TArrowSettings Source;
    // Only the shape and one colour are changed, so the check on ColorBrush shows that a colour
    // left alone arrives as lime.
    Source.SetShape(2);
    Source.SetColorCP2Brush(clRed);
    TArrowSettings Target;
    int Changes = 0;
    Target.OnChange = [&](TObject*) {
        ++Changes;
    };
    // Several settings change in this one call, yet the listener must hear of it once, or an owner
    // would repaint for each of them.
    Target.Assign(&Source);
    EXPECT_EQ(Target.Shape(), 2);
    EXPECT_EQ(Target.ColorCP2Brush(), clRed);
    EXPECT_EQ(Target.ColorBrush(), clLime);
    EXPECT_EQ(Changes, 1);
}

} // namespace

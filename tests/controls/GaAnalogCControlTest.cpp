// The analog input control: keys, wheel and sliding keep the value within its scale, the events come per
// step and once per interaction, the display follows; the installer profile's loading, batches, enabled keys
// and focus messages.
#include "controls/GaAnalogCControl.h"
#include "ProfileScope.h"
#include "controls/GaBar.h"
#include "framework/Forms.h"
#include "support/GuiHarness.h"
#include "support/PointerInput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// A horizontal slider over the whole control: one digit per pixel of sliding.
class TSlider : public TGaAnalogCControl {
public:
    explicit TSlider(TComponent* AOwner) : TGaAnalogCControl(AOwner) {
        SetBounds(0, 0, 200, 20);
        // The slide area covers the control exactly, so a press at x = 250 lies outside it and
        // starts no slide.
        SetSlideArea(Rect(0, 0, 200, 20), false);
    }
    // Makes the protected end of loading callable, since these sliders are built in code and not
    // read from a form.
    void Load() { Loaded(); }
    // Press and release together form one complete interaction: the step comes with the press, the
    // closing event with the release.
    void Key(uint16_t Key) {
        KeyDown(Key, {});
        KeyUp(Key, {});
    }
    // Repeats the press without a release in between, as a held key does, so there are several
    // steps but only one end of the interaction.
    void HoldKey(uint16_t Key, int Times) {
        for (int I = 0; I < Times; ++I)
            KeyDown(Key, {});
        KeyUp(Key, {});
    }
    // One press, one move and one release at a height inside the slide area. The move covers the
    // whole distance at once, and ToX may lie outside the control.
    void Drag(int FromX, int ToX) {
        MouseDown(mbLeft, {}, FromX, 5);
        MouseMove({ssLeft}, ToX, 5);
        MouseUp(mbLeft, {}, ToX, 5);
    }
    // Counts the calls of ValueChange, which the focus test uses as its measure of repaints.
    int Repaints = 0;
    // True only while the base class handles a press, so that MouseSlide can tell the call made by
    // the press from a real movement.
    bool Pressing = false;

protected:
    // The press starts a slide at its own point.
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override {
        Pressing = true;
        TGaAnalogCControl::MouseDown(Button, Shift, X, Y);
        Pressing = false;
    }
    void MouseSlide(TShiftState Shift, int X, int Y, TPoint& LastPoint) override {
        // Passes the distance as an increase or a decrease, with the other argument 0: from 50 to
        // 60 gives (10, 0), from 150 to -400 gives (0, 550). It runs before the base class, which
        // receives LastPoint by reference and could change it.
        if (!Pressing)
            DoChange(X > LastPoint.X ? X - LastPoint.X : 0, X < LastPoint.X ? LastPoint.X - X : 0);
        TGaAnalogCControl::MouseSlide(Shift, X, Y, LastPoint);
    }
    void ValueChange() override {
        TGaAnalogCControl::ValueChange();
        ++Repaints;
    }
};

// Tests of behaviour common to both profiles loop over this table; where the profiles differ, a
// test has its own table with the expected numbers.
constexpr TGaProfile Profiles[] = {TGaProfile::Full, TGaProfile::Installer};

class GaAnalogCControlTest : public kvtest::GuiTest {
protected:
    void SetUp() override {
        kvtest::GuiTest::SetUp();
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 300, 100);
    }
    // A loaded slider on a 0 .. 100 scale with digits 0 .. 1000.
    TSlider* NewSlider() {
        // The form owns the slider, but many tests delete it at the end of a pass, so that the
        // next profile starts with a new one.
        auto* S = new TSlider(Form.get());
        S->SetParent(Form.get());
        S->Load();
        return S;
    }
    std::unique_ptr<TForm> Form;
};

TEST_F(GaAnalogCControlTest, KeysWheelAndSlidingStayWithinTheScale) {
    // Each action starts from digit 100, and Digit is the expected result. The wheel cases put the
    // delta in the high word, 120 to a notch; the negative one goes through uint16_t so that its
    // sign bits do not spread beyond that word.
    const struct {
        const char* Input;
        std::function<void(TSlider&)> Act;
        int Digit;
    } Cases[] = {
        {"Page Down past the bottom",
         [](TSlider& S) {
             S.SetDigit(5);
             S.Key(VK_NEXT);
         },
         0},
        {"Page Up past the top",
         [](TSlider& S) {
             S.SetDigit(995);
             S.Key(VK_PRIOR);
         },
         1000},
        {"End", [](TSlider& S) { S.Key(VK_END); }, 1000},
        {"Home", [](TSlider& S) { S.Key(VK_HOME); }, 0},
        {"arrows down past the bottom",
         [](TSlider& S) {
             S.SetDigit(1);
             S.HoldKey(VK_LEFT, 3);
         },
         0},
        {"arrows up past the top",
         [](TSlider& S) {
             S.SetDigit(999);
             S.HoldKey(VK_UP, 3);
         },
         1000},
        {"a huge step",
         [](TSlider& S) {
             // Added to 100, this step would exceed the range of int; the result must still be the
             // top of the scale and not a wrapped negative digit.
             S.SetChangeLarge(std::numeric_limits<int>::max());
             S.Key(VK_PRIOR);
         },
         1000},
        {"dragging past the left end",
         [](TSlider& S) {
             // The drag asks for 550 digits down from 50, so the value has to stop at 0.
             S.SetDigit(50);
             S.Drag(150, -400);
         },
         0},
        {"dragging past the right end",
         [](TSlider& S) {
             // From 10 to 199 is 189 digits; 950 + 189 = 1139 has to stop at 1000.
             S.SetDigit(950);
             S.Drag(10, 199);
         },
         1000},
        {"a press outside the slide area", [](TSlider& S) { S.Drag(250, 0); }, 100},
        {"a value above the range", [](TSlider& S) { S.SetValue(1e30f); }, 1000},
        {"a value below the range", [](TSlider& S) { S.SetValue(-5); }, 0},
        {"not a number", [](TSlider& S) { S.SetValue(std::nanf("")); }, 100},
        {"a digit beyond the range", [](TSlider& S) { S.SetDigit(std::numeric_limits<int>::min()); }, 0},
        {"one wheel notch away", [](TSlider& S) { S.Perform(WM_MOUSEWHEEL, intptr_t(120) << 16); }, 101},
        {"one wheel notch towards",
         [](TSlider& S) { S.Perform(WM_MOUSEWHEEL, intptr_t(uint16_t(-120)) << 16); }, 99},
        {"two notches at once change nothing",
         [](TSlider& S) { S.Perform(WM_MOUSEWHEEL, intptr_t(240) << 16); }, 100},
    };
    for (TGaProfile Profile : Profiles)
        for (const auto& C : Cases) {
            // The profile is switched before the slider is created, because even the initial digit
            // of a new control depends on it.
            kvtest::ProfileScope Scope(Profile);
            TSlider* S = NewSlider();
            S->SetDigit(100);
            C.Act(*S);
            EXPECT_EQ(S->Digit(), C.Digit) << Profile << ": " << C.Input;
            EXPECT_GE(S->Value(), 0.0f) << Profile << ": " << C.Input;
            EXPECT_LE(S->Value(), 100.0f) << Profile << ": " << C.Input;
            // Digits 0 to 1000 cover values 0 to 100, so digit and value must agree at a ratio of
            // ten: digit 101 belongs to 10.1.
            EXPECT_FLOAT_EQ(S->Value(), S->Digit() / 10.0f) << Profile << ": " << C.Input;
            delete S;
        }
}

// The pointer's own events: a wheel notch over the slider, and a drag along it.
TEST_F(GaAnalogCControlTest, TheWheelAndADragOfThePointerMoveTheSlider) {
    Form->Show();
    for (TGaProfile Profile : Profiles) {
        kvtest::ProfileScope Scope(Profile);
        TSlider* S = NewSlider();
        S->SetDigit(100);
        // One notch away from the user, so one digit up from 100.
        kvtest::SendPointer(S, kvtest::Pointer::Wheel);
        EXPECT_EQ(S->Digit(), 101) << Profile;
        kvtest::SendPointer(S, kvtest::Pointer::Press, 50, 5);
        // Ten pixels to the right add ten digits to 101. The press adds nothing, as the slider
        // ignores the slide call made during it.
        kvtest::SendPointer(S, kvtest::Pointer::Drag, 60, 5);
        kvtest::SendPointer(S, kvtest::Pointer::Release, 60, 5);
        EXPECT_EQ(S->Digit(), 111) << Profile;
        delete S;
    }
}

TEST_F(GaAnalogCControlTest, EachStepIsReportedAndTheEndOfAnInteractionOnce) {
    for (TGaProfile Profile : Profiles) {
        kvtest::ProfileScope Scope(Profile);
        TSlider* S = NewSlider();
        // Set before the handlers are attached, so this change is not counted.
        S->SetDigit(100);
        int Steps = 0, Ends = 0;
        S->OnValueChange = [&](TObject*) {
            ++Steps;
        };
        S->OnValueChanged = [&](TObject*) {
            ++Ends;
        };
        // Four presses lead from 100 to 104 with a step event for each, and the single release
        // reports the end.
        S->HoldKey(VK_RIGHT, 4);
        EXPECT_EQ(Steps, 4) << Profile;
        EXPECT_EQ(Ends, 1) << Profile;
        S->Drag(50, 60);
        EXPECT_EQ(Ends, 2) << Profile;
        S->Key(VK_SHIFT); // a key that changes nothing ends nothing
        EXPECT_EQ(Ends, 2) << Profile;
        EXPECT_EQ(S->ValueText(), "11.4") << Profile; // "##0.0" of 114 / 10 after the drag of 10 digits
        delete S;
    }
}

TEST_F(GaAnalogCControlTest, TheDisplayFollowsUntilItIsFreed) {
    TSlider* S = NewSlider();
    auto* Bar = new TGaBar(Form.get());
    S->SetValueIndicator(Bar);
    S->SetValue(42);
    EXPECT_FLOAT_EQ(Bar->Value(), 42);
    delete Bar;
    // Freeing the bar must clear the slider's reference to it; otherwise the next change of value
    // would write to a deleted control.
    EXPECT_EQ(S->ValueIndicator(), nullptr);
    S->SetValue(43); // touches nothing freed
    EXPECT_FLOAT_EQ(S->Value(), 43);
}

TEST_F(GaAnalogCControlTest, TheInstallerProfileDerivesTheDigitFromTheLoadedValue) {
    // The value 25 is digit 250 on the scale to 100 and digit 500 on the scale to 50. The full
    // profile keeps the digit found when the value was set, the installer profile works it out
    // again on the final scale.
    const struct {
        TGaProfile Profile;
        int InitialDigit;
        int LoadedDigit;
    } Cases[] = {{TGaProfile::Full, 100, 250}, {TGaProfile::Installer, 0, 500}};
    for (const auto& C : Cases) {
        kvtest::ProfileScope Scope(C.Profile);
        // NewSlider is not used here because it calls Loaded at once, and in this test the value
        // and scale must be set before that.
        auto* S = new TSlider(Form.get());
        EXPECT_EQ(S->Digit(), C.InitialDigit) << C.Profile;
        // As form data sets them: the value, then the scale it is read on.
        S->SetLoading(true);
        S->SetValue(25);
        // Comes after the value on purpose: the reverse order would give 500 in both profiles and
        // hide the difference.
        S->SignalSettings()->SetValueTo(50);
        S->SetLoading(false);
        S->Load();
        EXPECT_EQ(S->Digit(), C.LoadedDigit) << C.Profile;
        delete S;
    }
}

TEST_F(GaAnalogCControlTest, TheInstallerProfileRepeatsAnUnchangedValueInsideABatch) {
    const struct {
        TGaProfile Profile;
        int InBatch;
        int Outside;
    } Cases[] = {{TGaProfile::Full, 0, 0}, {TGaProfile::Installer, 1, 0}};
    for (const auto& C : Cases) {
        kvtest::ProfileScope Scope(C.Profile);
        TSlider* S = NewSlider();
        // Brings the slider to 30 before the handler is attached, so both later calls set a value
        // it already has.
        S->SetValue(30);
        int Steps = 0;
        S->OnValueChange = [&](TObject*) {
            ++Steps;
        };
        S->BeginUpdate();
        S->SetValue(30);
        S->EndUpdate();
        // Checked after the batch has ended, so it does not matter whether the event comes inside
        // the batch or at its end.
        EXPECT_EQ(Steps, C.InBatch) << C.Profile;
        S->SetValue(30);
        // The counter is not reset, so the expected number adds up both calls; outside a batch
        // neither profile reports an unchanged value.
        EXPECT_EQ(Steps, C.InBatch + C.Outside) << C.Profile;
        delete S;
    }
}

TEST_F(GaAnalogCControlTest, TheInstallerProfileHonoursEnabledKeys) {
    const struct {
        TGaProfile Profile;
        int AfterHome;
    } Cases[] = {{TGaProfile::Full, 0}, {TGaProfile::Installer, 500}};
    for (const auto& C : Cases) {
        kvtest::ProfileScope Scope(C.Profile);
        TSlider* S = NewSlider();
        // Takes out only the Home key and leaves the rest of the set as it was.
        S->SetEnabledKeys(S->EnabledKeys() - TEnabledKeys{_VK_HOME});
        S->SetDigit(500);
        S->Key(VK_HOME);
        // The installer profile ignores the disabled key and stays at 500; the full profile does
        // not consult the set and goes to 0.
        EXPECT_EQ(S->Digit(), C.AfterHome) << C.Profile;
        // End is still in the set, so it must work in both profiles.
        S->Key(VK_END);
        EXPECT_EQ(S->Digit(), 1000) << C.Profile;
        delete S;
    }
}

TEST_F(GaAnalogCControlTest, FocusRepaintsFollowEachProfilesNotification) {
    const struct {
        TGaProfile Profile;
        int OnFocusMessages;
    } Cases[] = {{TGaProfile::Full, 0}, {TGaProfile::Installer, 2}};
    for (const auto& C : Cases) {
        kvtest::ProfileScope Scope(C.Profile);
        // A new form for each profile: replacing the old one also frees the sliders of the pass
        // before, which this test does not delete itself.
        Form = std::make_unique<TForm>(nullptr);
        TSlider* S = NewSlider();
        // Clears what creating and loading the slider may have counted.
        S->Repaints = 0;
        // Calls the message handlers directly without moving the real focus, so the count shows
        // whether the messages alone cause a repaint: one each in the installer profile, none in
        // the full one.
        S->Perform(WM_SETFOCUS);
        S->Perform(WM_KILLFOCUS);
        EXPECT_EQ(S->Repaints, C.OnFocusMessages) << C.Profile;
        // Real focus changes repaint in both: through the form's active control or the focus messages.
        TSlider* Other = NewSlider();
        // Places the second slider below the first, which is 20 pixels high, so that the two do
        // not overlap.
        Other->SetTop(40);
        Form->Show();
        S->Repaints = 0;
        S->SetFocus();
        // The focus change arrives through the event loop, so the test waits for it before moving
        // on; otherwise the gain and the loss might not both be counted.
        EXPECT_TRUE(kvtest::WaitUntil([&] { return S->Focused(); })) << C.Profile;
        Other->SetFocus();
        EXPECT_TRUE(kvtest::WaitUntil([&] { return Other->Focused(); })) << C.Profile;
        // One repaint for gaining the focus and one for losing it to the other slider.
        EXPECT_EQ(S->Repaints, 2) << C.Profile;
        Form->Hide();
    }
}

} // namespace

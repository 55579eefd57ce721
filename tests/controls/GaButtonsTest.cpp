// The repeating speed button and the spin button: the repeat rhythm on the GUI thread, the interval's lower
// bound, the spin button's layout, clicks, keys and focus.
#include "ProfileScope.h"
#include "controls/GaFlash.h"
#include "controls/GaSpinButton.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "platform/Clock.h"
#include "support/GuiHarness.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Opens the protected mouse handlers, so a test can hold the button for an exact stretch of test
// time.
class TRepeater : public TGaTimerSpeedBtn {
public:
    using TGaTimerSpeedBtn::TGaTimerSpeedBtn;
    void Press() { MouseDown(mbLeft, {}, 1, 1); }
    // The release and the click are two separate steps here. The click must therefore count once
    // more on top of the repeats.
    void Release() {
        MouseUp(mbLeft, {}, 1, 1);
        Click(); // the ordinary click of a release over the button
    }
};

class TKeySpin : public TGaSpinButton {
public:
    using TGaSpinButton::TGaSpinButton;
    void Key(uint16_t Key) { KeyDown(Key, {}); }
};

class GaButtonsTest : public kvtest::GuiTest {
protected:
    void SetUp() override {
        kvtest::GuiTest::SetUp();
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 200, 100);
    }
    // Ticks every TickMs for Ms milliseconds.
    void Run(int Ms, int TickMs) {
        // Time moves first and the tick follows, so each tick sees its new time. A length that is
        // no multiple of the tick is overshot: 450 ms in steps of 16 takes 29 ticks, or 464 ms.
        for (int T = 0; T < Ms; T += TickMs) {
            Clock.AdvanceMs(TickMs);
            GaFlash();
        }
    }
    std::unique_ptr<TForm> Form;
    // Must stand before UseClock, which refers to it. Members are destroyed in reverse order, so
    // the test clock outlives its use.
    platform::TestClock Clock{1'000'000'000};
    platform::ScopedClock UseClock{Clock};
};

TEST_F(GaButtonsTest, HoldingRepeatsAfterTheStartDelayThenOncePerInterval) {
    const struct {
        TGaProfile Profile;
        int TickMs;
    } Cases[] = {{TGaProfile::Full, 50}, {TGaProfile::Installer, 16}};
    for (const auto& C : Cases) {
        kvtest::ProfileScope Scope(C.Profile);
        TRepeater Button(nullptr);
        int Clicks = 0;
        Button.OnClick = [&](TObject*) {
            ++Clicks;
        };
        Button.Press();
        // This ends at 450 ms under Full and 464 ms under Installer, both short of the 500 ms
        // start delay.
        Run(450, C.TickMs);
        EXPECT_EQ(Clicks, 0) << C.Profile;
        // Seven ticks of 16 ms bring Installer to 576 ms, still before a second repeat at 600.
        Run(100, C.TickMs); // about 550 ms: the first repeat came after 500 ms
        EXPECT_EQ(Clicks, 1) << C.Profile;
        // Full now stands at 950 ms, with repeats at 500, 600, 700, 800 and 900. The range of 5 to
        // 6 leaves room for the coarser fit of the 16 ms ticks.
        Run(400, C.TickMs); // then one per 100 ms: at 600, 700, 800, 900 and perhaps 1000
        EXPECT_GE(Clicks, 5) << C.Profile;
        EXPECT_LE(Clicks, 6) << C.Profile;
        // The count is kept because it may differ between profiles, and what follows is measured
        // against it.
        const int Held = Clicks;
        Button.Release();
        Run(500, C.TickMs);
        EXPECT_EQ(Clicks, Held + 1) << C.Profile; // the ordinary click, nothing after it
        EXPECT_EQ(GaFlashEntryCount(), 0) << C.Profile;
    }
}

TEST_F(GaButtonsTest, AShortPressOrAButtonWithoutTimerClicksOnce) {
    for (bool TimerEnabled : {true, false}) {
        TRepeater Button(nullptr);
        Button.SetTimerEnabled(TimerEnabled);
        int Clicks = 0;
        Button.OnClick = [&](TObject*) {
            ++Clicks;
        };
        Button.Press();
        // The press registers the button for ticks only when its timer is enabled, so without it
        // no repeat can come.
        EXPECT_EQ(GaFlashEntryCount(), TimerEnabled ? 1 : 0);
        // 300 ms is shorter than the start delay, so the one click counted below is the release's
        // own.
        Run(300, 50);
        Button.Release();
        // A full second more would bring out repeats if the button stayed registered after the
        // release.
        Run(1000, 50);
        EXPECT_EQ(Clicks, 1) << TimerEnabled;
    }
}

TEST_F(GaButtonsTest, IntervalsBelow50AreIgnoredAndStartDelaysFollowTheProfile) {
    const struct {
        TGaProfile Profile;
        // Wider than int, because -1 read as an unsigned 32-bit number is 4294967295.
        int64_t NegativeDelay;
    } Cases[] = {{TGaProfile::Full, -1}, {TGaProfile::Installer, 4294967295}};
    for (const auto& C : Cases) {
        kvtest::ProfileScope Scope(C.Profile);
        TGaTimerSpeedBtn Button(nullptr);
        // 30 is ignored and the default of 100 stays; it is not raised to 50, the lowest interval
        // accepted.
        Button.SetInterval(30);
        EXPECT_EQ(Button.Interval(), 100);
        Button.SetInterval(50);
        EXPECT_EQ(Button.Interval(), 50);
        Button.SetStartDelay(-1);
        EXPECT_EQ(Button.StartDelay(), C.NegativeDelay) << C.Profile;
    }
}

TEST_F(GaButtonsTest, TheSpinButtonStacksItsButtonsAndIsAtLeast15Wide) {
    const struct {
        int W, H;
        int Width, UpHeight, DownHeight;
    } Cases[] = {{10, 25, 15, 12, 13}, {15, 24, 15, 12, 12}, {40, 7, 40, 3, 4}, {0, 0, 15, 0, 0}};
    // The up button gets half the height rounded down and the down button the rest: 25 splits into
    // 12 and 13, 7 into 3 and 4. The minimum width holds even for an empty size, where both
    // heights are 0.
    for (const auto& C : Cases) {
        TGaSpinButton Spin(nullptr);
        Spin.SetBounds(0, 0, C.W, C.H);
        EXPECT_EQ(Spin.Width(), C.Width) << C.W << "x" << C.H;
        EXPECT_EQ(Spin.UpButton()->Height(), C.UpHeight) << C.W << "x" << C.H;
        EXPECT_EQ(Spin.DownButton()->Top(), C.UpHeight) << C.W << "x" << C.H;
        EXPECT_EQ(Spin.DownButton()->Height(), C.DownHeight) << C.W << "x" << C.H;
        EXPECT_EQ(Spin.UpButton()->Width(), C.Width);
    }
}

TEST_F(GaButtonsTest, TheSpinButtonLaysItsButtonsOutAgainWhenItsSizeChanges) {
    TGaSpinButton Spin(nullptr);
    Spin.SetBounds(0, 0, 20, 30);
    // The buttons are moved out of place by hand. The message then names the size the control
    // already has, so the layout must follow from the message itself and not from a change of
    // bounds.
    Spin.UpButton()->SetBounds(0, 0, 5, 5);
    Spin.DownButton()->SetBounds(0, 5, 5, 5);
    Spin.Perform(WM_SIZE, 0, MakeLParam(20, 30));
    EXPECT_EQ(Spin.UpButton()->BoundsRect(), Rect(0, 0, 20, 15));
    EXPECT_EQ(Spin.DownButton()->BoundsRect(), Rect(0, 15, 20, 30));
}

TEST_F(GaButtonsTest, TheSpinButtonReportsClicksAndKeysAndPassesTheFocusOn) {
    auto* Edit = new TEdit(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetTabStop(true);
    auto* Spin = new TKeySpin(Form.get());
    Spin->SetParent(Form.get());
    Spin->SetLeft(150);
    // The arrow buttons hand the focus to this control when clicked.
    Spin->SetFocusControl(Edit);
    Form->Show();
    std::vector<char> Clicks;
    Spin->OnUpClick = [&](TObject* Sender) {
        // The event names the spin button as its sender, not the inner button that was clicked.
        EXPECT_EQ(Sender, Spin);
        Clicks.push_back('u');
    };
    Spin->OnDownClick = [&](TObject*) {
        Clicks.push_back('d');
    };
    kvtest::Click(Spin->UpButton());
    kvtest::Click(Spin->DownButton());
    // Waited for, since the focus change may arrive only with later window events.
    EXPECT_TRUE(kvtest::WaitUntil([&] { return Edit->Focused(); }));
    Spin->Key(VK_UP);
    Spin->Key(VK_DOWN);
    // The left key must add nothing, which is why only four clicks are expected: two from the
    // mouse and two from the keys.
    Spin->Key(VK_LEFT);
    EXPECT_EQ(Clicks, (std::vector<char>{'u', 'd', 'u', 'd'}));
    // The spin button has to drop its pointer when the other control is destroyed, or the next
    // click would use freed memory.
    delete Edit;
    EXPECT_EQ(Spin->FocusControl(), nullptr);
    // Timing and the enabled state are set on the whole and must be passed on to the inner
    // buttons.
    Spin->SetInterval(70);
    Spin->SetStartDelay(200);
    EXPECT_EQ(Spin->DownButton()->Interval(), 70);
    EXPECT_EQ(Spin->DownButton()->StartDelay(), 200);
    Spin->SetEnabled(false);
    EXPECT_FALSE(Spin->UpButton()->Enabled());
}

} // namespace

namespace {

TEST_F(GaButtonsTest, TheSpinButtonShowsItsArrowsNormalAndDisabled) {
    auto* Spin = new TGaSpinButton(Form.get());
    Spin->SetParent(Form.get());
    Spin->SetBounds(10, 10, 15, 24);
    Form->Show();
    // Each arrow is a 9 x 6 glyph centred on its 15 x 12 button: the tip of the up arrow above its base.
    const auto Normal = kvtest::RenderToPng(Spin, "gaSpinButton");
    // The widths of the runs of Color in the rows inside the button's frame, as the digits of a number.
    const auto Ink = [](const kvtest::Image& Picture, TColor Color, int Top, int Bottom) {
        // Rows of 1, 3, 5 and 7 pixels build up as 1, 13, 135 and 1357, so one number tells both
        // the shape and the direction of an arrow.
        int64_t Rows = 0;
        // Two pixels are left out on each side, because the frame would otherwise be counted as
        // part of the arrow.
        for (int Y = Top + 2; Y < Bottom - 2; ++Y) {
            int N = 0;
            for (int X = 2; X < Picture.Width - 2; ++X)
                N += Picture.Pixel(X, Y) == Color;
            // Rows without the colour add no digit. A count is held to 9 so that it stays one
            // digit, and the number stops growing at six digits.
            Rows = N > 0 && Rows < 100000 ? Rows * 10 + std::min(N, 9) : Rows;
        }
        return Rows;
    };
    EXPECT_EQ(Ink(Normal, clBlack, 0, 12), 1357);  // the up arrow grows downwards
    EXPECT_EQ(Ink(Normal, clBlack, 12, 24), 7531); // the down arrow narrows
    Spin->SetEnabled(false);
    const auto Disabled = kvtest::RenderToPng(Spin, "gaSpinButton-disabled");
    // Neither number can be negative, so a sum of 0 means that both arrows are free of black.
    EXPECT_EQ(Ink(Disabled, clBlack, 0, 12) + Ink(Disabled, clBlack, 12, 24), 0);
    EXPECT_EQ(Ink(Disabled, clGray, 0, 12), 1357);
}

TEST_F(GaButtonsTest, TheSpinButtonIsFramedAsItsCtl3DSays) {
    auto* Spin = new TGaSpinButton(Form.get());
    Spin->SetParent(Form.get());
    Spin->SetBounds(10, 10, 20, 40);
    Form->Show();
    EXPECT_TRUE(Spin->ParentCtl3D());
    const auto Sunken = kvtest::RenderToPng(Spin, "gaSpinButton-ctl3d");
    // The sunken frame is two pixels deep at the top left, an outer shadow and a darker inner
    // line, and has its highlight at the bottom right.
    EXPECT_EQ(Sunken.Pixel(0, 0), ColorToRGB(clBtnShadow));
    EXPECT_EQ(Sunken.Pixel(1, 1), ColorToRGB(cl3DDkShadow));
    EXPECT_EQ(Sunken.Pixel(19, 39), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(Sunken.Pixel(19, 20), ColorToRGB(clBtnHighlight)) << "over the buttons too";
    // Only the form is changed; the spin button follows because its ParentCtl3D is still on.
    Form->SetCtl3D(false);
    EXPECT_FALSE(Spin->Ctl3D()) << "taken from the form";
    const auto Flat = kvtest::RenderToPng(Spin, "gaSpinButton-flat");
    // One point each on the corner, the right edge and the bottom edge, so a frame hidden by the
    // inner buttons would be noticed.
    for (const TPoint P : {TPoint{0, 0}, TPoint{19, 20}, TPoint{10, 39}})
        EXPECT_EQ(Flat.Pixel(P.X, P.Y), ColorToRGB(clWindowFrame)) << P.X << "," << P.Y;
    EXPECT_NE(Flat.Pixel(1, 1), ColorToRGB(clWindowFrame)) << "one pixel wide";
}

} // namespace

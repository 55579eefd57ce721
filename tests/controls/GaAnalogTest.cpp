// The analog value display base: value to digit and position, sectors, limits, overflow, minimum and
// maximum and their events.
#include "controls/GaAnalogGControl.h"
#include "support/GuiHarness.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

// A display as form loading leaves it, with the main window's progress scaling: 0 to 100 %, "##0".
struct Display {
    // The control has no owner, so it lives and dies with this struct.
    TGaAnalogGControl Control{nullptr};
    // The format is set before Loaded, so the loaded control starts with whole-number text. Each
    // test builds its own display, and no marks, limits or events carry over from another.
    Display() {
        Control.SignalSettings()->SetValueFormat("##0");
        static_cast<TComponent&>(Control).Loaded();
    }
};

class GaAnalogTest : public kvtest::GuiTest {};

TEST_F(GaAnalogTest, ValueBecomesDigitPositionTextAndSector) {
    Display D;
    TGaAnalogGControl& C = D.Control;
    std::vector<int> Overflows;
    C.OnOverflow = [&Overflows](TObject*, int PPT) {
        Overflows.push_back(PPT);
    };
    // The 0 to 100 range maps to digits 0 to 1000, so 42.46 gives 424.6 and rounds to 425. The
    // text is formatted from the value with "##0" and so drops the fraction.
    C.SetValue(42.46f);
    EXPECT_EQ(C.Digit(), 425);
    EXPECT_EQ(C.PPT(), 425);
    EXPECT_EQ(C.ValueText(), "42");
    EXPECT_TRUE(C.InSector(1));
    EXPECT_EQ(C.SectorColor(), clGreen);

    // The digit runs past the range to 1200, while the position is held at 1000.
    C.SetValue(120);
    EXPECT_EQ(C.Digit(), 1200);
    EXPECT_TRUE(C.Overflow());
    EXPECT_EQ(C.PPT(), 1000);
    // Staying above the range raises no second event. The direct step to -10 reports -100, and the
    // return to 50 reports 500, so the event carries the digit and not the clamped position.
    C.SetValue(160);
    C.SetValue(-10);
    EXPECT_TRUE(C.Underflow());
    EXPECT_EQ(C.PPT(), 0);
    C.SetValue(50);
    EXPECT_FALSE(C.Overflow() || C.Underflow());
    EXPECT_EQ(Overflows, (std::vector<int>{1200, -100, 500}));

    const struct {
        float Value;
        int PPT;
        const char* Text;
    } Cases[] = {{0, 0, "0"}, {45, 450, "45"}, {100, 1000, "100"}};
    for (const auto& Case : Cases) {
        C.SetValue(Case.Value);
        EXPECT_EQ(C.PPT(), Case.PPT);
        EXPECT_EQ(C.ValueText(), Case.Text);
    }
}

TEST_F(GaAnalogTest, EventsFireOnTransitionsOnly) {
    Display D;
    TGaAnalogGControl& C = D.Control;
    int ValueChanges = 0;
    std::vector<std::tuple<bool, bool, bool, bool>> Sectors;
    std::vector<std::pair<bool, bool>> Limits;
    C.OnValueChange = [&ValueChanges](TObject*) {
        ++ValueChanges;
    };
    C.OnSectorChange = [&Sectors](TObject*, bool S1, bool S2, bool S3, bool Enter) {
        Sectors.emplace_back(S1, S2, S3, Enter);
    };
    C.OnLimit = [&Limits](TObject*, bool Lower, bool Upper) {
        Limits.emplace_back(Lower, Upper);
    };

    // The first value raises events of its own, so the record is cleared before the step under
    // test. From 10 to 50 the control first reports leaving sector 1 and then entering sector 2.
    C.SetValue(10);
    Sectors.clear();
    C.SetValue(50);
    EXPECT_EQ(Sectors, (std::vector<std::tuple<bool, bool, bool, bool>>{{true, false, false, false},
                                                                        {false, true, false, true}}));
    ValueChanges = 0;
    C.SetValue(50); // the value shown now: nothing at all
    EXPECT_EQ(ValueChanges, 0);

    // 95 crosses the upper limit, 96 stays beyond it and is silent, and 5 crosses the lower one.
    // Leaving the upper limit is not reported separately.
    Limits.clear();
    C.SetValue(95);
    C.SetValue(96);
    C.SetValue(5);
    EXPECT_EQ(Limits, (std::vector<std::pair<bool, bool>>{{false, true}, {true, false}}));

    // A lower limit of 0 is replaced by a small positive one.
    C.SetLimitLower(0);
    EXPECT_FLOAT_EQ(C.LimitLower(), 0.0001f);
}

TEST_F(GaAnalogTest, MinimumAndMaximumAreTracked) {
    Display D;
    TGaAnalogGControl& C = D.Control;
    int MinMaxChanges = 0;
    C.OnMinMaxChange = [&MinMaxChanges](TObject*) {
        ++MinMaxChanges;
    };
    C.SetValue(42);
    EXPECT_EQ(C.MinMax()->Min(), 42);
    EXPECT_EQ(C.MinMax()->Max(), 42);
    EXPECT_EQ(MinMaxChanges, 0); // the first value only replaces the marks
    C.SetValue(60);
    EXPECT_EQ(C.MinMax()->Max(), 60);
    EXPECT_EQ(MinMaxChanges, 1);

    // Going back to 42 stays within the marks 42 and 60, so the one event counted comes from the
    // reset, which pulls both marks to the present value.
    MinMaxChanges = 0;
    C.SetValue(42);
    C.ResetMinMax();
    EXPECT_EQ(C.MinMax()->Min(), 42);
    EXPECT_EQ(C.MinMax()->Max(), 42);
    EXPECT_EQ(MinMaxChanges, 1);
    // The 18 characters compared end inside the minimum's figure, and a carriage return parts the
    // lines of the hint.
    EXPECT_EQ(C.Hint().substr(0, 18), "Value= 42 %\rMIN= 4");
}

TEST_F(GaAnalogTest, LogarithmicScale) {
    Display D;
    TGaAnalogGControl& C = D.Control;
    C.SignalSettings()->SetValueTo(1000);
    C.SetLogScale(true);
    EXPECT_EQ(C.SignalSettings()->ValueFrom(), 0.001f); // a start of 0 has no decade
    C.SignalSettings()->SetValueFrom(1);
    // 1 to 1000 spans three decades and 10 lies one decade up, so the digit is a third of 1000,
    // cut to 333.
    C.SetValue(10);
    EXPECT_EQ(C.Digit(), 333);
    // A negative number has no logarithm, so the control keeps the value it had.
    C.SetValue(-5);
    EXPECT_EQ(C.Value(), 10);
    // The way back gives 10 to the power 1.998, about 99.54, hence the tolerance of 0.5.
    C.SetDigit(666);
    EXPECT_NEAR(C.Value(), 100, 0.5);
}

TEST_F(GaAnalogTest, DegenerateRangesNeverDivideByZero) {
    Display D;
    TGaAnalogGControl& C = D.Control;
    C.SignalSettings()->SetDigitalFrom(500);
    C.SignalSettings()->SetDigitalTo(500); // no digits between the ends
    C.SetValue(30);
    EXPECT_EQ(C.PPT(), 0);
    // The logarithmic path has its own divisions, so it is run over the same empty digit range.
    // Only the bounds of the position are fixed here.
    C.SetLogScale(true);
    C.SetValue(20);
    C.SetDigit(7);
    EXPECT_GE(C.PPT(), 0);
    EXPECT_LE(C.PPT(), 1000);

    // The widest digit range form data can give: no overflow on the way to a position.
    Display Wide;
    // Written as a subtraction because 2147483648 does not fit an int literal. The span between
    // the two ends needs more than 32 signed bits.
    Wide.Control.SignalSettings()->SetDigitalFrom(-2147483647 - 1);
    Wide.Control.SignalSettings()->SetDigitalTo(2147483647);
    Wide.Control.SetDigit(2147483647);
    EXPECT_EQ(Wide.Control.PPT(), 1000);
    // 1e30 is far beyond any int, so it has to be bounded before it becomes a digit.
    Wide.Control.SetValue(1e30f);
    EXPECT_EQ(Wide.Control.PPT(), 1000);
}

} // namespace

// Settings objects and their change chain, the control bases' update batches, signal scaling, sectors and
// the tracked minimum and maximum.
#include "controls/GaBarSettings.h"
#include "controls/GaBtnBevel.h"
#include "controls/GaChSettings.h"
#include "controls/GaControls.h"
#include "controls/GaMinMax.h"
#include "controls/GaSectorSettings.h"
#include "controls/GaSignalSettings.h"
#include "framework/Forms.h"
#include "support/GuiHarness.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records every notification a settings object raises, with its sender.
struct ChangeLog {
    // Kept in the order of arrival. The pointers are only compared, never owned.
    std::vector<TObject*> Senders;
    TNotifyEvent Handler() {
        // The handler holds the address of this log, so the log must neither move nor go away
        // while a settings object can still call it.
        return [this](TObject* Sender) {
            Senders.push_back(Sender);
        };
    }
};

class TCountingControl : public TGaGraphicControl {
public:
    using TGaGraphicControl::TGaGraphicControl;
    // Counts in place of the base class's reaction, which is not called.
    void ParamChange(TObject*) override { ++Changes; }
    int Changes = 0;
};

class TCountingWinControl : public TGaCustomControl {
public:
    using TGaCustomControl::TGaCustomControl;
    void ParamChange(TObject*) override { ++Changes; }
    int Changes = 0;
};

class GaSettingsTest : public kvtest::GuiTest {};

TEST_F(GaSettingsTest, BatchesEndInOneChangeAtTheOuterEndUpdate) {
    TCountingControl Control(nullptr);
    Control.BeginUpdate();
    Control.BeginUpdate();
    // Two levels are open, so both changes are held back. The first EndUpdate only closes the
    // inner level; the second ends the batch and turns the two changes into one.
    Control.Change();
    Control.Change();
    Control.EndUpdate();
    EXPECT_EQ(Control.Changes, 0);
    Control.EndUpdate();
    EXPECT_EQ(Control.Changes, 1);
    Control.EndUpdate(); // unmatched: the count stays at 0 and the batch ends once more
    EXPECT_EQ(Control.UpdateCount(), 0);
    EXPECT_EQ(Control.Changes, 2);

    // The windowed base only repaints at the end of a batch.
    TCountingWinControl Windowed(nullptr);
    Windowed.BeginUpdate();
    Windowed.EndUpdate();
    EXPECT_EQ(Windowed.Changes, 0);
    // Outside a batch a change goes straight through to ParamChange.
    Windowed.Change();
    EXPECT_EQ(Windowed.Changes, 1);
}

TEST_F(GaSettingsTest, APaintedControlSitsOnItsWindowedOwnerAndRefusesAnyOther) {
    // On the heap because deleting the form is part of the test: as owner it frees the control
    // with it.
    auto* Form = new TForm(nullptr);
    auto* Control = new TCountingControl(Form);
    EXPECT_EQ(Control->Parent(), Form);
    EXPECT_EQ(Control->GaInfo(), LoadGaugeInfo());
    EXPECT_EQ(Control->GaInfo()->pName(), "Instrument Controls");
    // No "RootDir" in the settings store: the root is empty.
    EXPECT_EQ(GaRoot(), "");
    EXPECT_EQ(VCLRoot(), "\\CB4");
    EXPECT_EQ(AppPath().back(), '/');
    TComponent NotAControl(nullptr);
    // The braces matter: with parentheses the statement would be read as the declaration of a
    // reference named NotAControl.
    EXPECT_THROW(TCountingControl{&NotAControl}, EInvalidCast);
    delete Form;
}

TEST_F(GaSettingsTest, NestedChangesReachTheOwnerWithTheInnermostSender) {
    TBarSettings Bar;
    ChangeLog Log;
    Bar.OnChange = Log.Handler();
    // A change in the bevel's gradient arrives with the bevel as sender, not the gradient, which
    // is why the bevel appears twice in the expected list. The font reports itself, and the bar
    // names itself for its own colour.
    Bar.Bevel()->SetColor(clRed);
    Bar.Bevel()->SurfaceGrad()->SetVisible(true);
    Bar.Font()->SetColor(clRed);
    Bar.SetColor(clRed);
    EXPECT_EQ(Log.Senders, (std::vector<TObject*>{Bar.Bevel(), Bar.Bevel(), Bar.Font(), &Bar}));

    // An unchanged value notifies nobody; a settings object without a handler changes silently.
    Log.Senders.clear();
    Bar.Bevel()->SetColor(clRed);
    Bar.SetColor(clRed);
    EXPECT_TRUE(Log.Senders.empty());
    TGaSBevel Lone;
    Lone.SetColor(clBlue);
    EXPECT_EQ(Lone.Color(), clBlue);
}

TEST_F(GaSettingsTest, BevelTotalWidthFollowsItsParts) {
    TGaSBevel Bevel;
    // The total is spacing plus width, plus 1 for a single line or 2 for both: an outer line with
    // 5 and 2 gives 8, both lines give 9. One bevel runs through all rows, so each setter has to
    // keep the total current.
    const struct {
        TBevelLine Line;
        int Spacing;
        int Width;
        int Total;
    } Cases[] = {
        {blNone, 5, 2, 7}, {blOuter, 5, 2, 8}, {blInner, 0, 1, 2}, {blBoth, 5, 2, 9}, {blNone, 0, 0, 0}};
    for (const auto& C : Cases) {
        Bevel.SetBevelLine(C.Line);
        Bevel.SetSpacing(C.Spacing);
        Bevel.SetWidth(C.Width);
        EXPECT_EQ(Bevel.TotalWidth(), C.Total) << int(C.Line) << " " << C.Spacing << " " << C.Width;
    }
    Bevel.SetWidth(-1); // ignored
    // The last row of the table left the width at 0.
    EXPECT_EQ(Bevel.Width(), 0);
    // A change of the offset recomputes the bevel and tells its owner.
    ChangeLog Log;
    Bevel.OnChange = Log.Handler();
    Bevel.Offset()->SetLeft(3);
    EXPECT_EQ(Log.Senders, (std::vector<TObject*>{&Bevel}));
    // Only the left edge moves in by 3. The right edge stays, so the rectangle gets narrower
    // instead of shifting.
    EXPECT_EQ(Bevel.Offset()->SetOffset(Rect(0, 0, 10, 10)), Rect(3, 0, 10, 10));
}

TEST_F(GaSettingsTest, AssignCopiesBetweenSameClassesAndRefusesOthers) {
    TGaSBevel From, To;
    From.SetStyle(bsLowered);
    From.SetColor(clRed);
    From.Offset()->SetTop(4);
    From.SurfaceGrad()->SetStyle(gsDiamond2);
    ChangeLog Log;
    // Attached before the copy, so the notifications raised by Assign are recorded; how many there
    // are is left open.
    To.OnChange = Log.Handler();
    To.Assign(&From);
    EXPECT_EQ(To.Style(), bsLowered);
    EXPECT_EQ(To.Color(), clRed);
    EXPECT_EQ(To.Offset()->Top(), 4);
    EXPECT_EQ(To.SurfaceGrad()->Style(), gsDiamond2);
    EXPECT_FALSE(Log.Senders.empty());

    TGaOffset Offset;
    EXPECT_THROW(Offset.Assign(&From), EConvertError);
    TGaBtnBevel Btn;
    EXPECT_THROW(Btn.Assign(&Offset), EConvertError);

    TBarSettings BarFrom, BarTo;
    BarFrom.SetStyle(bsLED_Bar);
    BarFrom.SetminWidth(40);
    BarFrom.Bevel()->SetWidth(3);
    BarTo.Assign(&BarFrom);
    EXPECT_EQ(BarTo.Style(), bsLED_Bar);
    EXPECT_EQ(BarTo.minWidth(), 40);
    EXPECT_EQ(BarTo.Bevel()->Width(), 3);
    BarTo.SetminHeight(0); // ignored
    // 5 is the height both bars started with, as neither was given another.
    EXPECT_EQ(BarTo.minHeight(), 5);
}

TEST_F(GaSettingsTest, SignalScalingDerivesItsFactors) {
    TSignalSettings S;
    EXPECT_EQ(S.GetPPT(42.5f), 0); // nothing derived before the first change
    S.SetValueTo(100);             // unchanged: no change, nothing derived
    EXPECT_EQ(S.PPTPerValue(), 0);
    // The new format is a real change and so triggers the derivation. With 10 digits per unit,
    // 42.5 becomes 425, and 425 times 0.1 gives 42.5 back.
    S.SetValueFormat("##0");
    EXPECT_FLOAT_EQ(S.ValuePerDigit(), 0.1f);
    EXPECT_FLOAT_EQ(S.DigitsPerValue(), 10);
    EXPECT_EQ(S.GetPPT(42.5f), 425);
    EXPECT_FLOAT_EQ(S.GetValue(425), 42.5f);

    ChangeLog Log;
    S.OnChange = Log.Handler();
    S.SetValueFrom(100); // the other end: ignored, the range never collapses
    S.SetValueTo(100);
    EXPECT_TRUE(Log.Senders.empty());
    EXPECT_EQ(S.ValueFrom(), 0);

    // A descending range keeps the factors it cannot compute.
    S.SetValueFrom(200);
    EXPECT_FLOAT_EQ(S.ValueRange(), -100);
    EXPECT_FLOAT_EQ(S.PPTPerValue(), 10);
}

TEST_F(GaSettingsTest, LogScaleSnapsEndsToPowersOfTen) {
    TSignalSettings S;
    S.SetLogScale(true);
    // Moves the lower end off 0, which has no logarithm.
    S.SetValueFrom(1);
    ChangeLog Log;
    S.OnChange = Log.Handler();
    // Rounding happens in the exponent: log10 of 300 is about 2.48 and goes down to 2, log10 of
    // 400 is about 2.60 and goes up to 3. The turning point is near 316, not halfway between 100
    // and 1000.
    const struct {
        float In;
        float Out;
    } Cases[] = {{300, 100}, {400, 1000}};
    for (const auto& C : Cases) {
        Log.Senders.clear();
        S.SetValueTo(C.In);
        EXPECT_EQ(S.ValueTo(), C.Out) << C.In;
        EXPECT_EQ(Log.Senders.size(), 2u) << C.In; // the inner and the outer call
    }
}

TEST_F(GaSettingsTest, SectorsAndMinMax) {
    TSectorSettings Sectors;
    // Pins the edges of the default sectors: 333 is still yellow, 334 already green, 1000 still
    // red, and beyond that no sector answers and the colour stays clNone.
    const struct {
        int PPT;
        bool Found;
        TColor Color;
    } Cases[] = {{333, true, clYellow}, {334, true, clGreen}, {1000, true, clRed}, {1001, false, clNone}};
    for (const auto& C : Cases) {
        TColor Color = clNone;
        EXPECT_EQ(Sectors.CheckSectorColor(C.PPT, Color), C.Found) << C.PPT;
        EXPECT_EQ(Color, C.Color) << C.PPT;
    }

    TMinMax MinMax;
    // The minimum starts far above the maximum, so a first reading between them is below the one
    // and above the other.
    EXPECT_EQ(MinMax.Min(), 9999999.0f);
    EXPECT_EQ(MinMax.Max(), -9999999.0f);
    ChangeLog Log;
    MinMax.OnChange = Log.Handler();
    MinMax.SetMin(3); // stamped, not notified
    EXPECT_EQ(MinMax.Min(), 3);
    EXPECT_TRUE(Log.Senders.empty());
    MinMax.SetMaxColor(clRed);
    EXPECT_EQ(Log.Senders.size(), 1u);
}

TEST_F(GaSettingsTest, ChannelValueAndDigitFollowEachOther) {
    TChSettings Ch;
    Ch.SetValueFormat("0"); // derives the factors
    int Changes = 0;
    Ch.OnValueChange = [&Changes](TObject*) {
        ++Changes;
    };
    Ch.SetValue(42.5f);
    EXPECT_EQ(Ch.Digit(), 425);
    Ch.SetDigit(100);
    EXPECT_FLOAT_EQ(Ch.Value(), 10);
    // The same digit again raises no notification, so the count stays at 2: one for the value, one
    // for the first digit.
    Ch.SetDigit(100);
    EXPECT_EQ(Changes, 2);
    // Converts with the same factor, 500 times 0.1.
    EXPECT_FLOAT_EQ(Ch.AbsDigitToValue(500), 50);
}

} // namespace

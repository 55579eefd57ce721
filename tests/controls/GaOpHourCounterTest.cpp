// The elapsed-time counter: time normalisation, counting steps, zero and limit handling, the text it shows,
// its registration with the tick dispatcher and its INI section.
#include "controls/GaOpHourCounter.h"
#include "controls/GaFlash.h"
#include "controls/GaLibrary.h"
#include "support/GuiHarness.h"
#include "support/PrivateProgramFolder.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

using Time = std::tuple<int, int, int>;

Time TimeOf(const TGaOpHourCounter& C) {
    return {C.Hours(), C.Minutes(), C.Seconds()};
}

// A counter as form loading leaves it.
struct Counter {
    TGaOpHourCounter Control{nullptr};
    int Zeros = 0;
    int Limits = 0;
    Counter() {
        static_cast<TComponent&>(Control).Loaded();
        Control.OnZero = [this](TObject*) {
            ++Zeros;
        };
        Control.OnLimit = [this](TObject*) {
            ++Limits;
        };
    }
    void Steps(int N) {
        for (int I = 0; I < N; ++I)
            Control.Perform(WM_FLASH);
    }
};

class GaOpHourCounterTest : public kvtest::GuiTest {
protected:
    void SetUp() override {
        kvtest::GuiTest::SetUp();
        GaFlashReset();
    }
    void TearDown() override {
        GaFlashReset();
        kvtest::GuiTest::TearDown();
    }
};

TEST_F(GaOpHourCounterTest, TimesAreNormalised) {
    const struct {
        Time In;
        Time Out;
    } Cases[] = {{{0, 0, 125}, {0, 2, 5}},
                 {{1, 59, 60}, {2, 0, 0}},
                 {{1, 70, 130}, {2, 12, 10}},
                 {{3, 5, -59}, {3, 5, -59}},
                 {{0, 0, 2147483647}, {596523, 14, 7}}};
    for (const auto& C : Cases) {
        TTimeSetting Setting;
        Setting.SetHour(std::get<0>(C.In));
        Setting.SetMin(std::get<1>(C.In));
        Setting.SetSec(std::get<2>(C.In));
        EXPECT_EQ(Time(Setting.Hour(), Setting.Min(), Setting.Sec()), C.Out);
        Counter K;
        K.Control.SetTime(std::get<0>(C.In), std::get<1>(C.In), std::get<2>(C.In));
        // A negative part counts as zero: the counter stops there.
        EXPECT_EQ(TimeOf(K.Control), std::get<2>(C.In) < 0 ? Time(0, 0, 0) : C.Out);
    }
    Counter Extreme; // the carried minutes saturate instead of overflowing
    Extreme.Control.SetTime(0, 2147483647, 2147483647);
    EXPECT_EQ(TimeOf(Extreme.Control), Time(35791394, 7, 7));
}

TEST_F(GaOpHourCounterTest, SingleSecondSteps) {
    const struct {
        Time From;
        Time Up;
        Time Down;
    } Cases[] = {{{0, 59, 59}, {1, 0, 0}, {0, 59, 58}},
                 {{1, 0, 0}, {1, 0, 1}, {0, 59, 59}},
                 {{0, 0, 0}, {0, 0, 1}, {-1, 59, 59}},
                 {{2147483647, 59, 59}, {2147483647, 0, 0}, {2147483647, 59, 58}},
                 {{-2147483647 - 1, 0, 0}, {-2147483647 - 1, 0, 1}, {-2147483647 - 1, 59, 59}}};
    for (const auto& C : Cases) {
        auto [H, M, S] = C.From;
        TGaOpHourCounter::IncSec(H, M, S);
        EXPECT_EQ(Time(H, M, S), C.Up);
        std::tie(H, M, S) = C.From;
        TGaOpHourCounter::DecSec(H, M, S);
        EXPECT_EQ(Time(H, M, S), C.Down);
    }
}

TEST_F(GaOpHourCounterTest, ZeroAndLimit) {
    Counter K;
    K.Control.SetTime(0, 0, 0); // zero, and the zero limit reached
    EXPECT_EQ(K.Zeros, 1);
    EXPECT_EQ(K.Limits, 1);
    K.Control.SetTime(0, 0, 0);
    EXPECT_EQ(K.Zeros, 2);
    EXPECT_EQ(K.Limits, 1);

    // Counting down from one second: zero, counting stops, the time stays at zero.
    Counter Down;
    Down.Control.Limit()->SetHour(99);
    Down.Control.SetTime(0, 0, 1);
    Down.Control.SetCountDown(true);
    Down.Control.SetCount(true);
    EXPECT_EQ(GaFlashEntryCount(), 1);
    Down.Steps(1);
    EXPECT_EQ(Down.Zeros, 1);
    EXPECT_EQ(GaFlashEntryCount(), 0);
    Down.Steps(1); // a step that still arrives changes nothing
    EXPECT_EQ(TimeOf(Down.Control), Time(0, 0, 0));
    // Switching the direction back while Count is on counts up again.
    Down.Control.SetCountDown(false);
    EXPECT_EQ(GaFlashEntryCount(), 1);
    GaFlashReset();

    // Up to a limit of half an hour, stopping there.
    Counter Up;
    Up.Control.Limit()->SetMin(30);
    Up.Control.SetOptions({opStopOnLimit});
    Up.Control.SetTime(0, 29, 58);
    Up.Control.SetCount(true);
    Up.Steps(2);
    EXPECT_EQ(TimeOf(Up.Control), Time(0, 30, 0));
    EXPECT_EQ(Up.Limits, 1);
    EXPECT_EQ(GaFlashEntryCount(), 0);

    // Reset on limit: back to zero, which counts as having reached it.
    Counter Reset;
    Reset.Control.Limit()->SetSec(2);
    Reset.Control.SetOptions({opResetOnLimit});
    Reset.Control.SetTime(0, 0, 1);
    Reset.Steps(1);
    EXPECT_EQ(TimeOf(Reset.Control), Time(0, 0, 0));
    EXPECT_EQ(Reset.Limits, 1);
}

TEST_F(GaOpHourCounterTest, PresetOnZeroReloadsAndAZeroPresetStops) {
    Counter K;
    K.Control.Limit()->SetHour(99);
    K.Control.PresetValue()->SetMin(5);
    K.Control.SetOptions({opPresetOnZero});
    K.Control.SetCountDown(true);
    K.Control.SetTime(0, 0, 1);
    K.Steps(1);
    EXPECT_EQ(TimeOf(K.Control), Time(0, 5, 0));
    EXPECT_EQ(K.Zeros, 1);

    Counter Z; // a preset that is zero itself would reload without end
    Z.Control.Limit()->SetHour(99);
    Z.Control.SetOptions({opPresetOnZero});
    Z.Control.SetCount(true);
    Z.Control.SetTime(0, 0, 0);
    EXPECT_EQ(TimeOf(Z.Control), Time(0, 0, 0));
    EXPECT_EQ(Z.Zeros, 1);
    EXPECT_EQ(GaFlashEntryCount(), 0);
}

TEST_F(GaOpHourCounterTest, CountRegistersOnce) {
    Counter K;
    K.Control.SetCount(false); // not registered: nothing changes
    EXPECT_EQ(GaFlashEntryCount(), 0);
    K.Control.SetCount(true);
    K.Control.SetCount(true);
    EXPECT_EQ(GaFlashEntryCount(), 1);
    {
        Counter Other;
        Other.Control.SetCount(true);
        EXPECT_EQ(GaFlashEntryCount(), 2);
    } // a counter leaves the dispatcher when it goes
    EXPECT_EQ(GaFlashEntryCount(), 1);
}

TEST_F(GaOpHourCounterTest, TimeTexts) {
    Counter K;
    TGaOpHourCounter& C = K.Control;
    EXPECT_EQ(C.TimeText(0, 0, 0), "0000h:00m:00s");
    C.SetHourDigits(0);
    EXPECT_EQ(C.TimeText(0, 0, 0), "0h:00m:00s");
    EXPECT_EQ(C.TimeText(1, 1, 0), "1h:01m:00s");
    EXPECT_EQ(C.TimeText(-2, 3, 4), "-2h:03m:04s");
    C.SetIndicate(oiHourMin);
    EXPECT_EQ(C.TimeText(12, 3, 4), "12h:03m");
    C.SetIndicate(oiHour);
    C.SetSeparatorHour("%d%s"); // text from form data, never a directive
    EXPECT_EQ(C.TimeText(12, 3, 4), "12%d%s");
    C.SetHourDigits(-3);
    EXPECT_EQ(C.TimeText(7, 0, 0), "7%d%s");
    C.SetHourDigits(2000000000);
    EXPECT_EQ(C.TimeText(7, 0, 0).size(), 32u + 4);
}

TEST_F(GaOpHourCounterTest, IniSectionLoadsBeforeTheFirstPaintAndSavesAtTheEnd) {
    kvtest::PrivateProgramFolder ProgramFolder;
    const AnsiString Path = AppPath() + "kv-counter-test.ini";
    TIniFile(Path).WriteString("Counter1", "h", "3");
    TIniFile(Path).WriteString("Counter1", "m", "75"); // read as it stands, without normalisation
    TIniFile(Path).WriteString("Counter1", "s", "junk");
    {
        auto* Form = new TForm(nullptr);
        auto* C = new TGaOpHourCounter(Form);
        C->SetName("Counter1");
        C->IniSettings()->SetFileName("kv-counter-test.ini");
        C->IniSettings()->SetAutoLoadSave(true);
        static_cast<TComponent*>(C)->Loaded();
        kvtest::RenderToPng(Form, "counter-ini");
        EXPECT_EQ(TimeOf(*C), Time(3, 75, 0));
        C->SetTime(4, 5, 6);
        delete Form;
    }
    EXPECT_EQ(TIniFile(Path).ReadInteger("Counter1", "h", 0), 4);
    EXPECT_EQ(TIniFile(Path).ReadInteger("Counter1", "s", 0), 6);

    // With automatic load and save off, no file is touched.
    Counter K;
    K.Control.IniSettings()->SetSection("S");
    K.Control.SetTime(1, 0, 0);
}

} // namespace

// The tick dispatcher: when each interval code fires, what it passes, and how the list behaves while it runs.
#include "controls/GaFlash.h"
#include "controls/GaControls.h"
#include "platform/Clock.h"
#include "support/EventLoopSleeps.h"
#include "support/GuiHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// A control that records the flash messages it receives.
class TFlashProbe : public TGaGraphicControl {
public:
    TFlashProbe() : TGaGraphicControl(nullptr) {
        SetMessageHandler(WM_FLASH, [this](TMessage& Message) {
            Counts.push_back(uint32_t(Message.WParam));
            States.push_back(int32_t(Message.LParam));
            if (OnFlash)
                OnFlash();
        });
    }
    ~TFlashProbe() override { DelControl(this); }
    std::vector<uint32_t> Counts;
    std::vector<int32_t> States;
    std::function<void()> OnFlash;
};

std::vector<std::pair<int32_t, int32_t>> ProcCalls;
void RecordProc(int32_t Count, int32_t State) {
    ProcCalls.emplace_back(Count, State);
}

class GaFlashTest : public kvtest::GuiTest {
protected:
    void SetUp() override {
        kvtest::GuiTest::SetUp();
        GaFlashReset();
        ProcCalls.clear();
    }
    void TearDown() override {
        GaFlashReset();
        kvtest::GuiTest::TearDown();
    }
    // Ticks N times, the clock moving by StepMs before each tick.
    void Ticks(int N, int StepMs = 50) {
        for (int I = 0; I < N; ++I) {
            Clock.AdvanceMs(StepMs);
            GaFlash();
        }
    }

    platform::TestClock Clock{1'000'000'000};
    platform::ScopedClock UseClock{Clock};
};

TEST_F(GaFlashTest, BitMaskCodesFireWhenTheirBitsChange) {
    const struct {
        uint32_t Code;
        std::vector<uint32_t> Counts;
        std::vector<int32_t> States;
    } Cases[] = {
        {1, {2, 3, 4, 5, 6, 7, 8, 9}, {0, -1, 0, -1, 0, -1, 0, -1}},
        {2, {2, 4, 6, 8}, {-1, 0, -1, 0}},
        {4, {4, 8}, {-1, 0}},
    };
    for (const auto& C : Cases) {
        GaFlashReset();
        TFlashProbe Probe;
        AddControl(&Probe, C.Code);
        Ticks(1); // a fresh entry's first tick compares against its due time, not a tick count
        Probe.Counts.clear();
        Probe.States.clear();
        Ticks(8);
        EXPECT_EQ(Probe.Counts, C.Counts) << C.Code;
        EXPECT_EQ(Probe.States, C.States) << C.Code;
    }
}

TEST_F(GaFlashTest, SecondCodeFiresOnTheFirstTickAndOncePerSecondWithoutCatchingUp) {
    TFlashProbe Probe;
    AddControl(&Probe, 32);
    Ticks(1);
    EXPECT_EQ(Probe.Counts.size(), 1u); // the first tick after start-up is a second tick
    Ticks(19);                          // 950 ms more
    EXPECT_EQ(Probe.Counts.size(), 1u);
    Ticks(1);
    EXPECT_EQ(Probe.Counts.size(), 2u);
    Clock.AdvanceMs(3000); // a pause without ticks
    Ticks(1);
    EXPECT_EQ(Probe.Counts.size(), 3u);
    Ticks(1);
    EXPECT_EQ(Probe.Counts.size(), 3u);
    EXPECT_EQ(Probe.States, (std::vector<int32_t>{0, 0, 0}));
}

TEST_F(GaFlashTest, PeriodCodeKeepsItsPhaseUpToOneSecondLate) {
    TFlashProbe Probe;
    AddControl(&Probe, 1000);
    Clock.AdvanceMs(1120); // 120 ms late
    GaFlash();
    ASSERT_EQ(Probe.States, (std::vector<int32_t>{120}));
    Clock.AdvanceMs(879);
    GaFlash();
    EXPECT_EQ(Probe.States.size(), 1u);
    Clock.AdvanceMs(1); // next due 880 ms after the late tick
    GaFlash();
    EXPECT_EQ(Probe.States, (std::vector<int32_t>{120, 0}));

    // 1500 ms late: lateness 0 and a fresh rhythm of 1000 ms from now.
    Clock.AdvanceMs(2500);
    GaFlash();
    EXPECT_EQ(Probe.States.back(), 0);
    Clock.AdvanceMs(999);
    GaFlash();
    EXPECT_EQ(Probe.States.size(), 3u);
    Clock.AdvanceMs(1);
    GaFlash();
    EXPECT_EQ(Probe.States.size(), 4u);
}

TEST_F(GaFlashTest, PeriodZeroFiresEveryTickAndProceduresGetStateZero) {
    AddProc(RecordProc, 0);
    AddProc(RecordProc, 1); // registering again changes the code of the one entry
    EXPECT_EQ(GaFlashEntryCount(), 1);
    Ticks(3);
    EXPECT_EQ(ProcCalls, (std::vector<std::pair<int32_t, int32_t>>{{2, 0}, {3, -1}}));

    GaFlashReset();
    ProcCalls.clear();
    AddProc(RecordProc, 0);
    Ticks(3, 0); // the clock standing still
    EXPECT_EQ(ProcCalls.size(), 3u);
    for (const auto& Call : ProcCalls)
        EXPECT_EQ(Call.second, 0);
}

TEST_F(GaFlashTest, RegistrationRemovalAndFailingEntries) {
    TFlashProbe A, B, C;
    AddControl(&A, 1);
    AddControl(&A, 2);
    EXPECT_EQ(GaFlashEntryCount(), 1);
    DelControl(&B); // not registered: nothing changes
    EXPECT_EQ(GaFlashEntryCount(), 1);

    // A handler that raises does not stop the other entries of the tick.
    AddControl(&B, 0);
    AddControl(&C, 0);
    B.OnFlash = [] {
        throw Exception("broken");
    };
    Ticks(1);
    EXPECT_EQ(B.Counts.size(), 1u);
    EXPECT_EQ(C.Counts.size(), 1u);

    // An entry that removes itself during a tick: the one behind it moves up and waits for the next tick.
    B.OnFlash = [&B] {
        DelControl(&B);
    };
    Ticks(1);
    EXPECT_EQ(B.Counts.size(), 2u);
    EXPECT_EQ(C.Counts.size(), 1u);
    Ticks(1);
    EXPECT_EQ(B.Counts.size(), 2u);
    EXPECT_EQ(C.Counts.size(), 2u);

    // Entries added during a tick take part from the next one on.
    TFlashProbe Late;
    C.OnFlash = [&Late] {
        AddControl(&Late, 0);
    };
    Ticks(1);
    EXPECT_TRUE(Late.Counts.empty());
    Ticks(1);
    EXPECT_EQ(Late.Counts.size(), 1u);

    DelControlNo(99); // past the end: nothing
    EXPECT_EQ(GaFlashEntryCount(), 3);
    DelControlNo(0);
    EXPECT_EQ(GaFlashEntryCount(), 2);
}

TEST_F(GaFlashTest, ProceduresAreRemovedFromTheBack) {
    AddProc(RecordProc, 0);
    TFlashProbe Probe;
    AddControl(&Probe, 0);
    DelProc(RecordProc);
    EXPECT_EQ(GaFlashEntryCount(), 1);
    DelProc(RecordProc);
    EXPECT_EQ(GaFlashEntryCount(), 1);
}

// FID names the timer from the library's start to its end, whatever comes and goes on the list.
TEST_F(GaFlashTest, TheTimerRunsFromTheLibrarysStartToItsEndOverAnEmptyListToo) {
    TFlashProbe Early;
    AddControl(&Early, 0);
    EXPECT_FALSE(GaFlashTimerRunning()) << "a registration does not start the timer";
    DelControl(&Early);

    GaFlashStart();
    const uint32_t Id = FID();
    EXPECT_NE(Id, 0u);
    {
        TFlashProbe Probe;
        AddControl(&Probe, 0);
    } // the probe unregisters itself as it goes
    EXPECT_EQ(GaFlashEntryCount(), 0);
    EXPECT_TRUE(GaFlashTimerRunning());
    EXPECT_EQ(FID(), Id);

    GaFlashEnd();
    EXPECT_FALSE(GaFlashTimerRunning());
    EXPECT_EQ(FID(), 0u);
}

TEST(GaFlashTimerTest, DrivesRegisteredControlsOnTheGuiThreadWithoutSpinning) {
    kvtest::EnsureApplication();
    GaFlashReset();
    GaFlashStart();
    TFlashProbe Probe;
    AddControl(&Probe, 0);
    const kvtest::EventLoopSleeps Sleeps;
    EXPECT_TRUE(kvtest::WaitUntil([&] { return Probe.Counts.size() >= 6; }));
    // Between ticks the event loop sleeps; besides the ticks only the harness's watch for stray windows
    // (every 100 ms) wakes it.
    const int Ticks = int(Probe.Counts.size());
    EXPECT_GE(Sleeps.Count(), 1) << "the event loop never slept";
    EXPECT_LE(Sleeps.Count(), 2 * Ticks + 10) << "the event loop woke far more often than the ticks came";
    GaFlashReset();
}

} // namespace

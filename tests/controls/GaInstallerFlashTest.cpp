// The installer profile's time base: the thread timer that hands its ticks to the GUI thread, and the
// dispatcher codes that differ from the full profile's.
#include "ProfileScope.h"
#include "controls/GaFlash.h"
#include "controls/GaFlashTimer.h"
#include "controls/GaThreadTimer.h"
#include "framework/Application.h"
#include "framework/Controls.h"
#include "platform/Clock.h"
#include "support/GuiHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace {

class TFlashProbe : public TControl {
public:
    TFlashProbe() : TControl(nullptr) {
        SetMessageHandler(WM_FLASH, [this](TMessage& Message) {
            States.push_back(int32_t(Message.LParam));
            Threads.push_back(std::this_thread::get_id());
        });
    }
    ~TFlashProbe() override { DelControl(this); }
    std::vector<int32_t> States;
    std::vector<std::thread::id> Threads;
};

std::vector<int32_t> ProcStates;
void RecordProc(int32_t, int32_t State) {
    ProcStates.push_back(State);
}

class GaInstallerFlashTest : public kvtest::GuiTest {
protected:
    void SetUp() override {
        kvtest::GuiTest::SetUp();
        ProcStates.clear();
    }
    // Ticks by hand, the clock moving by StepMs before each tick; the real timer's ticks wait in the event
    // queue meanwhile, since no events are handled here.
    void Ticks(int N, int StepMs = 16) {
        for (int I = 0; I < N; ++I) {
            Clock.AdvanceMs(StepMs);
            GaFlash();
        }
    }
    platform::TestClock Clock{1'000'000'000};
    platform::ScopedClock UseClock{Clock};
};

TEST_F(GaInstallerFlashTest, BitNumberCodesFireWhenTheirBitChanges) {
    kvtest::ProfileScope Installer(TGaProfile::Installer);
    TFlashProbe Probe;
    AddControl(&Probe, 2);
    Ticks(16);
    // Bit 2 of the tick counter 1 .. 16 changes at 4, 8, 12 and 16.
    EXPECT_EQ(Probe.States, (std::vector<int32_t>{1, 0, 1, 0}));
}

TEST_F(GaInstallerFlashTest, FlashingRatesMapOntoEachProfilesCodes) {
    const struct {
        TGaProfile Profile;
        std::vector<int64_t> Codes;
    } Cases[] = {{TGaProfile::Full, {1, 2, 4, 8, 16}}, {TGaProfile::Installer, {2, 3, 4, 5, 6}}};
    for (const auto& C : Cases) {
        kvtest::ProfileScope Scope(C.Profile);
        std::vector<int64_t> Codes;
        for (TFlashFreq F : {ff8Hz, ff4Hz, ff2Hz, ff1Hz, ff05Hz})
            Codes.push_back(GaFlashCode(F));
        EXPECT_EQ(Codes, C.Codes) << C.Profile;
    }
}

TEST_F(GaInstallerFlashTest, SecondsMissedWhileBlockedArriveOnePerTick) {
    kvtest::ProfileScope Installer(TGaProfile::Installer);
    TFlashProbe Probe;
    AddControl(&Probe, GaSecondCode);
    Clock.AdvanceMs(3000); // the GUI thread was busy for three seconds
    Ticks(3, 1);
    EXPECT_EQ(Probe.States.size(), 3u);
    Ticks(3, 1);
    EXPECT_EQ(Probe.States.size(), 3u); // caught up: the next mark is a second away
}

TEST_F(GaInstallerFlashTest, PeriodLatenessReachesControlsAndProceduresInBothProfilesAsEachDefines) {
    const struct {
        TGaProfile Profile;
        int32_t ProcState;
    } Cases[] = {{TGaProfile::Full, 0}, {TGaProfile::Installer, 120}};
    for (const auto& C : Cases) {
        kvtest::ProfileScope Scope(C.Profile);
        ProcStates.clear();
        TFlashProbe Probe;
        AddControl(&Probe, 1000);
        AddProc(RecordProc, 1000);
        Ticks(1, 1120);
        EXPECT_EQ(Probe.States, (std::vector<int32_t>{120})) << C.Profile;
        EXPECT_EQ(ProcStates, (std::vector<int32_t>{C.ProcState})) << C.Profile;
        Ticks(1, 879);
        EXPECT_EQ(Probe.States.size(), 1u) << C.Profile;
        Ticks(1, 1); // next due 880 ms after the late tick
        EXPECT_EQ(Probe.States.size(), 2u) << C.Profile;
        DelProc(RecordProc);
    }
}

TEST_F(GaInstallerFlashTest, TheTimerComesWithTheFirstRegistrationAndStays) {
    kvtest::ProfileScope Installer(TGaProfile::Installer);
    EXPECT_FALSE(GaFlashTimerRunning());
    {
        TFlashProbe Probe;
        AddControl(&Probe, 2);
        EXPECT_TRUE(GaFlashTimerRunning());
        EXPECT_EQ(TGaFlashTimer::Count(), 1);
    }
    EXPECT_EQ(GaFlashEntryCount(), 0);
    EXPECT_TRUE(GaFlashTimerRunning());
}

// A control that the application object owns and that unregisters its way as it goes.
class TOwnedProbe : public TControl {
public:
    TOwnedProbe(TComponent* AOwner, std::function<void(TControl*)> Unregister)
        : TControl(AOwner), FUnregister(std::move(Unregister)) {}
    ~TOwnedProbe() override { FUnregister(this); }

private:
    std::function<void(TControl*)> FUnregister;
};

// Only DelControl and DelProc free the timer, when they remove the last entry while the application object
// is being destroyed; a removal by position, a cleared list or an entry left keep it.
TEST_F(GaInstallerFlashTest, TheLastDelControlOrDelProcAsTheApplicationGoesFreesTheTimer) {
    const struct {
        const char* Name;
        bool WithProc;
        std::function<void(TControl*)> Unregister;
        bool Freed;
    } Cases[] = {
        {"DelControl", false, [](TControl* Probe) { DelControl(Probe); }, true},
        {"DelProc last", true,
         [](TControl* Probe) {
             DelControl(Probe);
             DelProc(RecordProc);
         },
         true},
        {"DelProc with the control left", true, [](TControl*) { DelProc(RecordProc); }, false},
        {"DelControlNo", false, [](TControl*) { DelControlNo(0); }, false},
        {"DelProcNo", false, [](TControl*) { DelProcNo(0); }, false},
        {"ClearFlashList", true, [](TControl*) { ClearFlashList(); }, false},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        kvtest::ExpectInOwnProcess([&C] {
            kvtest::ProfileScope Installer(TGaProfile::Installer);
            AddControl(new TOwnedProbe(Application, C.Unregister), 2);
            if (C.WithProc)
                AddProc(RecordProc, 2);
            const bool Started = GaFlashTimerRunning();
            kvtest::DestroyApplication();
            return Started && GaFlashTimerRunning() != C.Freed;
        });
    }
}

// FID names the full profile's periodic timer from the library's start to its end, a new one at every
// start; the installer profile's timer is a component and leaves FID at 0.
TEST_F(GaInstallerFlashTest, FIDNamesThePeriodicTimerOfTheFullProfileOnly) {
    const struct {
        TGaProfile Profile;
        bool Named;
    } Cases[] = {{TGaProfile::Full, true}, {TGaProfile::Installer, false}};
    for (const auto& C : Cases) {
        kvtest::ProfileScope Scope(C.Profile);
        EXPECT_EQ(FID(), 0u) << C.Profile;
        GaFlashStart();
        const uint32_t First = FID();
        EXPECT_EQ(First != 0, C.Named) << C.Profile;
        TFlashProbe Probe;
        AddControl(&Probe, 0);
        DelControl(&Probe);
        EXPECT_EQ(FID(), First) << C.Profile;
        GaFlashEnd();
        EXPECT_EQ(FID(), 0u) << C.Profile;
        GaFlashStart();
        EXPECT_EQ(FID() != 0 && FID() != First, C.Named) << C.Profile;
    }
}

TEST_F(GaInstallerFlashTest, ClearingTheListAndTheLibrarysEndLeaveNothingToFire) {
    for (TGaProfile Profile : {TGaProfile::Full, TGaProfile::Installer}) {
        kvtest::ProfileScope Scope(Profile);
        ProcStates.clear();
        TFlashProbe Probe, Other;
        AddControl(&Probe, 0);
        AddControl(&Other, 2);
        AddProc(RecordProc, 0);
        ClearFlashList();
        EXPECT_EQ(GaFlashEntryCount(), 0) << Profile;
        Ticks(8);
        EXPECT_TRUE(Probe.States.empty() && Other.States.empty() && ProcStates.empty()) << Profile;

        // The end frees the timer too; a control freed afterwards unregisters from the empty dispatcher.
        GaFlashStart();
        AddControl(&Probe, 0);
        ASSERT_TRUE(GaFlashTimerRunning()) << Profile;
        GaFlashEnd();
        EXPECT_FALSE(GaFlashTimerRunning()) << Profile;
        EXPECT_EQ(FID(), 0u) << Profile;
        EXPECT_EQ(TGaFlashTimer::Count(), 0) << Profile;
        EXPECT_EQ(GaFlashEntryCount(), 0) << Profile;
        Ticks(8);
        EXPECT_TRUE(Probe.States.empty()) << Profile;
    }
}

TEST_F(GaInstallerFlashTest, TheRealTimerTicksOnTheGuiThread) {
    kvtest::ProfileScope Installer(TGaProfile::Installer);
    platform::MonotonicClock Real;
    platform::ScopedClock UseReal(Real);
    TFlashProbe Probe;
    AddControl(&Probe, 0); // a period of 0: every tick
    EXPECT_TRUE(kvtest::WaitUntil([&] { return Probe.States.size() >= 5; }));
    for (const auto& Thread : Probe.Threads)
        EXPECT_EQ(Thread, std::this_thread::get_id());
}

TEST_F(GaInstallerFlashTest, ASecondFlashTimerIsReportedOnceAndNeverTicks) {
    kvtest::ProfileScope Installer(TGaProfile::Installer);
    TFlashProbe Probe;
    AddControl(&Probe, 2);
    kvtest::MessageBoxRecorder Boxes;
    TGaFlashTimer Second(nullptr);
    ASSERT_EQ(Boxes.Boxes.size(), 1u);
    EXPECT_EQ(Boxes.Boxes[0].Text, "Only one TGaFlashTimer per Application!\rRemove it...");
    EXPECT_EQ(Boxes.Boxes[0].Caption, "Error Message");
    EXPECT_FALSE(Second.OnTimer());
    EXPECT_FALSE(Second.Ticking());
}

// The thread timer component on its own.
class GaThreadTimerTest : public kvtest::GuiTest {};

TEST_F(GaThreadTimerTest, TheThreadRunsOnlyWithAnIntervalEnabledAndAHandler) {
    TGaFlash Timer(nullptr);
    int Ticks = 0;
    EXPECT_FALSE(Timer.Ticking()); // no handler yet
    Timer.SetInterval(0);
    Timer.SetOnTimer([&](TObject*) { ++Ticks; });
    EXPECT_FALSE(Timer.Ticking());
    kvtest::WaitUntil([] { return false; }, 60);
    EXPECT_EQ(Ticks, 0);
    Timer.SetInterval(16);
    EXPECT_TRUE(Timer.Ticking());
    EXPECT_TRUE(kvtest::WaitUntil([&] { return Ticks >= 3; }));
    Timer.SetEnabled(false);
    EXPECT_FALSE(Timer.Ticking());
    kvtest::WaitUntil([] { return false; }, 60); // a tick already handed over may still arrive
    const int Stopped = Ticks;
    kvtest::WaitUntil([] { return false; }, 100);
    EXPECT_EQ(Ticks, Stopped);
    Timer.SetEnabled(true);
    EXPECT_TRUE(kvtest::WaitUntil([&] { return Ticks >= Stopped + 3; }));
}

TEST_F(GaThreadTimerTest, FreeingTheTimerWhileATickWaitsRaisesNothingAndJoinsTheThread) {
    std::atomic<int> Ticks = 0;
    auto* Timer = new TGaFlash(nullptr);
    Timer->SetInterval(1);
    Timer->SetOnTimer([&](TObject*) { ++Ticks; });
    // Handle no events: the thread's tick waits in the queue for the GUI thread.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    delete Timer; // joins the thread
    kvtest::Settle();
    EXPECT_EQ(Ticks, 0);
}

TEST_F(GaThreadTimerTest, AHandlerMayFreeItsOwnTimer) {
    int Ticks = 0;
    auto* Timer = new TGaFlash(nullptr);
    Timer->SetOnTimer([&](TObject*) {
        ++Ticks;
        delete Timer;
        Timer = nullptr;
    });
    EXPECT_TRUE(kvtest::WaitUntil([&] { return Timer == nullptr; }));
    kvtest::WaitUntil([] { return false; }, 60);
    EXPECT_EQ(Ticks, 1);
}

} // namespace

// The timer with its own thread: the thread exists only while the timer can tick, ticks reach the GUI thread
// one at a time, and disabling or freeing the timer, from outside or from its own handler, ends the thread at
// once without a late tick.
#include "imaging/ImTimer.h"

#include "framework/Application.h"
#include "framework/GuiThread.h"
#include "framework/TypeInfo.h"
#include "support/GuiHarness.h"
#include "support/ThreadNice.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using kvtest::WaitUntil;

class ImTimerTest : public kvtest::GuiTest {
protected:
    static int64_t NowMs() {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

TEST_F(ImTimerTest, ThreadRunsOnlyWhileTheTimerCanTick) {
    TImTimer Timer(nullptr);
    EXPECT_TRUE(Timer.Enabled());
    EXPECT_EQ(Timer.Interval(), 1000u);
    EXPECT_FALSE(Timer.ThreadRunning()) << "no handler yet";
    Timer.SetOnTimer([](TObject*) {});
    EXPECT_TRUE(Timer.ThreadRunning());
    Timer.SetInterval(0);
    EXPECT_FALSE(Timer.ThreadRunning());
    Timer.SetInterval(50);
    EXPECT_TRUE(Timer.ThreadRunning());
    Timer.SetEnabled(false);
    EXPECT_FALSE(Timer.ThreadRunning());
    Timer.SetEnabled(true);
    Timer.SetOnTimer(nullptr);
    EXPECT_FALSE(Timer.ThreadRunning());
}

TEST_F(ImTimerTest, TheThreadRunsAtThePublishedPriority) {
    const int Normal = ::getpriority(PRIO_PROCESS, id_t(::getpid()));
    TImTimer Timer(nullptr);
    Timer.SetInterval(10000);
    EXPECT_EQ(GetEnumProp(&Timer, "ThreadPriority"), "tpNormal");
    // The first case starts the thread; each later one restarts it at the new priority.
    const struct {
        const char* Priority;
        int Nice;
    } Cases[] = {{"tpLower", std::min(Normal + 5, 19)}, {"tpIdle", 19}, {"tpNormal", Normal}};
    for (const auto& C : Cases) {
        const auto Before = kvtest::ThreadNiceValues();
        SetEnumProp(&Timer, "ThreadPriority", C.Priority);
        if (!Timer.OnTimer())
            Timer.SetOnTimer([](TObject*) {});
        std::vector<int> Started;
        WaitUntil([&] {
            Started.clear();
            for (const auto& [Thread, Nice] : kvtest::ThreadNiceValues())
                if (!Before.contains(Thread))
                    Started.push_back(Nice);
            return Started.size() == 1 && Started.front() == C.Nice;
        });
        EXPECT_EQ(Started, std::vector<int>{C.Nice}) << C.Priority;
    }
}

TEST_F(ImTimerTest, TicksRunOnTheGuiThreadAtTheInterval) {
    TImTimer Timer(nullptr);
    Timer.SetInterval(20);
    std::atomic<int> Ticks{0}, OffGui{0};
    Timer.SetOnTimer([&](TObject* Sender) {
        EXPECT_EQ(Sender, &Timer);
        OffGui += !IsGuiThread();
        ++Ticks;
    });
    const int64_t Start = NowMs();
    ASSERT_TRUE(WaitUntil([&] { return Ticks >= 10; }));
    const int64_t Took = NowMs() - Start;
    EXPECT_GE(Took, 190);
    EXPECT_LT(Took, 2000) << "ten ticks of 20 ms took ten times their time";
    EXPECT_EQ(OffGui, 0);
    // A new interval starts the current sleep again.
    Timer.SetInterval(200);
    const int Before = Ticks;
    kvtest::WaitUntil([] { return false; }, 300);
    EXPECT_LE(Ticks - Before, 3);
}

TEST_F(ImTimerTest, DisablingOrFreeingInsideTheHandlerEndsTheThread) {
    TImTimer Timer(nullptr);
    Timer.SetInterval(10);
    int Ticks = 0;
    Timer.SetOnTimer([&](TObject*) {
        ++Ticks;
        Timer.SetEnabled(false);
    });
    ASSERT_TRUE(WaitUntil([&] { return Ticks == 1; }));
    EXPECT_FALSE(Timer.ThreadRunning());
    WaitUntil([] { return false; }, 100);
    EXPECT_EQ(Ticks, 1);

    auto* Freed = new TImTimer(nullptr);
    Freed->SetInterval(10);
    int FreedTicks = 0;
    Freed->SetOnTimer([&](TObject* Sender) {
        ++FreedTicks;
        delete static_cast<TImTimer*>(Sender);
    });
    ASSERT_TRUE(WaitUntil([&] { return FreedTicks == 1; }));
    WaitUntil([] { return false; }, 100);
    EXPECT_EQ(FreedTicks, 1);
}

TEST_F(ImTimerTest, StoppingWhileATickWaitsDropsTheTick) {
    // The tick is handed over but the GUI thread does not handle events before the timer stops.
    TImTimer Timer(nullptr);
    Timer.SetInterval(5);
    int Ticks = 0;
    Timer.SetOnTimer([&](TObject*) { ++Ticks; });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Timer.SetEnabled(false);
    kvtest::Settle();
    WaitUntil([] { return false; }, 50);
    EXPECT_EQ(Ticks, 0);
}

TEST_F(ImTimerTest, FreeingASleepingTimerReturnsAtOnce) {
    auto* Timer = new TImTimer(nullptr);
    Timer->SetInterval(60000);
    bool Ticked = false;
    Timer->SetOnTimer([&](TObject*) { Ticked = true; });
    const int64_t Start = NowMs();
    delete Timer;
    EXPECT_LT(NowMs() - Start, 5000) << "freeing waited for the sleep to end";
    EXPECT_FALSE(Ticked);
}

TEST_F(ImTimerTest, WindowTimerModeAndEventsOnTheTimerThread) {
    TImTimer Timer(nullptr);
    Timer.SetInterval(10);
    std::atomic<int> Ticks{0}, OnGui{0};
    Timer.SetOnTimer([&](TObject*) {
        OnGui += IsGuiThread();
        ++Ticks;
    });
    Timer.SetThreaded(false);
    EXPECT_FALSE(Timer.ThreadRunning());
    ASSERT_TRUE(WaitUntil([&] { return Ticks >= 3; }));
    EXPECT_EQ(OnGui, Ticks);
    Timer.SetThreaded(true);
    EXPECT_TRUE(Timer.ThreadRunning());

    // Unsynchronised: the handler runs on the timer thread, its exception is reported on the GUI thread.
    Timer.SetEnabled(false);
    std::atomic<int> Thrown{0};
    std::atomic<bool> ReportedOnGui{false};
    Application->OnException = [&](TObject*, Exception& E) {
        ReportedOnGui = IsGuiThread() && E.Message == "from the timer thread";
    };
    Timer.SetSyncEvent(false);
    Timer.SetOnTimer([&](TObject*) {
        if (Thrown++ == 0)
            throw Exception("from the timer thread");
    });
    Timer.SetEnabled(true);
    ASSERT_TRUE(WaitUntil([&] { return ReportedOnGui.load(); }));
    // The thread goes on ticking after the exception, and nothing of that reaches the event loop.
    const int64_t Deadline = NowMs() + kvtest::DeadlineMs;
    while (Thrown < 2 && NowMs() < Deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_GE(Thrown, 2);
    Timer.SetEnabled(false);
    Application->OnException = nullptr;
}

} // namespace

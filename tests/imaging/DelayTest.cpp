// The message-pumping delay: it lasts at least its time on the monotonic clock, keeps the event loop running
// (handlers and timers fire inside it) and sleeps there instead of keeping the processor busy.
#include "imaging/Delay.h"

#include "framework/ExtCtrls.h"
#include "platform/Clock.h"
#include "support/EventLoopSleeps.h"
#include "support/GuiHarness.h"
#include "utilfunctions/MessagePump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using Imutils::Delay;

// On a test clock: the pump moves the clock by the time it is allowed to wait.
class DelayOnTestClock : public ::testing::Test {
protected:
    DelayOnTestClock() {
        SetMessagePump([this](int64_t MaxWaitMs) {
            Waits.push_back(MaxWaitMs);
            Clock.AdvanceMs(std::min<int64_t>(MaxWaitMs, StepMs));
        });
    }
    ~DelayOnTestClock() override { SetMessagePump(nullptr); }

    platform::TestClock Clock{1000 * 1000};
    platform::ScopedClock Scoped{Clock};
    std::vector<int64_t> Waits;
    int64_t StepMs = 1000;
};

TEST_F(DelayOnTestClock, ZeroAndNegativeHandleEventsOnceWithoutWaiting) {
    for (int32_t Ms : {0, -5, INT32_MIN}) {
        Waits.clear();
        const int64_t Before = Clock.NowMs();
        Delay(Ms);
        EXPECT_EQ(Waits, std::vector<int64_t>{0}) << Ms;
        EXPECT_EQ(Clock.NowMs(), Before) << Ms;
    }
}

TEST_F(DelayOnTestClock, WaitsInTheEventLoopUntilTheDeadline) {
    StepMs = 30; // events wake the wait early now and then
    const int64_t Before = Clock.NowMs();
    Delay(100);
    EXPECT_EQ(Clock.NowMs() - Before, 100);
    EXPECT_EQ(Waits, (std::vector<int64_t>{0, 100, 70, 40, 10}));
}

TEST_F(DelayOnTestClock, LongWaitsOutlastA32BitMillisecondCount) {
    // Starts 10 ms before the 32-bit count turns negative and spans its wrap: neither ends the wait early.
    StepMs = int64_t(1) << 40;
    Clock.AdvanceMs(0x7FFFFFFFLL - 10 - Clock.NowMs());
    int64_t Before = Clock.NowMs();
    Delay(50);
    EXPECT_EQ(Clock.NowMs() - Before, 50);
    Clock.AdvanceMs(0xFFFFFFFFLL - 10 - Clock.NowMs());
    Before = Clock.NowMs();
    Delay(INT32_MAX);
    EXPECT_EQ(Clock.NowMs() - Before, INT32_MAX);
}

class DelayInEventLoop : public kvtest::GuiTest {};

TEST_F(DelayInEventLoop, TimersRunInsideAndNothingSpins) {
    TTimer Timer(nullptr);
    int Ticks = 0;
    Timer.SetInterval(20);
    Timer.OnTimer = [&Ticks](TObject*) {
        ++Ticks;
    };
    Timer.SetEnabled(true);
    const kvtest::EventLoopSleeps Sleeps;
    const int64_t Start = platform::Clock().NowMs();
    Delay(300);
    const int64_t Waited = platform::Clock().NowMs() - Start;
    EXPECT_GE(Waited, 300);
    EXPECT_LT(Waited, 3000) << "the delay did not end at its deadline";
    EXPECT_GE(Ticks, 5);
    // Each sleep ends with an event: a tick, the harness's watch for stray windows (every 100 ms), the
    // deadline. A spinning delay never sleeps, a polling one sleeps once a poll.
    EXPECT_GE(Sleeps.Count(), 1) << "the delay never slept in the event loop";
    EXPECT_LE(Sleeps.Count(), 2 * Ticks + 10) << "the delay woke far more often than events came";
}

} // namespace

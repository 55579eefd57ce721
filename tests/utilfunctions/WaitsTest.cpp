#include "utilfunctions/Waits.h"
#include "utilfunctions/MessagePump.h"

#include "framework/Application.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The test clock starts 16 ms before the 32-bit millisecond count wraps; the pump counts its calls and
// lets the time it may wait pass.
class Waits : public testing::Test {
protected:
    Waits() : Scoped(Clock) {
        SetMessagePump([this](int64_t MaxWaitMs) {
            ++Pumps;
            Clock.Sleep(MaxWaitMs);
        });
    }
    ~Waits() override { SetMessagePump(nullptr); }

    platform::TestClock Clock{((int64_t(1) << 32) - 16) * 1000};
    platform::ScopedClock Scoped;
    int Pumps = 0;
};

TEST_F(Waits, WaitPassesMoreThanAskedAndPumps) {
    EXPECT_EQ(WaitMilliseconds(0), 1u);
    EXPECT_EQ(WaitMilliseconds(100), 101u); // across the wrap of the millisecond count
    EXPECT_EQ(Pumps, 2);
    EXPECT_LT(GetMilliseconds(), 100u);
}

TEST_F(Waits, TimeoutsSpanTheWrap) {
    StartTimeout(0, 500);
    Clock.AdvanceMs(32);
    EXPECT_EQ(TimeoutRemaining(0), 468);
    EXPECT_EQ(Pumps, 1); // and one millisecond yielded
    Clock.AdvanceMs(499 - 33);
    EXPECT_EQ(TimeoutRemaining(0), 1);
    Clock.AdvanceMs(1);
    EXPECT_EQ(TimeoutRemaining(0), 0); // exactly 500 passed: no time left
    const int PumpsBefore = Pumps;
    Clock.AdvanceMs(1);
    EXPECT_EQ(TimeoutRemaining(0), 0);
    EXPECT_EQ(Pumps, PumpsBefore); // expired: answered at once
}

TEST_F(Waits, ZeroAndNegativeDurations) {
    StartTimeout(3, 0);
    EXPECT_EQ(TimeoutRemaining(3), 0);
    EXPECT_EQ(Pumps, 1);
    EXPECT_EQ(TimeoutRemaining(3), 0);
    EXPECT_EQ(Pumps, 1);
    StartTimeout(4, -5);
    EXPECT_EQ(TimeoutRemaining(4), 0);
    EXPECT_EQ(Pumps, 1);
}

TEST_F(Waits, SlotsBeyondTheTable) {
    StartTimeout(20, 1000);
    EXPECT_EQ(TimeoutRemaining(20), 0);
    EXPECT_EQ(TimeoutRemaining(255), 0);
    EXPECT_EQ(Pumps, 0);
    StartTimeout(19, 1000);
    EXPECT_EQ(TimeoutRemaining(19), 1000);
}

TEST_F(Waits, PauseWaitsForEventsWithoutSpinning) {
    bool Pause = true;
    std::vector<int64_t> Waited;
    SetMessagePump([&](int64_t MaxWaitMs) {
        Waited.push_back(MaxWaitMs);
        if (Waited.size() == 3)
            Pause = false; // a handler releases the pause
    });
    WaitWhilePaused(&Pause);
    EXPECT_EQ(Waited, (std::vector<int64_t>{0, 50, 50}));
    WaitWhilePaused(nullptr);
    EXPECT_EQ(Waited.size(), 3u);
}

TEST_F(Waits, WithoutPumpOrApplicationWaitsSleepOnTheClock) {
    if (Application)
        GTEST_SKIP() << "an application's event loop serves the waits of this process";
    SetMessagePump(nullptr);
    const int64_t Before = Clock.NowMs();
    EXPECT_EQ(WaitMilliseconds(40), 41u);
    EXPECT_EQ(Clock.NowMs() - Before, 41);
}

} // namespace

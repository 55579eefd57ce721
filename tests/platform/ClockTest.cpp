/*
 * Exercises a real clock and a hand-driven one through the same interface, where NowUs answers
 * microseconds and Sleep takes milliseconds. The hand-driven clock moves only by what a test adds,
 * so its results are compared exactly, while the real one is given wide bounds that a busy machine
 * can still meet. The last test swaps the process-wide clock through nested scoped objects, each
 * of which puts back the clock it replaced.
 */
#include "platform/Clock.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace platform;

TEST(MonotonicClock, SleepWaitsAtLeastTheTimeAndTheClockNeverGoesBack) {
    MonotonicClock clock;
    const auto startUs = clock.NowUs();
    clock.Sleep(20);
    const auto elapsedUs = clock.NowUs() - startUs;
    EXPECT_GE(elapsedUs, 20000);
    EXPECT_LT(elapsedUs, 2000000);
    std::int64_t previous = clock.NowUs();
    for (int i = 0; i < 10000; ++i) {
        const auto now = clock.NowUs();
        ASSERT_GE(now, previous);
        previous = now;
    }
}

TEST(MonotonicClock, NothingToSleepReturnsAtOnce) {
    MonotonicClock clock;
    const auto startUs = clock.NowUs();
    clock.Sleep(0);
    clock.Sleep(-60000); // a minute, were the sign lost
    EXPECT_LT(clock.NowUs() - startUs, 10000000);
}

TEST(TestClock, MovesOnlyWhenAdvancedOrSlept) {
    TestClock clock(5000);
    EXPECT_EQ(clock.NowUs(), 5000);
    EXPECT_EQ(clock.NowMs(), 5);
    clock.AdvanceUs(999);
    // 5000 + 999 is 5999 us, still 5 ms: the conversion rounds down.
    EXPECT_EQ(clock.NowMs(), 5);
    clock.AdvanceMs(40000);
    clock.Sleep(3);
    clock.Sleep(-1);
    // The 40000 ms advance and the 3 ms sleep add 40003000 us to 5999; the negative sleep adds
    // nothing.
    EXPECT_EQ(clock.NowUs(), 5999 + 40003000);
}

TEST(TestClock, CountsPastThirtyTwoBitsOfMilliseconds) {
    TestClock clock;
    // A 32-bit millisecond count would wrap to 0 here and read 1 after the next step.
    clock.AdvanceMs(std::int64_t{1} << 32);
    clock.AdvanceMs(1);
    EXPECT_EQ(clock.NowMs(), (std::int64_t{1} << 32) + 1);
}

TEST(TestClock, AdvancesFromManyThreadsLoseNothing) {
    TestClock clock;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i)
                clock.AdvanceUs(1);
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(clock.NowUs(), 40000);
}

TEST(ProcessClock, IsMonotonicUntilReplacedAndRestoredAfterwards) {
    IClock& original = Clock();
    EXPECT_NE(dynamic_cast<MonotonicClock*>(&original), nullptr);
    TestClock outer(1000), inner(2000);
    {
        ScopedClock useOuter(outer);
        EXPECT_EQ(&Clock(), &outer);
        {
            ScopedClock useInner(inner);
            Clock().Sleep(40000);
            // 2000 us are 2 ms, and the sleep adds 40000 ms to the inner clock without waiting.
            EXPECT_EQ(inner.NowMs(), 40002);
        }
        EXPECT_EQ(&Clock(), &outer);
    }
    EXPECT_EQ(&Clock(), &original);
}

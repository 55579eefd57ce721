/*
 * Drives the soft countdown timers from a clock set by hand instead of real time. The fixture
 * installs a callback that returns its Now member, so a test starts a slot, moves Now and reads
 * what is left. The last test has no fixture and checks the time of day itself.
 */
#include "utilfunctions/SoftTimers.h"

#include <gtest/gtest.h>

namespace {

class SoftTimersTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetCentisecondClock([this] { return Now; });
    }
    // The callback captures this fixture, so it has to be removed before the fixture is destroyed.
    void TearDown() override { SetCentisecondClock(nullptr); }
    std::int32_t Now = 1000;
};

TEST_F(SoftTimersTest, CountsDownToZeroAndStaysThere) {
    StartSoftTimer(150, 0);
    EXPECT_EQ(SoftTimerRemaining(0), 150);
    Now += 149;
    EXPECT_EQ(SoftTimerRemaining(0), 1);
    Now += 1;
    EXPECT_EQ(SoftTimerRemaining(0), 0);
    Now += 1000;
    EXPECT_EQ(SoftTimerRemaining(0), 0);
}

TEST_F(SoftTimersTest, DelayOfZeroOrBelowExpiresAtOnce) {
    for (std::int32_t delay : {0, -1, -5000}) {
        StartSoftTimer(delay, 3);
        EXPECT_EQ(SoftTimerRemaining(3), 0) << delay;
    }
}

TEST_F(SoftTimersTest, StartingAgainReplacesTheDeadlineAndSlotsAreApart) {
    StartSoftTimer(500, 1);
    StartSoftTimer(20, 2);
    StartSoftTimer(50, 1);
    EXPECT_EQ(SoftTimerRemaining(1), 50);
    EXPECT_EQ(SoftTimerRemaining(2), 20);
}

TEST_F(SoftTimersTest, AWaitAcrossMidnightStillEnds) {
    Now = CentisecondsPerDay - 50;
    StartSoftTimer(150, 0);
    Now = 20; // the clock restarted at midnight: 70 centiseconds have passed
    EXPECT_EQ(SoftTimerRemaining(0), 80);
    // 50 centiseconds before midnight and 100 after it make up the whole delay of 150.
    Now = 100;
    EXPECT_EQ(SoftTimerRemaining(0), 0);
}

TEST_F(SoftTimersTest, SlotsOutsideTheTableReadAsExpired) {
    StartSoftTimer(100, 20);
    StartSoftTimer(100, -1);
    EXPECT_EQ(SoftTimerRemaining(20), 0);
    EXPECT_EQ(SoftTimerRemaining(-1), 0);
}

TEST(SoftTimerClock, TimeOfDayIsWithinADay) {
    const std::int32_t now = CentisecondsOfDay();
    EXPECT_GE(now, 0);
    EXPECT_LT(now, CentisecondsPerDay);
}

} // namespace

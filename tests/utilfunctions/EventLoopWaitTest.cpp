// Waits in the application's event loop: timers keep running, and the wait sleeps in the event loop instead
// of keeping the processor busy.
#include "utilfunctions/Waits.h"

#include "framework/Application.h"
#include "framework/ExtCtrls.h"
#include "support/EventLoopSleeps.h"
#include "support/GuiHarness.h"
#include "utilfunctions/MessagePump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

class EventLoopWait : public kvtest::GuiTest {};

TEST_F(EventLoopWait, TimersRunWhileWaitingAndNothingSpins) {
    TTimer Timer(nullptr);
    int Ticks = 0;
    Timer.SetInterval(20);
    Timer.OnTimer = [&Ticks](TObject*) {
        ++Ticks;
    };
    Timer.SetEnabled(true);
    {
        const kvtest::EventLoopSleeps Sleeps;
        EXPECT_GE(WaitMilliseconds(300), 301u);
        EXPECT_GE(Ticks, 5);
        // Each sleep ends with an event: a tick, the harness's watch for stray windows (every 100 ms), the
        // deadline. A spinning wait never sleeps, a polling one sleeps once a poll.
        EXPECT_GE(Sleeps.Count(), 1) << "the wait never slept in the event loop";
        EXPECT_LE(Sleeps.Count(), 2 * Ticks + 10) << "the wait woke far more often than events came";
    }

    // Each poll of a running time-out yields one millisecond in the event loop.
    std::vector<int64_t> Yields;
    SetMessagePump([&Yields](int64_t MaxWaitMs) {
        Yields.push_back(MaxWaitMs);
        Application->HandleMessage(static_cast<unsigned>(MaxWaitMs));
    });
    StartTimeout(1, 100);
    int Polls = 0;
    while (TimeoutRemaining(1) != 0)
        ++Polls;
    SetMessagePump(nullptr);
    EXPECT_GT(Polls, 0);
    EXPECT_GE(Yields.size(), size_t(Polls));
    EXPECT_TRUE(std::all_of(Yields.begin(), Yields.end(), [](int64_t Ms) { return Ms == 1; }));
    EXPECT_LT(Polls, 150) << "a poll returned without yielding";
}

} // namespace

// Waits in the application's event loop: timers keep running, and the processor is not kept busy.
#include "utilfunctions/Waits.h"

#include "framework/ExtCtrls.h"
#include "support/GuiHarness.h"
#include "support/ProcessCpu.h"

#include <gtest/gtest.h>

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
    const double CpuBefore = kvtest::ProcessCpuMs();
    EXPECT_GE(WaitMilliseconds(300), 301u);
    const double CpuUsed = kvtest::ProcessCpuMs() - CpuBefore;
    EXPECT_GE(Ticks, 5);
    EXPECT_LT(CpuUsed, 150.0) << "the wait kept the processor busy";

    StartTimeout(1, 100);
    int Polls = 0;
    while (TimeoutRemaining(1) != 0)
        ++Polls;
    EXPECT_GT(Polls, 10);  // each poll yields about a millisecond ...
    EXPECT_LT(Polls, 150); // ... in the event loop
}

} // namespace

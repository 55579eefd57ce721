/*
 * Polls a condition while the program's messages keep being handled. The pause is the same wait
 * with a condition that never holds, so both end by the same stop check and clock.
 */
#include "ComFunWin/ConditionWait.h"

#include "platform/Clock.h"
#include "utilfunctions/MessagePump.h"

#include <algorithm>

namespace {

// Without a limit the wait still looks at its conditions this often.
constexpr int64_t UnlimitedStepMs = 100;

} // namespace

bool WaitForCondition(const std::function<bool()>& Done, const std::function<bool()>& Stop,
                      int64_t TimeoutMs) {
    const int64_t Start = platform::Clock().NowMs();
    for (;;) {
        if (Done())
            return true;
        if (Stop && Stop())
            return false;
        const int64_t Left =
            TimeoutMs < 0 ? UnlimitedStepMs : TimeoutMs - (platform::Clock().NowMs() - Start);
        if (Left <= 0)
            return false;
        // A slice lasts 100 ms at most, so a stop that comes without a message is still noticed.
        WaitForMessages(std::min(Left, UnlimitedStepMs));
    }
}

bool PauseUnlessStopped(int64_t Milliseconds, const std::function<bool()>& Stop) {
    WaitForCondition([] { return false; }, Stop, Milliseconds);
    return !(Stop && Stop());
}

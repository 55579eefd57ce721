/*
 * Measures time in 64-bit clock milliseconds and does its waiting through WaitForMessages, so
 * window events are handled meanwhile. The numbered time-outs keep a start and a duration, and
 * what is left is worked out on each query.
 */
#include "utilfunctions/Waits.h"

#include "platform/Clock.h"
#include "utilfunctions/MessagePump.h"

#include <array>

namespace {

struct TTimeout {
    int64_t StartMs = 0;
    int32_t Duration = 0;
};

// Program-wide and used from the GUI thread only.
std::array<TTimeout, NumTimeouts> Timeouts;

int64_t NowMs() {
    return platform::Clock().NowMs();
}

} // namespace

uint32_t GetMilliseconds() {
    return static_cast<uint32_t>(NowMs());
}

int64_t ClockMilliseconds() {
    return NowMs();
}

uint32_t WaitMilliseconds(uint32_t N) {
    const int64_t Start = NowMs();
    // The extra millisecond makes up for a start read late within its own millisecond.
    WaitUntilMs(Start + N + 1);
    return static_cast<uint32_t>(NowMs() - Start);
}

void WaitUntilMs(int64_t DeadlineMs) {
    // The clock is read again after each wait, as an event may end one early.
    for (int64_t Now = NowMs(); Now < DeadlineMs; Now = NowMs())
        WaitForMessages(DeadlineMs - Now);
}

void StartTimeout(uint8_t Slot, int32_t Duration) {
    if (Slot < NumTimeouts)
        Timeouts[Slot] = {NowMs(), Duration};
}

int32_t TimeoutRemaining(uint8_t Slot) {
    if (Slot >= NumTimeouts)
        return 0;
    const int64_t Remaining = Timeouts[Slot].Duration - (NowMs() - Timeouts[Slot].StartMs);
    if (Remaining < 0)
        return 0;
    // The answer was computed before this wait, so it can be a little too high.
    WaitForMessages(1);
    return static_cast<int32_t>(Remaining);
}

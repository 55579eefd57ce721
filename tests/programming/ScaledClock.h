// A monotonic clock that runs faster than real time: time-outs and pauses of a run shrink by the factor,
// while the instruments answer at their own speed. Waits inside the serial device still end when bytes
// arrive, so a faster clock only makes the program give up sooner, never hear less.
#pragma once

#include "platform/Clock.h"

#include <chrono>
#include <thread>

namespace kvtest {

class ScaledClock : public platform::IClock {
public:
    explicit ScaledClock(int factor) : FFactor(factor), FStartUs(FReal.NowUs()) {}
    std::int64_t NowUs() const override { return FStartUs + (FReal.NowUs() - FStartUs) * FFactor; }
    void Sleep(std::int64_t ms) override {
        if (ms > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(ms * 1000 / FFactor));
    }

private:
    platform::MonotonicClock FReal;
    int FFactor;
    std::int64_t FStartUs;
};

} // namespace kvtest

// A monotonic clock that runs faster than real time while nothing is on its way on the simulated lines:
// time-outs and pauses of a run shrink by the factor, while the instruments answer at their own speed. While
// bytes travel or an answer waits to be handled it runs at real speed, so that a busy machine slowing the
// instrument's or the program's threads never makes a reply late. Waits inside the serial device still end
// when bytes arrive, so a faster clock only makes the program give up sooner, never hear less.
#pragma once

#include "platform/Clock.h"
#include "sim/SimDevice.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace kvtest {

class ScaledClock : public platform::IClock {
public:
    explicit ScaledClock(int factor) : FFactor(factor), FSampler([this] { Sample(); }) {}
    ~ScaledClock() override {
        FStopping = true;
        FSampler.join();
    }
    ScaledClock(const ScaledClock&) = delete;
    ScaledClock& operator=(const ScaledClock&) = delete;

    std::int64_t NowUs() const override { return FReal.NowUs() + FGainedUs; }
    void Sleep(std::int64_t ms) override {
        const std::int64_t end = NowUs() + ms * 1000;
        for (std::int64_t left = end - NowUs(); left > 0; left = end - NowUs())
            std::this_thread::sleep_for(
                std::chrono::microseconds(std::max<std::int64_t>(left / FFactor, 100)));
    }

private:
    // Every quiet stretch of real time gains (factor - 1) times itself. A stretch counts for at most a
    // couple of milliseconds: after the sampler itself was held up, what happened meanwhile is unknown.
    void Sample() {
        constexpr std::int64_t StepUs = 1000;
        std::int64_t last = FReal.NowUs();
        while (!FStopping) {
            std::this_thread::sleep_for(std::chrono::microseconds(StepUs));
            const std::int64_t now = FReal.NowUs();
            if (kvsim::NothingInFlight())
                FGainedUs += (FFactor - 1) * std::min(now - last, 2 * StepUs);
            last = now;
        }
    }

    platform::MonotonicClock FReal;
    const int FFactor;
    std::atomic<std::int64_t> FGainedUs{0};
    std::atomic<bool> FStopping{false};
    std::thread FSampler;
};

} // namespace kvtest

// A clock that runs Factor times faster than real time, for deadlines of seconds that a test reaches in a
// fraction of that, also where the wait polls real descriptors rather than the event loop. Its time
// starts where the real clock stands.
#pragma once

#include "platform/Clock.h"

#include <chrono>
#include <cstdint>
#include <thread>

namespace kvtest {

class FastClock : public platform::IClock {
public:
    explicit FastClock(int Factor) : FFactor(Factor), FStartUs(FReal.NowUs()) {}

    std::int64_t NowUs() const override { return FStartUs + (FReal.NowUs() - FStartUs) * FFactor; }
    void Sleep(std::int64_t Ms) override {
        if (Ms > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(Ms * 1000 / FFactor));
    }

private:
    platform::MonotonicClock FReal;
    const int FFactor;
    const std::int64_t FStartUs;
};

} // namespace kvtest

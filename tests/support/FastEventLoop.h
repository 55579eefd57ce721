// Waits in the event loop that pass twenty times faster than real time, for time-outs of minutes that a
// test reaches in seconds: while the object lives, the process-wide clock is a test clock that every wait
// for events moves on by twenty times its length, after sleeping a millisecond of real time.
#pragma once

#include "platform/Clock.h"
#include "utilfunctions/MessagePump.h"

#include <unistd.h>

namespace kvtest {

class FastEventLoop {
public:
    FastEventLoop() : FUseClock(FClock) {
        SetMessagePump([this](int64_t Ms) {
            FClock.AdvanceMs(Ms * 20);
            ::usleep(1000);
        });
    }
    ~FastEventLoop() { SetMessagePump(nullptr); }
    FastEventLoop(const FastEventLoop&) = delete;
    FastEventLoop& operator=(const FastEventLoop&) = delete;

private:
    platform::TestClock FClock;
    platform::ScopedClock FUseClock;
};

} // namespace kvtest

/*
 * Provides the real clock, the test clock and the atomic pointer through which Clock() finds the
 * one in force. ScopedClock swaps that pointer, so nested scopes must end in reverse order and a
 * clock must outlive its scope.
 */
#include "platform/Clock.h"

#include <cerrno>
#include <ctime>

namespace platform {

namespace {

constexpr std::int64_t MicrosecondsPerSecond = 1000000;

MonotonicClock SystemClock;
std::atomic<IClock*> Installed{&SystemClock};

} // namespace

std::int64_t MonotonicClock::NowUs() const {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * MicrosecondsPerSecond + now.tv_nsec / 1000;
}

void MonotonicClock::Sleep(std::int64_t ms) {
    if (ms <= 0)
        return;
    // An absolute deadline, so that signals interrupting the wait do not stretch it.
    timespec deadline{};
    ::clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += static_cast<time_t>(ms / 1000);
    deadline.tv_nsec += static_cast<long>(ms % 1000) * 1000000;
    // clock_nanosleep rejects nanoseconds of a full second or more. Sleeping 1500 ms from
    // 800000000 ns gives 1300000000, carried to one more second and 300000000.
    if (deadline.tv_nsec >= 1000000000) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000;
    }
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

void TestClock::Sleep(std::int64_t ms) {
    if (ms > 0)
        AdvanceUs(ms * 1000);
}

void TestClock::AdvanceUs(std::int64_t us) {
    FNowUs += us;
}

IClock& Clock() {
    return *Installed.load();
}

ScopedClock::ScopedClock(IClock& clock) : FPrevious(Installed.exchange(&clock)) {}

ScopedClock::~ScopedClock() {
    Installed.store(FPrevious);
}

} // namespace platform

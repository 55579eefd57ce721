// Time for waits and time-outs: a 64-bit monotonic clock that never wraps, replaceable process-wide so that
// tests run long time-outs in no time.
#pragma once

#include <atomic>
#include <cstdint>

namespace platform {

class IClock {
public:
    virtual ~IClock() = default;
    // Time since an arbitrary fixed start; never goes back.
    virtual std::int64_t NowUs() const = 0;
    std::int64_t NowMs() const { return NowUs() / 1000; }
    // Waits the given time; nothing for zero or less.
    virtual void Sleep(std::int64_t ms) = 0;
    // A clock that simulates time moves itself on while a thread waits on it (RunUntil): to the first moment
    // at which something is due, at most to untilUs. Other clocks leave the waiting to the caller.
    virtual bool Simulates() const { return false; }
    virtual void RunUntil(std::int64_t untilUs) { (void)untilUs; }
};

// CLOCK_MONOTONIC.
class MonotonicClock : public IClock {
public:
    std::int64_t NowUs() const override;
    void Sleep(std::int64_t ms) override;
};

// A clock that stands still until the test moves it; sleeping moves it by the time slept. Safe to read and
// advance from several threads.
class TestClock : public IClock {
public:
    explicit TestClock(std::int64_t startUs = 0) : FNowUs(startUs) {}
    std::int64_t NowUs() const override { return FNowUs.load(); }
    void Sleep(std::int64_t ms) override;
    void AdvanceUs(std::int64_t us);
    void AdvanceMs(std::int64_t ms) { AdvanceUs(ms * 1000); }

private:
    std::atomic<std::int64_t> FNowUs;
};

// The process-wide clock: the monotonic clock unless a ScopedClock has put another one in place.
IClock& Clock();

// Installs a clock for its lifetime and then restores the one before it.
class ScopedClock {
public:
    explicit ScopedClock(IClock& clock);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    IClock* FPrevious;
};

} // namespace platform

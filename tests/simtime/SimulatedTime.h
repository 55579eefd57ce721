// Time that exists only in a simulation: a clock that stands still while the program computes and moves on
// only while the program waits, straight to the next moment at which something is due (bytes arriving, a
// device answering). Everything runs on the one thread that waits, so a run is the same every time and a
// minute of line time passes in microseconds.
#pragma once

#include "platform/Clock.h"

#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <utility>

namespace kvsimtime {

// The simulation cannot go on: the program waits for ever with nothing due, spins without waiting, or
// runs past the simulation's time limit.
class SimulationStuck : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A run that was to bring the program the same bytes as another brought something else.
class RunDiverged : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SimulatedTime : public platform::IClock {
public:
    using Action = std::function<void()>;

    explicit SimulatedTime(std::int64_t limitUs) : FLimitUs(limitUs) {}

    std::int64_t NowUs() const override { return FNowUs; }
    // Runs what is due up to the end of the sleep.
    void Sleep(std::int64_t ms) override { RunThrough(FNowUs + std::max<std::int64_t>(ms, 0) * 1000); }
    bool Simulates() const override { return true; }
    // Runs the first thing due no later than untilUs, or moves to untilUs when nothing is.
    void RunUntil(std::int64_t untilUs) override;

    // Runs action at atUs (now when earlier); actions due at one moment run in the order they were given.
    void At(std::int64_t atUs, Action action);
    // Runs everything due up to untilUs and ends there.
    void RunThrough(std::int64_t untilUs);
    // The program looked around without waiting: too many such looks in a row mean that it spins.
    void Looked();

private:
    void MoveTo(std::int64_t us);

    std::int64_t FNowUs = 0;
    const std::int64_t FLimitUs;
    std::uint64_t FNextOrder = 0;
    std::map<std::pair<std::int64_t, std::uint64_t>, Action> FDue;
    int FLooksWithoutWait = 0;
};

} // namespace kvsimtime

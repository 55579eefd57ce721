// A simulated module or instrument served on its own port name, and a clock that lets long waits of the
// drivers pass at once while the program's events are still handled.
#pragma once

#include "SerialTestSupport.h"
#include "framework/Application.h"
#include "platform/Clock.h"
#include "sim/SimDevice.h"
#include "utilfunctions/MessagePump.h"
#include "utilfunctions/SoftTimers.h"

#include <chrono>
#include <functional>
#include <memory>

namespace kvtest {

template <class Model>
class ServedModel {
public:
    template <class... Args>
    explicit ServedModel(Args&&... args)
        : Served(new Model(std::forward<Args>(args)...)),
          Device(Port.Sim, std::unique_ptr<kvsim::DeviceModel>(Served)) {}

    const std::string& Name() const { return Port.Name; }
    kvsim::SimPort& Sim() { return Port.Sim; }

    SimulatedDevice Port;
    Model* Served; // owned by Device
    kvsim::SimDevice Device;
};

// Moves clock on by a wait's length, but only while nothing is on its way: every simulated device has
// answered what it heard and the program has handled every answer. However slow the machine, a time-out then
// passes only while the line is really quiet.
inline void AdvanceWhenSettled(platform::TestClock& clock, int64_t maxWaitMs) {
    if (kvsim::NothingInFlight())
        clock.AdvanceMs(std::max<int64_t>(maxWaitMs, 1));
}

// Waits in the event loop last a few real milliseconds and move a test clock on by the time they would have
// waited, once the line is settled. The drivers' centisecond soft timers run on it too.
class FastClock {
public:
    FastClock() : FScoped(FClock) {
        SetMessagePump([this](int64_t MaxWaitMs) {
            Application->HandleMessage(static_cast<unsigned>(std::min<int64_t>(MaxWaitMs, 5)));
            AdvanceWhenSettled(FClock, MaxWaitMs);
        });
        SetCentisecondClock([this] { return std::int32_t(FClock.NowUs() / 10000 % CentisecondsPerDay); });
    }
    ~FastClock() {
        SetCentisecondClock(nullptr);
        SetMessagePump(nullptr);
    }
    FastClock(const FastClock&) = delete;
    FastClock& operator=(const FastClock&) = delete;

    platform::TestClock& Clock() { return FClock; }

private:
    platform::TestClock FClock;
    platform::ScopedClock FScoped;
};

// Like FastClock, but each wait moves the clock on by at most StepMs, so that a test can step in at a chosen
// moment of a long wait: EachWait runs at the start of every wait, before its events are handled.
class SteppingClock {
public:
    explicit SteppingClock(int64_t StepMs) : FScoped(FClock) {
        SetMessagePump([this, StepMs](int64_t MaxWaitMs) {
            if (EachWait)
                EachWait();
            Application->HandleMessage(static_cast<unsigned>(std::min<int64_t>(MaxWaitMs, 5)));
            AdvanceWhenSettled(FClock, std::min(MaxWaitMs, StepMs));
        });
    }
    ~SteppingClock() { SetMessagePump(nullptr); }
    SteppingClock(const SteppingClock&) = delete;
    SteppingClock& operator=(const SteppingClock&) = delete;

    platform::TestClock& Clock() { return FClock; }
    std::int64_t NowMs() const { return FClock.NowMs(); }
    // Runs Action once, in the first wait that starts at or after AtMs on the clock.
    void OnceAt(std::int64_t AtMs, std::function<void()> Action) {
        EachWait = [this, AtMs, Action = std::move(Action), Done = false]() mutable {
            if (!Done && FClock.NowMs() >= AtMs) {
                Done = true;
                Action();
            }
        };
    }

    std::function<void()> EachWait;

private:
    platform::TestClock FClock;
    platform::ScopedClock FScoped;
};

// Milliseconds a call took on the steady clock.
template <class F>
double MillisecondsOf(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace kvtest

// Plays the operator who presses Abort once a condition holds: the window's event loop runs in short
// slices, the moment of the press is noted on the real clock, and so is the end of the last wait the run asks
// for after it.
#pragma once

#include "framework/Application.h"
#include "platform/Clock.h"
#include "programming/ProgrammingHost.h"
#include "utilfunctions/MessagePump.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>

namespace kvtest {

inline std::int64_t RealMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

class AbortWhen {
public:
    // With inWaitsFromMs, the press comes only inside a wait at least that long (a pause of the run, not the
    // polls of an answer wait).
    AbortWhen(TProgrammingHost& host, std::function<bool()> due, std::int64_t inWaitsFromMs = 0)
        : FHost(host), FDue(std::move(due)) {
        SetMessagePump([this, inWaitsFromMs](std::int64_t maxWaitMs) {
            if (FPressedAt >= 0 && maxWaitMs > 0)
                FLastWaitEnd = std::max(FLastWaitEnd, RealMs() + maxWaitMs);
            if (FPressedAt < 0 && maxWaitMs >= inWaitsFromMs && FDue()) {
                FHost.AbortRequested = true;
                FPressedAt = RealMs();
            }
            const std::int64_t sliceMs = std::clamp<std::int64_t>(maxWaitMs, 0, 5);
            // Runs without the application's event loop (the engine's own tests) sleep on the clock.
            if (Application)
                Application->HandleMessage(unsigned(sliceMs));
            else if (sliceMs > 0)
                platform::Clock().Sleep(sliceMs);
        });
    }
    ~AbortWhen() { SetMessagePump(nullptr); }
    AbortWhen(const AbortWhen&) = delete;
    AbortWhen& operator=(const AbortWhen&) = delete;
    // Real milliseconds of the press, -1 before it.
    std::int64_t PressedAt() const { return FPressedAt; }
    // How far after the press the waits that the run asked for then were to end, however long they really
    // took: an abort honoured at the next wait point asks for no wait beyond the one it came in.
    std::int64_t WaitsAskedUntilMs() const { return std::max<std::int64_t>(FLastWaitEnd - FPressedAt, 0); }

private:
    TProgrammingHost& FHost;
    std::function<bool()> FDue;
    std::int64_t FPressedAt = -1;
    std::int64_t FLastWaitEnd = 0;
};

} // namespace kvtest

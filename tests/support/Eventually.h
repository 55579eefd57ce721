// Waits, without an event loop, until a condition holds: looks again every millisecond. The limit is only a
// guard against a hang.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace kvtest {

inline bool Eventually(const std::function<bool()>& condition, int timeoutMs = 2000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace kvtest

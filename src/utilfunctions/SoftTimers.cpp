/*
 * A slot holds only two times of day, and what is left is worked out from the clock at each query,
 * so nothing runs in between. Starting a slot again overwrites it.
 */
#include "utilfunctions/SoftTimers.h"

#include <array>
#include <ctime>

namespace {

struct TSoftTimer {
    // Kept to recognise midnight; a slot never started has 0 in both fields and reads as expired.
    std::int32_t Started = 0;
    std::int32_t Deadline = 0;
};

// Program-wide and used from the GUI thread only.
std::array<TSoftTimer, SoftTimerSlots> Slots;
std::function<std::int32_t()> TestClock;

std::int32_t TimeOfDay() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    ::localtime_r(&now.tv_sec, &local);
    return local.tm_hour * 360000 + local.tm_min * 6000 + local.tm_sec * 100 +
           std::int32_t(now.tv_nsec / 10000000);
}

bool ValidSlot(int slot) {
    return slot >= 0 && slot < SoftTimerSlots;
}

} // namespace

std::int32_t CentisecondsOfDay() {
    return TestClock ? TestClock() : TimeOfDay();
}

void StartSoftTimer(std::int32_t delay, int slot) {
    if (!ValidSlot(slot))
        return;
    const std::int32_t now = CentisecondsOfDay();
    // The deadline is not wrapped at midnight: a start at 8639900 with a delay of 300 gives
    // 8640200.
    Slots[std::size_t(slot)] = {now, now + delay};
}

std::int32_t SoftTimerRemaining(int slot) {
    if (!ValidSlot(slot))
        return 0;
    const TSoftTimer& timer = Slots[std::size_t(slot)];
    std::int64_t now = CentisecondsOfDay();
    // In that example a clock of 100 counts as 8640100, which leaves 100.
    if (now < timer.Started)
        now += CentisecondsPerDay;
    const std::int64_t left = std::int64_t(timer.Deadline) - now;
    return left > 0 ? std::int32_t(left) : 0;
}

void SetCentisecondClock(std::function<std::int32_t()> clock) {
    TestClock = std::move(clock);
}

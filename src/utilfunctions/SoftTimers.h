// Twenty program-wide deadline slots counted in centiseconds of the time of day, for drivers that poll a
// reply time-out while they do other work. Separate from the millisecond time-outs of Waits.h.
#pragma once

#include <cstdint>
#include <functional>

constexpr int SoftTimerSlots = 20;
constexpr std::int32_t CentisecondsPerDay = 24 * 360000;

// hours × 360000 + minutes × 6000 + seconds × 100 + hundredths, local time; 0 again at midnight.
std::int32_t CentisecondsOfDay();
// Deadline of the slot = clock + delay. Slots outside 0..19 are ignored.
void StartSoftTimer(std::int32_t delay, int slot);
// Centiseconds left to the slot's deadline, 0 once it has passed (slots outside 0..19 read as expired).
// A wait that runs across midnight still ends: a clock below the slot's start counts as the next day.
std::int32_t SoftTimerRemaining(int slot);

// Tests put a clock of their own in place of the time of day; nil gives it back.
void SetCentisecondClock(std::function<std::int32_t()> clock);

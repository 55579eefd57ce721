// The millisecond clock, waits that keep the windows alive, and twenty numbered software time-outs for
// polling loops. All run on the process-wide monotonic clock (platform/Clock.h), so tests can replace it,
// and wait in the application's event loop (MessagePump.h).
#pragma once

#include <cstdint>

// The clock's milliseconds, low 32 bits.
uint32_t GetMilliseconds();
// The clock's milliseconds, all 64 bits: deadlines on them never wrap.
int64_t ClockMilliseconds();
// Waits more than N milliseconds in the event loop and answers the milliseconds that passed.
uint32_t WaitMilliseconds(uint32_t N);
// Waits in the event loop, without spinning, until the clock's milliseconds reach DeadlineMs.
void WaitUntilMs(int64_t DeadlineMs);

constexpr int NumTimeouts = 20;
// Slots from 20 up are ignored.
void StartTimeout(uint8_t Slot, int32_t Duration);
// Milliseconds left, 0 when expired (at once, without waiting). While time is left it handles the waiting
// events and yields one millisecond in the event loop before answering. Slots from 20 up read as expired.
int32_t TimeoutRemaining(uint8_t Slot);

#pragma once
#include <cstdint>

// The game's millisecond clock. The real clock counts from the first call on the
// monotonic clock; tests install a manual clock that only moves when told to.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual uint32_t Ticks() = 0;
    virtual void Sleep(uint32_t ms) = 0;
};

// Milliseconds since start, wrapping at 2^32 like the multimedia timer.
uint32_t GetTicks();
void SleepMs(uint32_t ms);

// Replaces the clock used by GetTicks and SleepMs; null restores the real one.
// The caller keeps ownership.
void SetClock(Clock* clock);

#pragma once
#include <atomic>
#include <cstdint>

#include "platform/host/clock.h"

// A clock for headless runs: time stands still until Advance, and SleepMs moves it
// forward by the time slept, so loops that wait on the clock still finish.
class ManualClock final : public Clock {
  public:
    explicit ManualClock(uint32_t start = 0) : now_(start) {}
    uint32_t Ticks() override { return now_.load(); }
    void Sleep(uint32_t ms) override { now_ += ms; }
    void Advance(uint32_t ms) { now_ += ms; }
    void Set(uint32_t ms) { now_ = ms; }

  private:
    std::atomic<uint32_t> now_;
};

// Installs a manual clock for the lifetime of the object.
class ScopedManualClock {
  public:
    explicit ScopedManualClock(uint32_t start = 0) : clock_(start) { SetClock(&clock_); }
    ~ScopedManualClock() { SetClock(nullptr); }
    ScopedManualClock(const ScopedManualClock&) = delete;
    ScopedManualClock& operator=(const ScopedManualClock&) = delete;
    ManualClock& clock() { return clock_; }

  private:
    ManualClock clock_;
};

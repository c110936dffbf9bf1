#pragma once
#include <atomic>
#include <cstdint>

#include "platform/host/clock.h"

// A manual clock on which the blocking fades take few steps: a fade waits 1 ms whenever the
// clock has not moved, and here such a wait counts kFadeStepMs. Longer sleeps count as
// asked. Installed for the lifetime of the object.
class FadeStepClock final : public Clock {
  public:
    static constexpr uint32_t kFadeStepMs = 50;
    FadeStepClock() { SetClock(this); }
    ~FadeStepClock() override { SetClock(nullptr); }
    FadeStepClock(const FadeStepClock&) = delete;
    FadeStepClock& operator=(const FadeStepClock&) = delete;

    uint32_t Ticks() override { return now_.load(); }
    void Sleep(uint32_t ms) override {
        now_ += ms == 1 ? kFadeStepMs : ms;
        slept += ms;
    }
    void Advance(uint32_t ms) { now_ += ms; }

    uint32_t slept = 0;  // the milliseconds asked for

  private:
    std::atomic<uint32_t> now_{1000};
};

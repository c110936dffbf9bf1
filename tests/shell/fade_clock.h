#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "platform/host/clock.h"

// A manual clock on which the blocking fades take few steps: a fade waits 1 ms whenever the
// clock has not moved, and here such a wait counts kFadeStepMs. Longer sleeps count as
// asked. Only the game's thread moves the clock; the music thread, which polls every
// millisecond, really sleeps, so the time a test sees stays its own. Installed for the
// lifetime of the object.
class FadeStepClock final : public Clock {
  public:
    static constexpr uint32_t kFadeStepMs = 50;
    FadeStepClock() { SetClock(this); }
    ~FadeStepClock() override { SetClock(nullptr); }
    FadeStepClock(const FadeStepClock&) = delete;
    FadeStepClock& operator=(const FadeStepClock&) = delete;

    uint32_t Ticks() override { return now_.load(); }
    void Sleep(uint32_t ms) override {
        if (std::this_thread::get_id() != owner_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            return;
        }
        now_ += ms == 1 ? kFadeStepMs : ms;
        slept += ms;
    }
    void Advance(uint32_t ms) { now_ += ms; }
    void Set(uint32_t ms) { now_ = ms; }

    uint32_t slept = 0;  // the milliseconds the game's thread asked for

  private:
    std::atomic<uint32_t> now_{1000};
    std::thread::id owner_ = std::this_thread::get_id();
};

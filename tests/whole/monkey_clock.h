#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "platform/host/clock.h"

// The monkey's time: it moves only when the player says (Advance) or the game's thread
// sleeps. A blocking fade waits 1 ms whenever the clock stood still, and such a wait counts
// a long step here, so that the fades of screen switches take four frames and the play
// goes on. The music thread, which polls every millisecond, really sleeps, so that the
// game's time stays the player's and a seed replays exactly. Installed for its lifetime.
class MonkeyClock final : public Clock {
  public:
    static constexpr uint32_t kFadeStepMs = 125;
    MonkeyClock() { SetClock(this); }
    ~MonkeyClock() override { SetClock(nullptr); }
    MonkeyClock(const MonkeyClock&) = delete;
    MonkeyClock& operator=(const MonkeyClock&) = delete;

    uint32_t Ticks() override { return now_.load(); }
    void Sleep(uint32_t ms) override {
        if (std::this_thread::get_id() != owner_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            return;
        }
        now_ += ms == 1 ? kFadeStepMs : ms;
    }
    void Advance(uint32_t ms) { now_ += ms; }

  private:
    std::atomic<uint32_t> now_{1000};
    std::thread::id owner_ = std::this_thread::get_id();
};

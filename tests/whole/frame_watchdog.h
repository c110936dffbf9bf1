#pragma once
#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

// Watches the CPU time the game's thread spends in one frame from a thread of its own. A
// frame that has used more than the budget (a loop that never ends among them) is reported
// with the description the player last gave, and the program is ended at once, since the
// frame may never return.
class FrameWatchdog {
  public:
    explicit FrameWatchdog(double budgetSeconds);
    ~FrameWatchdog();
    FrameWatchdog(const FrameWatchdog&) = delete;
    FrameWatchdog& operator=(const FrameWatchdog&) = delete;

    // From the game's thread, around every frame. state names what is on the screen.
    void FrameStarts(const std::string& state);
    // The CPU seconds the frame took.
    double FrameEnds();

    // The game thread's CPU time in seconds.
    static double ThreadCpuSeconds(clockid_t clock);

  private:
    void Watch();

    const double budget_;
    clockid_t gameClock_{};
    std::atomic<bool> inFrame_{false};
    std::atomic<double> frameStart_{0};
    std::atomic<bool> stop_{false};
    std::mutex stateLock_;
    std::string state_;
    std::thread watcher_;
};

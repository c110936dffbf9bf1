/*
 * Polls the CPU clock of the constructing thread every 50 ms from a second thread and ends the
 * process with code 3 once a frame exceeds its budget. Time a frame spends sleeping or blocked
 * doesn't count.
 */
#include "tests/whole/frame_watchdog.h"

#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

FrameWatchdog::FrameWatchdog(double budgetSeconds) : budget_(budgetSeconds) {
    pthread_getcpuclockid(pthread_self(), &gameClock_);
    watcher_ = std::thread([this] { Watch(); });
}

FrameWatchdog::~FrameWatchdog() {
    stop_ = true;
    watcher_.join();
}

double FrameWatchdog::ThreadCpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void FrameWatchdog::FrameStarts(const std::string& state) {
    {
        std::lock_guard<std::mutex> hold(stateLock_);
        state_ = state;
    }
    // Stored before inFrame_ is raised, so the watcher can't measure a new frame from the previous
    // one's start.
    frameStart_ = ThreadCpuSeconds(gameClock_);
    inFrame_ = true;
}

double FrameWatchdog::FrameEnds() {
    inFrame_ = false;
    return ThreadCpuSeconds(gameClock_) - frameStart_;
}

void FrameWatchdog::Watch() {
    while (!stop_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!inFrame_) continue;
        const double used = ThreadCpuSeconds(gameClock_) - frameStart_;
        // The second look at inFrame_ spares a frame that ended during the measurement.
        if (used <= budget_ || !inFrame_) continue;
        std::string state;
        {
            std::lock_guard<std::mutex> hold(stateLock_);
            state = state_;
        }
        std::fprintf(stderr, "watchdog: a frame has used %.2f s of CPU (budget %.2f s)\n  %s\n",
                     used, budget_, state.c_str());
        std::fflush(stderr);
        // Skips destructors, which would otherwise wait on the stuck frame.
        std::_Exit(3);
    }
}

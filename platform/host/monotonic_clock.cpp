/*
 * Serves GetTicks and SleepMs from the clock SetClock installed, or from one monotonic clock built
 * on first use.
 */
#include "platform/host/monotonic_clock.h"

#include <time.h>

namespace {
uint64_t NowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000000000ull + uint64_t(ts.tv_nsec);
}

MonotonicClock& RealClock() {
    static MonotonicClock clock;
    return clock;
}

Clock* currentClock = nullptr;
}  // namespace

MonotonicClock::MonotonicClock() : startNs_(NowNs()) {}

uint32_t MonotonicClock::Ticks() {
    // Wraps to zero after 2^32 milliseconds, about 49.7 days.
    return uint32_t((NowNs() - startNs_) / 1000000ull);
}

void MonotonicClock::Sleep(uint32_t ms) {
    timespec ts{time_t(ms / 1000), long(ms % 1000) * 1000000L};
    // nanosleep leaves the unslept time in ts when a signal interrupts it, so the loop resumes
    // with the remainder.
    while (nanosleep(&ts, &ts) != 0) {
    }
}

uint32_t GetTicks() {
    return (currentClock ? *currentClock : RealClock()).Ticks();
}

void SleepMs(uint32_t ms) {
    (currentClock ? *currentClock : RealClock()).Sleep(ms);
}

void SetClock(Clock* clock) {
    currentClock = clock;
}

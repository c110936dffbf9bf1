/*
 * Counts milliseconds from its own construction, so Ticks starts near zero.
 */
#pragma once
#include <cstdint>

#include "platform/host/clock.h"

class MonotonicClock final : public Clock {
  public:
    MonotonicClock();
    uint32_t Ticks() override;
    void Sleep(uint32_t ms) override;

  private:
    uint64_t startNs_;
};

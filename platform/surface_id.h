#pragma once
#include <cstdint>

// The process-wide serial number of surfaces. The next id is the counter plus one, and
// after the largest positive value it starts again at 1. Tests move the counter.
int32_t NextSurfaceId();
void SetSurfaceIdCounter(int32_t value);

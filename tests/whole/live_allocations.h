#pragma once
#include <cstddef>
#include <cstdint>

// The test program's own operator new and delete count what is alive, so that a test can
// see whether a round of play leaves more behind than it found. Only the program that links
// live_allocations.cpp counts.
struct LiveAllocations {
    int64_t blocks = 0;
    int64_t bytes = 0;
};
LiveAllocations CurrentLiveAllocations();

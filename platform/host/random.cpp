/*
 * Steps one shared, wrapping 32-bit state and returns its bits 16 to 30.
 */
#include "platform/host/random.h"

namespace {
uint32_t randomState = 1;
}

int Random() {
    randomState = randomState * 214013u + 2531011u;
    return int((randomState >> 16) & 0x7fff);
}

void SeedRandom(uint32_t seed) {
    randomState = seed;
}

#pragma once
#include <cstdint>

// The game's single global random generator: a linear congruential generator with the
// classic runtime's range and sequence (0..32767, default seed 1). Every random draw in
// the game goes through it, so a fixed seed replays a game exactly.
inline constexpr int kRandomMax = 32767;

int Random();
void SeedRandom(uint32_t seed);

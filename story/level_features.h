#pragma once
#include <cstdint>

// The LevelFeatures of a story or free-play level, as the set-up builds them. The magic-orb
// bit is not among them: it comes with the orbs placed.
struct FeatureMasks {
    int32_t first;       // the first fill and the refills of the set-up: chests and powers
    int32_t final;       // every obstacle whose art the level may show
    int32_t boardFinal;  // what the board plays with (stage 4 drops only wooden shields)
};

// stage 1..6, level 0..7 (0 with freePlay), difficulty 1..3.
FeatureMasks LevelFeatureMasks(int stage, int level, int difficulty, bool freePlay);

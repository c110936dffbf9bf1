#pragma once
#include <cstdint>
#include <optional>

#include "board/rules/board_geometry.h"

class BoardRules;

// The first-time hints of a story level: the first thing on the board the profile has not
// been taught yet, the bit that records it and where the imp points.

// Where the board marks what has shown up (BoardRules::featureSeen).
enum SeenIndex : int {
    SeenEntryCompleted = 0,  // a goal entry was completed (set by the level screen)
    SeenChestCreated = 1,
    SeenWoodenShield = 2,
    SeenBoostPower = 3,
    SeenFrozenItem = 4,
    SeenFreezePower = 5,
    SeenMagicOrb = 6,
    SeenPurgePower = 7,
    SeenMetalShield = 8,
    SeenCritter = 9,
    SeenPowerStar = 10,
    SeenIceTower = 11,
};

struct FirstTimeHint {
    int row = 0;             // 1..11 in the order the hints are tested
    bool secondFlags = false;  // the bit lies in hintFlags2, else in hintFlags
    uint8_t bit = 0;         // the mask to set
    int message = 0;         // the imp's message, 0 none (recorded only, or shown already)
    bool hoverOff = false;   // the imp's hover help goes off while it waits
    std::optional<ScreenPoint> target;  // where the arrows point
};

// The first due hint, or none. completedEntries has bit k set for each completed goal
// entry k.
std::optional<FirstTimeHint> FindFirstTimeHint(const BoardRules& board, uint8_t hintFlags,
                                               uint8_t hintFlags2, uint32_t completedEntries);

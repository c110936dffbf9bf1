#pragma once
#include <cstdint>
#include <string>

#include "story/level_features.h"
#include "story/level_table.h"

class BoardRules;
struct FreePlaySettings;

// The set-up's pictures and HUD: the game screen's item kinds (picture, alpha picture and
// the goal scroll's requirement), their halos and the feature art. The set-up itself
// counts the kinds and stores the features on the board; headless set-ups leave these
// empty.
class LevelArt {
  public:
    virtual ~LevelArt() = default;
    // imageBase as ComponentImageBase; alphaBase empty for the picture's own.
    virtual void AddItemKind(const std::string& /*imageBase*/, const std::string& /*alphaBase*/,
                             int /*goalCount*/) {}
    virtual void BuildItemGlowImages() {}
    virtual void LoadFeatureImages(int32_t /*mask*/) {}
};

// Whose level is set up. The level screen accepts only level 1..7 (or 0 with a free-play
// record), stage 1..6 and difficulty 1..3; outside them the set-up still ends, on stage 1..6
// and the stage's level 1.
struct LevelSetupRequest {
    int level = 1;  // 1..7; 0 = free play
    int stage = 1;
    int difficulty = 1;
    const FreePlaySettings* freePlay = nullptr;   // for level 0
    int magicOrbs = 0;                            // the profile's orbs (story levels)
    const int32_t* componentsGathered = nullptr;  // kComponentCount values; null = none yet
};

// More orbs than this are never placed: a whole game earns 18 and an unlocked profile
// starts with 2, and each orb needs a free cell.
inline constexpr int kMaxOrbsPlaced = 20;
// Refills of the set-up without a move after which the stars and orbs are placed again:
// they can land where no refill makes a move.
inline constexpr int kRefillsBeforeReplacing = 100;

struct LevelSetupResult {
    int entryCount = 0;
    int32_t componentIds[kMaxGoalEntries] = {-1, -1, -1, -1, -1, -1};
    int32_t goalCounts[kMaxGoalEntries] = {};
    FeatureMasks masks{};  // as stored, the orb bit included
    int orbsPlaced = 0;
    int orbsUnplaced = 0;  // the level end gives these back to the profile
    int refills = 0;       // refills until the board held a move
    float kickFactor = 0.015f;
};

// Fills in the goal entries, the pattern, the limits, the orbs and stars, the features and
// the first board of a fresh board. Every random draw goes through Random() in the game's
// order (pattern, orb cells, stars, first fill, refills); it never seeds, so the caller's
// seed decides the board. The move test it repeats is silent.
LevelSetupResult SetupLevel(BoardRules& rules, LevelArt& art, const LevelSetupRequest& request);

// The free-play goal entries (component, count) in scroll order, drawn as the set-up draws
// them.
int FreePlayGoals(int stage, const FreePlaySettings& settings, const int32_t* componentsGathered,
                  LevelGoalEntry entries[kMaxGoalEntries]);

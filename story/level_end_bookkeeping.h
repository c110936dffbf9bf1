#pragma once
#include <cstdint>

struct PlayerProfile;

// What the end of a story or free-play level does to the player's profile, without a
// screen: the totals of a won level and the trophies they earn, the four records, the move
// to the next level, the promotion, the rewards of levels 1 to 6 and the drain bonus.

// The level as it ended. level 0 is free play.
struct WonLevelTally {
    int level = 1;
    int stage = 1;
    int difficulty = 1;
    int32_t componentIds[6] = {-1, -1, -1, -1, -1, -1};  // -1: no entry
    int32_t collected[6] = {};                           // items credited to each entry
    int32_t chestsCollected = 0;
    int32_t shieldsBroken = 0;
    bool potionWarned = false;  // the potion meter warned during the level
};

inline constexpr int kMaxTrophiesPerLevel = 10;

// Adds a won level's components, coins and shields to the profile and settles the
// no-warning run; fills trophies with the trophies it earns that the profile does not own
// yet, in the order they are to be shown, and answers their number. Nothing is marked as
// owned here: queueing the notifications does that.
int ApplyWonLevel(PlayerProfile& profile, const WonLevelTally& tally,
                  int trophies[kMaxTrophiesPerLevel]);

// The profile's level equals this one (never for free play).
bool IsPlayerOnLevel(const PlayerProfile& profile, int level, int stage, int difficulty);

// The four records of a level, tested as each counter ends.
enum class LevelRecord { kLongestCluster, kBestClusterScore, kGatheredMagic, kLevelScore };
// Stores value in the profile when it beats the record; true when it did.
bool UpdateRecord(PlayerProfile& profile, LevelRecord record, int32_t value);

// level + 1; after level 7 the next stage, after stage 6 the next difficulty; past
// difficulty 3 the profile stays at difficulty 3, stage 6, level 8 (the game completed).
void AdvanceProfileLevel(PlayerProfile& profile);

// What the profile keeps of a level it was on, after the advance.
struct LevelAdvance {
    int32_t score = 0;        // the score counter
    int32_t magicPoints = 0;  // the magic staff
    int32_t orbsLeft = 0;     // orbs still on the board, and those the set-up could not place
};
void StoreLevelAdvance(PlayerProfile& profile, const LevelAdvance& advance);

// Decided once, when the drain bonus ends: a story level the player was on, begun below
// the top rank, whose score counter reached the rank after the one it began with.
bool IsPromotion(int32_t counterValue, int32_t startScore, bool storyLevel, bool onLevel);

// The reward display follows the continue button of a won level 1 to 6 that the player
// was on (replays give nothing), after the rank panels (state 13, not promoted) or after
// the fanfare (state 41); on difficulty 2 and 3 levels 2 and 6 give no reward.
bool LevelRewardDue(int level, int difficulty, bool promoted, int state, bool wasOnLevel);

// The magic points the reward of level 1 gives in a stage.
inline int32_t LevelOneRewardPoints(int stage) { return stage * 10 + 10; }

// The spell reward of levels 2 (Reshuffle) and 6 (Swap): the cost level rises in stages 1,
// 3 and 5, the speed level in stages 2, 4 and 6, each only while below 3.
enum class SpellUpgrade { kNone, kCost, kSpeed };
SpellUpgrade UpgradeSpell(PlayerProfile& profile, bool swap, int stage);

// One more orb, as far as the board can hold.
void AddRewardOrb(PlayerProfile& profile);

// The drain bonus: 20 points for every whole 0.025 s the potion drains, the remainder
// carried into the next frame, so the bonus does not depend on the frame rate.
class DrainBonusCounter {
  public:
    static constexpr int32_t kPointsPerTick = 20;
    static constexpr double kTickSeconds = 0.025;
    // The points earned by dt more seconds of draining.
    int32_t Advance(float dt);
    void Reset() { carry_ = 0; }

  private:
    double carry_ = 0;
};

// The number a counting panel shows at timer t: (int)(min(t, 1) x value).
int32_t CountedValue(float timer, int32_t value);

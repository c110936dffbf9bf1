/*
 * Changes a PlayerProfile in place from the figures of a finished level. ApplyWonLevel adds each
 * total before testing the trophies that depend on it, so the level just won counts towards them.
 * IsPlayerOnLevel compares against the current position, so its answer has to be taken before
 * AdvanceProfileLevel moves that position; the promotion and reward tests receive it as a
 * parameter.
 */
#include "story/level_end_bookkeeping.h"

#include <algorithm>
#include <cmath>

#include "shell/profile/player_profile.h"
#include "shell/rank_table.h"
#include "story/level_table.h"

namespace {

constexpr int32_t kTopRankScore = 200000;

void Earn(const PlayerProfile& profile, int trophy, int trophies[kMaxTrophiesPerLevel],
          int& count) {
    if (profile.trophies[trophy] || count >= kMaxTrophiesPerLevel) return;
    for (int k = 0; k < count; ++k)
        if (trophies[k] == trophy) return;
    trophies[count++] = trophy;
}

bool EveryCounterAtLeast(const PlayerProfile& profile, int32_t amount) {
    return std::all_of(std::begin(profile.componentsGathered),
                       std::end(profile.componentsGathered),
                       [amount](int32_t n) { return n >= amount; });
}

// Sums near the top of a counter stay there instead of wrapping.
int32_t SaturatingAdd(int32_t a, int32_t b) {
    const int64_t sum = int64_t(a) + int64_t(b);
    return int32_t(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

}  // namespace

int ApplyWonLevel(PlayerProfile& profile, const WonLevelTally& tally,
                  int trophies[kMaxTrophiesPerLevel]) {
    int count = 0;
    // Unused entries (-1) and out-of-range ids are skipped, and a negative amount counts as 0, so
    // a total cannot fall here.
    for (int k = 0; k < 6; ++k) {
        const int32_t component = tally.componentIds[k];
        if (component < 0 || component >= kComponentCount) continue;
        profile.componentsGathered[component] =
            SaturatingAdd(profile.componentsGathered[component], std::max(tally.collected[k], 0));
    }
    profile.bonusCoins = SaturatingAdd(profile.bonusCoins, std::max(tally.chestsCollected, 0));
    if (profile.bonusCoins > 499) Earn(profile, 1, trophies, count);
    profile.shieldsDestroyed =
        SaturatingAdd(profile.shieldsDestroyed, std::max(tally.shieldsBroken, 0));
    if (profile.shieldsDestroyed > 999) Earn(profile, 2, trophies, count);
    // One lagging component holds back both trophies. A profile without either that reaches 1000
    // everywhere earns 3 and 6 together, in this order.
    if (EveryCounterAtLeast(profile, 350)) Earn(profile, 3, trophies, count);
    if (EveryCounterAtLeast(profile, 1000)) Earn(profile, 6, trophies, count);
    // Free play stops here, so trophy 0 and the no-warning run are settled in story levels only.
    if (tally.level == 0) return count;

    const bool lastLevel = tally.stage == 6 && tally.level == 7;
    if (lastLevel && tally.difficulty >= 1 && tally.difficulty <= 3)
        Earn(profile, 6 + tally.difficulty, trophies, count);
    // Comes before the last-level test, so a warning in that very level still breaks the run. With
    // the flag cleared, the last level sets it again and a new run begins.
    if (tally.potionWarned) profile.noPotionWarning = 0;
    if (lastLevel) {
        if (!profile.trophies[5] && profile.noPotionWarning)
            Earn(profile, 5, trophies, count);
        else if (!profile.noPotionWarning)
            profile.noPotionWarning = 1;
    }
    int64_t total = 0;
    for (int32_t n : profile.componentsGathered) total += n;
    if (total >= 1000) Earn(profile, 0, trophies, count);
    return count;
}

bool IsPlayerOnLevel(const PlayerProfile& profile, int level, int stage, int difficulty) {
    return level >= 1 && profile.level == level && profile.stage == stage &&
           profile.difficulty == difficulty;
}

bool UpdateRecord(PlayerProfile& profile, LevelRecord record, int32_t value) {
    switch (record) {
        case LevelRecord::kLongestCluster: {
            // The field is one byte: 300 is stored as 255, where a plain cast would leave 44. An
            // equal value is no record.
            const int32_t v = std::clamp(value, 0, 255);
            if (v <= profile.longestCluster) return false;
            profile.longestCluster = uint8_t(v);
            return true;
        }
        case LevelRecord::kBestClusterScore:
            if (value <= profile.bestClusterScore) return false;
            profile.bestClusterScore = value;
            return true;
        case LevelRecord::kGatheredMagic:
            if (value <= profile.bestGatheredMagic) return false;
            profile.bestGatheredMagic = value;
            return true;
        case LevelRecord::kLevelScore:
            if (value <= profile.bestLevelScore) return false;
            profile.bestLevelScore = value;
            return true;
    }
    return false;
}

// The carries run from level to stage to difficulty, in that order: from difficulty 1, stage 6,
// level 7 the level reaches 8, then the stage 7, which ends at difficulty 2, stage 1, level 1. A
// further call on the completed position ends there again.
void AdvanceProfileLevel(PlayerProfile& profile) {
    ++profile.level;
    if (profile.level >= 8) {
        profile.level = 1;
        ++profile.stage;
    }
    if (profile.stage >= 7) {
        profile.stage = 1;
        ++profile.difficulty;
    }
    if (profile.difficulty >= 4) {
        profile.difficulty = 3;
        profile.stage = 6;
        profile.level = 8;
    }
}

void StoreLevelAdvance(PlayerProfile& profile, const LevelAdvance& advance) {
    profile.score = advance.score;
    profile.magicPoints = advance.magicPoints;
    profile.notices[NoticeMapAdvanced] = 1;
    profile.magicOrbs = uint8_t(std::clamp<int32_t>(advance.orbsLeft, 0, kMaxMagicOrbs));
}

bool IsPromotion(int32_t counterValue, int32_t startScore, bool storyLevel, bool onLevel) {
    if (!storyLevel || !onLevel || startScore >= kTopRankScore) return false;
    // The threshold belongs to the starting score, so passing several ranks in one level is still
    // one promotion; a negative threshold means no promotion.
    const int32_t threshold = GetNextRankThreshold(startScore);
    return threshold >= 0 && counterValue >= threshold;
}

bool LevelRewardDue(int level, int difficulty, bool promoted, int state, bool wasOnLevel) {
    if (!wasOnLevel || level < 1 || level > 6) return false;
    if (!((state == 13 && !promoted) || state == 41)) return false;
    return difficulty == 1 || (level != 2 && level != 6);
}

SpellUpgrade UpgradeSpell(PlayerProfile& profile, bool swap, int stage) {
    const bool cost = stage == 1 || stage == 3 || stage == 5;
    uint8_t& value = cost ? (swap ? profile.swapSpellLevel : profile.reshuffleSpellLevel)
                          : (swap ? profile.swapSpellSpeed : profile.reshuffleSpellSpeed);
    if (value >= 3) return SpellUpgrade::kNone;
    ++value;
    return cost ? SpellUpgrade::kCost : SpellUpgrade::kSpeed;
}

void AddRewardOrb(PlayerProfile& profile) {
    if (profile.magicOrbs < kMaxMagicOrbs) ++profile.magicOrbs;
}

int32_t DrainBonusCounter::Advance(float dt) {
    // Written this way to reject NaN as well as zero and negative times.
    if (!(dt > 0)) return 0;
    carry_ += double(dt);
    // A tiny allowance keeps 40 frames of 0.025 s from losing their last tick to rounding.
    const double ticks = std::floor((carry_ + 1e-9) / kTickSeconds);
    // A first step of 0.06 s gives 2 ticks, 40 points, and carries 0.01 s. The allowance may count
    // a tick slightly early, and max keeps the carry from going below zero.
    carry_ = std::max(0.0, carry_ - ticks * kTickSeconds);
    return int32_t(ticks) * kPointsPerTick;
}

// Truncates: value 301 at timer 0.5 shows 150, and a negative timer shows 0.
int32_t CountedValue(float timer, int32_t value) {
    return int32_t(std::min(std::max(timer, 0.0f), 1.0f) * float(value));
}

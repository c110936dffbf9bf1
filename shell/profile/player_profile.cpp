/*
 * Builds the record of a new player and brings a record read from a file into its ranges.
 * MakeNewProfile starts from a zeroed record and lets one of two fills set the progress, so a
 * field that no fill names stays 0. ClampLoadedProfile works in place on a loaded record and hands
 * the duel options to ClampDuelSettings. Both work only on the record itself and leave the profile
 * store alone.
 */
#include "shell/profile/player_profile.h"

#include <algorithm>
#include <cstring>

#include "platform/input/dual_mouse.h"

namespace {

// The same bound as PlayerProfile::componentsGathered, which has 39 entries.
constexpr int32_t kLastComponentIndex = 38;

// The duel setup steps magic by 25 up to 100 and by 50 above, and counts by 5 up to 50 and
// by 25 above. A value between steps would walk out of range (575 + 50), so a stored value
// is brought down onto the nearest step below it.
int32_t SnapDuelMagic(int32_t magic) {
    // Clamping comes first so that the divisions see no negative value. 60 becomes 60 / 25 * 25 =
    // 50, and 575 becomes 100 + 475 / 50 * 50 = 550.
    magic = std::clamp(magic, 0, 600);
    if (magic <= 100) return magic / 25 * 25;
    return 100 + (magic - 100) / 50 * 50;
}

// The lowest result is 5, never 0, so a row that is off must not be passed through here. 48
// becomes 45, 74 becomes 50 and 299 becomes 50 + 249 / 25 * 25 = 275.
int32_t SnapDuelCount(int32_t count) {
    count = std::clamp(count, 5, 300);
    if (count <= 50) return count / 5 * 5;
    return 50 + (count - 50) / 25 * 25;
}

uint8_t ClampByte(uint8_t value, uint8_t low, uint8_t high) {
    return std::clamp(value, low, high);
}

void ClampDuelSettings(DuelSettings* duel) {
    for (int row = 0; row < 5; ++row) {
        duel->whiteCounts[row] = SnapDuelCount(duel->whiteCounts[row]);
        duel->blackCounts[row] = SnapDuelCount(duel->blackCounts[row]);
    }
    // The sixth row is on while white's count is set; both counts then follow the steps.
    if (duel->whiteCounts[5] > 0) {
        // Tested before snapping, because SnapDuelCount would raise a 0 to 5 and switch the row
        // on. With the row on, a black count of 0 does become 5.
        duel->whiteCounts[5] = SnapDuelCount(duel->whiteCounts[5]);
        duel->blackCounts[5] = SnapDuelCount(duel->blackCounts[5]);
    } else {
        // A negative white count also means off, and black's count is dropped with it.
        duel->whiteCounts[5] = 0;
        duel->blackCounts[5] = 0;
    }
    // Only the range is enforced; two rows may still show the same component.
    for (int32_t& component : duel->rowComponents) {
        component = std::clamp(component, 0, kLastComponentIndex);
    }
    duel->computerSpeed = std::clamp(duel->computerSpeed, 0, 4);
    duel->whiteIsComputer = duel->whiteIsComputer != 0;
    duel->blackIsComputer = duel->blackIsComputer != 0;
    duel->whiteAiLevel = duel->whiteAiLevel != 0;
    duel->blackAiLevel = duel->blackAiLevel != 0;
    duel->whiteMagic = SnapDuelMagic(duel->whiteMagic);
    duel->blackMagic = SnapDuelMagic(duel->blackMagic);
}

// Expects a zeroed record: score, spells and orbs are not set here and keep their 0.
void FillNewProgress(PlayerProfile* p, bool showTutorials) {
    p->stage = 1;
    p->level = 1;
    p->difficulty = 1;
    p->lastCutscene = -1;
    if (showTutorials) {
        p->hintFlags = 0;
        p->hintFlags2 = 0x80;
        p->duelWelcomeShown = 0;
        p->tutorialsOff = 0;
    } else {
        // Marks the two tours, the reserved entries 2 and 3 and the free play notice as shown.
        // Entries 4 to 7 stay 0, since they report progress rather than teach.
        static constexpr uint8_t kNoticesSkipped[9] = {1, 1, 1, 1, 0, 0, 0, 0, 1};
        std::memcpy(p->notices, kNoticesSkipped, sizeof p->notices);
        p->hintFlags = 0xFF;
        p->hintFlags2 = 0xFF;
        p->duelWelcomeShown = 1;
        p->tutorialsOff = 1;
    }
}

void FillAllUnlocked(PlayerProfile* p) {
    // Equals the threshold of the last entry in RankTable, so this profile starts at the top rank.
    p->score = 200000;
    p->magicPoints = 500;
    p->stage = 6;
    // Stage, level, difficulty, cut-scene and spell levels sit at the upper limits of
    // ClampLoadedProfile, so they survive a reload unchanged.
    p->level = 8;
    p->difficulty = 3;
    p->longestCluster = 20;
    p->bestClusterScore = 1000;
    p->spellsCast = 500;
    p->bestLevelScore = 5000;
    p->bestGatheredMagic = 100;
    std::fill(std::begin(p->notices), std::end(p->notices), uint8_t{1});
    p->swapSpellLevel = 3;
    p->swapSpellSpeed = 3;
    p->reshuffleSpellLevel = 3;
    p->reshuffleSpellSpeed = 3;
    p->magicOrbs = 2;
    p->lastCutscene = 6;
    p->hintFlags = 0xFF;
    p->hintFlags2 = 0xFF;
    p->reserved78 = 6;
    std::fill(std::begin(p->componentsGathered), std::end(p->componentsGathered), 1001);
    std::fill(std::begin(p->trophies), std::end(p->trophies), uint8_t{1});
    std::fill(std::begin(p->bonusRoundsPerfect), std::end(p->bonusRoundsPerfect), uint8_t{1});
    p->bonusCoins = 6000;
    p->shieldsDestroyed = 1500;
    p->duelWelcomeShown = 1;
    p->tutorialsOff = 0;
}

}  // namespace

// Also run for each record of the older file layout, which has no duel options of its own. The
// values must lie on the steps of SnapDuelCount and SnapDuelMagic, or the next load would change
// them.
void FillNewDuelSettings(DuelSettings* settings) {
    *settings = DuelSettings{};
    for (int row = 0; row < 6; ++row) {
        settings->whiteCounts[row] = row < 5 ? 30 : 0;
        settings->blackCounts[row] = row < 5 ? 30 : 0;
        settings->rowComponents[row] = row;
    }
    settings->computerSpeed = 2;
    settings->duoCursor = DualMouse::IsInstalled() ? 1 : 0;
    settings->whiteIsComputer = 0;
    settings->blackIsComputer = 1;
    settings->whiteAiLevel = 0;
    settings->blackAiLevel = 0;
    settings->whiteMagic = 50;
    settings->blackMagic = 50;
}

PlayerProfile MakeNewProfile(std::string_view name, bool showTutorials) {
    PlayerProfile p{};
    // At most 19 bytes are taken, and the zeroed record supplies the terminator.
    const size_t length = std::min(name.size(), sizeof p.name - 1);
    std::memcpy(p.name, name.data(), length);
    // Measured on the stored text, so a name cut short or holding a NUL gets the length that
    // readers of the field will find.
    p.nameLength = static_cast<int32_t>(std::strlen(p.name));
    FillNewDuelSettings(&p.duelSettings);
    // The whole name is compared, not the shortened copy. On this path showTutorials has no
    // effect.
    if (name == kAllUnlockedProfileName) {
        FillAllUnlocked(&p);
    } else {
        FillNewProgress(&p, showTutorials);
    }
    p.noPotionWarning = 1;
    p.hintFlags2 |= 0x80;
    p.helperQuestionAsked &= ~uint8_t{1};
    return p;
}

void ClampLoadedProfile(PlayerProfile* p) {
    // Must run before strlen, which would otherwise read past the field. A name filling all 20
    // bytes loses its last one.
    if (!std::memchr(p->name, '\0', sizeof p->name)) p->name[sizeof p->name - 1] = '\0';
    p->nameLength = static_cast<int32_t>(std::strlen(p->name));
    p->stage = ClampByte(p->stage, 1, 6);
    p->level = ClampByte(p->level, 1, 8);
    p->difficulty = ClampByte(p->difficulty, 1, 3);
    p->lastCutscene = std::clamp(p->lastCutscene, -1, 6);
    p->swapSpellLevel = ClampByte(p->swapSpellLevel, 0, 3);
    p->swapSpellSpeed = ClampByte(p->swapSpellSpeed, 0, 3);
    p->reshuffleSpellLevel = ClampByte(p->reshuffleSpellLevel, 0, 3);
    p->reshuffleSpellSpeed = ClampByte(p->reshuffleSpellSpeed, 0, 3);
    // Each orb is placed on an empty cell of its own at the start of a level.
    p->magicOrbs = ClampByte(p->magicOrbs, 0, kMaxMagicOrbs);
    ClampDuelSettings(&p->duelSettings);
}

#include "tests/whole/monkey_start_saves.h"

#include <algorithm>
#include <iterator>

#include "shell/profile/player_profile.h"
#include "shell/profile/profile_store.h"
#include "shell/profile/settings_file.h"

namespace {

enum class Start {
    kFirstStart,
    kBonusRoundNext,       // on level 4: a won level offers the bonus maze
    kFreePlayOpened,       // stage 2: the free-play notice, then the helper's question
    kFirstDifficultyDone,  // difficulty 2 begins
    kSecondDifficultyDone, // difficulty 3 begins, on a level 4
    kGameCompleted,        // every difficulty done: Play opens free play; duels of two computers
    kNoMagic,              // no magic, no orbs, power stars, a board full of shields: a stuck
                           // board loses the level and the Guardian's challenge follows
    kNoMagicLate,          // the same on difficulty 3
};
constexpr Start kStarts[] = {
    Start::kFirstStart,          Start::kBonusRoundNext, Start::kFreePlayOpened,
    Start::kFirstDifficultyDone, Start::kSecondDifficultyDone, Start::kGameCompleted,
    Start::kNoMagic,             Start::kNoMagicLate,
};
constexpr const char* kStartNames[] = {
    "first start",          "bonus round next",    "free play opened",
    "first difficulty done", "second difficulty done", "game completed",
    "no magic",             "no magic, difficulty 3",
};
constexpr size_t kStartCount = std::size(kStarts);

size_t StartIndex(uint32_t seed) {
    return (seed + kStartCount - 1) % kStartCount;  // seed 1 is a first start
}

void Place(PlayerProfile& p, int difficulty, int stage, int level) {
    p.difficulty = uint8_t(difficulty);
    p.stage = uint8_t(stage);
    p.level = uint8_t(level);
    // The cut-scenes of the stages behind it were seen.
    p.lastCutscene = difficulty >= 2 ? 6 : stage - 1;
    p.score = 2000 * ((difficulty - 1) * 42 + (stage - 1) * 7 + level - 1);
}

// Duels of three components a row, which a run can play to their end.
void ShortDuels(DuelSettings& d, bool twoComputers) {
    for (int row = 0; row < 5; ++row) d.whiteCounts[row] = d.blackCounts[row] = 3;
    d.whiteCounts[5] = d.blackCounts[5] = 0;
    if (twoComputers) {
        d.whiteIsComputer = d.blackIsComputer = 1;
        d.computerSpeed = 4;
    }
}

// A player who has seen the first tours and hints, with a trophy due on the next won level
// (the coins of the treasure trophy are already in the bag), who plays short duels.
void PlayedBefore(PlayerProfile& p) {
    p.notices[NoticeWelcomeTour] = 1;
    p.notices[NoticeStudyTour] = 1;
    p.hintFlags = 0xff;
    p.hintFlags2 = 0xff;
    p.tutorialsOff = 1;
    p.magicPoints = 150;
    p.bonusCoins = 500;
    p.trophies[1] = 0;
    ShortDuels(p.duelSettings, false);
}

void Shape(PlayerProfile& p, Start start) {
    if (start == Start::kFirstStart) return;
    PlayedBefore(p);
    switch (start) {
        case Start::kFirstStart:
            break;
        case Start::kBonusRoundNext:
            Place(p, 1, 1, 4);
            p.notices[NoticeFreePlayUnlocked] = 1;
            break;
        case Start::kFreePlayOpened:
            Place(p, 1, 2, 2);
            p.helperQuestionAsked = 0;
            break;
        case Start::kFirstDifficultyDone:
            Place(p, 2, 1, 1);
            p.notices[NoticeFreePlayUnlocked] = 1;
            break;
        case Start::kSecondDifficultyDone:
            Place(p, 3, 3, 4);
            p.notices[NoticeFreePlayUnlocked] = 1;
            p.notices[NoticeFirstDifficultyDone] = 1;
            break;
        case Start::kGameCompleted:
            Place(p, 3, 6, 8);
            std::fill(std::begin(p.notices), std::end(p.notices), uint8_t{1});
            p.notices[NoticeAllDifficultiesDone] = 0;
            p.notices[NoticeMapAdvanced] = 0;
            ShortDuels(p.duelSettings, true);
            break;
        case Start::kNoMagic:
            // Difficulty 2: every chain needs a power star, and the shields of this level's
            // pattern leave few ways to one, so the board runs out of moves.
            Place(p, 2, 4, 6);
            p.notices[NoticeFreePlayUnlocked] = 1;
            p.notices[NoticeFirstDifficultyDone] = 1;
            p.magicPoints = 0;
            p.magicOrbs = 0;
            break;
        case Start::kNoMagicLate:
            Place(p, 3, 4, 5);
            p.notices[NoticeFreePlayUnlocked] = 1;
            p.notices[NoticeFirstDifficultyDone] = 1;
            p.notices[NoticeSecondDifficultyDone] = 1;
            p.magicPoints = 0;
            p.magicOrbs = 0;
            break;
    }
}

}  // namespace

std::string StartingSaveName(uint32_t seed) {
    return kStartNames[StartIndex(seed)];
}

bool WriteStartingSave(uint32_t seed) {
    const Start start = kStarts[StartIndex(seed)];
    if (start == Start::kFirstStart) return true;
    FreeProfiles();
    if (!CreateProfile("Monkey", true)) return false;
    Shape(*CurrentProfile(), start);
    fullscreenSetting = kDefaultFullscreen;
    musicVolumeSetting = kDefaultMusicVolume;
    soundVolumeSetting = kDefaultSoundVolume;
    chainHighlightSetting = kDefaultChainHighlight;
    helperMutedSetting = kDefaultHelperMuted;
    const bool saved = SaveSettingsAndProfiles() == 1;
    FreeProfiles();
    currentProfile = -1;
    return saved;
}

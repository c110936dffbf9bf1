#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The duel options a profile remembers between visits of the duel setup screen.
struct DuelSettings {
    int32_t whiteCounts[6];    // components white must collect per row; row 5: 0 = off
    int32_t blackCounts[6];    // the same for black
    int32_t rowComponents[6];  // component index 0..38 shown in each row
    int32_t computerSpeed;     // 0 slowest .. 4 fastest
    uint8_t duoCursor;         // two-mouse play wanted
    uint8_t padding77[3];
    int32_t whiteIsComputer;  // 0 human, 1 computer
    int32_t blackIsComputer;
    int32_t whiteAiLevel;  // 0 Adept, 1 Master
    int32_t blackAiLevel;
    int32_t whiteMagic;  // initial magic points 0..600
    int32_t blackMagic;
};

// Everything the game remembers about one player. The settings file holds these records
// byte for byte, so the layout (offsets, padding, widths) is part of the file format and
// must never change.
struct PlayerProfile {
    int32_t score;
    int32_t magicPoints;
    uint8_t stage;       // 1..6
    uint8_t level;       // 1..7, 8 = whole game completed
    uint8_t difficulty;  // 1..3
    uint8_t padding11;
    int32_t nameLength;
    char name[20];  // NUL-terminated, unique in the store
    uint8_t longestCluster;
    uint8_t padding37[3];
    int32_t bestClusterScore;
    int32_t spellsCast;
    int32_t bestLevelScore;
    int32_t bestGatheredMagic;
    uint8_t notices[9];  // one-time notices already shown, indexed by ProfileNotice
    uint8_t swapSpellLevel;
    uint8_t swapSpellSpeed;
    uint8_t reshuffleSpellLevel;
    uint8_t reshuffleSpellSpeed;
    uint8_t magicOrbs;
    uint8_t padding70[2];
    int32_t lastCutscene;  // highest story cut-scene seen 0..6, -1 none
    uint8_t hintFlags;
    uint8_t hintFlags2;  // bit 7 is set in every profile
    uint8_t reserved78;
    uint8_t padding79;
    int32_t componentsGathered[39];
    uint8_t trophies[10];
    uint8_t bonusRoundsPerfect[6];
    uint8_t reserved252;
    uint8_t padding253[3];
    int32_t bonusCoins;
    int32_t shieldsDestroyed;
    uint8_t noPotionWarning;
    uint8_t duelWelcomeShown;     // bit 0
    uint8_t tutorialsOff;         // 1 = skip the quick tutorial before levels
    uint8_t helperQuestionAsked;  // bit 0
    DuelSettings duelSettings;
    // Human White wins, human Black wins, wins and losses against the Adept computer,
    // wins and losses against the Master computer.
    int32_t duelStats[6];
};

// Indices into PlayerProfile::notices. NoticeMapAdvanced is the journey map's "the profile
// just moved on" flag; 2 and 3 are reserved.
enum ProfileNotice {
    NoticeWelcomeTour = 0,
    NoticeStudyTour = 1,
    NoticeFirstDifficultyDone = 4,
    NoticeSecondDifficultyDone = 5,
    NoticeAllDifficultiesDone = 6,
    NoticeMapAdvanced = 7,
    NoticeFreePlayUnlocked = 8,
};

static_assert(std::endian::native == std::endian::little,
              "profile records are stored as they lie in memory, little-endian");
static_assert(sizeof(DuelSettings) == 104);
static_assert(offsetof(DuelSettings, computerSpeed) == 72);
static_assert(offsetof(DuelSettings, duoCursor) == 76);
static_assert(offsetof(DuelSettings, whiteIsComputer) == 80);
static_assert(offsetof(DuelSettings, blackMagic) == 100);
static_assert(sizeof(PlayerProfile) == 396);
static_assert(offsetof(PlayerProfile, stage) == 8);
static_assert(offsetof(PlayerProfile, nameLength) == 12);
static_assert(offsetof(PlayerProfile, name) == 16);
static_assert(offsetof(PlayerProfile, longestCluster) == 36);
static_assert(offsetof(PlayerProfile, bestClusterScore) == 40);
static_assert(offsetof(PlayerProfile, bestGatheredMagic) == 52);
static_assert(offsetof(PlayerProfile, notices) == 56);
static_assert(offsetof(PlayerProfile, swapSpellLevel) == 65);
static_assert(offsetof(PlayerProfile, magicOrbs) == 69);
static_assert(offsetof(PlayerProfile, lastCutscene) == 72);
static_assert(offsetof(PlayerProfile, hintFlags) == 76);
static_assert(offsetof(PlayerProfile, reserved78) == 78);
static_assert(offsetof(PlayerProfile, componentsGathered) == 80);
static_assert(offsetof(PlayerProfile, trophies) == 236);
static_assert(offsetof(PlayerProfile, bonusRoundsPerfect) == 246);
static_assert(offsetof(PlayerProfile, reserved252) == 252);
static_assert(offsetof(PlayerProfile, bonusCoins) == 256);
static_assert(offsetof(PlayerProfile, shieldsDestroyed) == 260);
static_assert(offsetof(PlayerProfile, noPotionWarning) == 264);
static_assert(offsetof(PlayerProfile, helperQuestionAsked) == 267);
static_assert(offsetof(PlayerProfile, duelSettings) == 268);
static_assert(offsetof(PlayerProfile, duelStats) == 372);

// Records of the older settings file end before the duel settings.
inline constexpr size_t kOldProfileRecordSize = offsetof(PlayerProfile, duelSettings);
static_assert(kOldProfileRecordSize == 268);

// The most magic orbs a profile can bring to a level: one per cell of the 10 x 10 board.
inline constexpr uint8_t kMaxMagicOrbs = 100;

// The name that starts a profile with everything unlocked (compared case-sensitively).
inline constexpr std::string_view kAllUnlockedProfileName = "7lotus845";

// The duel options of a new profile; two-mouse play is on when two mice are installed.
void FillNewDuelSettings(DuelSettings* settings);

// A complete new profile as CreateProfile makes it.
PlayerProfile MakeNewProfile(std::string_view name, bool showTutorials);

// Makes a record read from a file safe for the code that uses its fields as table
// indices: the name is terminated within its 20 bytes and nameLength recomputed, and
// stage, level, difficulty, cut-scene, spell levels, magic orbs and the duel options are
// brought into their ranges. Values already in range stay as they are.
void ClampLoadedProfile(PlayerProfile* profile);

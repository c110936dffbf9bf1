#pragma once
#include <cstdint>
#include <string>

// The story's level table: the 39 components, the goals of the 6 x 7 story levels, their
// obstacle patterns and the free-play component lists. Difficulty changes none of them.

inline constexpr int kComponentCount = 39;
inline constexpr int kStageCount = 6;
inline constexpr int kStoryLevelsPerStage = 7;
inline constexpr int kMaxGoalEntries = 6;
inline constexpr int kPatternCount = 38;

// A component's picture is "data\comp\<base>.bmp"; its alpha picture "data\comp\<alpha
// base>_a.bmp", the alpha base being its own base unless one is named.
struct StoryComponent {
    const char* base;
    const char* alphaBase;  // null: the component's own base
};

struct LevelGoalEntry {
    int8_t component = -1;  // -1: no entry
    int32_t count = 0;
};

struct StoryLevelGoals {
    uint8_t stage;
    uint8_t level;
    LevelGoalEntry entries[kMaxGoalEntries];  // in scroll order
};

// Line n holds cells (i, n), i = 0..9, written as ten codes separated by blanks:
// "." empty, 1 wooden shield, 2 metal shield, 6 treasure chest.
struct StoryLevelPattern {
    uint8_t stage;
    uint8_t level;
    const char* lines[10];
};

// The components a stage plays from level 1, and the late one that takes the place of one
// of them from level 4 on.
struct StageComponentSet {
    int8_t early[kMaxGoalEntries];  // -1 pads stages of five
    int8_t late;
    int8_t replaced;
};

// Free play: the first entry is `preferred` unless the profile has gathered more of it
// than of `other`; the rest follow in order.
struct FreePlayList {
    int8_t preferred;
    int8_t other;
    int8_t rest[kMaxGoalEntries - 1];  // -1 pads stages of five
};

extern const StoryComponent kStoryComponents[kComponentCount];
extern const StoryLevelGoals kStoryLevelGoals[kStageCount * kStoryLevelsPerStage];
extern const StoryLevelPattern kStoryLevelPatterns[kPatternCount];
extern const StageComponentSet kStageComponentSets[kStageCount];
extern const FreePlayList kFreePlayLists[kStageCount];

// Five entries in stages 1 to 3, six in stages 4 to 6.
int GoalEntryCount(int stage);
// Stage 1..6, level 1..7; null outside the table.
const StoryLevelGoals* FindLevelGoals(int stage, int level);
// Null for a level without a pattern (and outside the table).
const StoryLevelPattern* FindLevelPattern(int stage, int level);
// The sum of a level's goal counts.
int GoalTotal(const StoryLevelGoals& goals);
// Reads one pattern line into ten cell codes; false for a line that is not ten codes.
bool ParsePatternLine(const char* line, uint8_t codes[10]);
// "data\comp\<base>" (the picture loader adds ".bmp"), and the other base the alpha
// picture comes from in the same form, empty when it is the component's own.
std::string ComponentImageBase(int component);
std::string ComponentAlphaBase(int component);

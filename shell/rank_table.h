#pragma once
#include <cstdint>
#include <string>

struct Surface;

// A player's rank follows from the profile's total score: 25 ranks with fixed thresholds.
struct RankTableEntry {
    int32_t threshold;
    const char* title;
    const char* thresholdText;
};

inline constexpr int kRankCount = 25;
extern const RankTableEntry RankTable[kRankCount];

// The current profile's score when the running story level began.
extern int32_t levelStartScore;

// 0..24; a negative score is rank 0.
int32_t GetRankIndexForScore(int32_t score);
// The lookups without a score use the current profile's (rank 0 without a profile).
int32_t GetRankIndex();
void GetRankTitle(std::string* out);
// The next rank's threshold text, "---" at the top rank.
void GetNextRankText(std::string* out);
// The threshold of the rank after the one score reaches (-1: the current profile's score);
// -1 at the top rank.
int32_t GetNextRankThreshold(int32_t score);
// The value with a comma before every group of three digits: 1000000 -> "1,000,000",
// -1000 -> "-1,000".
void FormatWithThousands(int32_t value, std::string* out);
void FormatCurrentScore(std::string* out);
// The current rank's row of symbols centred at (x, y) on target, blended over what the
// screen shows there; with useLevelStartScore, the rank of levelStartScore.
void DrawRankInsignia(int x, int y, Surface* target);
// The same row composed over what the target itself holds there.
void DrawRankInsigniaOverTarget(int x, int y, Surface* target);
void DrawRankInsigniaOldOrNew(int x, int y, Surface* target, bool useLevelStartScore);

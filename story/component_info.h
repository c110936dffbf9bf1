#pragma once
#include <cstdint>
#include <string>

#include "story/level_table.h"

// What the study's shelf knows of a component: its name, two lines of description, its
// pictures and where its half-size picture stands on the shelf.
struct ComponentInfo {
    const char* name = "";
    const char* line1 = "";
    const char* line2 = "";
    std::string imagePath;  // "data\comp\<base>.bmp"
    std::string alphaPath;  // "data\comp\<alpha base>_a.bmp"
    int32_t shelfX = 0;
    int32_t shelfY = 0;
};

inline constexpr int kShelfRows = 6;
// The first component index of each shelf row (row r holds the components of stage r + 1),
// and one past the last. The last of each row is the stage's late component.
inline constexpr int kShelfRowStart[kShelfRows + 1] = {0, 6, 12, 18, 25, 32, 39};

// The 39 records, by component index.
void FillComponentTable(ComponentInfo (&components)[kComponentCount]);

// Whether the shelf shows the component for a profile on stage, level and difficulty: an
// ordinary item from its stage on, the late one from level 4 of its stage; everything from
// difficulty 2 on.
bool ShelfItemVisible(int component, int stage, int level, int difficulty);

// The first visible shelf item under the pointer (exclusive bounds, rows from the bottom
// one up, each left to right), or -1.
int ShelfItemAt(int x, int y, int stage, int level, int difficulty);

// Gathered counts that earn a medal: silver from 350, gold from 1000.
inline constexpr int32_t kSilverMedalCount = 350;
inline constexpr int32_t kGoldMedalCount = 1000;
// Where the medal of a shelf item stands: by its place in the row and by its row.
inline constexpr int32_t kMedalColumnX[7] = {455, 506, 557, 608, 660, 710, 761};
inline constexpr int32_t kMedalRowY[kShelfRows] = {365, 325, 285, 245, 205, 165};

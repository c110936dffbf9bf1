#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "modes/maze/maze_grid.h"

// One bonus maze as the game ships it: the first cell bytes and what the round plays with.
struct MazeLayout {
    MazeGrid grid;
    float glassRate = 0;  // of the sand glass, per second
    int32_t impRow = 0, impCol = 0;
    int32_t ghostRow[2] = {0, 0};
    int32_t ghostCol[2] = {0, 0};
    float ghostDelay[2] = {0, 0};
    int32_t diamonds = 0;  // the floor cells less the imp's own

    int FloorCount() const;
};

inline constexpr int kMazeLayoutCount = 7;

// The text of maze_layouts.txt, built in.
std::string_view BuiltInMazeLayoutText();

// Reads the two tables of the layouts file: the cell rows (a row number and one column of
// ten numbers per maze) and the per-maze row. False, with the reason in error, when a
// table is short, a number is missing or out of range, or a maze's diamond count differs
// from its floor.
bool ParseMazeLayouts(std::string_view text, std::vector<MazeLayout>* out, std::string* error);

// The built-in layout of bonus 1..7; null for any other number (and should the built-in
// file ever be broken).
const MazeLayout* MazeLayoutFor(int bonusNumber);

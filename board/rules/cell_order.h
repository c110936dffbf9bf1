#pragma once
#include <array>
#include <cstdint>

// The orders in which the board's cells are visited by the level's board build, the board
// transition, the bonus maze and the reshuffle. An entry v is the cell i = v % 10, j = v / 10.
using CellOrder = std::array<uint8_t, 100>;

enum CellOrderPattern : int {
    CellOrderRandom = 0,  // any value but 1 and 2
    CellOrderSpiral = 1,  // rings from the outside in, four corners at once
    CellOrderZigZag = 2,  // along the anti-diagonals
};

// The random order reseeds the game's generator from the millisecond clock first.
void BuildCellOrder(int pattern, CellOrder& order);

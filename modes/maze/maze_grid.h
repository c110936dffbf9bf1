#pragma once
#include <cstdint>

// The bonus maze's 10 x 10 cells, row-major: cell (row, col) is byte 10 x row + col.
enum MazeCellBits : uint8_t {
    MazeFloor = 0x01,     // walkable
    MazeBlock = 0x02,     // wall
    MazeDiamond = 0x04,   // a diamond lies here
    MazeTaken = 0x08,     // a diamond was just taken: the cell is to be redrawn
    MazePassage = 0x10,   // open to the ghosts only
};

// What a look outside the board answers: no floor, so every test treats it as a wall.
inline constexpr uint8_t kMazeOutside = 154;

struct MazeGrid {
    uint8_t cells[100] = {};

    static bool Inside(int row, int col) { return row >= 0 && row < 10 && col >= 0 && col < 10; }
    uint8_t At(int row, int col) const {
        return Inside(row, col) ? cells[10 * row + col] : kMazeOutside;
    }
    uint8_t& Cell(int row, int col) { return cells[10 * row + col]; }
};

// The top-left corner of the tile of cell (row, col), as the game board draws its cells.
inline int MazeTileX(int row, int col) {
    return (row - col) * 26 + 374;
}
inline int MazeTileY(int row, int col) {
    return (row + col) * 26 + 40;
}

#pragma once
#include <optional>

// The isometric board: i grows toward the lower right, j toward the lower left. Every
// cell picture is 51 x 52 and drawn at its tile origin.

struct CellIndex {
    int i;
    int j;
    friend bool operator==(const CellIndex&, const CellIndex&) = default;
};

struct ScreenPoint {
    int x;
    int y;
    friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

// Top-left corner of the cell's tile picture.
ScreenPoint TileOrigin(int i, int j);

// The cell under a screen point, or none when the point lies off the board's diamond.
// Every caller gets the same on-board test, including those that only want an index.
std::optional<CellIndex> CellAtPoint(int x, int y);

inline bool OnBoard(int i, int j) {
    return i >= 0 && i < 10 && j >= 0 && j < 10;
}

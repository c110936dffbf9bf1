#pragma once
#include <cstdint>

// What the maze's pieces need from the round that owns them: the cells, the pick-up of a
// diamond and the pointer's look. The bonus maze screen is one; tables play the pieces on
// a small stand-in.
class MazeOwner {
  public:
    virtual ~MazeOwner() = default;
    // The cell byte (MazeCellBits), kMazeOutside off the board.
    virtual uint8_t CellAt(int row, int col) = 0;
    // The imp is a quarter of a step into a cell with a diamond: the diamond bit goes, the
    // cell is flagged taken and the diamond is paid.
    virtual void CollectDiamond(int row, int col) = 0;
    // Follows every CollectDiamond.
    virtual void PlayDiamondSound() = 0;
    // 0 up-left, 1 up-right, 2 down-right, 3 down-left: where the pointer lies from the imp.
    virtual void SetDirectionCursor(int direction) = 0;
};

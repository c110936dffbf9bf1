#include "board/rules/board_geometry.h"

#include <algorithm>

ScreenPoint TileOrigin(int i, int j) {
    return {374 + 26 * (i - j), 40 + 26 * (i + j)};
}

std::optional<CellIndex> CellAtPoint(int x, int y) {
    const float a = float(y - 40) * 1.4142f;
    const float b = float(x - 399) * 1.4142f;
    const float sum = a + b;
    const float diff = a - b;
    // The board's diagonal, 10 cells of 52 px times the square root of two.
    constexpr float kDiagonal = 735.391f;
    if (!(sum >= 0.0f && sum <= kDiagonal && diff >= 0.0f && diff <= kDiagonal)) {
        return std::nullopt;
    }
    // On the far edges the product rounds to 10 in single precision.
    const int i = std::min(int(sum * 0.013598208f), 9);
    const int j = std::min(int(diff * 0.013598208f), 9);
    return CellIndex{i, j};
}

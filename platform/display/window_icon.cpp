#include <array>
#include <cstdlib>

#include "platform/display/display.h"

// The window icon is drawn here rather than shipped: a violet board tile, seen from above
// as a diamond, with a gold rim and a light spark in its upper half.
namespace {
std::array<uint32_t, kIconSize * kIconSize> DrawIcon() {
    std::array<uint32_t, kIconSize * kIconSize> px{};
    const int c = kIconSize / 2;
    for (int y = 0; y < kIconSize; ++y) {
        for (int x = 0; x < kIconSize; ++x) {
            // Twice as wide as high, like the board's cells.
            const int d = std::abs(2 * x + 1 - 2 * c) + 2 * std::abs(2 * y + 1 - 2 * c);
            uint32_t colour = 0;
            if (d <= 2 * kIconSize - 8) colour = 0xff6a2c9a;
            if (d > 2 * kIconSize - 16 && d <= 2 * kIconSize - 8) colour = 0xffe8b53c;
            const int sx = x - c, sy = y - (c - 5);
            if (sx * sx + 4 * sy * sy <= 10) colour = 0xfff4e9ff;
            px[size_t(y) * kIconSize + x] = colour;
        }
    }
    return px;
}
}  // namespace

const uint32_t* WindowIconPixels() {
    static const std::array<uint32_t, kIconSize* kIconSize> icon = DrawIcon();
    return icon.data();
}

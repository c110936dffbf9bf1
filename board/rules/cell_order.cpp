/*
 * Fills a list with the 100 cell numbers in a chosen order, copying a ready table for the two
 * fixed patterns and shuffling the numbers for every other pattern value.
 */
#include "board/rules/cell_order.h"

#include <utility>

#include "platform/host/clock.h"
#include "platform/host/random.h"

namespace {

constexpr CellOrder kSpiral = {
    0,  9,  99, 90, 1,  19, 98, 80, 2,  29, 97, 70, 3,  39, 96, 60, 4,  49, 95, 50,
    5,  59, 94, 40, 6,  69, 93, 30, 7,  79, 92, 20, 8,  89, 91, 10, 18, 88, 81, 11,
    28, 87, 71, 12, 38, 86, 61, 13, 48, 85, 51, 14, 58, 84, 41, 15, 68, 83, 31, 16,
    78, 82, 21, 17, 77, 72, 22, 27, 76, 62, 23, 37, 75, 52, 24, 47, 74, 42, 25, 57,
    73, 32, 26, 67, 63, 33, 36, 66, 53, 34, 46, 65, 43, 35, 56, 64, 44, 45, 55, 54,
};

constexpr CellOrder kZigZag = {
    0,  10, 1,  2,  11, 20, 30, 21, 12, 3,  4,  13, 22, 31, 40, 50, 41, 32, 23, 14,
    5,  6,  15, 24, 33, 42, 51, 60, 70, 61, 52, 43, 34, 25, 16, 7,  8,  17, 26, 35,
    44, 53, 62, 71, 80, 90, 81, 72, 63, 54, 45, 36, 27, 18, 9,  19, 28, 37, 46, 55,
    64, 73, 82, 91, 92, 83, 74, 65, 56, 47, 38, 29, 39, 48, 57, 66, 75, 84, 93, 94,
    85, 76, 67, 58, 49, 59, 68, 77, 86, 95, 96, 87, 78, 69, 79, 88, 97, 98, 89, 99,
};

}  // namespace

void BuildCellOrder(int pattern, CellOrder& order) {
    if (pattern == CellOrderSpiral) {
        order = kSpiral;
        return;
    }
    if (pattern == CellOrderZigZag) {
        order = kZigZag;
        return;
    }
    for (int k = 0; k < 100; ++k) order[k] = uint8_t(k);
    SeedRandom(GetTicks());
    // Only swaps entries of the list 0 to 99, so each number stays in it exactly once however the
    // random values fall; the reshuffle needs this, or one cell could land in two pairs.
    for (int k = 0; k < 100; ++k) std::swap(order[k], order[Random() % 100]);
}

/*
 * Picks the next first-time hint for a story level. A fixed table links each feature the board has
 * seen to the profile bit that records its hint, the message and what to point at. The first row
 * seen but not yet recorded wins. Nothing is changed here: the caller gets the bit and must set
 * it, or the same hint comes back.
 */
#include "story/first_time_hints.h"

#include "board/rules/board_rules.h"
#include "story/tutorial_script.h"

namespace {

enum class Look { kNone, kBoost, kCritter, kTower, kFreeze, kPurge, kWood, kMetal, kEntry,
                  kChest, kFrozen };

// One hint's rule: seen indexes featureSeen, and bit is a mask in hintFlags2 if secondFlags is
// set, else in hintFlags.
struct HintRow {
    int seen;
    bool secondFlags;
    uint8_t bit;
    int message;
    bool hoverOff;
    Look look;
};

// Row order is priority. When several hints are due, the upper one comes first and the rest wait
// for later calls.
constexpr HintRow kRows[11] = {
    {SeenMagicOrb, true, 0x02, 0, false, Look::kNone},
    {SeenBoostPower, false, 0x20, 105, true, Look::kBoost},
    {SeenCritter, true, 0x08, 115, true, Look::kCritter},
    {SeenIceTower, true, 0x20, 118, true, Look::kTower},
    {SeenFreezePower, false, 0x40, 123, true, Look::kFreeze},
    {SeenPurgePower, false, 0x80, 112, true, Look::kPurge},
    {SeenWoodenShield, false, 0x08, 103, true, Look::kWood},
    {SeenMetalShield, false, 0x10, 113, true, Look::kMetal},
    {SeenEntryCompleted, false, 0x02, 0, false, Look::kEntry},
    {SeenChestCreated, false, 0x04, 101, true, Look::kChest},
    {SeenFrozenItem, true, 0x01, 108, true, Look::kFrozen},
};

bool Matches(const BoardCell& c, Look look) {
    // A frozen item still counts as its power, so a frozen boost matches both kBoost and kFrozen.
    const bool item = c.kind == CellItem || c.kind == CellFrozenItem;
    switch (look) {
        case Look::kBoost: return item && c.sub == PowerBoost;
        case Look::kFreeze: return item && c.sub == PowerFreeze;
        case Look::kPurge: return item && c.sub == PowerPurge;
        case Look::kCritter: return c.kind == CellCritter;
        case Look::kTower: return c.kind == CellIceTower;
        case Look::kWood: return c.kind == CellShield && c.sub == 0;
        case Look::kMetal: return c.kind == CellShield && c.sub == 1;
        case Look::kChest: return c.kind == CellTreasure;
        case Look::kFrozen: return c.kind == CellFrozenItem;
        default: return false;
    }
}

// Scans j within i and stops at the first match; none if the feature has left the board.
std::optional<ScreenPoint> FirstCell(const BoardRules& board, Look look) {
    for (int i = 0; i < kBoardSize; ++i)
        for (int j = 0; j < kBoardSize; ++j)
            if (Matches(board.cells[i][j], look)) return HintPointForCell(i, j);
    return std::nullopt;
}

// The lowest set bit decides: 0x0C gives entry 2 at (71, 136). Entry 5 has no point, so 0x20 gives
// none.
std::optional<ScreenPoint> FirstCompletedEntry(uint32_t completed) {
    static constexpr ScreenPoint kEntries[5] = {{71, 82}, {172, 82}, {71, 136}, {172, 136},
                                                {72, 192}};
    for (int k = 0; k < 6; ++k) {
        if (!(completed & (1u << k))) continue;
        if (k < 5) return kEntries[k];
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

std::optional<FirstTimeHint> FindFirstTimeHint(const BoardRules& board, uint8_t hintFlags,
                                               uint8_t hintFlags2, uint32_t completedEntries) {
    for (int r = 0; r < 11; ++r) {
        const HintRow& row = kRows[r];
        if (!board.featureSeen[row.seen]) continue;
        if ((row.secondFlags ? hintFlags2 : hintFlags) & row.bit) continue;
        FirstTimeHint hint;
        hint.row = r + 1;
        hint.secondFlags = row.secondFlags;
        hint.bit = row.bit;
        hint.message = row.message;
        hint.hoverOff = row.hoverOff;
        // A missing target does not cancel the hint; it is returned without one.
        if (row.look == Look::kEntry)
            hint.target = FirstCompletedEntry(completedEntries);
        else if (row.look != Look::kNone)
            hint.target = FirstCell(board, row.look);
        return hint;
    }
    return std::nullopt;
}

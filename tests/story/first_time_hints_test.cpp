/*
 * These tests ask which first-time hint is due for a given board, two bytes of hints already
 * taught and a set of completed entries. FindFirstTimeHint returns at most one hint and does not
 * record it: the caller must add the returned bit to the right byte before asking again. Each case
 * builds its own board, so features seen in one do not leak into the next.
 */
#include <gtest/gtest.h>

#include "board/rules/board_rules.h"
#include "story/first_time_hints.h"

namespace {

// The effects stand before the rules because members are built in that order and the rules are
// given the effects. Filling the cells with plain tiles leaves the cells a test places as the ones
// to point at.
struct Board {
    BoardEffects effects;
    BoardRules rules{effects, false};
    Board() {
        for (auto& column : rules.cells)
            for (BoardCell& c : column) c = BoardCell{CellItem, CellManaTile, -1, -1, 0, 0, 0};
    }
};

}  // namespace

// Each row alone: its message, its bit and the cell the arrows point at (the first in the
// order i then j).
TEST(FirstTimeHints, Table) {
    struct Case {
        int seen;
        uint8_t kind, sub;
        int row;
        // Tells which of the two bytes holds the bit. The bit alone is ambiguous: 0x20 is row 2 in
        // the first byte and row 4 in the second.
        bool second;
        uint8_t bit;
        int message;
        bool hoverOff;
        bool pointed;
    };
    const Case cases[] = {
        {SeenMagicOrb, CellMagicOrb, 0, 1, true, 0x02, 0, false, false},
        {SeenBoostPower, CellFrozenItem, PowerBoost, 2, false, 0x20, 105, true, true},
        {SeenCritter, CellCritter, 0, 3, true, 0x08, 115, true, true},
        {SeenIceTower, CellIceTower, 0, 4, true, 0x20, 118, true, true},
        {SeenFreezePower, CellItem, PowerFreeze, 5, false, 0x40, 123, true, true},
        {SeenPurgePower, CellItem, PowerPurge, 6, false, 0x80, 112, true, true},
        {SeenWoodenShield, CellShield, 0, 7, false, 0x08, 103, true, true},
        {SeenMetalShield, CellShield, 1, 8, false, 0x10, 113, true, true},
        {SeenChestCreated, CellTreasure, 0, 10, false, 0x04, 101, true, true},
        {SeenFrozenItem, CellFrozenItem, 0, 11, true, 0x01, 108, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        Board b;
        b.rules.featureSeen[c.seen] = 1;
        // Two cells match. The one at i = 7 has the smaller j, so a search running over j first
        // would find it and fail the target check.
        b.rules.cells[6][2] = BoardCell{c.kind, 0, -1, -1, 0, c.sub, 0};
        b.rules.cells[7][0] = BoardCell{c.kind, 0, -1, -1, 0, c.sub, 0};
        // The second byte starts with 0x80, which belongs to none of its hints. Row 6 uses 0x80 in
        // the first byte, so mixing up the bytes would hide that row.
        std::optional<FirstTimeHint> h = FindFirstTimeHint(b.rules, 0, 0x80, 0);
        ASSERT_TRUE(h);
        EXPECT_EQ(h->row, c.row);
        EXPECT_EQ(h->secondFlags, c.second);
        EXPECT_EQ(h->bit, c.bit);
        EXPECT_EQ(h->message, c.message);
        EXPECT_EQ(h->hoverOff, c.hoverOff);
        ASSERT_EQ(bool(h->target), c.pointed);
        if (c.pointed) {
            // For i = 6, j = 2 this is (513, 284): x comes from i - j and y from i + j.
            EXPECT_EQ(*h->target, (ScreenPoint{(6 - 2) * 26 + 409, 8 * 26 + 76}));
        }
        // Once taught, never again.
        const uint8_t f1 = c.second ? 0 : c.bit, f2 = uint8_t(0x80 | (c.second ? c.bit : 0));
        // The bit was added to the byte it belongs to, and no other feature is marked as seen, so
        // nothing may be left.
        EXPECT_FALSE(FindFirstTimeHint(b.rules, f1, f2, 0));
    }
    Board none;
    EXPECT_FALSE(FindFirstTimeHint(none.rules, 0, 0, 0)) << "nothing seen, nothing due";
    none.rules.featureSeen[SeenWoodenShield] = 1;
    std::optional<FirstTimeHint> gone = FindFirstTimeHint(none.rules, 0, 0, 0);
    ASSERT_TRUE(gone);
    EXPECT_FALSE(gone->target) << "a shield already broken is hinted without arrows";
}

// Row 9: message 99 came with the chain; the arrows point at the first completed entry.
TEST(FirstTimeHints, CompletedEntryPointsAtItsScrollLine) {
    Board b;
    b.rules.featureSeen[SeenEntryCompleted] = 1;
    // Each bit is one entry and the lowest set one wins: bits 3 and 4 together point at (172,136),
    // bit 4 alone at (72,192). With bit 5 or no bit the hint still comes, without arrows.
    const struct {
        uint32_t entries;
        bool pointed;
        ScreenPoint at;
    } cases[] = {{1u << 0, true, {71, 82}}, {1u << 3 | 1u << 4, true, {172, 136}},
                 {1u << 4, true, {72, 192}}, {1u << 5, false, {}}, {0, false, {}}};
    for (const auto& c : cases) {
        std::optional<FirstTimeHint> h = FindFirstTimeHint(b.rules, 0, 0, c.entries);
        ASSERT_TRUE(h);
        EXPECT_EQ(h->row, 9);
        EXPECT_EQ(h->bit, 0x02);
        EXPECT_EQ(h->message, 0);
        EXPECT_FALSE(h->hoverOff);
        ASSERT_EQ(bool(h->target), c.pointed);
        if (c.pointed) {
            EXPECT_EQ(*h->target, c.at);
        }
    }
}

// Two new things in one move come one after the other, in the table's order.
TEST(FirstTimeHints, TwoInOneMoveInOrder) {
    Board b;
    // The chest is marked first on purpose: the shield must still be hinted first, since its row
    // is 7 and the chest's is 10.
    b.rules.featureSeen[SeenChestCreated] = 1;
    b.rules.featureSeen[SeenWoodenShield] = 1;
    uint8_t flags = 0;
    std::optional<FirstTimeHint> first = FindFirstTimeHint(b.rules, flags, 0, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->message, 103);
    // Without this the same hint would be returned again. The byte goes from 0x08 to 0x0c over the
    // two hints.
    flags |= first->bit;
    std::optional<FirstTimeHint> second = FindFirstTimeHint(b.rules, flags, 0, 0);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->message, 101);
    flags |= second->bit;
    EXPECT_FALSE(FindFirstTimeHint(b.rules, flags, 0, 0));
}

/*
 * Checks the parts of the board below the level of play: the mapping between screen points and
 * cells, the traits of the cell kinds, and the filling of cells from pattern codes and random
 * draws. The geometry tests compare CellAtPoint with corners worked out by hand and with a
 * separate floating point calculation. The fill tests seed the shared generator, run the code,
 * seed it again and repeat the draws by hand, so the order and number of draws count as much as
 * the resulting cells.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "board/rules/board_rules.h"
#include "platform/host/random.h"
#include "tests/board/board_fixture.h"

namespace {

TEST(BoardGeometry, EveryCentreMapsBothWays) {
    for (int i = 0; i < 10; ++i) {
        for (int j = 0; j < 10; ++j) {
            // The origin is the corner of the tile's bounding box: one step in i moves it by (26,
            // 26) and one in j by (-26, 26). So (9, 0) lies at 374 + 234 = 608 and 40 + 234 = 274.
            const ScreenPoint o = TileOrigin(i, j);
            EXPECT_EQ(CellAtPoint(o.x + 25, o.y + 26), (CellIndex{i, j})) << i << "," << j;
        }
    }
    EXPECT_EQ(TileOrigin(0, 0), (ScreenPoint{374, 40}));
    EXPECT_EQ(TileOrigin(9, 0), (ScreenPoint{608, 274}));
    EXPECT_EQ(TileOrigin(0, 9), (ScreenPoint{140, 274}));
}

TEST(BoardGeometry, PointsOnAndJustOffTheEdges) {
    // The board is a diamond with corners (399, 40), (659, 300), (399, 560) and (139, 300). All
    // four belong to it, and the pixel beyond each does not.
    struct Case {
        int x, y;
        std::optional<CellIndex> cell;
    } cases[] = {
        {399, 66, CellIndex{0, 0}},
        {425, 92, CellIndex{1, 0}},
        {399, 118, CellIndex{1, 1}},
        {399, 40, CellIndex{0, 0}},
        {399, 39, std::nullopt},
        {400, 40, std::nullopt},
        {398, 40, std::nullopt},
        {399, 560, CellIndex{9, 9}},
        {399, 561, std::nullopt},
        {139, 300, CellIndex{0, 9}},
        {138, 300, std::nullopt},
        {659, 300, CellIndex{9, 0}},
        {660, 300, std::nullopt},
        {-5, -5, std::nullopt},
        {799, 599, std::nullopt},
        // Just above the upper edges, where truncation alone would give row or column 0.
        {420, 45, std::nullopt},
        {370, 50, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CellAtPoint(c.x, c.y), c.cell) << c.x << "," << c.y;
    }
}

TEST(BoardGeometry, EveryScreenPointGivesAnIndexOnTheBoard) {
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) {
            const auto cell = CellAtPoint(x, y);
            // Turns the point into distances along i and j, with 52 * 1.4142 = 73.538 to a tile.
            // For (425, 92), a + b is 110.3 and a - b is 36.8, which gives cell (1, 0).
            const double a = (y - 40) * 1.4142, b = (x - 399) * 1.4142;
            // Points on the rim are left out, since rounding could decide them either way: ten
            // tiles come to 735.384, just over the limit. For these only the index range is
            // checked.
            const bool inside = a + b > 0.01 && a + b < 735.38 && a - b > 0.01 && a - b < 735.38;
            if (inside) {
                ASSERT_TRUE(cell.has_value()) << x << "," << y;
            }
            if (!cell) continue;
            ASSERT_TRUE(OnBoard(cell->i, cell->j)) << x << "," << y;
            if (inside) {
                EXPECT_EQ(cell->i, std::min(int((a + b) / 73.539), 9)) << x << "," << y;
                EXPECT_EQ(cell->j, std::min(int((a - b) / 73.539), 9)) << x << "," << y;
            }
        }
    }
}

TEST(BoardModel, TraitsTableAndCellLayout) {
    // Fails the build when a change to the fields alters the size of a cell.
    static_assert(sizeof(BoardCell) == 10);
    EXPECT_TRUE(kCellKindTraits[CellFrozenItem].canStart);
    EXPECT_FALSE(kCellKindTraits[CellFrozenItem].falls);
    EXPECT_FALSE(kCellKindTraits[CellMagicOrb].canJoin);
    EXPECT_TRUE(kCellKindTraits[CellTreasure].spellMovable);
    // 200 is not a kind of the board; the lookup still has to return traits, and ones that cannot
    // start a chain.
    EXPECT_FALSE(TraitsOf(200).canStart);
}

TEST(BoardModel, PatternLinesTakeOnlyShieldsAndChests) {
    RecordingEffects fx;
    BoardRules rules(fx, false);
    rules.kindCount = 5;
    SeedRandom(7);
    // The position in the array is i and the line number is j. Codes 1 and 2 give the two shields
    // and 6 a chest; the rest, 200 included, leave the cell empty.
    const uint8_t codes[10] = {0, 1, 2, 6, 3, 4, 5, 7, 8, 200};
    rules.SetBoardLine(4, codes);
    SeedRandom(7);
    // Each shield draws a hidden colour and the chest a phase of 0 to 19, in the order of the
    // cells. The empty codes in between draw nothing, or these values would not match.
    const int hidden1 = Random() % 5, hidden2 = Random() % 5, phase = Random() % 20;
    EXPECT_EQ(rules.cells[0][4].kind, CellEmpty);
    EXPECT_EQ(rules.cells[1][4].kind, CellShield);
    EXPECT_EQ(rules.cells[1][4].sub, 0);
    EXPECT_EQ(rules.cells[1][4].colour, hidden1);
    EXPECT_EQ(rules.cells[2][4].kind, CellShield);
    EXPECT_EQ(rules.cells[2][4].sub, 1);
    EXPECT_EQ(rules.cells[2][4].colour, hidden2);
    EXPECT_EQ(rules.cells[3][4].kind, CellTreasure);
    EXPECT_EQ(rules.cells[3][4].colour, phase);
    EXPECT_EQ(rules.patternHasChests, 1);
    for (int m = 4; m < 10; ++m) EXPECT_EQ(rules.cells[m][4].kind, CellEmpty) << m;
    EXPECT_EQ(rules.cells[1][3].kind, CellEmpty);
}

TEST(BoardModel, WithoutKindsShieldsAndFillsLeaveTheCellEmpty) {
    RecordingEffects fx;
    BoardRules rules(fx, false);
    // kindCount is not set here. Even with these features on, a level without kinds has to stop
    // before the first draw, which the comparison of Random() at the end shows.
    rules.features = FeatureWoodenShields | FeatureCritter | FeatureIceTowers;
    SeedRandom(3);
    const uint8_t codes[10] = {1, 2, 1, 2, 0, 0, 0, 0, 0, 0};
    rules.SetBoardLine(0, codes);
    for (int i = 0; i < 10; ++i) rules.FillCell(i, 1);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(rules.cells[i][0].kind, CellEmpty);
        EXPECT_EQ(rules.cells[i][1].kind, CellEmpty);
    }
    EXPECT_TRUE(fx.fills.empty());
    const int next = Random();
    SeedRandom(3);
    EXPECT_EQ(next, Random());  // nothing was drawn
}

// FillCell's rules in order, each draw where it stands.
TEST(BoardModel, FillCellDrawsInOrder) {
    RecordingEffects fx;
    for (uint32_t seed = 1; seed < 400; ++seed) {
        BoardRules r(fx, false);
        r.kindCount = 4;
        r.features = FeaturePowerStar | FeatureCritter | FeatureIceTowers | FeatureFrozenTiles |
                     FeatureWoodenShields | FeatureMetalShields;
        r.maxStars = 2;
        r.shieldChance = 400;
        r.starCountdown = 3;
        // A fill replaces what lies on the tile but keeps the flags and powerMoves of the cell;
        // these values are looked for again below.
        r.cells[2][3].flags = CellManaTile | CellDirty;
        r.cells[2][3].powerMoves = 9;
        SeedRandom(seed);
        r.FillCell(2, 3);
        const BoardCell c = r.cells[2][3];
        // Taken before the generator is seeded again. If it equals the draw after the reference,
        // FillCell used exactly as many numbers as the rules say.
        const int nextAfterFill = Random();

        SeedRandom(seed);
        int countdown = 3;
        // Starts from zeros, so a critter is expected with colour 0 and a plain item with sub 0.
        BoardCell want{};
        bool done = false;
        // A star comes with a chance of one in the countdown, and the countdown drops by one
        // either way, here from 3 to 2. Only without a star are the critter, the tower and the
        // item tried.
        if (Random() % countdown != 0) {
            --countdown;
        } else {
            want.kind = CellPowerStar;
            want.colour = uint8_t(Random() % 100);
            --countdown;
            done = true;
        }
        if (!done && Random() % 1000 < 25) {
            want.kind = CellCritter;
            want.sub = uint8_t(Random() % 4);
            done = true;
        }
        if (!done && Random() % 1000 < 130) {
            want.kind = CellIceTower;
            done = true;
        }
        if (!done) {
            want.kind = CellItem;
            want.colour = uint8_t(Random() % 4);
            // The 400 is shieldChance in thousandths. With both shield features on, sub is 1
            // without a further draw.
            if (Random() % 1000 < 400) {
                want.kind = CellFallingShield;
                want.sub = 1;
            }
        }
        const int nextAfterReference = Random();
        ASSERT_EQ(c.kind, want.kind) << seed;
        // A tower leaves the colour byte as it was, so there is no value to compare.
        if (want.kind != CellIceTower) {
            EXPECT_EQ(c.colour, want.colour) << seed;
        }
        if (want.kind != CellPowerStar && want.kind != CellIceTower) {
            EXPECT_EQ(c.sub, want.sub) << seed;
        }
        EXPECT_EQ(r.starCountdown, countdown) << seed;
        EXPECT_EQ(r.starsOnBoard, want.kind == CellPowerStar ? 1 : 0);
        EXPECT_EQ(r.critterI, want.kind == CellCritter ? 2 : -1);
        EXPECT_EQ(c.flags, CellManaTile | CellDirty);
        EXPECT_EQ(c.powerMoves, 9);
        EXPECT_EQ(nextAfterFill, nextAfterReference) << seed;
    }
}

}  // namespace

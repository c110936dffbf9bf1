/*
 * Checks what a committed chain does to score, goals, power effects and cells, and how the board
 * then fills up again. Each case sets up a board and commits a chain with DragChain; score, credit
 * and emptied or thawed cells are settled at once, so they are read before time moves. The tests
 * then run frames, through RunUntilWaiting or by calling Update and UpdateDrawn in turn, until the
 * state is waiting again. Plain chains go through a slide, orb pairs through a puff and a refill,
 * and the recorder collects the fills, sounds and goals of both.
 */
#include <gtest/gtest.h>

#include <optional>

#include "board/rules/board_rules.h"
#include "platform/host/random.h"
#include "tests/board/board_fixture.h"

namespace {

// Pads the first two lines with empty cells to the board's width and leaves the other eight empty.
// Arguments may have at most ten characters, because the padding count is unsigned and would wrap.
std::vector<std::string> Rows(std::string row0, std::string row1 = "..........") {
    std::vector<std::string> rows(10, "..........");
    rows[0] = row0.append(10 - row0.size(), '.');
    rows[1] = row1.append(10 - row1.size(), '.');
    return rows;
}

std::vector<CellIndex> Row0(int n) {
    std::vector<CellIndex> path;
    for (int i = 0; i < n; ++i) path.push_back({i, 0});
    return path;
}

// One chain and its expected outcome. The credit is what the goal receives and can be lower than
// the chain's length; chestLeftAt is the cell where a new chest appears, if one does.
struct ScoreCase {
    const char* name;
    std::vector<std::string> rows;
    std::vector<CellIndex> path;
    bool duel;
    int32_t features;
    int kinds;
    int score;
    int credit;
    std::optional<CellIndex> chestLeftAt;
};

// Outside a duel, n cells score n * (n - 2): 3, 8, 15, 24 and 48 for 3, 4, 5, 6 and 8. In a duel
// it is n * (n + 1) / 2, so 6 and 15 for 3 and 5. A chest doubles this, and each shield hit or
// cell thawed adds 5, so "aAAa" scores 8 + 10 = 18.
TEST(BoardCollapse, ScoreAndGoalCredit) {
    // Frozen cells earn no credit while the chain holds a plain item: "aAa" credits 2. With none,
    // they all count, so "AAA" credits 3. A new chest takes the last cell that was not frozen, (5,
    // 0) in "aaaaaaAA".
    const ScoreCase cases[] = {
        {"story 3", Rows("aaa"), Row0(3), false, 0, 5, 3, 3, {}},
        {"story 5", Rows("aaaaa"), Row0(5), false, 0, 5, 15, 5, {}},
        {"story 8", Rows("aaaaaaaa"), Row0(8), false, 0, 5, 48, 8, {}},
        {"story 5 with a chest", Rows("aataa"), Row0(5), false, FeatureTreasure, 5, 30, 5, {}},
        {"shield hit", Rows("aaa", "w.m"), Row0(3), false, 0, 5, 13, 3, {}},
        {"ice in the middle", Rows("aAa"), Row0(3), false, 0, 5, 8, 2, {}},
        {"two frozen in the middle", Rows("aAAa"), Row0(4), false, 0, 5, 18, 2, {}},
        {"duel 3", Rows("aaa"), Row0(3), true, 0, 5, 6, 3, {}},
        {"duel 5", Rows("aaaaa"), Row0(5), true, 0, 5, 15, 5, {}},
        {"duel 5 with a chest", Rows("aataa"), Row0(5), true, 0, 5, 30, 5, {}},
        {"frozen tail and the chest before it", Rows("aaaaaaAA"), Row0(8), false, FeatureTreasure,
         6, 58, 6, CellIndex{5, 0}},
        {"only frozen", Rows("AAA"), Row0(3), false, 0, 5, 18, 3, {}},
        {"only frozen and a star", Rows("sAAA"), Row0(4), false, FeaturePowerStar, 5, 23, 4, {}},
        {"five items, six kinds: a chest", Rows("aaaaa"), Row0(5), false, FeatureTreasure, 6, 15, 5,
         CellIndex{4, 0}},
        {"five items, five kinds: none",
         Rows("aaaaa"),
         Row0(5),
         false,
         FeatureTreasure,
         5,
         15,
         5,
         {}},
        {"six items, five kinds: a chest", Rows("aaaaaa"), Row0(6), false, FeatureTreasure, 5, 24,
         6, CellIndex{5, 0}},
        {"a star counts for the goal", Rows("saaa"), Row0(4), false, FeaturePowerStar, 5, 8, 4, {}},
    };
    for (const ScoreCase& c : cases) {
        RecordingEffects fx;
        BoardRules rules(fx, c.duel);
        rules.kindCount = uint8_t(c.kinds);
        rules.features = c.features;
        rules.maxStars = 4;
        rules.playState = PlayWaiting;
        SetBoard(rules, c.rows);
        DragChain(rules, c.path);
        // An assertion that ends the test, since the checks below mean nothing if the chain was
        // not committed.
        ASSERT_EQ(rules.playState, PlaySlide) << c.name;
        int chests = 0;
        // Counted from the strings and not from the rules, whose cells have already been emptied
        // at this point.
        for (const CellIndex& at : c.path) chests += c.rows[at.j][at.i] == 't';
        EXPECT_EQ(rules.chestsCollected, chests) << c.name;
        EXPECT_EQ(rules.chainScore, c.score) << c.name;
        EXPECT_EQ(fx.score, c.score) << c.name;
        ASSERT_EQ(fx.goals.size(), 1u) << c.name;
        EXPECT_EQ(fx.goals[0].entry, 0) << c.name;
        EXPECT_EQ(fx.goals[0].count, c.credit) << c.name;
        EXPECT_EQ(rules.collected[0], c.credit) << c.name;
        // Looks at the whole line, so a chest in the wrong cell fails too, as does a collected one
        // that was left behind.
        for (int i = 0; i < 10; ++i) {
            const bool chest = c.chestLeftAt && c.chestLeftAt->i == i && c.chestLeftAt->j == 0;
            EXPECT_EQ(rules.cells[i][0].kind == CellTreasure, chest) << c.name << " " << i;
        }
        EXPECT_EQ(fx.collapses.size(), 1u) << c.name;
        // The count reaches the limit only if the board never comes to rest, so this catches a
        // slide that doesn't end.
        EXPECT_EQ(RunUntilWaiting(rules, 0.05f, 10000) < 10000, true) << c.name;
    }
}

TEST(BoardCollapse, FrozenCellsStayAndSlideWithTheRest) {
    RecordingEffects fx;
    BoardRules rules(fx, false);
    rules.kindCount = 5;
    rules.playState = PlayWaiting;
    SetBoard(rules, Rows("aAAa"));
    SeedRandom(5);
    DragChain(rules, Row0(4));
    // A frozen cell loses its ice but stays an item in place; only the two plain ends are emptied.
    EXPECT_EQ(rules.cells[1][0].kind, CellItem);
    EXPECT_EQ(rules.cells[2][0].kind, CellItem);
    EXPECT_EQ(fx.iceChunks, 20);
    EXPECT_EQ(fx.Count(BoardSound::kIceCrack), 1);
    RunUntilWaiting(rules);
    // The two thawed items moved to the far end; the start refilled twice.
    EXPECT_EQ(rules.cells[3][0].kind, CellItem);
    // Both cells now hold the thawed a's: they slid from 1 and 2 to 2 and 3 to close the gap at
    // the end of the path.
    EXPECT_EQ(rules.cells[3][0].colour, 0);
    EXPECT_EQ(rules.cells[2][0].colour, 0);
    EXPECT_EQ(fx.fills.size(), 2u);
    EXPECT_EQ(fx.settles, 1);
    EXPECT_EQ(fx.finished, std::vector<bool>{false});
    EXPECT_EQ(rules.lastChainCells, 4);
    // Mana comes from the two emptied cells only, although all four were in the chain; the same 2
    // shows up as magic and as 100 - 98 tiles.
    EXPECT_EQ(rules.lastChainMana, 2);
    EXPECT_EQ(fx.magic, 2);
    EXPECT_EQ(rules.manaTilesLeft, 98);
}

TEST(BoardCollapse, BoostDoublesTheCreditNotTheScore) {
    RecordingEffects fx;
    BoardRules rules(fx, false);
    rules.kindCount = 5;
    rules.features = FeatureBoostPower;
    rules.playState = PlayWaiting;
    SetBoard(rules, Rows("aaa"));
    rules.cells[1][0].sub = PowerBoost;
    rules.cells[1][0].powerMoves = 2;
    DragChain(rules, Row0(3));
    // Three cells give 3 points and would credit 3; the boost turns the credit into 6 and leaves
    // the points alone.
    EXPECT_EQ(rules.chainScore, 3);
    EXPECT_EQ(fx.goals.at(0).count, 6);
    ASSERT_EQ(fx.collapses.size(), 1u);
    EXPECT_TRUE(fx.collapses[0].boost);
    EXPECT_EQ(fx.Count(BoardSound::kPower), 1);
    EXPECT_EQ(fx.particles.size(), 30u + 8u);  // the power's sparkles and the outline's
}

TEST(BoardCollapse, PurgeBreaksEveryShieldAndThawsTheBoardButNotTheChain) {
    RecordingEffects fx;
    BoardRules rules(fx, false);
    rules.kindCount = 5;
    rules.features = FeaturePurgePower;
    rules.playState = PlayWaiting;
    SetBoard(rules, {"aAa.......", "..........", "....w....m", "..B.......", "..........",
                     "..........", "..........", "..........", "..........", "........B."});
    rules.cells[0][0].sub = PowerPurge;
    rules.cells[0][0].powerMoves = 1;
    DragChain(rules, Row0(3));
    // Neither shield touches the chain, so only the purge can have reached them. The states are
    // transitional: the cells settle later, while the board runs.
    EXPECT_EQ(rules.cells[4][2].kind, CellBreakingShield);
    EXPECT_EQ(rules.cells[9][2].kind, CellBreakingShield);
    EXPECT_EQ(rules.cells[2][3].kind, CellThawingItem);
    EXPECT_EQ(rules.cells[8][9].kind, CellThawingItem);
    EXPECT_EQ(rules.cells[1][0].kind, CellItem);  // thawed in place by the chain
    // The chain's own frozen cell earns no credit here either, which leaves the two plain items.
    EXPECT_EQ(fx.goals.at(0).count, 2);
    EXPECT_EQ(rules.shieldsHit, 2);
    // 2 shields, 2 thawed by the purge, 1 thawed by the chain.
    EXPECT_EQ(rules.chainScore, 3 + 25);
    RunUntilWaiting(rules);
    EXPECT_EQ(rules.cells[4][2].kind, CellItem);
    // The m shield settles as a shield with sub 0, where the w shield became an item, so it takes
    // another hit to clear.
    EXPECT_EQ(rules.cells[9][2].kind, CellShield);
    EXPECT_EQ(rules.cells[9][2].sub, 0);
    EXPECT_EQ(rules.cells[2][3].kind, CellItem);
}

TEST(BoardCollapse, OrbPairSweepsItsColour) {
    RecordingEffects fx;
    BoardRules rules(fx, false);
    rules.kindCount = 5;
    rules.features = FeatureMagicOrb;
    rules.playState = PlayWaiting;
    SetBoard(rules, {"obbbbbbbbb", "beewdddddd", "bbeeeeeeee", "eeeeeeeeee", "eeeeeeBeee",
                     "eeeeeeeeee", "eeeeeeeeee", "eeeeeeeeee", "eeeeeeeeee", "aaaeeeeeee"});
    DragChain(rules, {{0, 0}, {1, 0}});
    EXPECT_EQ(rules.playState, PlayOrbPuff);
    EXPECT_EQ(fx.goals.at(0).entry, 1);
    EXPECT_EQ(fx.goals.at(0).count, 12);  // 13 swept, one of them the pair's
    EXPECT_EQ(rules.lastChainCells, 0);
    // Mana counts the 13 swept cells and the orb, and the refill later makes the same 14 fills.
    EXPECT_EQ(rules.lastChainMana, 14);
    EXPECT_EQ(rules.chainScore, 5);  // the shield next to a swept cell
    // The chain is dropped right away, since the sweep works on cells all over the board and not
    // along a path.
    EXPECT_EQ(rules.chain.startI, -1);
    // Unlike in a plain chain, a frozen item is emptied by the sweep and not merely thawed.
    EXPECT_EQ(rules.cells[6][4].kind, CellEmpty);
    // The puff runs to frame 24, the flash to 17; the refill comes at flash frame 9, once.
    rules.Update(0.7f);
    rules.UpdateDrawn();
    EXPECT_EQ(rules.playState, PlayOrbPuff);  // frame 23
    rules.Update(0.01f);
    rules.UpdateDrawn();
    EXPECT_EQ(rules.playState, PlayOrbRefill);
    EXPECT_EQ(rules.cells[3][1].kind, CellItem);  // the wooden shield settled
    // This step passes the frame of the refill but not the end of the flash, so the cells are full
    // while the state is unchanged. The fill count must not grow in the next step.
    rules.Update(0.38f);
    rules.UpdateDrawn();
    EXPECT_EQ(rules.playState, PlayOrbRefill);
    EXPECT_EQ(fx.fills.size(), 14u);
    rules.Update(0.38f);
    rules.UpdateDrawn();
    EXPECT_EQ(rules.playState, PlayWaiting);
    EXPECT_EQ(fx.fills.size(), 14u);
    EXPECT_EQ(fx.settles, 1);
    EXPECT_EQ(fx.finished, std::vector<bool>{false});
    for (auto& column : rules.cells) {
        for (BoardCell& c : column) EXPECT_EQ(c.flags & (CellInChain | CellAnimated), 0);
    }
}

TEST(BoardCollapse, ALongFrameEndsTheOrbSweepInOneStepEach) {
    RecordingEffects fx;
    BoardRules rules(fx, false);
    rules.kindCount = 5;
    rules.playState = PlayWaiting;
    SetBoard(rules, Rows("obbeeeeeee", "eeeeeeeeee"));
    // Turns the empty lines into shields, so the only empty cells on the board are the three the
    // sweep makes: the orb and two b items.
    for (int j = 2; j < 10; ++j)
        for (int i = 0; i < 10; ++i) rules.cells[i][j].kind = CellShield;
    DragChain(rules, {{0, 0}, {1, 0}});
    // Three seconds outlast both animations, yet one call ends only the puff. The second jumps
    // over the refill's frame of the flash and must still fill the cells once.
    rules.Update(3.0f);
    rules.UpdateDrawn();
    rules.Update(3.0f);
    rules.UpdateDrawn();
    EXPECT_EQ(rules.playState, PlayWaiting);
    EXPECT_EQ(fx.fills.size(), 3u);
}

TEST(BoardCollapse, TheLineBehindTheStartSlidesInUpToWhatDoesNotSlide) {
    RecordingEffects fx;
    BoardRules rules(fx, false);
    rules.kindCount = 5;
    rules.playState = PlayWaiting;
    SetBoard(rules, Rows("wkbaaa"));
    // The k cell is about to become a chest, so the stored critter position is cleared with it;
    // otherwise the rules would still place a critter there.
    rules.critterI = rules.critterJ = -1;
    rules.cells[1][0].kind = CellTreasure;
    DragChain(rules, {{3, 0}, {4, 0}, {5, 0}});
    // The start moves back from 3 to 1, because the b and the chest behind it are linked in to
    // slide along. The shield at 0 does not slide and ends the walk.
    EXPECT_EQ(rules.chain.startI, 1);
    EXPECT_EQ(rules.cells[0][0].nextI, -1);
    EXPECT_TRUE(rules.cells[1][0].flags & CellAnimated);
    EXPECT_EQ(rules.slideSpeed, 8.0f);
    rules.Update(0.1f);
    // The slide speeds up with time: 0.1 seconds raise 8 to 8.8.
    EXPECT_FLOAT_EQ(rules.slideSpeed, 8.8f);
    RunUntilWaiting(rules, 0.1f);
    EXPECT_EQ(rules.cells[5][0].kind, CellItem);
    // Three emptied cells shift what was behind by three: the b goes from 2 to 5 and the chest
    // from 1 to 4, and cells 1 to 3 are filled anew.
    EXPECT_EQ(rules.cells[5][0].colour, 1);
    EXPECT_EQ(rules.cells[4][0].kind, CellTreasure);
    EXPECT_EQ(rules.cells[0][0].kind, CellShield);
    EXPECT_EQ(fx.fills.size(), 3u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(rules.cells[i][0].nextI, -1);
        EXPECT_EQ(rules.cells[i][0].flags & CellAnimated, 0);
    }
}

// The walk behind the start could link a chain cell thawed in place back into the path.
TEST(BoardCollapse, ThawedChainCellBehindTheStartDoesNotCloseALoop) {
    RecordingEffects fx;
    BoardRules rules(fx, false);
    rules.kindCount = 5;
    rules.playState = PlayWaiting;
    SetBoard(rules, {"eeeeeeeeee", "eeeeeeeeee", "eeeeeeeeee", "eeeeeeeeee", "eeeeaeeeee",
                     "eeeeAaaeee", "eeeeaaaeee", "eeeeeeeeee", "eeeeeeeeee", "eeeeeeeeee"});
    // The chain curls around so that its sixth cell, the frozen (4, 5), lies directly behind the
    // start (5, 5), opposite the first step to (6, 5).
    DragChain(rules, {{5, 5}, {6, 5}, {6, 6}, {5, 6}, {4, 6}, {4, 5}, {4, 4}});
    ASSERT_EQ(rules.playState, PlaySlide);
    // The start has not moved: the walk stops at once at a cell that belongs to the chain, even
    // though it is an ordinary item by now.
    EXPECT_EQ(rules.chain.startI, 5);
    EXPECT_EQ(rules.chain.startJ, 5);
    // Seven cells score 7 * 5 = 35, and the thawed one adds 5. It is not emptied, so six fills
    // follow.
    EXPECT_EQ(rules.chainScore, 35 + 5);
    const int frames = RunUntilWaiting(rules, 0.1f, 1000);
    EXPECT_LT(frames, 1000);
    EXPECT_EQ(fx.fills.size(), 6u);
    for (auto& column : rules.cells) {
        // Covers the whole board, because a leftover link or hole anywhere would disturb the next
        // chain.
        for (BoardCell& c : column) {
            EXPECT_NE(c.kind, CellEmpty);
            EXPECT_EQ(c.nextI, -1);
        }
    }
}

TEST(BoardCollapse, SlideStepsTakeOnePullEach) {
    RecordingEffects fx;
    BoardRules rules(fx, false);
    rules.kindCount = 5;
    rules.playState = PlayWaiting;
    SetBoard(rules, Rows("aaaaaaaaaa"));
    DragChain(rules, Row0(10));
    RunUntilWaiting(rules, 0.2f);
    // Ten emptied cells: nine falls, then the landing fills the last one.
    EXPECT_EQ(fx.Count(BoardSound::kFall), 9);
    EXPECT_EQ(fx.Count(BoardSound::kLand), 1);
    EXPECT_EQ(fx.fills.size(), 10u);
    // By the last step the speed has grown from the 8 seen at the start of the slide above to 40.
    EXPECT_EQ(rules.slideSpeed, 40.0f);
}

}  // namespace

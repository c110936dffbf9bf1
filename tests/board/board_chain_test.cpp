/*
 * Checks how mouse events build, cut, drop and commit a chain of cells, before anything slides.
 * Tests lay out a board from strings, feed presses, motions and releases to HandleChainMouse,
 * partly through the fixture's helpers, and then read the chain, the cell flags and the effects
 * that the recorder counted. HoldChain leaves the button down so that a test can go on with the
 * same drag, while DragChain also releases it. Strings are lines j and their characters are cells
 * i, so the CellIndex {2, 0} is the third character of the first string.
 */
#include <gtest/gtest.h>

#include "board/rules/board_rules.h"
#include "tests/board/board_fixture.h"

namespace {

class BoardChainTest : public ::testing::Test {
  protected:
    BoardChainTest() : rules(fx, false) {
        // Set by hand because the tests drive the rules without a level; chains commit from the
        // waiting state, as the freezing test below shows.
        rules.kindCount = 5;
        rules.playState = PlayWaiting;
    }
    void Board(const std::vector<std::string>& rows) { SetBoard(rules, rows); }
    // A press and a release on the same cell with no motion between, so it extends a chain without
    // counting as a drag.
    void Click(int i, int j) {
        rules.HandleChainMouse({BoardMouseEvent::ButtonDown, 1}, CellIndex{i, j});
        rules.HandleChainMouse({BoardMouseEvent::ButtonUp, 1}, CellIndex{i, j});
    }
    std::vector<CellIndex> Path() const {
        std::vector<CellIndex> path;
        // Follows the next links from the start until one leads off the board (-1 marks the end).
        // The size limit stops a faulty ring of links from hanging the test: a path on 100 cells
        // can't be longer than 100.
        for (int i = rules.chain.startI, j = rules.chain.startJ;
             OnBoard(i, j) && path.size() < 101;) {
            path.push_back({i, j});
            const BoardCell& c = rules.cells[i][j];
            const int ni = c.nextI;
            j = c.nextJ;
            i = ni;
        }
        return path;
    }

    // Declared before rules because members are constructed in this order and the rules'
    // constructor is handed fx.
    RecordingEffects fx;
    BoardRules rules;
};

const std::vector<std::string> kRow = {
    "aaaab.....", "sts.......", "..........", "..........", "..........",
    "..........", "..........", "..........", "..........", "..........",
};

TEST_F(BoardChainTest, ThreeLikeItemsMakeAValidChainAndLightTheButton) {
    Board(kRow);
    HoldChain(rules, {{0, 0}, {1, 0}});
    EXPECT_EQ(rules.chain.length, 2);
    EXPECT_FALSE(rules.IsChainValid());
    EXPECT_FALSE(fx.collectActive);
    rules.HandleChainMouse({BoardMouseEvent::Motion, 0}, CellIndex{2, 0});
    EXPECT_TRUE(rules.IsChainValid());
    EXPECT_TRUE(fx.collectActive);
    // One select sound for each cell that joined, the pressed one included.
    EXPECT_EQ(fx.Count(BoardSound::kSelect), 3);
    EXPECT_EQ(Path(), (std::vector<CellIndex>{{0, 0}, {1, 0}, {2, 0}}));
    // A fourth cell of another colour is refused; a drag onto a far cell too.
    rules.HandleChainMouse({BoardMouseEvent::Motion, 0}, CellIndex{3, 0});
    // The cell (3, 0) is the fourth a and has joined; (4, 0) is a b and is turned away, which
    // leaves the length at 4.
    rules.HandleChainMouse({BoardMouseEvent::Motion, 0}, CellIndex{4, 0});
    EXPECT_EQ(rules.chain.length, 4);
    rules.HandleChainMouse({BoardMouseEvent::Motion, 0}, CellIndex{7, 7});
    EXPECT_EQ(rules.chain.length, 4);
}

// With the feature on, three plain items are not enough, but the same three behind a star are.
// With it off, both chains are valid.
TEST_F(BoardChainTest, PowerStarRules) {
    struct Case {
        bool feature;
        std::vector<CellIndex> path;
        int length;
        bool valid;
    } cases[] = {
        {true, {{0, 0}, {1, 0}, {2, 0}}, 3, false},
        {true, {{0, 1}, {0, 0}, {1, 0}, {2, 0}}, 4, true},
        {false, {{0, 1}, {0, 0}, {1, 0}, {2, 0}}, 4, true},
        {false, {{0, 0}, {1, 0}, {2, 0}}, 3, true},
        // A second star never joins.
        {true, {{0, 1}, {1, 1}, {2, 1}}, 2, false},
        {false, {{0, 1}, {1, 1}, {2, 1}}, 2, false},
    };
    for (const Case& c : cases) {
        // Fresh rules for each case, so no chain or flag carries over; only the recorder is
        // shared, and nothing here reads it.
        BoardRules r(fx, false);
        r.kindCount = 5;
        r.playState = PlayWaiting;
        r.features = c.feature ? FeaturePowerStar : 0;
        SetBoard(r, kRow);
        HoldChain(r, c.path);
        EXPECT_EQ(r.chain.length, c.length) << c.feature << " " << c.path.size();
        EXPECT_EQ(r.IsChainValid(), c.valid) << c.feature << " " << c.path.size();
    }
}

TEST_F(BoardChainTest, ChestsAndStarsTakeTheColourOfTheFirstItem) {
    Board({"tab.......", "a.........", "a.........", "..........", "..........", "..........",
           "..........", "..........", "..........", ".........."});
    HoldChain(rules, {{0, 0}});
    // A chest has no colour of its own, so a chain of nothing else reports -1 and would accept
    // either neighbour.
    EXPECT_EQ(rules.chain.colour, -1);
    rules.HandleChainMouse({BoardMouseEvent::Motion, 0}, CellIndex{1, 0});
    EXPECT_EQ(rules.chain.colour, 0);
    rules.HandleChainMouse({BoardMouseEvent::Motion, 0}, CellIndex{2, 0});
    EXPECT_EQ(rules.chain.length, 2);  // b refused
    // Back to the chest and down the other way: the colour follows what is left.
    rules.HandleChainMouse({BoardMouseEvent::Motion, 0}, CellIndex{0, 0});
    // Moving back onto a cell of the chain cuts everything after it, and the colour is worked out
    // again from what remains; otherwise the chain would stay tied to the item just removed.
    EXPECT_EQ(rules.chain.length, 1);
    EXPECT_EQ(rules.chain.colour, -1);
    rules.HandleChainMouse({BoardMouseEvent::Motion, 0}, CellIndex{0, 1});
    rules.HandleChainMouse({BoardMouseEvent::Motion, 0}, CellIndex{0, 2});
    EXPECT_EQ(rules.chain.length, 3);
    // The chest counts towards the minimum of three: one chest and two items are valid.
    EXPECT_TRUE(rules.IsChainValid());
    // The cell that was cut off must lose its chain and animation marks and be flagged for
    // redrawing, or it would still look selected.
    EXPECT_EQ(rules.cells[1][0].flags & (CellInChain | CellAnimated), 0);
    EXPECT_TRUE(rules.cells[1][0].flags & CellDirty);
}

TEST_F(BoardChainTest, AnOrbTakesExactlyOneItem) {
    Board({"oAa.......", "aa........", "o.........", "..........", "..........", "..........",
           "..........", "..........", "..........", ".........."});
    HoldChain(rules, {{0, 0}, {1, 0}});
    EXPECT_EQ(rules.chain.length, 2);
    // Two cells are enough when the first is an orb, and the item may be frozen. Both further
    // neighbours are then refused, though they have the item's colour.
    EXPECT_TRUE(rules.IsChainValid());
    rules.HandleChainMouse({BoardMouseEvent::Motion, 0}, CellIndex{2, 0});
    rules.HandleChainMouse({BoardMouseEvent::Motion, 0}, CellIndex{1, 1});
    EXPECT_EQ(rules.chain.length, 2);
    rules.HandleChainMouse({BoardMouseEvent::ButtonDown, 3}, std::nullopt);
    // No chain passes through an orb.
    HoldChain(rules, {{0, 1}, {0, 2}});
    EXPECT_EQ(rules.chain.length, 1);
}

TEST_F(BoardChainTest, DiagonalStepsGoThroughTheCellWithTheSameIFirst) {
    Board({"aa........", "aa........", "..........", "..........", "..........", "..........",
           "..........", "..........", "..........", ".........."});
    HoldChain(rules, {{0, 0}, {1, 1}});
    // One diagonal motion adds two cells, the corner between included. With (0, 1) a b, as in the
    // second board, the path bends through (1, 0) instead.
    EXPECT_EQ(Path(), (std::vector<CellIndex>{{0, 0}, {0, 1}, {1, 1}}));
    // Drops the held chain before the board under it is replaced, so the next hold starts from
    // nothing.
    rules.HandleChainMouse({BoardMouseEvent::ButtonDown, 3}, std::nullopt);
    Board({"aa........", "ba........", "..........", "..........", "..........", "..........",
           "..........", "..........", "..........", ".........."});
    HoldChain(rules, {{0, 0}, {1, 1}});
    EXPECT_EQ(Path(), (std::vector<CellIndex>{{0, 0}, {1, 0}, {1, 1}}));
    EXPECT_TRUE(rules.dragged);
}

TEST_F(BoardChainTest, ReleaseCommitsOnlyOnTheEndAfterADrag) {
    Board({"aaa.......", "bbb.......", "..........", "..........", "..........", "..........",
           "..........", "..........", "..........", ".........."});
    HoldChain(rules, {{0, 0}, {1, 0}, {2, 0}});
    rules.HandleChainMouse({BoardMouseEvent::Motion, 0}, CellIndex{5, 5});
    rules.HandleChainMouse({BoardMouseEvent::ButtonUp, 1}, CellIndex{5, 5});
    // The pointer left for a cell that did not join, so the end was the last cell.
    EXPECT_EQ(rules.playState, PlaySlide);
    RunUntilWaiting(rules);

    // Clicks build a chain that stays; a click on its end and a release commit it.
    Board({"bbb.......", "..........", "..........", "..........", "..........", "..........",
           "..........", "..........", "..........", ".........."});
    Click(0, 0);
    Click(1, 0);
    // This release lands on the end of a valid chain but does not commit it, because the press has
    // only just added the cell.
    Click(2, 0);
    EXPECT_EQ(rules.chain.length, 3);
    Click(5, 5);  // an empty cell: absorbed, the chain stays
    EXPECT_EQ(rules.chain.length, 3);
    EXPECT_EQ(rules.playState, PlayWaiting);
    // The cell is already the end when pressed, so this second click on it commits.
    Click(2, 0);
    EXPECT_EQ(rules.playState, PlaySlide);
}

TEST_F(BoardChainTest, ReleaseAwayFromTheEndKeepsTheChain) {
    Board(kRow);
    HoldChain(rules, {{0, 0}, {1, 0}, {2, 0}, {1, 0}});
    EXPECT_EQ(rules.chain.length, 2);  // dragged back: cut after (1, 0)
    rules.HandleChainMouse({BoardMouseEvent::Motion, 0}, CellIndex{2, 0});
    rules.HandleChainMouse({BoardMouseEvent::Motion, 0}, CellIndex{0, 0});
    rules.HandleChainMouse({BoardMouseEvent::ButtonUp, 1}, CellIndex{0, 0});
    // Going back to the start leaves a single cell, too short to collect, so the release keeps it
    // and the game goes on waiting.
    EXPECT_EQ(rules.chain.length, 1);
    EXPECT_EQ(rules.playState, PlayWaiting);
    EXPECT_EQ(rules.lastCellI, -1);
}

TEST_F(BoardChainTest, NoCommitDuringTheFreezingPass) {
    Board(kRow);
    rules.playState = PlayFreezing;
    DragChain(rules, {{0, 0}, {1, 0}, {2, 0}});
    EXPECT_EQ(rules.chain.length, 3);
    EXPECT_EQ(rules.playState, PlayFreezing);
    // The collect button is held back by the same state as the release, and the chain survives
    // both attempts.
    rules.OnCollectButton();
    EXPECT_EQ(rules.chain.length, 3);
    EXPECT_EQ(rules.playState, PlayFreezing);
    // The helper's pause (the tutorial's commit) still collects.
    rules.playState = PlayHelperPause;
    rules.CommitChain();
    EXPECT_EQ(rules.playState, PlaySlide);
}

TEST_F(BoardChainTest, RightButtonDropsTheChainAndTicksOnlyWhenThereWasOne) {
    Board(kRow);
    // The right button needs no cell, so std::nullopt is a legal argument; below, the cell passed
    // makes no difference to what is dropped.
    rules.HandleChainMouse({BoardMouseEvent::ButtonDown, 3}, std::nullopt);
    EXPECT_EQ(fx.Count(BoardSound::kTick), 0);
    HoldChain(rules, {{0, 0}, {1, 0}, {2, 0}});
    rules.HandleChainMouse({BoardMouseEvent::ButtonDown, 3}, CellIndex{1, 0});
    EXPECT_EQ(fx.Count(BoardSound::kTick), 1);
    EXPECT_EQ(rules.chain.startI, -1);
    EXPECT_EQ(rules.chain.length, 0);
    EXPECT_EQ(rules.lastCellI, -1);
    EXPECT_FALSE(fx.collectActive);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rules.cells[i][0].flags & (CellInChain | CellAnimated), 0);
        // Links are cleared as well as flags, since a stale link would let a later walk run on
        // into the old chain.
        EXPECT_EQ(rules.cells[i][0].nextI, -1);
    }
}

TEST_F(BoardChainTest, CancelWithManaPaysTheStaffAndLowersTheTilesLeft) {
    Board(kRow);
    HoldChain(rules, {{0, 0}, {1, 0}, {2, 0}});
    rules.CancelChain(true);
    // One point of magic for each of the three tiles, taken from the 100 the board starts with:
    // 100 - 3 = 97.
    EXPECT_EQ(fx.magic, 3);
    EXPECT_EQ(rules.manaTilesLeft, 97);
    EXPECT_FALSE(rules.cells[1][0].flags & CellManaTile);
}

TEST_F(BoardChainTest, DuelPreviewCountsChests) {
    BoardRules duel(fx, true);
    duel.kindCount = 5;
    duel.playState = PlayWaiting;
    SetBoard(duel, {"atat......", "..........", "..........", "..........", "..........",
                    "..........", "..........", "..........", "..........", ".........."});
    HoldChain(duel, {{0, 0}, {1, 0}});
    // Two cells are still too few for a score. From three on, the base is multiplied by one plus
    // the number of chests: 6 times 2 for three cells with one chest, 10 times 3 for four cells
    // with two.
    EXPECT_EQ(duel.chainScorePreview, 0);
    duel.HandleChainMouse({BoardMouseEvent::Motion, 0}, CellIndex{2, 0});
    EXPECT_EQ(duel.chainScorePreview, 6 * 2);
    duel.HandleChainMouse({BoardMouseEvent::Motion, 0}, CellIndex{3, 0});
    EXPECT_EQ(duel.chainScorePreview, 10 * 3);
    // The same kind of hold outside a duel shows no preview, even for a valid chain.
    HoldChain(rules, {{0, 0}, {1, 0}, {2, 0}});
    EXPECT_EQ(rules.chainScorePreview, 0);
}

}  // namespace

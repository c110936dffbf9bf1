/*
 * Plays out the special pieces of the board: the critter that walks after a move, towers and
 * frost, powers and their points, and the sparkle ring. Most tests paint a board, set the few
 * fields that matter, drag a chain or call one pass directly, and run frames until the rules wait
 * for input again. RecordingEffects collects sounds and particles, so a test can check what was
 * played as well as what lies on the board. The final test plays a whole level twice from one seed
 * and expects the same game.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "board/rules/board_rules.h"
#include "platform/host/random.h"
#include "tests/board/board_fixture.h"

namespace {

// A full board of colour e with a chain of three a at the bottom row.
std::vector<std::string> FullBoard() {
    // With no empty cell on the board, the gaps left by the collected chain are the only ones to
    // fill. Letters stand for colours in order, so a is 0, b is 1, d is 3 and e is 4.
    std::vector<std::string> rows(10, "eeeeeeeeee");
    rows[9] = "aaaeeeeeee";
    return rows;
}

const std::vector<CellIndex> kBottomChain = {{0, 9}, {1, 9}, {2, 9}};

class BoardSpecialsTest : public ::testing::Test {
  protected:
    BoardSpecialsTest() : rules(fx, false) {
        rules.kindCount = 5;
        rules.playState = PlayWaiting;
        // Refills come from the shared generator, so a fixed seed gives a test the same pieces on
        // each run.
        SeedRandom(11);
    }
    RecordingEffects fx;
    BoardRules rules;
};

TEST_F(BoardSpecialsTest, ANewCritterWaitsOneMoveThenWalks) {
    rules.features = FeatureCritter;
    auto rows = FullBoard();
    // The row is j and the character is i, so this is cell (5, 4).
    rows[4][5] = 'k';
    SetBoard(rules, rows);
    rules.cells[5][4].sub = 3;  // toward i + 1
    // While this is set, a finished move only clears it: the critter keeps its place and makes its
    // sound.
    rules.critterJustAppeared = 1;
    DragChain(rules, kBottomChain);
    RunUntilWaiting(rules);
    EXPECT_EQ(fx.Count(BoardSound::kKumkum), 1);
    EXPECT_EQ(rules.critterI, 5);
    EXPECT_EQ(rules.critterJustAppeared, 0);

    // The next move: the critter eats (6, 4) and pulls its line along.
    SetBoard(rules, [&] {
        auto r = FullBoard();
        r[4] = "eeedbkeeee";
        return r;
    }());
    // SetBoard has painted the cells anew, so the direction has to be given again.
    rules.cells[5][4].sub = 3;
    rules.critterJustAppeared = 0;
    fx.Clear();
    DragChain(rules, kBottomChain);
    // Stops inside the walk to look at its start; the limit of 200 frames, ten seconds, turns a
    // walk that never begins into a failure.
    for (int n = 0; n < 200 && rules.playState != PlayCritterWalk; ++n) rules.Update(0.05f);
    ASSERT_EQ(rules.playState, PlayCritterWalk);
    EXPECT_EQ(fx.Count(BoardSound::kCritEat), 1);
    EXPECT_EQ(rules.chain.startI, 0);  // the whole line behind it slides
    RunUntilWaiting(rules);
    EXPECT_EQ(rules.cells[6][4].kind, CellCritter);
    EXPECT_EQ(rules.critterI, 6);
    EXPECT_EQ(rules.cells[5][4].colour, 1);  // b moved one cell
    EXPECT_EQ(rules.cells[4][4].colour, 3);  // d moved one cell
    // The critter has a direction again after the step, one of 0 to 3.
    EXPECT_LT(rules.cells[6][4].sub, 4);
    for (auto& column : rules.cells) {
        for (BoardCell& c : column) {
            // Links and animation flags belong to the slide; left behind, they would still be on
            // the cells when the next move starts.
            EXPECT_EQ(c.nextI, -1);
            EXPECT_EQ(c.flags & CellAnimated, 0);
        }
    }
}

TEST_F(BoardSpecialsTest, ACritterAtTheEdgeWalksOff) {
    rules.features = FeatureCritter;
    auto rows = FullBoard();
    rows[4] = "kbdeeeeeee";
    SetBoard(rules, rows);
    // There is no cell at i = -1, so the critter leaves and the line closes up by one: b comes to
    // (0, 4), d to (1, 4) and an e to (2, 4).
    rules.cells[0][4].sub = 1;  // toward i - 1: off the board
    rules.critterJustAppeared = 0;
    DragChain(rules, kBottomChain);
    RunUntilWaiting(rules);
    EXPECT_EQ(fx.Count(BoardSound::kCritGo), 1);
    EXPECT_EQ(rules.critterI, -1);
    EXPECT_EQ(rules.cells[0][4].kind, CellItem);
    EXPECT_EQ(rules.cells[0][4].colour, 1);
    EXPECT_EQ(rules.cells[1][4].colour, 3);
    EXPECT_EQ(rules.cells[2][4].colour, 4);
    for (auto& column : rules.cells)
        for (BoardCell& c : column) EXPECT_NE(c.kind, CellCritter);
}

TEST_F(BoardSpecialsTest, ACritterEatingAStarBringsANewOne) {
    rules.features = FeatureCritter | FeaturePowerStar;
    rules.maxStars = 4;
    auto rows = FullBoard();
    rows[4] = "eeeekseeee";
    // One star lies in the chain and the other at (5, 4), right in front of the critter, so a
    // single move takes both.
    rows[9] = "saaaeeeeee";
    SetBoard(rules, rows);
    rules.cells[4][4].sub = 3;
    rules.critterJustAppeared = 0;
    EXPECT_EQ(rules.starsOnBoard, 2);
    DragChain(rules, {{0, 9}, {1, 9}, {2, 9}, {3, 9}});
    RunUntilWaiting(rules);
    int stars = 0;
    for (auto& column : rules.cells)
        for (BoardCell& c : column) stars += c.kind == CellPowerStar;
    // The running count has to agree with the cells themselves: a star eaten but not subtracted
    // would leave it too high.
    EXPECT_EQ(rules.starsOnBoard, stars);
    EXPECT_EQ(stars, 2);  // one collected and refilled, one eaten and refilled
}

TEST_F(BoardSpecialsTest, TowersOnALineFireThroughAShield) {
    rules.features = FeatureFrozenTiles | FeatureIceTowers;
    std::vector<std::string> rows(10, "..........");
    // The towers stand at i = 0 and 6. The shield at 2 stays as it is and the empty cell at 5 does
    // not stop the frost, so the items at 1, 3 and 4 all freeze.
    rows[5] = "Tewaa.T...";
    SetBoard(rules, rows);
    rules.cells[0][5].colour = 99;  // a tower keeps whatever colour byte its cell had
    rules.cells[6][5].colour = 77;
    rules.RunFrostPass();
    EXPECT_EQ(rules.playState, PlayFreezing);
    EXPECT_EQ(rules.cells[0][5].kind, CellFiredIceTower);
    EXPECT_EQ(rules.cells[6][5].kind, CellFiredIceTower);
    EXPECT_EQ(rules.cells[2][5].kind, CellShield);
    for (int i : {1, 3, 4}) EXPECT_EQ(rules.cells[i][5].kind, CellFreezingItem) << i;
    EXPECT_EQ(fx.Count(BoardSound::kFreeze), 1);
    EXPECT_EQ(fx.Count(BoardSound::kPuff), 1);
    // One long frame skips frame 3; the towers still get items of a level kind.
    rules.Update(0.5f);
    rules.UpdateDrawn();
    // Below 5 means a kind of this level. The 99 and 77 put in above would show that no item had
    // been chosen.
    EXPECT_LT(rules.cells[0][5].colour, 5);
    EXPECT_LT(rules.cells[6][5].colour, 5);
    RunUntilWaiting(rules);
    EXPECT_EQ(rules.cells[0][5].kind, CellItem);
    EXPECT_EQ(rules.cells[6][5].kind, CellItem);
    EXPECT_EQ(rules.cells[2][5].kind, CellShield);
    for (int i : {1, 3, 4}) EXPECT_EQ(rules.cells[i][5].kind, CellFrozenItem) << i;
    EXPECT_EQ(rules.featureSeen[4], 1);
    EXPECT_EQ(fx.finished, std::vector<bool>{false});
}

TEST_F(BoardSpecialsTest, AFreezingPassInOneFrameStillStocksTheTowers) {
    rules.features = FeatureFrozenTiles | FeatureIceTowers;
    std::vector<std::string> rows(10, "..........");
    rows[2] = "T.T.......";
    SetBoard(rules, rows);
    rules.cells[0][2].colour = 99;
    rules.cells[2][2].colour = 99;
    rules.RunFrostPass();
    // One update covers the whole animation, so the items have to be chosen even though no frame
    // in the middle of it is ever reached.
    rules.Update(2.0f);
    rules.UpdateDrawn();
    EXPECT_EQ(rules.playState, PlayWaiting);
    EXPECT_EQ(rules.cells[0][2].kind, CellItem);
    EXPECT_LT(rules.cells[0][2].colour, 5);
    EXPECT_LT(rules.cells[2][2].colour, 5);
}

TEST_F(BoardSpecialsTest, FrozenNeighboursSpreadTheIce) {
    rules.features = FeatureFrozenTiles;
    int froze = 0;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        // New rules for each seed, so that ice from one pass does not count in the next.
        BoardRules r(fx, false);
        r.kindCount = 5;
        std::vector<std::string> rows(10, "..........");
        rows[3] = ".AaA......";
        SetBoard(r, rows);
        r.features = FeatureFrozenTiles;
        SeedRandom(seed);
        r.RunFrostPass();
        SeedRandom(seed);
        // Replays the draws for the item at (2, 3): 1 in 1000 for itself, then 5 in 1000 for each
        // of its two frozen neighbours, ending at the first hit.
        const bool self = Random() % 1000 < 1;
        const bool first = !self && Random() % 1000 < 5;
        const bool second = !self && !first && Random() % 1000 < 5;
        const bool want = self || first || second;
        ASSERT_EQ(r.cells[2][3].kind == CellFreezingItem, want) << seed;
        EXPECT_EQ(r.playState, want ? PlayFreezing : PlayWaiting);
        froze += want;
    }
    // The chance is about 1.1 % per seed, or two hits in 200, so this makes sure that the freezing
    // branch was taken at all.
    EXPECT_GT(froze, 0);
}

TEST_F(BoardSpecialsTest, PowersVanishAfterThreeMovesAndBlinkOnTheLast) {
    rules.features = FeatureBoostPower;
    SetBoard(rules, FullBoard());
    rules.cells[5][5].sub = PowerBoost;
    rules.cells[5][5].powerMoves = 3;
    // Each call takes one move off the power: 3 becomes 2, then 1, and the third call below
    // removes it.
    rules.HandOutPowers();
    rules.HandOutPowers();
    EXPECT_EQ(rules.cells[5][5].powerMoves, 1);
    EXPECT_EQ(rules.cells[5][5].sub, PowerBoost);
    fx.Clear();
    rules.UpdateFeatureAnimations(0.46f, true);  // phase off
    EXPECT_EQ(rules.blinkPhase, 0);
    EXPECT_EQ(fx.Count(BoardSound::kPowerTick), 1);
    // The blink changes how the tile looks, so it has to be marked for drawing.
    EXPECT_TRUE(rules.cells[5][5].flags & CellDirty);
    rules.UpdateFeatureAnimations(0.46f, true);  // phase on: no tick
    EXPECT_EQ(fx.Count(BoardSound::kPowerTick), 1);
    rules.HandOutPowers();
    EXPECT_EQ(rules.cells[5][5].sub, PowerNone);
}

TEST_F(BoardSpecialsTest, PowerPointsAboveTwentyBuyPowers) {
    struct Case {
        // A power costs 20 points and is bought only while there are more than 20: 45 goes to 25
        // and then 5, while exactly 20 buys nothing and is kept.
        int points, powers, left;
    } cases[] = {{45, 2, 5}, {22, 1, 2}, {20, 0, 20}, {0, 0, 0}};
    for (const Case& c : cases) {
        BoardRules r(fx, false);
        r.kindCount = 5;
        r.features = FeatureBoostPower | FeatureFreezePower | FeaturePurgePower;
        SetBoard(r, FullBoard());
        r.powerPoints = c.points;
        fx.Clear();
        r.HandOutPowers();
        int powers = 0;
        for (auto& column : r.cells) {
            for (BoardCell& cell : column) {
                if (cell.sub == PowerNone) continue;
                ++powers;
                // Powers bought in a call start with the full three moves; the same call does not
                // also age them.
                EXPECT_EQ(cell.powerMoves, 3);
            }
        }
        EXPECT_EQ(powers, c.powers) << c.points;
        EXPECT_EQ(r.powerPoints, c.left) << c.points;
        // Each power gets its own ring of 20 particles, but the sound plays once for the whole
        // call.
        EXPECT_EQ(fx.particles.size(), size_t(20 * c.powers)) << c.points;
        EXPECT_EQ(fx.Count(BoardSound::kTing), c.powers > 0 ? 1 : 0) << c.points;
    }
}

TEST_F(BoardSpecialsTest, AChainOfThirteenGivesAPowerAndTwelveNone) {
    for (int length : {12, 13}) {
        BoardRules r(fx, false);
        r.kindCount = 5;
        r.features = FeatureBoostPower;
        r.playState = PlayWaiting;
        std::vector<std::string> rows(10, "eeeeeeeeee");
        rows[0] = "aaaaaaaaaa";
        rows[1] = "eeeeeeeaaa";
        SetBoard(r, rows);
        std::vector<CellIndex> path;
        for (int i = 0; i < 10; ++i) path.push_back({i, 0});
        // The path runs along row 0 to i = 9, then turns back along row 1. Ten cells and three
        // more make 13, the a at (7, 1) being the last; for 12 it is left out.
        for (int i = 9; path.size() < size_t(length); --i) path.push_back({i, 1});
        DragChain(r, path);
        ASSERT_EQ(r.playState, PlaySlide) << length;
        RunUntilWaiting(r);
        int powers = 0;
        for (auto& column : r.cells)
            for (BoardCell& cell : column) powers += cell.sub != PowerNone && cell.kind == CellItem;
        EXPECT_EQ(powers, length == 13 ? 1 : 0) << length;
        // Twelve cells bring 20 points, which is not above the price. Thirteen bring 22, so one
        // power is bought and 2 points remain.
        EXPECT_EQ(r.powerPoints, length == 13 ? 2 : 20) << length;
    }
}

TEST(BoardSparkleRing, TwentyParticlesOnTwoSpeeds) {
    RecordingEffects fx;
    EmitSparkleRing(fx, 100, 200, 0.5f);
    ASSERT_EQ(fx.particles.size(), 20u);
    for (size_t k = 0; k < 20; ++k) {
        const RecordedParticle& p = fx.particles[k];
        // The ring starts from a point 10 to the right of and 17 below the position given.
        EXPECT_EQ(p.x, 110);
        EXPECT_EQ(p.y, 217);
        // Particles alternate between a slow ring of speed 20 and a fast one of 40, so the length
        // of the velocity depends on whether k is odd.
        EXPECT_NEAR(std::hypot(p.vx, p.vy), k % 2 ? 40 : 20, 1e-3);
        EXPECT_EQ(p.lifeRate, 0.5f);
    }
}

TEST(BoardSounds, NamesFollowTheBoardsFolder) {
    EXPECT_STREQ(BoardSoundName(BoardSound::kIceCrack), "data\\sounds\\ice_crack.ogg");
    EXPECT_STREQ(BoardSoundName(BoardSound::kPowerTick), "data\\sounds\\power_tick.ogg");
    // This name stands without folder and extension.
    EXPECT_STREQ(BoardSoundName(BoardSound::kTick), "tick");
}

}  // namespace

namespace {

// A level with every feature played for forty moves: the straight line of three like items
// found first is dragged each time.
struct Replay {
    std::vector<BoardSound> sounds;
    std::vector<int32_t> scores;
    std::vector<uint8_t> board;
};

Replay PlayLevel(uint32_t seed) {
    RecordingEffects fx;
    BoardRules r(fx, false);
    r.kindCount = 3;
    // The generator is shared by the whole program, so seeding it here cuts off whatever earlier
    // tests have drawn.
    SeedRandom(seed);
    r.features = FeatureTreasure | FeatureMagicOrb | kPowerFeatures;
    for (int i = 0; i < 10; ++i) {
        for (int j = 0; j < 10; ++j) {
            // Set before the fill, which keeps the flags it finds.
            r.cells[i][j].flags = CellManaTile;
            r.FillCell(i, j);
        }
    }
    // Switched on only after the first fill, so the level opens without critters, shields or
    // towers and these arrive with the refills.
    r.features |= FeatureCritter | FeatureWoodenShields | FeatureMetalShields | FeatureFrozenTiles |
                  FeatureIceTowers;
    r.shieldChance = 200;
    r.playState = PlayWaiting;
    Replay replay;
    for (int move = 0; move < 40; ++move) {
        std::vector<CellIndex> line;
        for (int i = 0; i < 10 && line.empty(); ++i) {
            // Ends at j = 7 because the line reaches to j + 2. Only lines along j are looked for.
            for (int j = 0; j < 8 && line.empty(); ++j) {
                const BoardCell* c[3] = {&r.cells[i][j], &r.cells[i][j + 1], &r.cells[i][j + 2]};
                if (c[0]->kind == CellItem && c[1]->kind == CellItem && c[2]->kind == CellItem &&
                    c[0]->colour == c[1]->colour && c[1]->colour == c[2]->colour) {
                    line = {{i, j}, {i, j + 1}, {i, j + 2}};
                }
            }
        }
        // A board without such a line ends the game early, which is why the number of scores can
        // be below forty.
        if (line.empty()) break;
        DragChain(r, line);
        RunUntilWaiting(r, 0.03f);
        replay.scores.push_back(r.chainScore);
    }
    replay.sounds = fx.sounds;
    for (auto& column : r.cells) {
        for (BoardCell& c : column) {
            // The five fields that make up the contents of a cell; the links to the next cell are
            // left out.
            replay.board.insert(replay.board.end(),
                                {c.kind, c.flags, c.colour, c.sub, c.powerMoves});
        }
    }
    return replay;
}

TEST(BoardReplay, OneSeedPlaysTheSameGame) {
    const Replay first = PlayLevel(99);
    const Replay second = PlayLevel(99);
    // Two games that ended at once would be equal too, so a minimum of six moves is asked for.
    EXPECT_GT(first.scores.size(), 5u);
    EXPECT_EQ(first.sounds, second.sounds);
    EXPECT_EQ(first.scores, second.scores);
    EXPECT_EQ(first.board, second.board);
    // Another seed has to lead to another board, or the equal results above would say nothing
    // about the seed.
    EXPECT_NE(PlayLevel(100).board, first.board);
}

}  // namespace

/*
 * Tests the hint that points the player to a chain. UpdateHint adds up idle time and, past a
 * threshold, looks at one random cell per call until a chain through it is found. It then marks
 * the group and runs a wave over it, screen column by screen column, until both hintWave and
 * hintColour are back at -1. The tests drive that cycle through the rules object of the fixture,
 * check the marks against an exhaustive search, and see that drags and spells end the hint early.
 * The last test covers the separate arrow made of particles.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "board/rules/board_rules.h"
#include "platform/host/random.h"
#include "tests/board/board_fixture.h"
#include "tests/board/board_search_oracle.h"
#include "tests/board/board_spell_effects.h"

namespace {

// With a single kind on all hundred cells, whichever cell a probe draws has a chain through it, so
// these tests depend on timing and not on luck.
const std::vector<std::string> kAllA(10, "aaaaaaaaaa");

// Numbers the vertical columns of the diamond from left to right: (0, 9) gives 0, (0, 0) gives 9
// and (9, 0) gives 18. Cells with the same i - j lie above one another on the screen and are
// reached by the wave together.
int ColumnOf(int i, int j) {
    return i - j + 9;
}

class BoardHintTest : public ::testing::Test {
  protected:
    BoardHintTest() : rules(fx, false) {
        rules.kindCount = 5;
        rules.playState = PlayWaiting;
    }
    // A string is one value of j and a position in it is i, so the third character of rows[1] is
    // cell (2, 1). Rows not given are filled with empty cells.
    void Board(std::vector<std::string> rows) {
        rows.resize(10, "..........");
        SetBoard(rules, rows);
    }
    // Probes until a hint shows; the timer is kept above the threshold.
    bool ProbeUntilShown(int frames = 5000) {
        // UpdateHint(0) adds no time, so the timer stays at 4.5 through the misses and each call
        // probes again. A hit sets it back to 0.
        rules.hintTimer = 4.5f;
        for (int k = 0; k < frames; ++k) {
            rules.UpdateHint(0);
            if (Showing()) return true;
        }
        return false;
    }
    bool Showing() const { return rules.hintWave != -1 && rules.hintColour != -1; }
    int CountFlag(uint8_t flag) const {
        int n = 0;
        for (const auto& column : rules.cells)
            for (const BoardCell& c : column) n += (c.flags & flag) != 0;
        return n;
    }

    // The constructor hands fx to rules, and members are built in the order of declaration, so fx
    // has to stand first.
    SpellEffects fx;
    BoardRules rules;
};

TEST_F(BoardHintTest, EveryShownHintHoldsAChainThroughTheProbedCell) {
    std::mt19937 gen(4242);
    int shown = 0;
    for (int n = 0; n < 3000; ++n) {
        RandomBoard(rules, gen);
        // RandomBoard rewrites the cells but not the hint, and one still showing from the last
        // board would skip the probing loop.
        rules.hintWave = rules.hintColour = -1;
        rules.hintTimer = 4.5f;
        for (int k = 0; k < 30 && !Showing(); ++k) {
            // The probe draws i, then j: replay the draws to know the probed cell.
            const uint32_t seed = gen();
            SeedRandom(seed);
            const int pi = Random() % 10;
            const int pj = Random() % 10;
            // Seeding again makes UpdateHint draw the same two numbers as the replay above, so pi
            // and pj name the cell it looks at.
            SeedRandom(seed);
            rules.UpdateHint(0);
            if (!Showing()) {
                ASSERT_EQ(CountFlag(CellHintMark), 0);
                continue;
            }
            ++shown;
            ASSERT_TRUE(rules.cells[pi][pj].flags & CellHintMark);
            // The search may step only on marked cells and has to pass through the probed one, so
            // a mark on unconnected cells alone would not satisfy it. Running out of the two
            // million steps also gives false and fails the test.
            ChainOracle oracle(rules, 2'000'000);
            ASSERT_TRUE(oracle.AnyChain(pi, pj, CellHintMark)) << "board " << n;
            // 99 lies above the highest column, 18, so the first marked cell replaces it.
            int leftmost = 99;
            for (int i = 0; i < 10; ++i) {
                for (int j = 0; j < 10; ++j) {
                    const BoardCell& c = rules.cells[i][j];
                    if (!(c.flags & CellHintMark)) continue;
                    leftmost = std::min(leftmost, ColumnOf(i, j));
                    // On the frame a hint appears, the wave stands on the leftmost marked column,
                    // and only marked cells in that column are animated yet.
                    ASSERT_EQ((c.flags & CellAnimated) != 0, ColumnOf(i, j) == rules.hintWave);
                }
            }
            ASSERT_EQ(rules.hintWave, leftmost);
            ASSERT_EQ(rules.hintTimer, 0.0f);
        }
        for (auto& column : rules.cells)
            for (BoardCell& c : column) c.flags = CellManaTile;
    }
    // Guards against a run that passes because hardly a probe found anything to check.
    EXPECT_GT(shown, 1000);
}

TEST_F(BoardHintTest, WaveRunsTwentyColumnsPerSecondAndEndsElevenPastTheGroup) {
    // Columns 9 (0, 0), 10 (1, 0), 11 (2, 0) and 10 (2, 1).
    Board({"aaa.......", "..a......."});
    ASSERT_TRUE(ProbeUntilShown());
    ASSERT_EQ(rules.hintWave, 9);
    // Three frames make 0.047 s and four make 0.0625 s. The surplus of 0.0125 s is not carried
    // over, which is why each step falls on a multiple of four frames.
    const float dt = 1.0f / 64;  // four frames pass 0.05 s
    int frames = 0;
    int lastWave = rules.hintWave;
    while (Showing() && frames < 1000) {
        rules.UpdateHint(dt);
        ++frames;
        if (Showing() && rules.hintWave != lastWave) {
            ASSERT_EQ(rules.hintWave, lastWave + 1);
            ASSERT_EQ(frames % 4, 0);
            lastWave = rules.hintWave;
            for (int i = 0; i < 10; ++i) {
                for (int j = 0; j < 10; ++j) {
                    const BoardCell& c = rules.cells[i][j];
                    // Positive once the wave has passed the cell. A cell in column 9 is 10 behind
                    // at wave 19 and still marked; at wave 20 it is 11 behind and loses its mark
                    // and its animation.
                    const int behind = rules.hintWave - ColumnOf(i, j);
                    if (c.kind != CellItem) continue;
                    EXPECT_EQ((c.flags & CellHintMark) != 0, behind <= 10);
                    EXPECT_EQ((c.flags & CellAnimated) != 0, behind >= 0 && behind <= 10);
                }
            }
        }
    }
    // The rightmost column is 11 and stays marked up to 10 behind, so 21 is the last wave seen.
    // The step to 22 ends the hint, 13 steps of four frames after the start at 9.
    EXPECT_EQ(lastWave, 21);
    EXPECT_EQ(frames, 4 * (11 + 11 - 9));
    EXPECT_EQ(CountFlag(CellHintMark), 0);
    EXPECT_EQ(CountFlag(CellAnimated), 0);
    EXPECT_EQ(rules.hintColour, -1);
}

TEST_F(BoardHintTest, FirstProbeTwoSecondsIntoPlayAndFourAfterACollection) {
    // One kind means that refills after the collection are of that kind too, so the second wait
    // also ends on its first probe.
    rules.kindCount = 1;
    Board(kAllA);
    // 1/64 is exact in a float, so the sums have no rounding error and the frame counts below can
    // be compared exactly.
    const float dt = 1.0f / 64;
    auto framesUntilShown = [&] {
        int frames = 0;
        while (!Showing() && frames < 1000) {
            rules.Update(dt);
            ++frames;
        }
        return frames;
    };
    // 128 frames are exactly two seconds; the probe comes on the frame after.
    EXPECT_EQ(framesUntilShown(), 2 * 64 + 1);

    DragChain(rules, {{0, 0}, {1, 0}, {2, 0}});
    EXPECT_EQ(rules.hintWave, -1);
    EXPECT_EQ(CountFlag(CellHintMark), 0);
    RunUntilWaiting(rules);
    EXPECT_EQ(framesUntilShown(), 4 * 64 + 1);
}

TEST_F(BoardHintTest, TimerStopsWhileAValidColouredChainIsHeld) {
    const struct {
        std::vector<CellIndex> chain;
        bool runs;
    } cases[] = {
        {{{0, 0}, {1, 0}}, true},
        {{{0, 0}, {1, 0}, {2, 0}}, false},
        {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}, false},
        {{{0, 1}, {1, 1}, {2, 1}}, true},  // three chests: no colour
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chain.size());
        Board({"aaaa......", "ttt......."});
        rules.CancelChain(false);
        // Starting at 1.0 keeps the timer at 2.5 or less through the whole case, below the
        // threshold, so no probe resets it.
        rules.hintTimer = 1.0f;
        HoldChain(rules, c.chain);
        for (int k = 0; k < 10; ++k) rules.UpdateHint(0.1f);
        EXPECT_NEAR(rules.hintTimer, c.runs ? 2.0f : 1.0f, 1e-4);
        // Button 3 has to let go of the held chain: the next half second then counts in every
        // case, also in those where the timer had stood still.
        rules.HandleChainMouse({BoardMouseEvent::ButtonDown, 3}, std::nullopt);
        rules.HandleChainMouse({BoardMouseEvent::ButtonUp, 3}, std::nullopt);
        rules.UpdateHint(0.5f);
        EXPECT_NEAR(rules.hintTimer, c.runs ? 2.5f : 1.5f, 1e-4);
    }
}

TEST_F(BoardHintTest, StarsRequiredWithPowerStars) {
    rules.features = FeaturePowerStar;
    Board({"aaaaa.....", "........s."});
    // The star at (8, 1) touches none of the five items, so no chain can hold one. 2000 probes
    // draw each cell about twenty times, enough to take a miss as an answer. In the second board
    // the star at (4, 1) lies beside (4, 0).
    EXPECT_FALSE(ProbeUntilShown(2000));
    EXPECT_EQ(CountFlag(CellHintMark), 0);
    Board({"aaaaa.....", "....s....."});
    EXPECT_TRUE(ProbeUntilShown());
}

TEST_F(BoardHintTest, SpellsCancelTheHintAndAReshuffleSearchesAtOnce) {
    Board(kAllA);
    ASSERT_TRUE(ProbeUntilShown());
    rules.CastSpell(SpellSwap, std::nullopt);
    EXPECT_EQ(rules.hintWave, -1);
    EXPECT_EQ(CountFlag(CellHintMark), 0);
    EXPECT_EQ(CountFlag(CellAnimated), 0);
    rules.HandleSwapPicking({BoardMouseEvent::ButtonDown, 3}, std::nullopt);

    ASSERT_TRUE(ProbeUntilShown());
    rules.CastSpell(SpellReshuffle, std::nullopt);
    EXPECT_EQ(rules.hintWave, -1);
    EXPECT_EQ(CountFlag(CellHintMark), 0);
    // Zeroed so that the 4.0 found below can only have been set by the reshuffle. The millisecond
    // after it then passes the threshold, and the first probe succeeds.
    rules.hintTimer = 0;
    RunUntilWaiting(rules);
    EXPECT_EQ(rules.hintTimer, 4.0f);
    rules.Update(0.001f);
    EXPECT_TRUE(Showing());
}

TEST_F(BoardHintTest, HintArrow) {
    // Offsets from the tip at (0, 0) in steps of 6 pixels, in the order the particles are emitted.
    // The test compares them one by one, so the order matters as well as the shape.
    static constexpr int kShape[29][2] = {
        {0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {0, 1}, {0, 2},
        {0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7}, {1, 6}, {2, 5}, {6, 1}, {5, 2}, {3, 6},
        {4, 7}, {5, 8}, {6, 9}, {6, 3}, {7, 4}, {8, 5}, {9, 6}, {8, 7}, {7, 8},
    };
    for (const bool mirrorX : {false, true}) {
        for (const bool mirrorY : {false, true}) {
            SCOPED_TRACE(mirrorX * 2 + mirrorY);
            fx.particles.clear();
            // Set beyond the 1.5 s gap before each call, so that the gap cannot hold back one of
            // the four variants.
            rules.arrowClock = 2.0f;
            rules.EmitHintArrow(300, 200, mirrorX, mirrorY, false);
            ASSERT_EQ(fx.particles.size(), 29u);
            for (int k = 0; k < 29; ++k) {
                const RecordedParticle& p = fx.particles[k];
                EXPECT_EQ(p.x, 300 + (mirrorX ? -6 : 6) * kShape[k][0]);
                EXPECT_EQ(p.y, 200 + (mirrorY ? -6 : 6) * kShape[k][1]);
                // The velocity is opposite to the offsets, so the arrow drifts toward the side its
                // tip is on, mirrored or not.
                EXPECT_EQ(p.vx, mirrorX ? 12 : -12);
                EXPECT_EQ(p.vy, mirrorY ? 12 : -12);
                EXPECT_EQ(p.lifeRate, 1.5f);
            }
        }
    }
    EXPECT_EQ(fx.Count(BoardSound::kArrow), 0);

    // The story's pointing arrow: emitted every frame, shown at most every 1.5 s.
    fx.particles.clear();
    rules.arrowClock = 0;
    int arrows = 0;
    for (int frame = 0; frame < 400; ++frame) {  // 4 s
        rules.arrowClock += 0.01f;
        const size_t before = fx.particles.size();
        rules.EmitHintArrow(100, 100, false, false, true);
        // Counts frames that added particles, not particles. Arrows fall near 1.5 s and 3 s; a
        // third would need 4.5 s.
        arrows += fx.particles.size() > before;
    }
    EXPECT_EQ(arrows, 2);
    EXPECT_EQ(fx.Count(BoardSound::kArrow), 2);
}

}  // namespace

/*
 * Plays the two spells, swap and reshuffle, straight through the board rules, with a recorder
 * standing in for sounds, staff, cursor and helper. A test lays out a board, casts while the rules
 * are waiting for a chain, and for a swap feeds in pointer motions and button presses. It then
 * steps the rules until they are waiting again and compares cell contents, elapsed time and
 * recorded calls. The recorder's staff starts at 100 and falls as the rules charge it, so what is
 * left shows whether and when a spell was paid for. The last test checks the cell orders by
 * themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "board/rules/board_rules.h"
#include "platform/host/null/manual_clock.h"
#include "platform/host/random.h"
#include "tests/board/board_fixture.h"
#include "tests/board/board_spell_effects.h"

namespace {

class BoardSpellsTest : public ::testing::Test {
  protected:
    // The flag picks ordinary play; the duel test passes true and gets the duel's fixed cost and
    // speed.
    BoardSpellsTest() : rules(fx, false) {
        rules.kindCount = 5;
        rules.playState = PlayWaiting;
        rules.hintTimer = -100;  // no hint gets in the way
    }
    // Short layouts are filled up to ten rows with dots, which do not count as spell-movable. The
    // character's place in its row is i and the row is j, so "ab" in the first row sets (0, 0) and
    // (1, 0).
    void Board(std::vector<std::string> rows) {
        rows.resize(10, "..........");
        SetBoard(rules, rows);
    }
    void Move(int i, int j) {
        rules.HandleSwapPicking({BoardMouseEvent::Motion, 0}, CellIndex{i, j});
    }
    // A press carries no cell, so a pick can only take the cell that the last motion, or the cast
    // itself, left hovered.
    void Press(int button) {
        rules.HandleSwapPicking({BoardMouseEvent::ButtonDown, uint8_t(button)}, std::nullopt);
    }
    using Content = std::tuple<uint8_t, uint8_t, uint8_t, uint8_t>;
    // Flags and chain links are left out: they belong to the place, not to what travels when two
    // cells are exchanged.
    Content ContentAt(int i, int j) const {
        const BoardCell& c = rules.cells[i][j];
        return {c.kind, c.colour, c.sub, c.powerMoves};
    }
    // Returns how many updates it took to get back to waiting, so frames * dt is the spell's
    // length. The limit ends the loop if a spell never finishes.
    int Frames(float dt, int limit = 100000) {
        int frames = 0;
        while (rules.playState != PlayWaiting && frames < limit) {
            rules.Update(dt);
            rules.UpdateDrawn();
            ++frames;
        }
        return frames;
    }

    // Must stay declared before the rules, whose constructor is handed it.
    SpellEffects fx;
    BoardRules rules;
};

TEST(SpellTables, CostsAndSpeedsByLevel) {
    // Levels outside 0..3 are clamped: -128 acts as 0, and 4 or 200 as 3. With the duel flag each
    // level gives 25 and 1.25.
    const struct {
        int level;
        int32_t cost;
        float speed;
    } cases[] = {
        {0, 30, 0.7f},  {1, 28, 0.85f}, {2, 26, 1.0f},    {3, 25, 1.25f},
        {-1, 30, 0.7f}, {4, 25, 1.25f}, {200, 25, 1.25f}, {-128, 30, 0.7f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(SpellCostForLevel(c.level, false), c.cost);
        EXPECT_EQ(SpellSpeedForLevel(c.level, false), c.speed);
        EXPECT_EQ(SpellCostForLevel(c.level, true), 25);
        EXPECT_EQ(SpellSpeedForLevel(c.level, true), 1.25f);
    }
    // Each spell reads its own levels.
    RecordingEffects fx;
    BoardRules rules(fx, false);
    // The order is swap cost, reshuffle cost, swap speed, reshuffle speed. Four different levels
    // make a mix-up show: 1 gives cost 28, 3 gives 25, 0 gives 0.7 and 2 gives 1.0.
    rules.spellLevels = {1, 3, 0, 2};
    EXPECT_EQ(rules.SpellCost(SpellSwap), 28);
    EXPECT_EQ(rules.SpellCost(SpellReshuffle), 25);
    EXPECT_EQ(rules.SpellSpeedFactor(SpellSwap), 0.7f);
    EXPECT_EQ(rules.SpellSpeedFactor(SpellReshuffle), 1.0f);
}

TEST_F(BoardSpellsTest, NotEnoughMagicPlaysTheErrorSoundOnly) {
    Board({"abcde....."});
    // One point short of the 30 that both spells cost at level 0.
    fx.staff = 29;
    rules.CastSpell(SpellSwap, std::nullopt);
    rules.CastSpell(SpellReshuffle, std::nullopt);
    EXPECT_EQ(rules.playState, PlayWaiting);
    EXPECT_EQ(fx.Count(BoardSound::kError), 2);
    EXPECT_EQ(fx.spellsCast, 0);
    EXPECT_EQ(fx.staff, 29);

    // Level 1 lowers the price to 28, which the same 29 points cover.
    rules.spellLevels.swapLevel = 1;
    rules.CastSpell(SpellSwap, std::nullopt);
    EXPECT_EQ(rules.playState, PlaySwapPicking);
    // The cast is counted when picking starts, before any points are taken.
    EXPECT_EQ(fx.spellsCast, 1);
    // Spells start only while waiting for a chain.
    rules.CastSpell(SpellReshuffle, std::nullopt);
    EXPECT_EQ(rules.playState, PlaySwapPicking);
    EXPECT_EQ(fx.spellsCast, 1);
}

TEST_F(BoardSpellsTest, SwapPickingScript) {
    Board({"awaAtosTc."});
    rules.spellLevels.swapSpeed = 0;  // factor 0.7: the exchange comes after 1 s
    HoldChain(rules, {{0, 0}});
    rules.CastSpell(SpellSwap, CellIndex{1, 0});  // the pointer rests on a shield
    EXPECT_EQ(rules.chain.startI, -1);
    EXPECT_EQ(rules.playState, PlaySwapPicking);
    EXPECT_EQ(fx.Count(BoardSound::kSpell), 1);
    EXPECT_TRUE(fx.selectImage);
    EXPECT_EQ(fx.cursorSwaps, 1);
    EXPECT_EQ(fx.highlights, std::vector<int>{SpellSwap});
    EXPECT_EQ(rules.hoverI, -1);

    // Hover takes only spell-movable cells: items, orbs, chests, stars.
    for (int i = 0; i < 10; ++i) {
        Move(i, 0);
        const bool movable = TraitsOf(rules.cells[i][0].kind).spellMovable;
        EXPECT_EQ(rules.hoverI, movable ? i : -1) << i;
        EXPECT_EQ((rules.cells[i][0].flags & CellAnimated) != 0, movable) << i;
    }
    rules.HandleSwapPicking({BoardMouseEvent::Motion, 0}, std::nullopt);
    EXPECT_EQ(rules.hoverI, -1);
    EXPECT_EQ(rules.cells[8][0].flags & CellAnimated, 0);
    Press(1);  // nothing hovered: no pick
    EXPECT_EQ(rules.pickCount, 0);

    Move(0, 0);
    Press(1);
    EXPECT_EQ(rules.pickCount, 1);
    EXPECT_EQ(rules.firstPickI, 0);
    EXPECT_EQ(fx.gradients.size(), 1u);
    EXPECT_EQ(rules.cells[0][0].flags & (CellInChain | CellAnimated), CellInChain | CellAnimated);
    // The first pick cannot be hovered again; the picked cell hums every 0.8 s.
    Move(1, 0);
    Move(0, 0);
    EXPECT_EQ(rules.hoverI, -1);
    fx.sounds.clear();
    for (int k = 0; k < 100; ++k) {
        rules.Update(0.02f);
        rules.UpdateDrawn();
    }
    EXPECT_EQ(fx.Count(BoardSound::kHoover), 3);  // at once, after 0.8 s and 1.6 s
    // The first pick is still free; the 30 points go with the second one, when the exchange
    // starts.
    EXPECT_EQ(fx.magic, 0);

    const Content first = ContentAt(0, 0);
    const Content second = ContentAt(4, 0);
    Move(4, 0);
    Press(1);
    EXPECT_EQ(rules.playState, PlaySwapAnimation);
    EXPECT_EQ(fx.staff, 70);
    EXPECT_FALSE(fx.selectImage);
    EXPECT_EQ(fx.cursorSwaps, 2);
    // Both picks lose their marks as soon as the animation starts, not when it ends.
    EXPECT_EQ(rules.cells[0][0].flags & (CellInChain | CellAnimated), 0);
    EXPECT_EQ(rules.cells[4][0].flags & (CellInChain | CellAnimated), 0);

    const float dt = 0.01f;
    int frames = Frames(dt);
    // The animation lasts 0.7 s divided by the speed factor; the tolerance is just over one frame.
    EXPECT_NEAR(frames * dt, 0.7f / 0.7f, 0.011f);
    EXPECT_EQ(ContentAt(0, 0), second);
    EXPECT_EQ(ContentAt(4, 0), first);
    EXPECT_EQ(fx.finished, std::vector<bool>{true});
    EXPECT_EQ(fx.settles, 0);  // no after-move sequence
    EXPECT_EQ(fx.clearedHighlights, 1);
    EXPECT_EQ(fx.spellsCast, 1);
}

TEST_F(BoardSpellsTest, RightButtonCancelCostsNothing) {
    Board({"abcde....."});
    rules.helperBusy = 1;
    // The cell under the pointer is hovered by the cast, so the press below picks it without a
    // motion.
    rules.CastSpell(SpellSwap, CellIndex{0, 0});
    Press(1);
    EXPECT_EQ(rules.pickCount, 1);
    // Cancelling after the first pick leaves all 100 points, though the cast stays counted. The
    // cursor is swapped a second time, back from the cast's swap.
    Press(3);
    EXPECT_EQ(rules.playState, PlayWaiting);
    EXPECT_EQ(fx.Count(BoardSound::kTick), 1);
    EXPECT_EQ(fx.staff, 100);
    EXPECT_EQ(fx.spellsCast, 1);
    EXPECT_EQ(fx.cursorSwaps, 2);
    EXPECT_EQ(fx.clearedHighlights, 1);
    EXPECT_FALSE(fx.selectImage);
    EXPECT_EQ(fx.helperResets, 0);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(rules.cells[i][0].flags & (CellInChain | CellAnimated), 0) << i;
    // A cancelled spell does not report a finished move, unlike one played to its end.
    EXPECT_TRUE(fx.finished.empty());
}

TEST_F(BoardSpellsTest, DuelSwapRunsAtOnePointTwoFiveWithoutTheWand) {
    SpellEffects duelFx;
    BoardRules duel(duelFx, true);
    duel.kindCount = 5;
    duel.playState = PlayWaiting;
    duel.useWandWhilePicking = 0;
    // Level 0 would mean 30 points and 1 s in ordinary play; the duel takes 25 points and 0.56 s
    // instead.
    duel.spellLevels = {0, 0, 0, 0};
    SetBoard(duel, std::vector<std::string>(10, "abcdeabcde"));
    duel.CastSpell(SpellSwap, CellIndex{0, 0});
    duel.HandleSwapPicking({BoardMouseEvent::ButtonDown, 1}, std::nullopt);
    duel.HandleSwapPicking({BoardMouseEvent::Motion, 0}, CellIndex{9, 9});
    duel.HandleSwapPicking({BoardMouseEvent::ButtonDown, 1}, std::nullopt);
    EXPECT_EQ(duelFx.staff, 75);
    EXPECT_EQ(duelFx.cursorSwaps, 0);
    int frames = 0;
    // Stepped here because Frames drives the fixture's own rules, not the duel's.
    while (duel.playState != PlayWaiting && frames < 1000) {
        duel.Update(0.01f);
        duel.UpdateDrawn();
        ++frames;
    }
    EXPECT_NEAR(frames * 0.01f, 0.7f / 1.25f, 0.011f);
    // The corners held a (colour 0) and e (colour 4), and have traded them.
    EXPECT_EQ(duel.cells[0][0].colour, 4);
    EXPECT_EQ(duel.cells[9][9].colour, 0);
}

// Reshuffle boards: how many cells are spell-movable, and the rest.
struct ReshuffleCase {
    const char* name;
    std::vector<std::string> rows;
    float dt;
};

TEST_F(BoardSpellsTest, ReshuffleExchangesEveryPairOfMovableCells) {
    const std::vector<std::string> full = {
        "abcdeabcde", "tsoabcdeab", "cdeabcdeab", "abcdeabcde", "eabcdeabcd",
        "abcdeabcde", "deabcdeabc", "abcdeabcde", "bcdeabcdea", "abcdeabcde",
    };
    const std::vector<std::string> mixed = {
        "awmAcTdeab", "tsoabcAeab", "cdewbcdeTb", "abcdeAbcde", "eabcdeabcd",
        "abcdmabcde", "deabcdeabc", "abwdeAbcde", "bcdeabcdea", "abcdeabcdc",
    };
    const ReshuffleCase cases[] = {
        {"100 movable at 1/60", full, 1.0f / 60},
        {"100 movable at 1/10", full, 0.1f},
        {"100 movable at 0.5", full, 0.5f},
        {"mixed at 1/60", mixed, 1.0f / 60},
        {"mixed at 0.5", mixed, 0.5f},
        {"three movable", {"wwwaTsmob."}, 1.0f / 60},
    };
    ScopedManualClock clock(12345);
    for (const ReshuffleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigned in place, so the rules go on using the same recorder, now with 100 points and
        // empty counts.
        fx = SpellEffects{};
        rules.helperBusy = 1;
        Board(c.rows);
        HoldChain(rules, {{0, 0}});
        rules.playState = PlayWaiting;
        Content before[10][10];
        // A multiset, because many cells share the same content and a lost or doubled one must
        // change the count.
        std::multiset<Content> contents;
        int movable = 0;
        for (int i = 0; i < 10; ++i) {
            for (int j = 0; j < 10; ++j) {
                before[i][j] = ContentAt(i, j);
                contents.insert(before[i][j]);
                movable += TraitsOf(rules.cells[i][j].kind).spellMovable;
            }
        }
        rules.CastSpell(SpellReshuffle, std::nullopt);
        EXPECT_EQ(rules.chain.startI, -1);
        EXPECT_EQ(rules.playState, PlayReshuffle);
        EXPECT_EQ(rules.reshuffleLast, movable - 1);
        EXPECT_EQ(fx.staff, 70);
        EXPECT_EQ(fx.helperResets, 1);
        EXPECT_EQ(fx.highlights, std::vector<int>{SpellReshuffle});
        // The movable cells come first in the order, and the order is a permutation.
        std::set<int> seen(rules.cellOrder.begin(), rules.cellOrder.end());
        EXPECT_EQ(seen.size(), 100u);
        for (int k = 0; k < 100; ++k) {
            // An entry is j * 10 + i, so 37 is the cell (7, 3).
            const int v = rules.cellOrder[k];
            EXPECT_EQ(TraitsOf(rules.cells[v % 10][v / 10].kind).spellMovable != 0, k < movable);
        }
        // Copied before the animation, so that the check afterwards rests on the order the spell
        // started with.
        const CellOrder order = rules.cellOrder;

        // At 0.5 s a step several pairs can fall due in one update; each must still be exchanged
        // exactly once.
        Frames(c.dt);
        std::multiset<Content> after;
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 10; ++j) after.insert(ContentAt(i, j));
        EXPECT_EQ(after, contents);
        for (int k = 0; k < 100; ++k) {
            const int v = order[k];
            int from = v;  // immovable cells and an odd last one keep their content
            // Neighbours in the order trade places: 0 with 1, 2 with 3. With 5 movable cells,
            // place 3 takes from place 2, while place 4 has no partner and keeps its content.
            if (k + 1 < movable || (k + 1 == movable && movable % 2 == 0)) {
                from = order[k % 2 == 0 ? k + 1 : k - 1];
            }
            EXPECT_EQ(ContentAt(v % 10, v / 10), before[from % 10][from / 10]) << k;
        }
        // Rounded down to whole pairs: 5 movable cells end at 4, 100 at 100.
        EXPECT_EQ(rules.reshuffleNext, movable / 2 * 2);
        EXPECT_EQ(rules.step, movable / 2 * 2);
        // The hint countdown starts afresh at 4 s, replacing the fixture's -100.
        EXPECT_EQ(rules.hintTimer, 4.0f);
        EXPECT_EQ(fx.finished, std::vector<bool>{true});
        EXPECT_EQ(fx.settles, 0);
        EXPECT_EQ(fx.clearedHighlights, 1);
    }
}

TEST_F(BoardSpellsTest, ReshuffleTiming) {
    ScopedManualClock clock(777);
    const struct {
        const char* name;
        std::vector<std::string> rows;
        int speedLevel;
        // Level 3 divides the 2.2 s by 1.25, giving 1.76 s. With no pair to exchange the spell
        // still runs for 17/30 s.
        float seconds;
    } cases[] = {
        {"100 movable, factor 1", std::vector<std::string>(10, "abcdeabcde"), 2, 2.2f},
        {"100 movable, factor 1.25", std::vector<std::string>(10, "abcdeabcde"), 3, 2.2f / 1.25f},
        {"one movable", {"a........."}, 2, 17.0f / 30},
        {"none movable", {"wwT......."}, 2, 17.0f / 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fx = SpellEffects{};
        Board(c.rows);
        const Content first = ContentAt(0, 0);
        rules.spellLevels.reshuffleSpeed = c.speedLevel;
        rules.CastSpell(SpellReshuffle, std::nullopt);
        // Small steps keep the rounding to whole frames far below the differences being measured.
        const float dt = 1.0f / 600;
        const int frames = Frames(dt);
        EXPECT_NEAR(frames * dt, c.seconds, 2 * dt);
        // Last index 0 means one movable cell and -1 none: nothing may move or be redrawn.
        if (rules.reshuffleLast < 1) {
            EXPECT_EQ(ContentAt(0, 0), first);
            EXPECT_EQ(fx.redraws, 0);
        }
        EXPECT_EQ(fx.finished, std::vector<bool>{true});
    }
}

TEST_F(BoardSpellsTest, ReshuffleSoundEveryEightFramesWhileManyPairsRemain) {
    ScopedManualClock clock(99);
    Board(std::vector<std::string>(10, "abcdeabcde"));
    rules.spellLevels.reshuffleSpeed = 2;
    rules.CastSpell(SpellReshuffle, std::nullopt);
    // Drops what the cast itself played, leaving the animation's sounds.
    fx.sounds.clear();
    // The last sound is at frame 56, since 56 + 35 = 91 is below 99 while 64 + 35 reaches it.
    Frames(1.0f / 120);
    // Frames 8, 16, ..., 56 with F + 35 < 99.
    EXPECT_EQ(fx.Count(BoardSound::kShuffle), 7);
}

TEST(CellOrderTest, Patterns) {
    CellOrder spiral, zigzag;
    BuildCellOrder(CellOrderSpiral, spiral);
    BuildCellOrder(CellOrderZigZag, zigzag);
    for (const CellOrder* order : {&spiral, &zigzag}) {
        EXPECT_EQ(std::set<int>(order->begin(), order->end()).size(), 100u);
    }
    // The spiral takes the four corners first, then the next cell along the edge from each, and
    // works inwards to (4, 5).
    EXPECT_EQ(std::vector<int>(spiral.begin(), spiral.begin() + 8),
              (std::vector<int>{0, 9, 99, 90, 1, 19, 98, 80}));
    EXPECT_EQ(spiral[99], 54);
    // The zigzag follows diagonals of equal i + j, turning round on each: (0, 0), then (0, 1), (1,
    // 0), then (2, 0), (1, 1), (0, 2).
    EXPECT_EQ(std::vector<int>(zigzag.begin(), zigzag.begin() + 6),
              (std::vector<int>{0, 10, 1, 2, 11, 20}));
    EXPECT_EQ(zigzag[99], 99);

    // Any other pattern shuffles 0..99 after reseeding from the millisecond clock.
    ScopedManualClock clock(4321);
    CellOrder a, b, expected;
    BuildCellOrder(0, a);
    BuildCellOrder(7, b);
    // The clock stands still between the two calls, so both start from the same seed.
    EXPECT_EQ(a, b);
    for (int k = 0; k < 100; ++k) expected[k] = uint8_t(k);
    SeedRandom(4321);
    // One draw for each place, in rising order, over all hundred places; another number or order
    // of draws would give a different result.
    for (int k = 0; k < 100; ++k) std::swap(expected[k], expected[Random() % 100]);
    EXPECT_EQ(a, expected);
    // One millisecond later the seed differs, and so does the order.
    clock.clock().Advance(1);
    BuildCellOrder(0, b);
    EXPECT_NE(a, b);
}

}  // namespace

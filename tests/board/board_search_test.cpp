/*
 * Compares the game's own move search with the exhaustive one of ChainOracle. The large test does
 * so on 20000 random boards with a new seed for each run, and the small ones on boards drawn by
 * hand, where the expected answer is written beside the picture. Chains and orb pairs are separate
 * questions with separate calls: a board whose only move is an orb pair still counts as having no
 * moves.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>

#include "board/rules/board_rules.h"
#include "tests/board/board_fixture.h"
#include "tests/board/board_search_oracle.h"

namespace {

constexpr long kStepBudget = 2'000'000;

// Whether a search has left its visited mark on a cell. Such a mark would stay in the flags of the
// board after the check is over.
bool AnyVisitedMark(const BoardRules& rules) {
    for (const auto& column : rules.cells)
        for (const BoardCell& c : column)
            if (c.flags & CellVisited) return true;
    return false;
}

// Boards differ from run to run; QUILLORA_SEARCH_SEED replays one.
uint32_t RunSeed() {
    // Text that is not a number is read as 0, and a larger value is cut to 32 bits.
    if (const char* env = std::getenv("QUILLORA_SEARCH_SEED")) return uint32_t(std::atoll(env));
    return uint32_t(std::chrono::steady_clock::now().time_since_epoch().count());
}

TEST(BoardSearchTest, NoMovesExactlyWhenTheExhaustiveSearchFindsNoChain) {
    const uint32_t seed = RunSeed();
    // Prints the seed with any failure below, as the boards cannot be had again without it.
    SCOPED_TRACE("QUILLORA_SEARCH_SEED=" + std::to_string(seed));
    std::mt19937 gen(seed);
    RecordingEffects fx;
    BoardRules rules(fx, false);
    int stuck = 0;
    int orbs = 0;
    for (int n = 0; n < 20000; ++n) {
        RandomBoard(rules, gen);
        ChainOracle oracle(rules, kStepBudget);
        const bool chain = oracle.AnyChain();
        // Has to come before the comparison: a search that gave up also returns false and would
        // pass for a board without a chain.
        ASSERT_FALSE(oracle.OverBudget()) << "board " << n << " took over " << kStepBudget;
        // The sound is counted per board, so those of earlier boards have to go first.
        fx.sounds.clear();
        const bool noMoves = rules.CheckNoMoves();
        ASSERT_EQ(noMoves, !chain) << "board " << n;
        ASSERT_EQ(fx.Count(BoardSound::kNmm), noMoves ? 1 : 0);
        ASSERT_EQ(rules.CheckNoMovesSilently(), noMoves);
        ASSERT_FALSE(AnyVisitedMark(rules));
        const bool orbMove = oracle.AnyOrbPair();
        ASSERT_EQ(rules.OrbHasMove(), orbMove) << "board " << n;
        stuck += noMoves;
        orbs += orbMove;
    }
    // The boards must exercise both answers.
    EXPECT_GT(stuck, 100);
    EXPECT_LT(stuck, 19900);
    EXPECT_GT(orbs, 100);
}

struct SearchCase {
    const char* name;
    std::vector<std::string> rows;  // the first rows of the board, the rest empty
    int32_t features;
    bool noMoves;
};

TEST(BoardSearchTest, SmallBoards) {
    // In the pictures a to e are items, A is a frozen item, t a chest, s a star, o an orb and w a
    // shield. In "three in an L" the third a, at (1, 1), lies beside (1, 0), so a chain may turn a
    // corner.
    const SearchCase cases[] = {
        {"only pairs", {"aa.bb.cc..", "..........", "a.b.c.d.e."}, 0, true},
        {"three in an L", {"aab.......", ".a........"}, 0, false},
        {"a chest between two like items", {"ata.......", "b.c......."}, 0, false},
        {"a chest between two colours", {"atb.......", ".........."}, 0, true},
        {"three chests have no colour", {"ttt.......", ".........."}, 0, true},
        {"frozen items chain", {"AAA.......", ".........."}, 0, false},
        {"an orb blocks the line", {"aoa.......", "..a......."}, 0, true},
        {"a shield blocks the line", {"awa.......", ".........."}, 0, true},
        {"five like items, no star, stars on",
         {"aaaaa.....", "......s..."},
         FeaturePowerStar,
         true},
        {"five like items, no star, stars off", {"aaaaa.....", ".........."}, 0, false},
        {"a star between two items", {"asa.......", ".........."}, FeaturePowerStar, false},
        {"a star beside a pair", {"aas.......", ".........."}, FeaturePowerStar, false},
        {"a star and a pair apart", {"aa.s......", ".........."}, FeaturePowerStar, true},
        {"two stars around one item", {"sas.......", ".........."}, FeaturePowerStar, true},
        {"two stars never join one chain", {"ss.a......", ".........."}, 0, true},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingEffects fx;
        BoardRules rules(fx, false);
        std::vector<std::string> rows = c.rows;
        rows.resize(10, "..........");
        SetBoard(rules, rows);
        rules.features = c.features;
        EXPECT_EQ(rules.CheckNoMoves(), c.noMoves);
        EXPECT_EQ(fx.Count(BoardSound::kNmm), c.noMoves ? 1 : 0);
        EXPECT_FALSE(AnyVisitedMark(rules));
        ChainOracle oracle(rules, kStepBudget);
        // The oracle is held to the same written answers, so a mistake shared by both searches
        // would show here.
        EXPECT_EQ(oracle.AnyChain(), !c.noMoves);
    }
}

TEST(BoardSearchTest, OrbNeedsAnItemOrFrozenItemBeside) {
    const struct {
        const char* row;
        bool usable;
    } cases[] = {
        {"wow.......", false}, {"mo........", false}, {"woA.......", true},  {"toa.......", true},
        {"so........", false}, {"oo........", false}, {"o.a.......", false}, {"Tocb......", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        RecordingEffects fx;
        BoardRules rules(fx, false);
        std::vector<std::string> rows(10, "..........");
        // On the bottom row the orb has a neighbour position off the board, which has to be passed
        // over.
        rows[9] = c.row;
        SetBoard(rules, rows);
        EXPECT_EQ(rules.OrbHasMove(), c.usable);
    }
}

}  // namespace

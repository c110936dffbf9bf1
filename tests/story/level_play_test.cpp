// Every story level can be finished: a greedy player on the rule engine (the longest valid
// chain, an orb when no chain is left, Reshuffle when stuck, no potion) completes each goal
// scroll within 3,000 moves.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "board/rules/board_rules.h"
#include "platform/host/clock.h"
#include "platform/host/null/manual_clock.h"
#include "platform/host/random.h"
#include "story/level_setup.h"
#include "tests/board/board_fixture.h"

namespace {

// Plays the story levels with a fixed greedy policy and counts the moves each one takes. PlayLevel
// builds a board from a seed, then on each turn asks ChainFinder for a path, falls back to OrbPair
// and then to the Reshuffle spell, and runs the board until it waits again. The finder keeps a
// reference to the rules and just reads them, so the board changes through the drag, the spell and
// the passing of time. A run that fails returns kMoveLimit + 1, which lets the test judge every
// outcome with one comparison.
constexpr int kMoveLimit = 3000;

// Plenty of magic: the player may reshuffle whenever stuck.
class PlayerEffects : public BoardEffects {
  public:
    int32_t MagicPoints() override { return 1000; }
};

// Depth-first search for the longest valid chain, with a bound on the cells it expands.
class ChainFinder {
  public:
    explicit ChainFinder(const BoardRules& rules) : rules_(rules) {}

    std::vector<CellIndex> Longest() {
        best_.clear();
        // One budget covers all starting cells, so the result is the longest chain met within 6000
        // Extend calls, not a proven maximum.
        budget_ = 6000;
        for (int i = 0; i < kBoardSize; ++i) {
            for (int j = 0; j < kBoardSize; ++j) {
                const BoardCell& c = rules_.cells[i][j];
                // Orbs are left to OrbPair: their move is a pair, while a chain here needs three
                // cells.
                if (!TraitsOf(c.kind).canStart || c.kind == CellMagicOrb) continue;
                path_.assign(1, CellIndex{i, j});
                used_[i][j] = true;
                // Colour -1 means not fixed yet; the first colour-matching cell that joins sets
                // it.
                Extend(TraitsOf(c.kind).matchesColour ? c.colour : -1,
                       c.kind == CellPowerStar ? 1 : 0);
                // Longest never resets used_, so each start and each step must clear its own mark.
                used_[i][j] = false;
            }
        }
        return best_;
    }

  private:
    // A path with no colour-matching cell keeps colour -1 and is refused at any length. With the
    // power star feature on, a chain must hold exactly one star.
    bool Valid(int colour, int stars) const {
        if (colour < 0 || path_.size() < 3) return false;
        return !rules_.HasFeature(FeaturePowerStar) || stars == 1;
    }

    void Extend(int colour, int stars) {
        // The path is scored before the limits are tested, so a path of 20 cells still counts. The
        // strict comparison keeps the first of equally long chains.
        if (Valid(colour, stars) && path_.size() > best_.size()) best_ = path_;
        if (--budget_ <= 0 || path_.size() >= 20) return;
        static constexpr int kDi[4] = {1, -1, 0, 0};
        static constexpr int kDj[4] = {0, 0, 1, -1};
        const CellIndex end = path_.back();
        for (int k = 0; k < 4; ++k) {
            const int i = end.i + kDi[k];
            const int j = end.j + kDj[k];
            if (!OnBoard(i, j) || used_[i][j]) continue;
            const BoardCell& c = rules_.cells[i][j];
            const CellKindTraits& t = TraitsOf(c.kind);
            if (!t.canJoin) continue;
            if (t.matchesColour && colour >= 0 && c.colour != colour) continue;
            const bool star = c.kind == CellPowerStar;
            if (star && stars > 0) continue;
            used_[i][j] = true;
            path_.push_back({i, j});
            Extend(colour < 0 && t.matchesColour ? c.colour : colour, stars + star);
            path_.pop_back();
            used_[i][j] = false;
        }
    }

    const BoardRules& rules_;
    std::vector<CellIndex> path_, best_;
    bool used_[kBoardSize][kBoardSize] = {};
    int budget_ = 0;
};

// Takes the first orb in scan order that has an item, frozen or not, beside it. The orb comes
// first in the path.
std::optional<std::vector<CellIndex>> OrbPair(const BoardRules& rules) {
    for (int i = 0; i < kBoardSize; ++i) {
        for (int j = 0; j < kBoardSize; ++j) {
            if (rules.cells[i][j].kind != CellMagicOrb) continue;
            const CellIndex around[4] = {{i + 1, j}, {i - 1, j}, {i, j + 1}, {i, j - 1}};
            for (const CellIndex& n : around) {
                if (!OnBoard(n.i, n.j)) continue;
                const uint8_t kind = rules.cells[n.i][n.j].kind;
                if (kind == CellItem || kind == CellFrozenItem) {
                    return std::vector<CellIndex>{{i, j}, n};
                }
            }
        }
    }
    return std::nullopt;
}

bool GoalsDone(const BoardRules& rules, const LevelSetupResult& setup) {
    for (int e = 0; e < setup.entryCount; ++e) {
        if (rules.collected[e] < setup.goalCounts[e]) return false;
    }
    return true;
}

// Moves until the scroll is complete; kMoveLimit + 1 when it never is.
int PlayLevel(int stage, int level, int difficulty, uint32_t seed) {
    ScopedManualClock clock(seed);
    PlayerEffects effects;
    BoardRules rules(effects, false);
    LevelArt art;
    SeedRandom(GetTicks());
    LevelSetupRequest request{level, stage, difficulty};
    request.magicOrbs = 2;
    const LevelSetupResult setup = SetupLevel(rules, art, request);
    // The refusal test after DragChain relies on this state: a chain that is accepted must leave
    // PlayWaiting.
    rules.playState = PlayWaiting;
    for (int moves = 0; moves < kMoveLimit; ++moves) {
        if (GoalsDone(rules, setup)) return moves;
        clock.clock().Advance(997);  // the reshuffle reseeds from the clock
        std::vector<CellIndex> path = ChainFinder(rules).Longest();
        if (path.empty()) {
            if (auto orb = OrbPair(rules)) path = *orb;
        }
        if (path.empty()) {
            rules.CastSpell(SpellReshuffle, std::nullopt);
            if (rules.playState != PlayReshuffle) return kMoveLimit + 1;
        } else {
            DragChain(rules, path);
            if (rules.playState == PlayWaiting) return kMoveLimit + 1;  // refused
        }
        if (RunUntilWaiting(rules, 0.05f) >= 100000) return kMoveLimit + 1;
    }
    // The loop tests the goals before each move, so the last move needs this extra look.
    return GoalsDone(rules, setup) ? kMoveLimit : kMoveLimit + 1;
}

TEST(LevelPlay, GreedyPlayerFinishesEveryLevel) {
    int most = 0;
    for (int stage = 1; stage <= 6; ++stage) {
        for (int level = 1; level <= 7; ++level) {
            for (int difficulty = 1; difficulty <= 3; ++difficulty) {
                for (uint32_t seed : {17u, 4711u, 90001u}) {
                    const int moves = PlayLevel(stage, level, difficulty, seed);
                    EXPECT_LE(moves, kMoveLimit)
                        << stage << "," << level << " d" << difficulty << " seed " << seed;
                    most = std::max(most, moves);
                }
            }
        }
    }
    RecordProperty("most_moves", most);
}

}  // namespace

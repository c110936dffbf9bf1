/*
 * RandomBoard overwrites every cell of the given rules, and ChainOracle then reads those cells in
 * place, so the rules have to outlive it. AnyChain tries each cell as a start and Extend walks on
 * from there depth first, backing out of dead ends, until Valid accepts the chain. A step budget
 * bounds the walk; AnyChain returns false both when nothing exists and when the budget ran out, so
 * a caller has to ask OverBudget to tell them apart.
 */
#pragma once
// Random boards and an exhaustive chain search for the tests of the move search and the
// hint: the search tries every simple orthogonal path by the chain's own join rules.
#include <cstdint>
#include <random>

#include "board/rules/board_rules.h"

// Fills the board with kinds 3..6 of items and sprinkles chests, stars, orbs, shields,
// frozen items, ice towers and at most one critter over 5..40 % of the cells.
inline void RandomBoard(BoardRules& rules, std::mt19937& gen) {
    // Standard libraries differ in how they turn generator output into a distribution, so one seed
    // gives the same board only with the same library.
    const int kinds = std::uniform_int_distribution<int>(3, 6)(gen);
    const int sprinkle = std::uniform_int_distribution<int>(5, 40)(gen);
    rules.kindCount = uint8_t(kinds);
    // Half of the boards demand a star in each chain, but stars are sprinkled on the others too.
    rules.features = gen() % 2 ? FeaturePowerStar : 0;
    rules.critterI = rules.critterJ = -1;
    rules.starsOnBoard = 0;
    static constexpr uint8_t kSpecials[] = {CellTreasure,   CellPowerStar, CellMagicOrb, CellShield,
                                            CellFrozenItem, CellIceTower,  CellCritter};
    for (int i = 0; i < kBoardSize; ++i) {
        for (int j = 0; j < kBoardSize; ++j) {
            BoardCell& c = rules.cells[i][j];
            // Each cell starts as a plain item, and a special put over it keeps the colour drawn
            // here, except for the critter, whose colour is zeroed.
            c = BoardCell{CellItem, CellManaTile, -1, -1, uint8_t(gen() % kinds), 0, 0};
            if (int(gen() % 100) >= sprinkle) continue;
            c.kind = kSpecials[gen() % std::size(kSpecials)];
            if (c.kind == CellCritter) {
                // The rules hold a single critter position, so a second critter becomes a shield.
                if (rules.critterI >= 0) {
                    c.kind = CellShield;
                } else {
                    rules.critterI = i;
                    rules.critterJ = j;
                    c.colour = 0;
                }
            }
            if (c.kind == CellShield) c.sub = uint8_t(gen() % 2);
            if (c.kind == CellPowerStar) ++rules.starsOnBoard;
        }
    }
}

class ChainOracle {
  public:
    ChainOracle(const BoardRules& rules, long budget) : rules_(rules), budget_(budget) {}

    // Whether some valid chain of three or more exists (through (mustI, mustJ) when given,
    // of cells carrying onlyMarked when given); false also when over budget.
    bool AnyChain(int mustI = -1, int mustJ = -1, uint8_t onlyMarked = 0) {
        mustI_ = mustI;
        mustJ_ = mustJ;
        only_ = onlyMarked;
        // The budget applies to each call, not to the lifetime of the object.
        steps_ = 0;
        over_ = false;
        for (int i = 0; i < kBoardSize; ++i) {
            for (int j = 0; j < kBoardSize; ++j) {
                const BoardCell& c = rules_.cells[i][j];
                const CellKindTraits& t = TraitsOf(c.kind);
                // An orb does not start a chain of three; its move is a pair, which AnyOrbPair
                // looks for.
                if (!t.canStart || c.kind == CellMagicOrb || !Allowed(c)) continue;
                bool visited[10][10] = {};
                visited[i][j] = true;
                // -1 means no colour yet. Chests and stars leave it so, and the first cell that
                // matches by colour sets it.
                const int colour = t.matchesColour ? c.colour : -1;
                const bool holds = mustI < 0 || (i == mustI && j == mustJ);
                if (Extend(i, j, colour, c.kind == CellPowerStar, 1, holds, visited)) {
                    return true;
                }
                if (over_) return false;
            }
        }
        return false;
    }

    bool OverBudget() const { return over_; }
    long Steps() const { return steps_; }

    // An orb with a neighbour that joins it and gives the pair a colour.
    bool AnyOrbPair() const {
        for (int i = 0; i < kBoardSize; ++i) {
            for (int j = 0; j < kBoardSize; ++j) {
                if (rules_.cells[i][j].kind != CellMagicOrb) continue;
                const CellIndex around[4] = {{i + 1, j}, {i - 1, j}, {i, j + 1}, {i, j - 1}};
                for (const CellIndex n : around) {
                    if (!OnBoard(n.i, n.j)) continue;
                    const CellKindTraits& t = TraitsOf(rules_.cells[n.i][n.j].kind);
                    // Both traits are needed: a star or a chest may join a chain but gives the
                    // pair no colour.
                    if (t.canJoin && t.matchesColour) return true;
                }
            }
        }
        return false;
    }

  private:
    bool Allowed(const BoardCell& c) const { return only_ == 0 || (c.flags & only_); }

    bool Valid(int colour, bool star, int length, bool holds) const {
        if (length < 3 || colour == -1 || !holds) return false;
        return !rules_.HasFeature(FeaturePowerStar) || star;
    }

    // Walks on from (i, j), the last cell of a chain of the given length. Colour, star and holds
    // are passed by value and fall back by themselves on return; visited is shared by the whole
    // walk and has to be undone by hand.
    bool Extend(int i, int j, int colour, bool star, int length, bool holds,
                bool (&visited)[10][10]) {
        if (Valid(colour, star, length, holds)) return true;
        const CellIndex around[4] = {{i + 1, j}, {i - 1, j}, {i, j + 1}, {i, j - 1}};
        for (const CellIndex n : around) {
            if (!OnBoard(n.i, n.j) || visited[n.i][n.j]) continue;
            // Counts each neighbour looked at, also one that is then refused, so the budget bounds
            // the work and not just the length of chains.
            if (++steps_ > budget_) {
                over_ = true;
                return false;
            }
            const BoardCell& c = rules_.cells[n.i][n.j];
            const CellKindTraits& t = TraitsOf(c.kind);
            if (!t.canJoin || !Allowed(c)) continue;
            // A chest between two items keeps the colour of the first: a, chest, a passes, while
            // in a, chest, b the b is refused.
            if (t.matchesColour && colour != -1 && c.colour != colour) continue;
            // A chain holds one star at most.
            if (star && c.kind == CellPowerStar) continue;
            visited[n.i][n.j] = true;
            const bool found = Extend(n.i, n.j, t.matchesColour ? c.colour : colour,
                                      star || c.kind == CellPowerStar, length + 1,
                                      holds || (n.i == mustI_ && n.j == mustJ_), visited);
            // Freed again so that another path from the same start can use the cell.
            visited[n.i][n.j] = false;
            if (found || over_) return found;
        }
        return false;
    }

    const BoardRules& rules_;
    long budget_;
    long steps_ = 0;
    bool over_ = false;
    int mustI_ = -1;
    int mustJ_ = -1;
    uint8_t only_ = 0;
};

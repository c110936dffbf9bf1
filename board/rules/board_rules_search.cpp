// Whether a chain of three can still be made, and whether an orb can still be used.
#include <algorithm>

#include "board/rules/board_rules.h"

namespace {

// Measures how long a chain can grow from a cell by walking depth first through neighbours that
// may join it. The same walk serves the hint and the move check, each with its own mark bit and
// its own colour field, so neither disturbs the other. FindMove tries start cells until one
// reaches three and removes its marks after each try; the hint leaves its marks in place for the
// wave. Orbs are kept out of these groups, so OrbHasMove answers for them separately.
constexpr int kNeighbourDi[4] = {1, -1, 0, 0};
constexpr int kNeighbourDj[4] = {0, 0, 1, -1};

}  // namespace

int BoardRules::SearchGroup(int i, int j, bool starSeen, GroupSearch search) {
    return search == GroupSearch::kHint ? SearchGroupFor<GroupSearch::kHint>(i, j, starSeen)
                                        : SearchGroupFor<GroupSearch::kMove>(i, j, starSeen);
}

// One copy per search, so that the move search after every settled move pays for no
// choice between marks in its inner loop.
template <BoardRules::GroupSearch kSearch>
int BoardRules::SearchGroupFor(int i, int j, bool starSeen) {
    constexpr bool kHint = kSearch == GroupSearch::kHint;
    constexpr uint8_t kMark = kHint ? CellHintMark : CellVisited;
    BoardCell& c = cells[i][j];
    const CellKindTraits& traits = TraitsOf(c.kind);
    // Shared by the whole walk and not restored on return, so the caller must set it before
    // starting.
    int8_t& colour = kHint ? hintColour : searchColour;
    if (!traits.canJoin || (c.flags & kMark) || c.kind == CellMagicOrb ||
        (starSeen && c.kind == CellPowerStar) ||
        (traits.matchesColour && colour != -1 && c.colour != uint8_t(colour))) {
        return 0;
    }
    if (colour == -1 && traits.matchesColour) colour = int8_t(c.colour);
    if constexpr (kHint) hintWave = int8_t(std::min(int(hintWave), i - j + 9));
    // Marking before the recursion keeps the walk from turning back into this cell and makes it
    // end.
    c.flags |= kMark;
    const bool star = starSeen || c.kind == CellPowerStar;
    int best = 0;
    if (i + 1 < kBoardSize) best = std::max(best, SearchGroupFor<kSearch>(i + 1, j, star));
    if (i > 0) best = std::max(best, SearchGroupFor<kSearch>(i - 1, j, star));
    if (j + 1 < kBoardSize) best = std::max(best, SearchGroupFor<kSearch>(i, j + 1, star));
    if (j > 0) best = std::max(best, SearchGroupFor<kSearch>(i, j - 1, star));
    // This is the length of the longest branch, not the number of marked cells: a cell with
    // separate arms of two and one returns 3 although four cells are marked.
    return best + 1;
}

bool BoardRules::FindMove() {
    for (int j = 0; j < kBoardSize; ++j) {
        for (int i = 0; i < kBoardSize; ++i) {
            searchColour = -1;
            BoardCell& c = cells[i][j];
            const CellKindTraits& traits = TraitsOf(c.kind);
            if (!traits.canStart || c.kind == CellMagicOrb) continue;
            c.flags |= CellVisited;
            const int8_t startColour = traits.matchesColour ? int8_t(c.colour) : int8_t(-1);
            searchColour = startColour;
            const bool star = c.kind == CellPowerStar;
            int best = 0;
            for (int n = 0; n < 4; ++n) {
                const int ni = i + kNeighbourDi[n];
                const int nj = j + kNeighbourDj[n];
                if (!OnBoard(ni, nj)) continue;
                const int r = SearchGroupFor<GroupSearch::kMove>(ni, nj, star);
                // A branch that found no colour at all counts for nothing.
                if (searchColour != -1) best = std::max(best, r);
                // A start without a colour may take a different one in each direction, so what one
                // branch adopted must not limit the next.
                searchColour = startColour;
            }
            int stars = 0;
            // The marks must go before the next start or the return; a leftover one would block
            // later searches. The same sweep counts the stars in the group.
            for (auto& column : cells) {
                for (BoardCell& m : column) {
                    if (m.flags & CellVisited) {
                        stars += m.kind == CellPowerStar;
                        m.flags &= uint8_t(~CellVisited);
                    }
                }
            }
            if (HasFeature(FeaturePowerStar) && stars == 0) continue;
            // The start cell adds one, so a best branch of 2 is enough.
            if (best + 1 >= 3) return true;
        }
    }
    return false;
}

// True means that no move is left, the reverse of FindMove, and this variant also plays the sound
// for it.
bool BoardRules::CheckNoMoves() {
    if (FindMove()) return false;
    effects_.PlaySound(BoardSound::kNmm);
    return true;
}

bool BoardRules::CheckNoMovesSilently() {
    return !FindMove();
}

// An orb counts as usable when an item, frozen or not, lies directly beside it. A board without an
// orb gives false.
bool BoardRules::OrbHasMove() const {
    for (int i = 0; i < kBoardSize; ++i) {
        for (int j = 0; j < kBoardSize; ++j) {
            if (cells[i][j].kind != CellMagicOrb) continue;
            for (int n = 0; n < 4; ++n) {
                const int ni = i + kNeighbourDi[n];
                const int nj = j + kNeighbourDj[n];
                if (!OnBoard(ni, nj)) continue;
                const uint8_t kind = cells[ni][nj].kind;
                if (kind == CellItem || kind == CellFrozenItem) return true;
            }
        }
    }
    return false;
}

#include "tests/whole/monkey_chain_finder.h"

#include "board/rules/board_cell.h"
#include "board/rules/board_rules.h"

namespace {

// Cells tried from one start and in all; enough for chains of a dozen on a full board.
constexpr int kStartCount = 12;
constexpr int kVisitBudget = 3000;

struct Search {
    const BoardRules& board;
    int maxLength;
    bool needsStar;  // levels with power stars take only chains through exactly one
    int visits = 0;
    bool used[kBoardSize][kBoardSize] = {};
    std::vector<CellIndex> path;
    std::vector<CellIndex> best;

    bool Joins(int i, int j, int colour, int stars) const {
        if (!OnBoard(i, j) || used[i][j]) return false;
        const BoardCell& c = board.Cell(i, j);
        const CellKindTraits& traits = TraitsOf(c.kind);
        if (!traits.canJoin) return false;
        if (traits.matchesColour && colour >= 0 && c.colour != colour) return false;
        return c.kind != CellPowerStar || stars == 0;
    }

    // colour -1 until a cell that matches colours joins.
    void Grow(int colour, int stars) {
        // The rules take a chain only once some cell has fixed its colour.
        if (path.size() > best.size() && colour >= 0 && (!needsStar || stars == 1)) best = path;
        if (int(path.size()) >= maxLength || ++visits > kVisitBudget) return;
        static constexpr int kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        const CellIndex end = path.back();
        for (const auto& step : kSteps) {
            const int i = end.i + step[0], j = end.j + step[1];
            if (!Joins(i, j, colour, stars)) continue;
            used[i][j] = true;
            path.push_back({i, j});
            const BoardCell& c = board.Cell(i, j);
            Grow(colour < 0 && TraitsOf(c.kind).matchesColour ? c.colour : colour,
                 stars + (c.kind == CellPowerStar ? 1 : 0));
            path.pop_back();
            used[i][j] = false;
            if (visits > kVisitBudget || int(best.size()) >= maxLength) return;
        }
    }
};

}  // namespace

std::vector<CellIndex> FindChain(const BoardRules& board, std::mt19937& random, int maxLength) {
    Search search{board, maxLength, board.HasFeature(FeaturePowerStar), 0, {}, {}, {}};
    // Where every chain needs a star, the stars are where a player looks first.
    std::vector<CellIndex> starts;
    if (search.needsStar)
        for (int i = 0; i < kBoardSize; ++i)
            for (int j = 0; j < kBoardSize; ++j)
                if (board.Cell(i, j).kind == CellPowerStar) starts.push_back({i, j});
    std::uniform_int_distribution<int> cell(0, kBoardSize * kBoardSize - 1);
    for (int k = 0; k < kStartCount; ++k) {
        const int n = cell(random);
        starts.push_back({n / kBoardSize, n % kBoardSize});
    }
    for (const CellIndex start : starts) {
        if (search.visits > kVisitBudget) break;
        const BoardCell& c = board.Cell(start.i, start.j);
        // An orb starts only its own two-cell sweep; the search leaves it out.
        if (!TraitsOf(c.kind).canStart || c.kind == CellMagicOrb || (c.flags & CellInChain))
            continue;
        search.used[start.i][start.j] = true;
        search.path.assign(1, start);
        search.Grow(TraitsOf(c.kind).matchesColour ? c.colour : -1,
                    c.kind == CellPowerStar ? 1 : 0);
        search.used[start.i][start.j] = false;
    }
    if (search.best.size() < 3) search.best.clear();
    return search.best;
}

ScreenPoint PointOnCell(CellIndex cell) {
    const ScreenPoint origin = TileOrigin(cell.i, cell.j);
    for (int dy : {26, 22, 30, 18, 34})
        for (int dx : {25, 20, 30})
            if (CellAtPoint(origin.x + dx, origin.y + dy) == std::optional<CellIndex>(cell))
                return {origin.x + dx, origin.y + dy};
    return {origin.x + 25, origin.y + 26};
}

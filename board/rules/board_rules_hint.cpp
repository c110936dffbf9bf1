// The hint: a random probe for a group of like items and the glow wave across it; and the
// hint arrow the level screens point with.
#include <algorithm>

#include "board/rules/board_rules.h"
#include "platform/host/random.h"

namespace {

// Lights a possible group diagonally across the board and draws a particle arrow. UpdateHint has
// two states: while hintWave or hintColour is -1 it waits and probes a random cell, otherwise it
// moves the wave on. The probe goes through SearchGroup, which leaves CellHintMark on the cells it
// accepts and writes hintColour and hintWave itself, so both must be set up before that call.
// CancelHint drops a running wave early.
constexpr int kNeighbourDi[4] = {1, -1, 0, 0};
constexpr int kNeighbourDj[4] = {0, 0, 1, -1};

// Screen column of a cell, 0..18 from left to right.
int ColumnOf(int i, int j) {
    // The cell i=0, j=9 gives 0 and i=9, j=0 gives 18. Adjacent cells differ by exactly one
    // column, so a connected group has no gap for the wave to cross.
    return i - j + 9;
}

}  // namespace

void BoardRules::ClearHintMarks() {
    for (auto& column : cells) {
        for (BoardCell& c : column) c.flags &= uint8_t(~CellHintMark);
    }
}

void BoardRules::UpdateHint(float dt) {
    if (hintWave == -1 || hintColour == -1) {
        if (chain.colour == -1 || chain.length < 3) hintTimer += dt;
        // A failed probe leaves hintTimer above 4, so the next call tries another random cell; the
        // wait starts over once a group is found.
        if (hintTimer > 4.0f) {
            const int i = Random() % 10;
            const int j = Random() % 10;
            hintColour = -1;
            BoardCell& probe = cells[i][j];
            const CellKindTraits& traits = TraitsOf(probe.kind);
            if (traits.canStart && !(probe.flags & CellInChain) && probe.kind != CellMagicOrb) {
                // SearchGroup can only lower hintWave, so it starts at the probe's own column and
                // ends as the leftmost column of the group.
                hintWave = int8_t(ColumnOf(i, j));
                probe.flags |= CellHintMark;
                // A start cell that matches no colour leaves this at -1, and the first coloured
                // cell the search meets sets it.
                if (traits.matchesColour) hintColour = int8_t(probe.colour);
                const bool star = probe.kind == CellPowerStar;
                int best = 0;
                for (int n = 0; n < 4; ++n) {
                    const int ni = i + kNeighbourDi[n];
                    const int nj = j + kNeighbourDj[n];
                    if (OnBoard(ni, nj)) {
                        best = std::max(best, SearchGroup(ni, nj, star, GroupSearch::kHint));
                    }
                }
                const int depth = best + 1;
                if (HasFeature(FeaturePowerStar)) {
                    bool starMarked = false;
                    for (auto& column : cells) {
                        for (BoardCell& c : column) {
                            starMarked |= (c.flags & CellHintMark) && c.kind == CellPowerStar;
                        }
                    }
                    // Without a star in the group, -1 sends it into the rejection just below.
                    if (!starMarked) hintColour = -1;
                }
                if (hintColour == -1 || depth < 3) {
                    ClearHintMarks();
                    hintWave = -1;
                    hintColour = -1;
                } else {
                    for (int mi = 0; mi < kBoardSize; ++mi) {
                        for (int mj = 0; mj < kBoardSize; ++mj) {
                            BoardCell& c = cells[mi][mj];
                            // The first column is lit here because a wave step increments hintWave
                            // before it compares.
                            if ((c.flags & CellHintMark) && ColumnOf(mi, mj) == hintWave) {
                                c.flags |= CellAnimated;
                            }
                        }
                    }
                    hintTimer = 0;
                }
            }
        }
    } else {
        hintTimer += dt;
        if (hintTimer > 0.05f) {
            hintTimer = 0;
            ++hintWave;
            bool glowing = false;
            for (int i = 0; i < kBoardSize; ++i) {
                for (int j = 0; j < kBoardSize; ++j) {
                    BoardCell& c = cells[i][j];
                    if (!(c.flags & CellHintMark)) continue;
                    // With the wave starting at column 5, a cell in column 7 lights on step 2
                    // (behind is 0) and loses its mark on step 13 (behind is 11).
                    const int behind = hintWave - ColumnOf(i, j);
                    if (behind == 0) c.flags |= CellAnimated;
                    if (behind == 11) {
                        c.flags &= uint8_t(~CellHintMark);
                        // A cell that has meanwhile joined the chain stays animated.
                        if (!(c.flags & CellInChain)) {
                            c.flags = uint8_t((c.flags & ~CellAnimated) | CellDirty);
                        }
                    }
                    glowing |= behind >= 0 && behind <= 10;
                }
            }
            // The wave ends here, not where the glow is drawn: with the glow switched off
            // nothing would end it.
            if (!glowing) {
                ClearHintMarks();
                hintWave = -1;
                hintColour = -1;
            }
        }
    }
    boardChanged = true;
}

void BoardRules::CancelHint() {
    if (hintWave == -1 || hintColour == -1) return;
    for (auto& column : cells) {
        for (BoardCell& c : column) {
            c.flags = uint8_t((c.flags & ~(CellHintMark | CellAnimated)) | CellDirty);
        }
    }
    // hintColour keeps its value: -1 in hintWave alone returns UpdateHint to waiting, and the next
    // probe resets the colour.
    hintWave = -1;
    boardChanged = true;
}

void BoardRules::EmitHintArrow(int x, int y, bool mirrorX, bool mirrorY, bool resetClock) {
    static constexpr int kShape[29][2] = {
        {0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {0, 1}, {0, 2},
        {0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7}, {1, 6}, {2, 5}, {6, 1}, {5, 2}, {3, 6},
        {4, 7}, {5, 8}, {6, 9}, {6, 3}, {7, 4}, {8, 5}, {9, 6}, {8, 7}, {7, 8},
    };
    // A caller can emit several arrows in one go by passing resetClock for the last one; resetting
    // earlier would make this test drop the rest.
    if (arrowClock <= 1.5f) return;
    if (resetClock) arrowClock = 0;
    const int sx = mirrorX ? -1 : 1;
    const int sy = mirrorY ? -1 : 1;
    // The corner of the arrow sits at (x, y) and its points are 6 units apart: with x = 100 and
    // mirrorX, the point {7, 0} lands at 58.
    for (const auto& d : kShape) {
        effects_.SpawnParticle(float(x + 6 * sx * d[0]), float(y + 6 * sy * d[1]),
                               mirrorX ? 12.0f : -12.0f, mirrorY ? 12.0f : -12.0f, 1.5f);
    }
    if (resetClock) effects_.PlaySound(BoardSound::kArrow);
}

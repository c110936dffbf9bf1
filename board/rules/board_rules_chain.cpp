// Building, cutting back and dropping the chain, and the mouse handling that drives it.
#include <cstdlib>

#include "board/rules/board_rules.h"

namespace {

// True for the four direct neighbours only: the same cell and diagonal ones both fail.
bool Orthogonal(int i0, int j0, int i1, int j1) {
    return (i0 == i1 && std::abs(j0 - j1) == 1) || (j0 == j1 && std::abs(i0 - i1) == 1);
}

}  // namespace

// Tries three outcomes in turn: extend the chain from its end, cut it back to a cell it already
// holds, or start a new one. The result tells HandleChainMouse whether the cell was dealt with;
// false makes a diagonal drag try a detour.
bool BoardRules::AddToChain(int i, int j, bool isDrag) {
    if (!OnBoard(i, j)) return false;
    BoardCell& t = cells[i][j];
    const CellKindTraits& traits = TraitsOf(t.kind);
    const bool inChain = (t.flags & CellInChain) != 0;

    if (chain.startI >= 0) {
        bool touch = inChain;
        if (!inChain && traits.canJoin && Orthogonal(chain.endI, chain.endJ, i, j)) {
            const bool colourOk =
                !traits.matchesColour || chain.colour == -1 || t.colour == chain.colour;
            const bool starOk = chain.starCount == 0 || t.kind != CellPowerStar;
            if (colourOk && starOk) {
                // Taking the colour before the orb test is what lets the orb's item through: an
                // item of colour 4 sets the colour at length 1 and passes, while the next cell
                // finds length 2 and is refused.
                if (chain.colour == -1 && traits.matchesColour) chain.colour = int8_t(t.colour);
                // An orb takes exactly one coloured item.
                if (cells[chain.startI][chain.startJ].kind == CellMagicOrb &&
                    (chain.colour == -1 || chain.length > 1)) {
                    return false;
                }
                // Counted before SetChainLength, because the validity check in there reads
                // starCount.
                if (t.kind == CellPowerStar) ++chain.starCount;
                SetChainLength(chain.length + 1);
                arrowFade = 0;
                t.flags = uint8_t((t.flags | CellInChain | CellAnimated) & ~CellDirty);
                BoardCell& end = cells[chain.endI][chain.endJ];
                end.nextI = int16_t(i);
                end.nextJ = int16_t(j);
                chain.endI = int8_t(i);
                chain.endJ = int8_t(j);
                lastCellI = int8_t(i);
                lastCellJ = int8_t(j);
                RedrawCell(i, j, true);
                effects_.PlaySound(BoardSound::kSelect);
                // The preview walks the links, so it has to come after the new cell is linked in.
                UpdateScorePreview();
                return true;
            }
        }
        if (touch) {
            if (i == chain.endI && j == chain.endJ) {
                lastCellI = int8_t(i);
                lastCellJ = int8_t(j);
                // Pressing the last cell again counts as a drag, so releasing the button there
                // commits the chain. Clicking other cells one by one only extends it.
                dragged = 1;
                return true;
            }
            // Cut back: everything after t leaves the chain.
            int ci = t.nextI;
            int cj = t.nextJ;
            while (OnBoard(ci, cj)) {
                BoardCell& c = cells[ci][cj];
                const int ni = c.nextI;
                const int nj = c.nextJ;
                c.nextI = -1;
                c.nextJ = -1;
                c.flags = uint8_t((c.flags & ~(CellInChain | CellAnimated)) | CellDirty);
                RedrawCell(ci, cj, true);
                if (c.kind == CellPowerStar && chain.starCount > 0) --chain.starCount;
                SetChainLength(chain.length - 1);
                ci = ni;
                cj = nj;
            }
            t.nextI = -1;
            t.nextJ = -1;
            chain.endI = int8_t(i);
            chain.endJ = int8_t(j);
            lastCellI = int8_t(i);
            lastCellJ = int8_t(j);
            // The cut may have removed the cell that set the colour, so it is looked up again from
            // the start. If no remaining cell matches colours it stays -1 and any colour can join
            // next.
            chain.colour = -1;
            for (int pi = chain.startI, pj = chain.startJ; OnBoard(pi, pj);) {
                const BoardCell& c = cells[pi][pj];
                if (TraitsOf(c.kind).matchesColour) {
                    chain.colour = int8_t(c.colour);
                    break;
                }
                const int ni = c.nextI;
                pj = c.nextJ;
                pi = ni;
            }
            effects_.PlaySound(BoardSound::kSelect);
            // The length is unchanged, but the calls in the loop tested validity with the old
            // colour; this one updates the collect button with the new one.
            SetChainLength(chain.length);
            UpdateScorePreview();
            return true;
        }
        // A drag never drops the current chain. A click does, but only on a cell that can start
        // another; on any other cell the chain is kept.
        if (isDrag) return false;
        if (!traits.canStart) return true;
        CancelChain(false);
    }

    if (!traits.canStart) return false;
    chain.startI = chain.endI = int8_t(i);
    chain.startJ = chain.endJ = int8_t(j);
    t.nextI = -1;
    t.nextJ = -1;
    t.flags = uint8_t((t.flags | CellInChain | CellAnimated) & ~CellDirty);
    if (t.kind == CellPowerStar) chain.starCount = 1;
    SetChainLength(1);
    UpdateScorePreview();
    effects_.PlaySound(BoardSound::kSelect);
    // Setting this after SetChainLength(1) is harmless, since a single cell is never a valid chain
    // whatever its colour.
    chain.colour = traits.matchesColour ? int8_t(t.colour) : int8_t(-1);
    RedrawCell(i, j, true);
    lastCellI = int8_t(i);
    lastCellJ = int8_t(j);
    return true;
}

// Length changes go through here so that the collect button follows the chain's validity.
void BoardRules::SetChainLength(int n) {
    chain.length = uint8_t(n);
    if (IsChainValid()) {
        effects_.ActivateCollectButton();
    } else {
        effects_.DeactivateCollectButton();
    }
}

bool BoardRules::IsChainValid() const {
    if (chain.startI < 0) return false;
    // Tested first because an orb pair is too short for the general rule and carries no star.
    // Other chains need a colour, at least three cells and, with the star feature on, exactly one
    // star.
    if (chain.length == 2 && cells[chain.startI][chain.startJ].kind == CellMagicOrb) return true;
    if (chain.colour == -1 || chain.length <= 2) return false;
    if (HasFeature(FeaturePowerStar)) return chain.starCount == 1;
    return true;
}

// Finds the cells by flag rather than by links. With collectMana each mana tile under the chain is
// used up for one magic point. The collect button is not touched, so a caller that leaves no chain
// behind has to call SetChainLength(0).
void BoardRules::CancelChain(bool collectMana) {
    int mana = 0;
    for (int i = 0; i < kBoardSize; ++i) {
        for (int j = 0; j < kBoardSize; ++j) {
            BoardCell& c = cells[i][j];
            if (!(c.flags & CellInChain)) continue;
            c.flags = uint8_t((c.flags & ~(CellInChain | CellAnimated)) | CellDirty);
            c.nextI = -1;
            c.nextJ = -1;
            if (collectMana && (c.flags & CellManaTile)) {
                c.flags &= uint8_t(~CellManaTile);
                ++mana;
            }
            RedrawCell(i, j, true);
        }
    }
    chainScorePreview = 0;
    chain.startI = chain.startJ = chain.endI = chain.endJ = -1;
    chain.length = 0;
    chain.starCount = 0;
    if (mana > 0) {
        effects_.AddMagicPoints(mana);
        manaTilesLeft -= mana;
    }
}

void BoardRules::UpdateScorePreview() {
    if (!duelRules || chain.length < 3 || chain.startI < 0) {
        chainScorePreview = 0;
        return;
    }
    int chests = 0;
    int i = chain.startI;
    int j = chain.startJ;
    // The unsigned casts turn -1 into a huge value, so one comparison covers both ends of the
    // range.
    for (int n = chain.length; n > 0 && unsigned(i) < 10u && unsigned(j) < 10u; --n) {
        const BoardCell& c = cells[i][j];
        chests += c.kind == CellTreasure;
        i = c.nextI;
        j = c.nextJ;
    }
    const int n = chain.length;
    // The duel formula of CommitChain without its bonus: four cells with one chest give 10 * 2 =
    // 20.
    chainScorePreview = n * (n + 1) / 2 * (chests + 1);
}

void BoardRules::HandleChainMouse(BoardMouseEvent event, std::optional<CellIndex> cell) {
    if (playState != PlayWaiting && playState != PlayFreezing) return;
    if (event.kind == BoardMouseEvent::ButtonDown) {
        if (event.button == 3) {
            if (chain.length > 0) effects_.PlaySound(BoardSound::kTick);
            CancelChain(false);
            SetChainLength(0);
            lastCellI = lastCellJ = -1;
        } else if (event.button == 1 && cell) {
            AddToChain(cell->i, cell->j, false);
        }
    } else if (event.kind == BoardMouseEvent::Motion) {
        // A motion counts only after a press has put a cell into the chain, which sets lastCellI.
        if (lastCellI == -1 || !cell) return;
        const int ni = cell->i;
        const int nj = cell->j;
        if (ni == lastCellI && nj == lastCellJ) return;
        const int li = lastCellI;
        const int lj = lastCellJ;
        // A diagonal step goes through one of the two cells between, same i first.
        if (!AddToChain(ni, nj, true) && std::abs(ni - li) == 1 && std::abs(nj - lj) == 1) {
            // From (4, 4) to (5, 5) this tries (4, 5), then (5, 4). The cell between stays in the
            // chain even if the target is then refused.
            if (AddToChain(li, nj, true)) {
                AddToChain(ni, nj, true);
            } else if (AddToChain(ni, lj, true)) {
                AddToChain(ni, nj, true);
            }
        }
        dragged = 1;
    } else if (event.kind == BoardMouseEvent::ButtonUp && event.button == 1) {
        // During the freezing pass a chain can be built but not released; it stays selected for
        // later.
        if (lastCellI == chain.endI && lastCellJ == chain.endJ && dragged &&
            playState == PlayWaiting) {
            CommitChain();
        }
        lastCellI = lastCellJ = -1;
        dragged = 0;
    }
}

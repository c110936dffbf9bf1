// The two spells: Swap (pick two spell-movable cells, they exchange) and Reshuffle (the
// spell-movable cells exchange in random pairs), with their costs and paces.
#include <algorithm>

#include "board/rules/board_rules.h"

namespace {

constexpr int32_t kSpellCost[4] = {30, 28, 26, 25};
constexpr float kSpellSpeed[4] = {0.7f, 0.85f, 1.0f, 1.25f};

// Keeps a level outside 0 to 3 from reading past the tables: -1 counts as 0 and 7 as 3.
int ClampLevel(int level) {
    return std::clamp(level, 0, 3);
}

// Flash frames of the swap: the exchange comes at frame 17 (0.7 s of the spell's clock).
constexpr float kSwapFramesPerSecond = 24.285f;
// Reshuffle frames: pair p runs frame F - p, exchanges after frame 8, flashes to frame 16.
constexpr float kReshuffleFramesPerSecond = 30.0f;

}  // namespace

int32_t SpellCostForLevel(int level, bool duelRules) {
    return duelRules ? 25 : kSpellCost[ClampLevel(level)];
}

float SpellSpeedForLevel(int level, bool duelRules) {
    return duelRules ? 1.25f : kSpellSpeed[ClampLevel(level)];
}

int32_t BoardRules::SpellCost(int spell) const {
    return SpellCostForLevel(
        spell == SpellSwap ? spellLevels.swapLevel : spellLevels.reshuffleLevel, duelRules);
}

float BoardRules::SpellSpeedFactor(int spell) const {
    return SpellSpeedForLevel(
        spell == SpellSwap ? spellLevels.swapSpeed : spellLevels.reshuffleSpeed, duelRules);
}

// Starts a spell, and only from PlayWaiting, so a cast cannot break into another spell. Swap goes
// on through HandleSwapPicking and UpdateSwapAnimation, Reshuffle through UpdateReshuffle; both
// end back in PlayWaiting.
void BoardRules::CastSpell(int spell, std::optional<CellIndex> pointerCell) {
    if (playState != PlayWaiting || (spell != SpellSwap && spell != SpellReshuffle)) return;
    const int32_t cost = SpellCost(spell);
    // Nothing has changed yet at this point, so a cast the player can't afford leaves chain, hover
    // and state as they were.
    if (effects_.MagicPoints() < cost) {
        effects_.PlaySound(BoardSound::kError);
        return;
    }
    effects_.CountSpellCast();
    CancelChain(false);
    SetChainLength(0);
    lastCellI = lastCellJ = -1;
    if (spell == SpellSwap) {
        hoverI = hoverJ = -1;
        firstPickI = firstPickJ = -1;
        pickCount = 0;
        playState = PlaySwapPicking;
        CancelHint();
        effects_.SetSelectImageLoaded(true);
        effects_.PlaySound(BoardSound::kSpell);
        if (useWandWhilePicking) {
            effects_.SwapCursor();
            pickingCursorActive = 1;
        }
        effects_.HighlightSpell(SpellSwap, true);
        // Stands in for a mouse move, so a movable cell already under the pointer lights up at
        // once. It must follow the change to PlaySwapPicking and the hover reset, because
        // HandleSwapPicking returns early in any other state.
        HandleSwapPicking({BoardMouseEvent::Motion, 0}, pointerCell);
        return;
    }
    CancelHint();
    if (helperBusy) effects_.ResetHelperToIdle();
    playState = PlayReshuffle;
    BuildCellOrder(CellOrderRandom, cellOrder);
    // Brings the spell-movable cells to the front without disturbing their random order, so
    // neighbours in the list form random pairs. With 41 such cells reshuffleLast becomes 40; with
    // none it becomes -1.
    const auto movable = std::stable_partition(cellOrder.begin(), cellOrder.end(), [&](uint8_t v) {
        return TraitsOf(cells[v % 10][v / 10].kind).spellMovable != 0;
    });
    reshuffleLast = int8_t(movable - cellOrder.begin() - 1);
    reshuffleNext = 0;
    reshuffleFrame_ = 0;
    timer = 0;
    step = 0;
    // Paid at the cast, unlike Swap, which pays only at its second pick, so a right click before
    // that ends it without payment.
    effects_.AddMagicPoints(-cost);
    effects_.PlaySound(BoardSound::kSpell);
    effects_.HighlightSpell(SpellReshuffle, true);
}

// The first pick is out of its reach, because HandleSwapPicking clears hoverI and hoverJ when it
// takes that pick, so its highlight stays.
void BoardRules::ReleaseHover() {
    if (hoverI < 0) return;
    BoardCell& c = cells[hoverI][hoverJ];
    c.flags = uint8_t((c.flags & ~CellAnimated) | CellDirty);
    boardChanged = true;
    hoverI = hoverJ = -1;
}

void BoardRules::EndSwapPicking() {
    if (useWandWhilePicking) {
        effects_.SwapCursor();
        pickingCursorActive = 0;
    }
    effects_.SetSelectImageLoaded(false);
}

// Motion keeps hoverI and hoverJ on the spell-movable cell under the pointer, or at -1; a click
// then takes that hover and not the cell argument. So blocked cells and the first pick, which
// never become the hover, can't be clicked.
void BoardRules::HandleSwapPicking(BoardMouseEvent event, std::optional<CellIndex> cell) {
    if (playState != PlaySwapPicking) return;
    if (event.kind == BoardMouseEvent::Motion) {
        if (!cell) {
            ReleaseHover();
            return;
        }
        if (cell->i == hoverI && cell->j == hoverJ) return;
        ReleaseHover();
        BoardCell& c = cells[cell->i][cell->j];
        const bool firstPick = cell->i == firstPickI && cell->j == firstPickJ;
        if (TraitsOf(c.kind).spellMovable && !firstPick) {
            hoverI = int8_t(cell->i);
            hoverJ = int8_t(cell->j);
            c.flags |= CellAnimated;
            boardChanged = true;
        }
        return;
    }
    if (event.kind != BoardMouseEvent::ButtonDown) return;
    if (event.button == 1 && hoverI >= 0) {
        if (pickCount == 0) {
            effects_.PlaySound(BoardSound::kSelect);
            firstPickI = hoverI;
            firstPickJ = hoverJ;
            pickCount = 1;
            hoverSoundClock = 0.8f;
            effects_.DrawPickGradient(firstPickI, firstPickJ);
            cells[firstPickI][firstPickJ].flags |= CellAnimated | CellInChain;
            hoverI = hoverJ = -1;
            boardChanged = true;
            return;
        }
        // The hover stays on the second pick while the two cells exchange.
        timer = 0;
        // Leaving PlaySwapPicking makes later mouse events return at the top, which keeps hoverI
        // and hoverJ fixed until UpdateSwapAnimation reads them as the second cell.
        playState = PlaySwapAnimation;
        EndSwapPicking();
        effects_.PlaySound(BoardSound::kFlash);
        if (helperBusy) effects_.ResetHelperToIdle();
        for (const auto [i, j] : {CellIndex{firstPickI, firstPickJ}, CellIndex{hoverI, hoverJ}}) {
            BoardCell& c = cells[i][j];
            c.flags = uint8_t((c.flags & ~(CellInChain | CellAnimated)) | CellDirty);
            RedrawCell(i, j, false);
        }
        effects_.AddMagicPoints(-SpellCost(SpellSwap));
        effects_.ResetBands();
    } else if (event.button == 3) {
        effects_.PlaySound(BoardSound::kTick);
        EndSwapPicking();
        playState = PlayWaiting;
        for (int i = 0; i < kBoardSize; ++i) {
            for (int j = 0; j < kBoardSize; ++j) {
                BoardCell& c = cells[i][j];
                c.flags = uint8_t((c.flags & ~(CellInChain | CellAnimated)) | CellDirty);
                RedrawCell(i, j, true);
            }
        }
        effects_.ClearSpellHighlights();
        hoverI = hoverJ = -1;
        firstPickI = firstPickJ = -1;
        pickCount = 0;
    }
}

// Flags are left out, so highlight and redraw marks stay with the board position while the
// contents move.
void BoardRules::ExchangeCells(int i0, int j0, int i1, int j1) {
    BoardCell& a = cells[i0][j0];
    BoardCell& b = cells[i1][j1];
    std::swap(a.kind, b.kind);
    std::swap(a.colour, b.colour);
    std::swap(a.sub, b.sub);
    std::swap(a.powerMoves, b.powerMoves);
}

void BoardRules::UpdateSwapAnimation() {
    if (int(timer * kSwapFramesPerSecond) < 17) return;
    const int i0 = firstPickI, j0 = firstPickJ, i1 = hoverI, j1 = hoverJ;
    ExchangeCells(i0, j0, i1, j1);
    playState = PlayWaiting;
    effects_.OnMoveFinished(true);
    effects_.ClearSpellHighlights();
    RedrawCell(i0, j0, true);
    RedrawCell(i1, j1, true);
    firstPickI = firstPickJ = -1;
    hoverI = hoverJ = -1;
    pickCount = 0;
}

void BoardRules::UpdateReshuffle() {
    const int frame = int(timer * kReshuffleFramesPerSecond);
    // An odd cell out stays where it is: reshuffleLast 40 means 41 cells and 20 pairs, the last
    // being 19, so the spell is done from frame 36, or 1.2 s of the timer. With no pairs, lastPair
    // 0 still lets it end at frame 17.
    const int pairs = (reshuffleLast + 1) / 2;
    const int lastPair = std::max(pairs - 1, 0);
    const bool done = frame - lastPair >= 17;
    auto cellAt = [&](int index) {
        return CellIndex{cellOrder[index] % 10, cellOrder[index] / 10};
    };
    // Every pair that is due exchanges this frame, however long the frame was.
    while (reshuffleNext / 2 < pairs && (done || frame - reshuffleNext / 2 > 8)) {
        const CellIndex a = cellAt(reshuffleNext);
        const CellIndex b = cellAt(reshuffleNext + 1);
        ExchangeCells(a.i, a.j, b.i, b.j);
        RedrawCell(a.i, a.j, true);
        RedrawCell(b.i, b.j, true);
        reshuffleNext = int8_t(reshuffleNext + 2);
    }
    // Pair 0 is recorded from frame 17, eight frames after its exchange, and pair 19 from frame
    // 36. That is also the first done frame for 20 pairs, so no pair is left over.
    while (step / 2 < pairs && (done || frame - step / 2 > 16)) {
        const CellIndex a = cellAt(step);
        const CellIndex b = cellAt(step + 1);
        effects_.RecordCellArea(a.i, a.j);
        effects_.RecordCellArea(b.i, b.j);
        step += 2;
    }
    // Plays once when the frame count passes a multiple of 8, even if a long frame skips several.
    // With reshuffleLast 99 it falls silent from frame 64.
    if (frame / 8 > reshuffleFrame_ / 8 && frame + 35 < reshuffleLast) {
        effects_.PlaySound(BoardSound::kShuffle);
    }
    reshuffleFrame_ = std::max(reshuffleFrame_, frame);
    if (!done) return;
    hintTimer = 4.0f;
    playState = PlayWaiting;
    effects_.OnMoveFinished(true);
    effects_.ClearSpellHighlights();
}

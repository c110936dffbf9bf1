// What happens after a settled move (critter step, frost pass, powers) and the per-frame
// animation of the specials.
#include <algorithm>
#include <cstdlib>

#include "board/rules/board_rules.h"
#include "platform/host/random.h"

namespace {

// Steps of the critter's four directions.
constexpr int kWalkI[4] = {0, -1, 0, 1};
// Read together with kWalkI: direction 0 steps to j+1, 1 to i-1, 2 to j-1 and 3 to i+1. The index
// comes from the critter's sub, masked to 0..3.
constexpr int kWalkJ[4] = {1, 0, -1, 0};

}  // namespace

// Begins the sequence that follows a settled move. With a critter ready to walk, it sets up the
// slide, AdvanceCritterWalk runs it and FinishCritterWalk commits it; otherwise the frost pass
// starts at once. RunFrostPass then either returns to PlayWaiting or enters PlayFreezing, which
// UpdateFreezing brings to an end. Both endings hand out powers and report the finished move.
void BoardRules::StartCritterStep() {
    const bool critter = critterI >= 0;
    if (critter && playState != PlayInactive && critterJustAppeared) {
        effects_.PlaySound(BoardSound::kKumkum);
    }
    if (!critter || playState == PlayInactive || critterJustAppeared) {
        RunFrostPass();
        return;
    }
    const int ci = critterI;
    const int cj = critterJ;
    BoardCell& critterCell = cells[ci][cj];
    const int d = critterCell.sub & 3;
    const int ti = ci + kWalkI[d];
    const int tj = cj + kWalkJ[d];
    critterCell.nextI = int16_t(ti);
    critterCell.nextJ = int16_t(tj);
    // The chain's end fields are borrowed for the slide: start becomes the outermost cell that
    // moves, end the cell the critter enters. FinishCritterWalk reads start back and then resets
    // all four to -1.
    chain.startI = chain.endI = int8_t(ci);
    chain.startJ = chain.endJ = int8_t(cj);
    // A step off the board is legal: the critter leaves, and nothing is eaten.
    if (!OnBoard(ti, tj)) {
        effects_.PlaySound(BoardSound::kCritGo);
    } else {
        BoardCell& target = cells[ti][tj];
        if (target.kind == CellPowerStar) {
            --starsOnBoard;
            starCountdown = 1;  // the refill of this step brings a new star
        }
        target.kind = CellEmpty;
        target.flags |= CellAnimated;
        RedrawCell(ti, tj, true);
        chain.endI = int8_t(ti);
        chain.endJ = int8_t(tj);
        effects_.PlaySound(BoardSound::kCritEat);
    }
    critterCell.flags |= CellAnimated;
    RedrawCell(ci, cj, false);
    // For a critter, colour holds an animation frame: 3 belongs to the walk, 0 to 2 are also used
    // at rest.
    critterCell.colour = 3;

    int prevI = ci;
    int prevJ = cj;
    // Collects the cells behind the critter up to the board edge or the first kind that does not
    // fall, and points each at the cell in front of it. With the critter at (5,5) heading for
    // (5,6), cell (5,4) gets next (5,5) and (5,3) gets next (5,4).
    for (int i = ci - kWalkI[d], j = cj - kWalkJ[d];
         OnBoard(i, j) && TraitsOf(cells[i][j].kind).falls; i -= kWalkI[d], j -= kWalkJ[d]) {
        BoardCell& c = cells[i][j];
        c.nextI = int16_t(prevI);
        c.nextJ = int16_t(prevJ);
        c.flags |= CellAnimated;
        RedrawCell(i, j, false);
        prevI = i;
        prevJ = j;
    }
    // With nothing to pull along, this is still the critter's own cell, which gives a line length
    // of 0 later.
    chain.startI = int8_t(prevI);
    chain.startJ = int8_t(prevJ);
    slideProgress = 0;
    playState = PlayCritterWalk;
    slideSpeed = 2;
}

void BoardRules::AdvanceCritterWalk(float dt) {
    // The speed starts at 2 and grows by the factor 1 + dt, so with short frames the one-cell
    // slide takes about 0.4 seconds.
    slideSpeed = std::min(slideSpeed * (1.0f + dt), 40.0f);
    slideProgress += dt * slideSpeed;
    UpdateFeatureAnimations(dt, true);
    if (slideProgress > 1.0f) FinishCritterWalk();
}

// Applies the slide to the cells. It works out the target again from the critter's sub, so sub
// must not change between StartCritterStep and this call.
void BoardRules::FinishCritterWalk() {
    const int ci = critterI;
    const int cj = critterJ;
    BoardCell& critterCell = cells[ci][cj];
    const int d = critterCell.sub & 3;
    const int ti = ci + kWalkI[d];
    const int tj = cj + kWalkJ[d];
    const bool stays = OnBoard(ti, tj);
    if (stays) {
        // The critter is copied forward before the loop below, because that loop overwrites its
        // old cell.
        BoardCell& target = cells[ti][tj];
        target.kind = CellCritter;
        target.sub = critterCell.sub;
        target.powerMoves = critterCell.powerMoves;
        target.colour = uint8_t(Random() % 3);
        target.flags = uint8_t((target.flags & ~CellAnimated) | CellDirty);
        RedrawCell(ti, tj, true);
        effects_.PlaySound(BoardSound::kKumkum);
    }
    // The line behind the critter moves one cell toward it; its outermost cell refills.
    const int lineLength = std::abs(chain.startI - ci) + std::abs(chain.startJ - cj);
    // Running outward from the critter reads each source before it is overwritten: for length 2,
    // (5,5) takes (5,4), (5,4) takes (5,3), and (5,3) is emptied and refilled.
    for (int n = 0; n <= lineLength; ++n) {
        const int i = ci - n * kWalkI[d];
        const int j = cj - n * kWalkJ[d];
        BoardCell& c = cells[i][j];
        c.nextI = c.nextJ = -1;
        if (n < lineLength) {
            const BoardCell& behind = cells[i - kWalkI[d]][j - kWalkJ[d]];
            c.kind = behind.kind;
            c.colour = behind.colour;
            c.sub = behind.sub;
            c.powerMoves = behind.powerMoves;
        } else {
            c.kind = CellEmpty;
            FillCell(i, j);
        }
        c.flags = uint8_t((c.flags & ~CellAnimated) | CellDirty);
        RedrawCell(i, j, true);
    }
    if (stays) {
        critterI = ti;
        critterJ = tj;
    } else {
        // A negative critterI tells StartCritterStep that there is no critter to move.
        critterI = critterJ = -1;
    }
    chain.startI = chain.startJ = chain.endI = chain.endJ = -1;
    SettleShields();
    // Draws the direction of the next step; the one just taken was still needed above.
    if (stays) cells[ti][tj].sub = uint8_t(Random() % 4);
    RunFrostPass();
}

// Two sweeps, first random frost on single items, then lines between ice towers. When neither
// changes anything the move ends here; otherwise the ending is put off until UpdateFreezing has
// played the animation.
void BoardRules::RunFrostPass() {
    bool freezing = false;
    bool fired = false;
    if (HasFeature(FeatureFrozenTiles | FeatureIceTowers)) {
        for (int i = 0; i < kBoardSize; ++i) {
            for (int j = 0; j < kBoardSize; ++j) {
                BoardCell& c = cells[i][j];
                if (c.kind != CellItem) continue;
                bool starts = Random() % 1000 < 1;
                const int ni[4] = {i - 1, i, i + 1, i};
                const int nj[4] = {j, j - 1, j, j + 1};
                // Each frozen neighbour adds a roll of 5 in 1000 to the item's own 1 in 1000, so
                // two of them give about 1.1 percent. Items that began freezing in this sweep have
                // another kind and do not spread frost yet.
                for (int n = 0; n < 4 && !starts; ++n) {
                    if (OnBoard(ni[n], nj[n]) && cells[ni[n]][nj[n]].kind == CellFrozenItem) {
                        starts = Random() % 1000 < 5;
                    }
                }
                if (starts) {
                    c.kind = CellFreezingItem;
                    c.flags |= CellAnimated;
                    freezing = true;
                }
            }
        }
        for (int i = 0; i < kBoardSize; ++i) {
            for (int j = 0; j < kBoardSize; ++j) {
                // Fired towers are accepted as a starting point because one tower can belong to
                // several lines. Of three in a row, the first pairs with the second, which has
                // then fired but must still pair with the third.
                if (cells[i][j].kind != CellIceTower && cells[i][j].kind != CellFiredIceTower) {
                    continue;
                }
                const int di[4] = {-1, 1, 0, 0};
                const int dj[4] = {0, 0, -1, 1};
                for (int n = 0; n < 4; ++n) {
                    int oi = i + di[n];
                    int oj = j + dj[n];
                    // Stops at an unfired tower, so a pair is not found again from its other end.
                    // Whatever lies between does not block the line.
                    while (OnBoard(oi, oj) && cells[oi][oj].kind != CellIceTower) {
                        oi += di[n];
                        oj += dj[n];
                    }
                    if (!OnBoard(oi, oj)) continue;
                    for (BoardCell* t : {&cells[i][j], &cells[oi][oj]}) {
                        t->kind = CellFiredIceTower;
                        t->flags |= CellAnimated;
                    }
                    fired = true;
                    for (int bi = i + di[n], bj = j + dj[n]; bi != oi || bj != oj;
                         bi += di[n], bj += dj[n]) {
                        BoardCell& c = cells[bi][bj];
                        // Only plain items freeze; other kinds between the towers stay as they
                        // are.
                        if (c.kind != CellItem) continue;
                        c.kind = CellFreezingItem;
                        c.flags |= CellAnimated;
                        freezing = true;
                    }
                }
            }
        }
    }
    if (freezing || fired) {
        // No real frame is -1, so the first UpdateFreezing call sees a new frame and redraws.
        freezeFrame = -1;
        towersStocked = false;
        timer = 0;
        playState = PlayFreezing;
        if (freezing) effects_.PlaySound(BoardSound::kFreeze);
        if (fired) effects_.PlaySound(BoardSound::kPuff);
        return;
    }
    critterJustAppeared = 0;
    playState = PlayWaiting;
    HandOutPowers();
    effects_.OnMoveFinished(false);
}

// Gives fired towers the colour of the item they will become, while their kind stays
// CellFiredIceTower until UpdateFreezing converts them. Calling it twice would draw the colours
// again, hence towersStocked.
void BoardRules::StockFiredTowers() {
    towersStocked = true;
    for (int i = 0; i < kBoardSize; ++i) {
        for (int j = 0; j < kBoardSize; ++j) {
            BoardCell& c = cells[i][j];
            if (c.kind != CellFiredIceTower) continue;
            // With kindCount at 0 the modulo would divide by zero; UpdateFreezing makes the same
            // test and leaves such a cell empty.
            c.colour = kindCount > 0 ? uint8_t(Random() % kindCount) : 0;
            c.sub = 0;
            RedrawCell(i, j, true);
        }
    }
}

void BoardRules::UpdateFreezing() {
    // Six frames a second, so frame 3 begins at 0.5 seconds. The timer is read here but not
    // advanced.
    const int frame = int(timer * 6.0f);
    if (frame != freezeFrame) {
        freezeFrame = frame;
        for (int i = 0; i < kBoardSize; ++i) {
            for (int j = 0; j < kBoardSize; ++j) {
                BoardCell& c = cells[i][j];
                if (c.kind != CellFreezingItem || (c.flags & CellInChain)) continue;
                c.flags |= CellDirty;
                RedrawCell(i, j, true);
            }
        }
        // A long frame may skip frame 3; the towers get their items at the first frame
        // past it.
        if (frame >= 3 && !towersStocked) StockFiredTowers();
    }
    if (timer < 1.0f) return;
    if (!towersStocked) StockFiredTowers();
    for (int i = 0; i < kBoardSize; ++i) {
        for (int j = 0; j < kBoardSize; ++j) {
            BoardCell& c = cells[i][j];
            // A cell in the current chain keeps CellAnimated; the others fall back to normal
            // drawing.
            const bool inChain = (c.flags & CellInChain) != 0;
            if (c.kind == CellFreezingItem) {
                c.kind = CellFrozenItem;
                featureSeen[4] = 1;
                c.flags |= CellDirty;
                if (!inChain) c.flags &= uint8_t(~CellAnimated);
                RedrawCell(i, j, true);
            } else if (c.kind == CellFiredIceTower) {
                c.kind = kindCount > 0 ? CellItem : CellEmpty;
                if (!inChain) c.flags = uint8_t((c.flags & ~CellAnimated) | CellDirty);
                RedrawCell(i, j, true);
            }
        }
    }
    // The ending that RunFrostPass put off.
    playState = PlayWaiting;
    HandOutPowers();
    effects_.OnMoveFinished(false);
}

void BoardRules::HandOutPowers() {
    if (!HasFeature(kPowerFeatures)) return;
    for (int i = 0; i < kBoardSize; ++i) {
        for (int j = 0; j < kBoardSize; ++j) {
            BoardCell& c = cells[i][j];
            if ((c.kind != CellItem && c.kind != CellFrozenItem) || c.sub == PowerNone) continue;
            // Ageing comes before the new powers, so one handed out below with 3 keeps its full
            // count now. The next two calls leave 2 and 1, and the third removes it.
            if (c.powerMoves > 0) --c.powerMoves;
            if (c.powerMoves == 0) {
                c.sub = PowerNone;
                c.flags |= CellDirty;
                RedrawCell(i, j, true);
            }
        }
    }
    uint8_t enabled[3];
    int enabledCount = 0;
    if (HasFeature(FeatureBoostPower)) enabled[enabledCount++] = PowerBoost;
    if (HasFeature(FeatureFreezePower)) enabled[enabledCount++] = PowerFreeze;
    if (HasFeature(FeaturePurgePower)) enabled[enabledCount++] = PowerPurge;
    bool handedOut = false;
    // A power costs 20 points but needs more than 20: 45 points pay for two and leave 5, while
    // exactly 20 pay for none.
    while (powerPoints > 20) {
        int pi = -1;
        int pj = -1;
        // Random picks end after 101 misses, so a board with no free item cannot hang the loop.
        // The unspent points remain for a later move.
        for (int failures = 0; failures < 101;) {
            const int i = Random() % 10;
            const int j = Random() % 10;
            const BoardCell& c = cells[i][j];
            if ((c.kind == CellItem || c.kind == CellFrozenItem) && c.sub == PowerNone) {
                pi = i;
                pj = j;
                break;
            }
            ++failures;
        }
        if (pi < 0) break;
        BoardCell& c = cells[pi][pj];
        // enabledCount must be at least 1 here, since it is the divisor.
        c.sub = enabled[Random() % enabledCount];
        c.powerMoves = 3;
        c.flags |= CellDirty;
        RedrawCell(pi, pj, true);
        featureSeen[c.sub == PowerBoost ? 3 : c.sub == PowerFreeze ? 5 : 7] = 1;
        const ScreenPoint o = TileOrigin(pi, pj);
        EmitSparkleRing(effects_, float(o.x + 8), float(o.y + 17), 1.0f);
        powerPoints -= 20;
        handedOut = true;
    }
    if (handedOut) effects_.PlaySound(BoardSound::kTing);
}

// Redraws one cell in either mode. With markOnly it also sets CellDirty; without it, the cell's
// area is recorded through effects_.
void BoardRules::MarkOrRecord(int i, int j, bool markOnly) {
    const BoardCell& c = cells[i][j];
    // Animated cells are drawn every frame anyway; the Swap spell's first pick too.
    if ((c.flags & CellAnimated) || (i == firstPickI && j == firstPickJ)) return;
    if (markOnly) cells[i][j].flags |= CellDirty;
    RedrawCell(i, j, true);
    if (!markOnly) effects_.RecordCellArea(i, j);
}

// Runs an independent clock for each feature. A clock goes back to 0 instead of keeping the
// remainder, so a long frame advances an animation by one picture at most.
void BoardRules::UpdateFeatureAnimations(float dt, bool markOnly) {
    auto redrawKind = [&](uint8_t kind) {
        for (int i = 0; i < kBoardSize; ++i) {
            for (int j = 0; j < kBoardSize; ++j) {
                if (cells[i][j].kind == kind) MarkOrRecord(i, j, markOnly);
            }
        }
    };
    if (HasFeature(kPowerFeatures)) {
        blinkClock += dt;
        if (blinkClock > 0.45f) {
            blinkClock = 0;
            blinkPhase ^= 1;
            bool any = false;
            for (int i = 0; i < kBoardSize; ++i) {
                for (int j = 0; j < kBoardSize; ++j) {
                    const BoardCell& c = cells[i][j];
                    // Blinks the powers in their last move, the ones the next HandOutPowers will
                    // remove.
                    if ((c.kind == CellItem || c.kind == CellFrozenItem) && c.sub != PowerNone &&
                        c.powerMoves == 1) {
                        any = true;
                        MarkOrRecord(i, j, markOnly);
                    }
                }
            }
            // Sounds on every second toggle, so at least 0.9 seconds pass between ticks.
            if (any && !blinkPhase) effects_.PlaySound(BoardSound::kPowerTick);
        }
    }
    if (HasFeature(FeatureTreasure)) {
        chestClock += dt;
        if (chestClock > 0.1f) {
            chestClock = 0;
            chestFrame = (chestFrame + 1) % 20;
            redrawKind(CellTreasure);
        }
    }
    if (HasFeature(FeatureIceTowers)) {
        towerClock += dt;
        if (towerClock > 0.12f) {
            towerClock = 0;
            towerFrame = (towerFrame + 1) % 10;
            redrawKind(CellIceTower);
        }
    }
    if (HasFeature(FeaturePowerStar)) {
        starClock += dt;
        if (starClock > 0.076f) {
            starClock = 0;
            starFrame = (starFrame + 1) % 15;
            redrawKind(CellPowerStar);
        }
    }
    if (HasFeature(FeatureMagicOrb)) {
        orbClock += dt;
        if (orbClock > 0.082f) {
            orbClock = 0;
            orbFrame = (orbFrame + 1) % 10;
            redrawKind(CellMagicOrb);
        }
    }
    // The walking critter alternates between frame 3 and a random one of 0 to 2. It needs no
    // MarkOrRecord, because StartCritterStep set CellAnimated on its cell.
    if (playState == PlayCritterWalk && critterI >= 0) {
        critterClock += dt;
        if (critterClock > 0.1f) {
            critterClock = 0;
            BoardCell& c = cells[critterI][critterJ];
            c.colour = c.colour == 3 ? uint8_t(Random() % 3) : 3;
        }
    } else if (HasFeature(FeatureCritter)) {
        critterClock += dt;
        if (critterClock > 0.232f) {
            critterClock = 0;
            for (int i = 0; i < kBoardSize; ++i) {
                for (int j = 0; j < kBoardSize; ++j) {
                    BoardCell& c = cells[i][j];
                    if (c.kind != CellCritter) continue;
                    c.colour = uint8_t((c.colour + 1) % 3);
                    MarkOrRecord(i, j, markOnly);
                }
            }
        }
    }
}

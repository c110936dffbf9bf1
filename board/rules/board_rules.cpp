/*
 * Sets up the cells, chooses what goes into emptied ones and drives the play states frame by
 * frame. Update moves the clocks and the slide, then UpdateDrawn reads the timer those clocks feed
 * and carries the orb sweep, freezing and spell animations forward, so the two must run in that
 * order. FillCell serves both the slide and the orb sweep, and it shares the star counters with
 * the collapse code, which has to set starCountdown before the refills begin.
 */
#include "board/rules/board_rules.h"

#include "platform/host/random.h"

BoardRules::BoardRules(BoardEffects& effects, bool duelRules)
    : duelRules(duelRules), effects_(effects) {
    for (auto& column : cells) {
        // The two -1 values are the cell's link: they lie off the board, which is where walks
        // along nextI and nextJ stop.
        for (BoardCell& cell : column) cell = BoardCell{CellEmpty, 0, -1, -1, 0, 0, 0};
    }
}

void BoardRules::RedrawCell(int i, int j, bool withItem) {
    effects_.RedrawCell(i, j, withItem);
    boardChanged = true;
}

void BoardRules::SetBoardLine(int j, const uint8_t codes[10]) {
    if (j < 0 || j >= kBoardSize) return;
    for (int m = 0; m < kBoardSize; ++m) {
        BoardCell& cell = cells[m][j];
        switch (codes[m]) {
            case 1:
            case 2:
                // A shield hides an item, and there is none to hide without kinds.
                if (kindCount == 0) {
                    // Leaving here also keeps the modulo below from dividing by zero.
                    cell.kind = CellEmpty;
                    break;
                }
                cell.kind = CellShield;
                cell.sub = codes[m] == 2 ? 1 : 0;
                // The colour belongs to the hidden item; SettleCell turns a broken wooden shield
                // into an item and leaves this colour in place.
                cell.colour = uint8_t(Random() % kindCount);
                break;
            case 6:
                cell.kind = CellTreasure;
                patternHasChests = 1;
                cell.colour = uint8_t(Random() % 20);
                break;
            default:
                // Patterns place nothing else: a star or a critter needs its counters.
                cell.kind = CellEmpty;
                break;
        }
    }
}

// The kinds are tried in a fixed order and the first hit wins, so each later chance applies only
// to cells the earlier ones passed over. Random() is drawn only for features that are on, so
// reordering the tests changes the whole random sequence.
void BoardRules::FillCell(int i, int j) {
    if (kindCount == 0) return;
    BoardCell& cell = cells[i][j];
    if (HasFeature(FeaturePowerStar) && starsOnBoard < maxStars && starCountdown > 0) {
        // The chance is one in the number of refills left. With three to come it is 1/3, then 1/2,
        // then certain, so a collapse with room for a star cannot end without placing one,
        // provided the countdown matches the refills.
        if (Random() % starCountdown != 0) {
            --starCountdown;
        } else {
            cell.kind = CellPowerStar;
            cell.colour = uint8_t(Random() % 100);
            ++starsOnBoard;
            --starCountdown;
            featureSeen[10] = 1;
            effects_.CellFilled(i, j);
            return;
        }
    }
    // One critter at a time: a critterI of -1 means there is none, and the chance is then 25 in
    // 1000 per refill.
    if (HasFeature(FeatureCritter) && critterI < 0 && Random() % 1000 < 25) {
        cell.kind = CellCritter;
        cell.colour = 0;
        cell.sub = uint8_t(Random() % 4);
        critterClock = 0;
        critterI = i;
        critterJ = j;
        critterJustAppeared = 1;
        featureSeen[9] = 1;
        effects_.CellFilled(i, j);
        return;
    }
    if (HasFeature(FeatureIceTowers) && Random() % 1000 < 130) {
        cell.kind = CellIceTower;
        featureSeen[11] = 1;
        effects_.CellFilled(i, j);
        return;
    }
    cell.kind = CellItem;
    cell.sub = 0;
    cell.colour = uint8_t(Random() % kindCount);
    // The mask passes when either shield feature is on; with both on, the metal branch below wins.
    if (HasFeature(FeatureWoodenShields | FeatureMetalShields) && Random() % 1000 < shieldChance) {
        cell.kind = CellFallingShield;
        if (HasFeature(FeatureMetalShields)) {
            cell.sub = 1;
            featureSeen[8] = 1;
        } else {
            cell.sub = 0;
            featureSeen[2] = 1;
        }
    }
    effects_.CellFilled(i, j);
}

void BoardRules::SettleShields() {
    for (auto& column : cells) {
        for (BoardCell& cell : column) {
            if (cell.kind == CellFallingShield) cell.kind = CellShield;
        }
    }
}

void BoardRules::Update(float dt) {
    arrowClock += dt;
    hoverSoundClock += dt;
    switch (playState) {
        case PlayWaiting:
        case PlayHelperPause:
            arrowFade += 5.0f * dt;
            if (playState == PlayWaiting) UpdateHint(dt);
            UpdateFeatureAnimations(dt, true);
            break;
        case PlaySwapAnimation:
            timer += dt * SpellSpeedFactor(SpellSwap);
            break;
        case PlayReshuffle:
            timer += dt * SpellSpeedFactor(SpellReshuffle);
            break;
        case PlaySlide:
            AdvanceSlide(dt);
            break;
        case PlayOrbPuff:
            shieldBreakTime += 2.5f * dt;
            UpdateFeatureAnimations(dt, true);
            timer += dt;
            break;
        case PlayCritterWalk:
            AdvanceCritterWalk(dt);
            break;
        case PlayFreezing:
            timer += 1.5f * dt;
            break;
        case PlaySwapPicking:
        case PlayOrbRefill:
        case PlayPresented:
            timer += dt;
            break;
        default:
            break;
    }
    // playState is read afresh here, so a state that the slide has just entered above is the one
    // that counts.
    switch (playState) {
        case PlaySwapPicking:
        case PlaySwapAnimation:
        case PlayReshuffle:
        case PlayOrbRefill:
        case PlayPresented:
        case PlayFreezing:
            UpdateFeatureAnimations(dt, false);
            break;
        default:
            break;
    }
}

void BoardRules::UpdateDrawn() {
    // The puff and refill phases share one function, which switches from the first to the second
    // itself.
    if (playState == PlayOrbPuff || playState == PlayOrbRefill) {
        UpdateOrbSweep();
    } else if (playState == PlayFreezing) {
        UpdateFreezing();
    } else if (playState == PlaySwapPicking) {
        // The picked cell hums while the second is chosen.
        if (pickCount == 1 && hoverSoundClock > 0.8f) {
            hoverSoundClock = 0;
            effects_.PlaySound(BoardSound::kHoover);
        }
    } else if (playState == PlaySwapAnimation) {
        UpdateSwapAnimation();
    } else if (playState == PlayReshuffle) {
        UpdateReshuffle();
    }
}

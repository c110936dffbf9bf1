// The quick tutorial's four animations, advanced every update.
#include <algorithm>

#include "platform/host/random.h"
#include "story/quick_tutorial_screen.h"

namespace {
using Step = QuickTutorialScreen::ScriptStep;

// Centre of a panel-1 cell: the board's tiles moved by (-148, -166).
float CellCentreX(int i, int j) {
    // Both axes step by 26 pixels a cell: cell (4, 3) gives x = 26 * 1 + 251 = 277 and, from
    // CellCentreY, y = 26 * 7 - 101 = 81.
    return float(26 * (i - j) + 251);
}
float CellCentreY(int i, int j) {
    return float(26 * (i + j) - 101);
}
}  // namespace

// Three chains, then a reset. The cells follow kTutorialLayout: (4, 3) to (4, 5) hold colour 4,
// and (4, 6) to (2, 7) colour 0. The third chain crosses (2, 7), which the second has used up, so
// it relies on the item that the settled board holds there. Change layout and script together.
const QuickTutorialScreen::ScriptStep QuickTutorialScreen::kScript[kScriptSteps] = {
    {Step::kPress, 4, 3, false},  {Step::kDrag, 4, 4, false},  {Step::kDrag, 4, 5, true},
    {Step::kSettle, 0, 0, false}, {Step::kPress, 4, 6, false}, {Step::kDrag, 3, 6, false},
    {Step::kDrag, 2, 6, false},   {Step::kDrag, 2, 7, true},   {Step::kSettle, 0, 0, false},
    {Step::kPress, 1, 6, false},  {Step::kDrag, 1, 7, false},  {Step::kDrag, 2, 7, false},
    {Step::kDrag, 2, 8, false},   {Step::kDrag, 3, 8, true},   {Step::kReset, 0, 0, false},
};

void QuickTutorialScreen::Update(float dt) {
    // While the dialog call returns true, all the demos stand still.
    if (UpdateModalDialog(dt)) return;
    if (chainCursor_) chainCursor_->Update(dt);
    if (spellCursor_) spellCursor_->Update(dt);
    UpdateSpells(dt);
    UpdateMagic(dt);
    UpdateGoal(dt);
    UpdateScript(dt);
}

void QuickTutorialScreen::UpdateSpells(float dt) {
    spellTimer += 0.5f * dt;
    if (spellTimer >= 1) {
        // Dropping the excess makes a moving phase start exactly at 649 or 549.
        spellTimer = 0;
        spellPhase = (spellPhase + 1) % 4;
    }
    switch (spellPhase) {
        case 0:
            spellPointerX = 649;
            break;
        case 1:
            spellPointerX = int(649 - 100 * spellTimer);
            break;
        case 2:
            spellPointerX = 549;
            break;
        default:
            spellPointerX = int(549 + 100 * spellTimer);
            break;
    }
    // The pointer is over glow 1 right of 599 and over glow 0 otherwise. A glow fills in half a
    // unit of dt and fades in one, so the two overlap at a change.
    const int rising = spellPointerX > 599 ? 1 : 0;
    glow[rising] = std::min(1.0f, glow[rising] + 2 * dt);
    glow[1 - rising] = std::max(0.0f, glow[1 - rising] - dt);
}

void QuickTutorialScreen::StartStaffFade(int target) {
    // The old target becomes the number that fades out. Present later moves the mode from 1 to 2
    // and then to 0.
    magicShown = magicTarget;
    magicTarget = target;
    staffFadeMode = 1;
    staffFade = 0;
}

void QuickTutorialScreen::UpdateMagic(float dt) {
    if (staffFadeMode == 1) staffFade += 10 * dt;
    if (staffFadeMode == 2) staffFade += 6 * dt;
    magicTimer += dt;
    if (magicTimer < 2) return;
    // Subtracting keeps the overshoot, so the steps do not drift.
    magicTimer -= 2;
    static constexpr int8_t kTaken[3][5][2] = {
        {{7, 2}, {7, 3}, {8, 2}, {-1, -1}, {-1, -1}},
        {{6, 5}, {6, 6}, {7, 5}, {-1, -1}, {-1, -1}},
        {{8, 4}, {7, 4}, {6, 4}, {8, 5}, {8, 6}},
    };
    // Running totals of the cells taken above: 3, then 3 + 3 = 6, then 6 + 5 = 11, and 0 when the
    // board is refilled.
    static constexpr int kTargets[4] = {3, 6, 11, 0};
    if (magicStep < 3) {
        for (const auto& cell : kTaken[magicStep]) {
            if (cell[0] < 0) continue;
            BoardCell& c = board2.cells[cell[0]][cell[1]];
            c.kind = CellEmpty;
            c.flags &= uint8_t(~CellManaTile);
        }
    } else {
        ResetDemoBoard(board2, true);
    }
    StartStaffFade(kTargets[magicStep]);
    board2Changed = true;
    magicStep = (magicStep + 1) % 4;
}

void QuickTutorialScreen::UpdateGoal(float dt) {
    potionLevel -= 17 * dt;
    if (potionLevel < 90) {
        blinkPhase += 0.7f * dt;
        if (blinkPhase >= 1) blinkPhase -= 1;
    }
    if (potionLevel < 10) {
        potionLevel = 200;
        std::fill(std::begin(goalCounts), std::end(goalCounts), 0);
        // Being above 1, this makes the next Present of the goal panel show all of it, with the
        // counts emptied.
        fillAccumulator = 20;
    }
    fillAccumulator += 6 * dt;
    // The accumulator is not lowered here: Present zeroes it once the goal panel is shown, and
    // until then further updates add 3 more. From 0, an entry reaches 30 after ten additions.
    if (fillAccumulator > 1) {
        // Only entries still below 30 are drawn from, so a full scroll draws nothing.
        int open[5];
        int n = 0;
        for (int e = 0; e < 5; ++e)
            if (goalCounts[e] < 30) open[n++] = e;
        if (n > 0) goalCounts[open[Random() % n]] += 3;
    }
}

void QuickTutorialScreen::UpdateScript(float dt) {
    board1.Update(dt);
    // Input belongs to the script, so outside a slide the board is held inactive.
    if (board1.playState != PlaySlide) board1.playState = PlayInactive;

    const ScriptStep& s = kScript[scriptStep];
    // The next glide starts where the pointer stands now. The reference s still names the old step
    // after this call.
    auto next = [&] {
        scriptStep = (scriptStep + 1) % kScriptSteps;
        scriptTimer = 0;
        scriptActed = scriptCommitted = false;
        pointerFromX = pointerX;
        pointerFromY = pointerY;
    };
    auto glide = [&](float until) {
        const float t = std::min(1.0f, scriptTimer / until);
        pointerX = pointerFromX + (CellCentreX(s.i, s.j) - pointerFromX) * t;
        pointerY = pointerFromY + (CellCentreY(s.i, s.j) - pointerFromY) * t;
    };
    switch (s.kind) {
        case Step::kPress:
            // The first chain's press runs slower: it lasts 2 units of dt, later ones 2 / 1.5 =
            // 1.33. The pointer arrives at 1, presses at 1.5 and moves on at 2.
            scriptTimer += (chainNumber == 0 ? 1.0f : 1.5f) * dt;
            glide(1.0f);
            if (scriptTimer >= 1.5f && !scriptActed) {
                scriptActed = true;
                pressing = true;
                if (chainCursor_) chainCursor_->Play(1, 0.02f);
                board1.AddToChain(s.i, s.j, false);
            }
            if (scriptTimer >= 2) {
                ++chainNumber;
                next();
            }
            break;
        case Step::kDrag:
            scriptTimer += 1.55f * dt;
            glide(0.5f);
            // A long dt can pass several marks in one update; the tests run in this order, so the
            // cell joins the chain before the commit.
            if (scriptTimer >= 0.5f && !scriptActed) {
                scriptActed = true;
                board1.AddToChain(s.i, s.j, true);
            }
            if (s.lastOfChain && scriptTimer >= 1 && !scriptCommitted) {
                scriptCommitted = true;
                pressing = false;
                board1.CommitChain();
            }
            if (scriptTimer >= (s.lastOfChain ? 2.0f : 1.0f)) next();
            break;
        case Step::kSettle:
            scriptTimer += dt;
            // The next chain must wait for the items to land, since its cells are chosen for the
            // settled board.
            if (board1.playState != PlaySlide) next();
            break;
        case Step::kReset:
            scriptTimer += dt;
            if (scriptTimer >= 2) {
                ResetDemoBoard(board1, false);
                // Zero brings back the slow first press for the new round.
                chainNumber = 0;
                next();
                pointerX = pointerFromX = 350;
                pointerY = pointerFromY = 180;
            }
            break;
    }
}

// The helper's teaching on a story level: the first level's tutorial with its scripted
// demonstration chain, and the first-time hints that stop play when something new shows up.
#include <algorithm>

#include "board/hud/hud_stand_ins.h"
#include "board/hud/potion_meter.h"
#include "board/imp/helper_imp.h"
#include "gui/surface_ops.h"
#include "platform/art/image.h"
#include "platform/display/display.h"
#include "platform/graphics/surface.h"
#include "platform/input/mouse_position.h"
#include "shell/application.h"
#include "shell/play_flags.h"
#include "shell/profile/profile_store.h"
#include "story/first_time_hints.h"
#include "story/story_level_screen.h"
#include "story/tutorial_script.h"

namespace {

// The rectangles that clear and refresh the hand use this fixed size, not the size of the loaded
// picture, so a larger hand would leave remains at its edges.
constexpr int kHandW = 50, kHandH = 58;
// The value counts for hintFlags alone. The same bit in hintFlags2 belongs to another set, so a
// test against it has to check secondFlags too.
constexpr uint8_t kEntryHintBit = 0x02;  // hintFlags: the completed-component hint

// The two arrows of each tutorial page: x, y, the two mirror flags.
struct PageArrows {
    int x1, y1, mx1, my1;
    int x2, y2, mx2, my2;
};
// Indexed by the state less SequenceTutorialPage1: state 203 takes row 2, with arrows at 640, 363
// and 686, 407. Page 6 has no row, so the range test in UpdateTutorial has to end at page 5.
constexpr PageArrows kPageArrows[5] = {
    {213, 147, 0, 0, 134, 223, 0, 0}, {248, 375, 1, 0, 536, 373, 0, 0},
    {640, 363, 1, 1, 686, 407, 0, 0}, {516, 493, 1, 1, 680, 495, 0, 1},
    {746, 372, 1, 0, 746, 196, 1, 0},
};

void HideSkipButton(StoryLevelScreen& s) {
    HelperImp* imp = s.GetHelperImp();
    if (!imp || !imp->skipShown) return;
    if (Surface* under = imp->skipBackground ? imp->skipBackground->GetSurface() : nullptr) {
        DrawSurface(under, GetScreenSurface(), 26, 237);
        // The back image needs the saved picture as well, because dirty rectangles are refreshed
        // from it and a button left there would come back.
        if (s.backImage) DrawSurface(under, s.backImage->GetSurface(), 26, 237);
        s.AddDirtyRect(26, 237, 103, 54);
    }
    // Cleared even when there was no saved background to draw, so a further call returns at once.
    imp->skipShown = 0;
}

void SetStep(StoryLevelScreen& s, int step) {
    if (HelperImp* imp = s.GetHelperImp()) imp->SetTutorialStep(step, ButtonContinue);
}

// Entering a page with arrows: the timer restarts, the first arrow comes at once, and the
// sparkles of the last page are gone.
void StartPage(StoryLevelScreen& s, int state) {
    s.sequenceState = uint8_t(state);
    s.transitionTimer = 0;
    s.board.arrowClock = 2.5f;
    if (s.app) s.app->FlushParticles();
}

void LoadPointerArt(StoryLevelScreen& s) {
    s.pointerImages[0].reset(Image::LoadWithAlpha("data\\mouse\\1.bmp", "data\\mouse\\a.bmp"));
    s.pointerImages[1].reset(Image::LoadWithAlpha("data\\mouse\\2.bmp", "data\\mouse\\a.bmp"));
    Surface* hand = s.pointerImages[0]->GetSurface();
    s.pointerImages[2].reset(Image::CreateBlank(hand ? hand->w : kHandW, hand ? hand->h : kHandH,
                                                false));
    // The value -100 means that no hand has been drawn yet. The erase and render methods test for
    // it, so the first frame neither clears an old place nor stretches its rectangle to one.
    s.pointerLastX = s.pointerLastY = -100;
}

// Bit k stands for goal entry k: with entries 0 and 4 done the mask is 1 + 16 = 17. Without a goal
// scroll it is 0, as if nothing were complete.
uint32_t CompletedEntries(const StoryLevelScreen& s) {
    uint32_t mask = 0;
    if (const GoalScroll* scroll = s.GetGoalScroll()) {
        for (int k = 0; k < 6; ++k)
            if (scroll->IsEntryDone(k)) mask |= 1u << k;
    }
    return mask;
}

// Takes the count of goal entry 4 (the eyes the demonstration collects) down by n, all of
// it when n is negative.
void TakeEyes(StoryLevelScreen& s, int n) {
    if (GoalScroll* scroll = s.GetGoalScroll()) {
        GoalEntry& eyes = scroll->entries[4];
        // The subtraction is done in int and raised to 0 before the cast: 2 less 3 gives 0, where
        // a bare cast of -1 would give 65535.
        eyes.have = uint16_t(n < 0 ? 0 : std::max(int(eyes.have) - n, 0));
        scroll->MarkEntryDirty(4);
    }
    // The board keeps its own count beside the one on the scroll. Both are lowered by the same
    // rule so that they stay in step.
    int32_t& collected = s.board.collected[4];
    collected = n < 0 ? 0 : std::max(collected - n, 0);
}

}  // namespace

// --- The pointer ------------------------------------------------------------------------

void StoryLevelScreen::ErasePointer() {
    // The hand lies only on the screen surface: the back image's picture under it comes
    // back with the next frame.
    if (pointerLastX > -100) {
        // The place is noted before the reset below wipes it. A second call before the next frame
        // finds -100 and leaves the noted place as it is.
        pointerErasePending = 1;
        pointerEraseX = pointerLastX;
        pointerEraseY = pointerLastY;
    }
    for (std::unique_ptr<Image>& image : pointerImages) image.reset();
    pointerLastX = pointerLastY = -100;
}

void StoryLevelScreen::RenderPointerErase() {
    if (!pointerErasePending) return;
    // Cleared at once, so each erase refreshes the place in a single frame.
    pointerErasePending = 0;
    AddDirtyRect(pointerEraseX, pointerEraseY, kHandW, kHandH);
}

// --- Commands -----------------------------------------------------------------------

void StoryLevelScreen::TutorialCommand(int command) {
    // Either may be null. The uses below are guarded, and the sequence still moves on without
    // them.
    HelperImp* imp = GetHelperImp();
    PotionMeter* potion = GetPotionMeter();
    switch (command) {
        case 0:  // Yes to the tutorial
            LoadTutorialBoard();
            sequenceState = SequencePlay;
            StartBoardBuild(CellOrderSpiral);
            if (imp) imp->StandBy(true);
            transitionTimer = 0;
            return;
        case 5:  // No
            HideSkipButton(*this);
            RefuseTutorial();
            return;
        case 3:
            StartPage(*this, SequenceTutorialPage2);
            SetStep(*this, 80);
            spotlight = 0;
            InvalidateBoard();
            return;
        case 13:  // No to seeing the demonstration again
            // Takes the hand away and sets the imp's step, then shares the way into page 3 with
            // command 1.
            ErasePointer();
            SetStep(*this, 89);
            [[fallthrough]];
        case 1:
            StartPage(*this, SequenceTutorialPage3);
            spotlight = 1;
            InvalidateBoard();
            return;
        case 6:
            StartPage(*this, SequenceTutorialPage4);
            return;
        case 7:
            StartPage(*this, SequenceTutorialPage5);
            SetStep(*this, 94);
            return;
        case 4:  // the demonstration
            transitionTimer = 0;
            sequenceState = SequenceTutorialDemo;
            SetStep(*this, 82);
            LoadPointerArt(*this);
            // Step and progress are the script's whole position. UpdateTutorial passes both to
            // AdvancePointerScript and stores them back, so clearing both restarts the
            // demonstration.
            scriptStep = 0;
            scriptProgress = 0;
            board.playState = PlayHelperPause;
            return;
        case 2: {  // show again, and the first half of Escape
            LoadTutorialBoard();
            for (int i = 0; i < kBoardSize; ++i) {
                for (int j = 0; j < kBoardSize; ++j) {
                    // LoadTutorialBoard only writes the cells. Command 0 starts a board build
                    // after it, but no build follows here, so each cell is marked and redrawn by
                    // hand.
                    board.cells[i][j].flags |= CellManaTile | CellDirty;
                    RedrawCell(i, j, true);
                }
            }
            board.CancelChain(false);
            board.SetChainLength(0);
            board.dragged = 0;
            board.lastCellI = board.lastCellJ = -1;
            if (ScoreCounter* score = GetScoreCounter()) score->Set(0);
            MagicStaff* staff = GetMagicStaff();
            // While the tutorial runs, all staff points and eyes are taken back. Otherwise only
            // the demonstration's share of three goes: a staff with 10 points keeps 7, and one
            // with 2 loses just those 2.
            if (tutorialRunning) {
                if (staff) staff->AddPoints(-staff->CurrentPoints());
                TakeEyes(*this, -1);
            } else {
                if (staff) staff->AddPoints(-std::min(3, staff->CurrentPoints()));
                TakeEyes(*this, 3);
            }
            // The demonstration starts over with a fresh hand.
            ErasePointer();
            // Has to follow ErasePointer: loading sets the last place back to -100, and the old
            // hand's place would be lost before it was noted for clearing.
            LoadPointerArt(*this);
            SetStep(*this, 82);
            transitionTimer = 0;
            sequenceState = SequenceTutorialDemo;
            scriptStep = 0;
            scriptProgress = 0;
            board.playState = PlayHelperPause;
            return;
        }
        case 8:  // the end of the tutorial, and the second half of Escape
            HideSkipButton(*this);
            ErasePointer();
            EndTutorialAndStart();
            return;
        case 9: {
            // A hint's message chain has ended. Message 99 comes with its chain and can be
            // read before the move is over: then only its reading is noted.
            if (sequenceState != SequenceHelperWaits) {
                SetHoverHelp(true);
                entryMessageRead = 1;
                return;
            }
            // An introduction from the level's start is settled first, since that call starts play
            // itself. What follows is for hints that interrupted play.
            if (EndIntroduction()) return;
            // Restored before ShowFirstTimeHint can run again. That method saves the current rate
            // and sets it to 0, so a second hint would otherwise save the 0 and the potion would
            // stay still after it.
            if (potion) potion->rate = savedPotionRate;
            if (board.CheckNoMovesSilently()) {
                sequenceState = SequencePlay;
                board.playState = PlayWaiting;
                hintTargetX = hintTargetY = -1;
                spotlight = 0;
                InvalidateBoard();
                // Called last because it can lose the level or show a hint of its own, and the
                // resets above would overwrite the state it sets.
                RunStuckTest(true);
                return;
            }
            if (ShowFirstTimeHint()) return;
            HideSkipButton(*this);
            SetHoverHelp(true);
            sequenceState = SequencePlay;
            board.playState = PlayWaiting;
            hintTargetX = hintTargetY = -1;
            spotlight = 0;
            InvalidateBoard();
            return;
        }
        default:
            return;
    }
}

// --- First-time hints ---------------------------------------------------------------

bool StoryLevelScreen::ShowFirstTimeHint() {
    // The record of hints already given is kept in the profile, so without one no hint is shown.
    PlayerProfile* p = CurrentProfile();
    if (!p) return false;
    for (;;) {
        const std::optional<FirstTimeHint> hint =
            FindFirstTimeHint(board, p->hintFlags, p->hintFlags2, CompletedEntries(*this));
        if (!hint) return false;
        (hint->secondFlags ? p->hintFlags2 : p->hintFlags) |= hint->bit;
        // The bit is already set at this point, so the hint counts as given although no message
        // appears and play is not paused.
        if (hint->row == 1) return true;  // the orb was introduced at the start
        // Message 99 already read while its chain was still falling: nothing to wait for.
        if (hint->bit == kEntryHintBit && !hint->secondFlags && entryMessageRead) continue;
        PotionMeter* potion = GetPotionMeter();
        if (potion) {
            // Command 9 puts this rate back when the message chain ends.
            savedPotionRate = potion->rate;
            potion->rate = 0;
        }
        HelperImp* imp = GetHelperImp();
        if (hint->message && imp) imp->PushMessage(hint->message);
        if (hint->hoverOff) SetHoverHelp(false);
        // Cleared first, so a hint without a target does not keep the place of the one before.
        hintTargetX = hintTargetY = -1;
        if (hint->target) {
            hintTargetX = hint->target->x;
            hintTargetY = hint->target->y;
        }
        board.playState = PlayHelperPause;
        // Command 9 looks for this state to tell a hint that holds up play from a message read
        // while the move was still running.
        sequenceState = SequenceHelperWaits;
        board.arrowClock = 2.5f;
        if (app) app->FlushParticles();
        spotlight = 1;
        InvalidateBoard();
        return true;
    }
}

// Replaces the cells and the state that refers to them, but draws nothing. The caller has to start
// a build or redraw the cells.
void StoryLevelScreen::LoadTutorialBoard() {
    // Plain items only: a board caught in a slide or a chain keeps none of it.
    for (int i = 0; i < kBoardSize; ++i) {
        // The table is indexed the other way round from the cells: cell 4, 3 takes
        // kTutorialBoard[3][4].
        for (int j = 0; j < kBoardSize; ++j)
            board.cells[i][j] = BoardCell{CellItem, CellManaTile, -1, -1, kTutorialBoard[j][i], 0, 0};
    }
    // The star count, the critter's place and the chain describe the old cells, so they are reset
    // together with them; -1 means no critter.
    board.starsOnBoard = 0;
    board.critterI = board.critterJ = -1;
    board.chain = ChainState{};
}

// --- Frame --------------------------------------------------------------------------

void StoryLevelScreen::UpdateTutorial(float dt) {
    // Pages 1 to 5 only send out their arrows and the demonstration runs further down. Page 6 and
    // the waiting state do nothing here.
    const int state = sequenceState;
    if (state >= SequenceTutorialPage1 && state <= SequenceTutorialPage5) {
        const PageArrows& a = kPageArrows[state - SequenceTutorialPage1];
        board.EmitHintArrow(a.x1, a.y1, a.mx1, a.my1, false);
        board.EmitHintArrow(a.x2, a.y2, a.mx2, a.my2, true);
        return;
    }
    if (state != SequenceTutorialDemo) return;
    PointerScript script{scriptStep, scriptProgress};
    // The result names the script step that has just ended. Steps without a case below need no
    // action beyond moving the pointer.
    const int ended = AdvancePointerScript(script, dt);
    scriptStep = uint8_t(script.step);
    scriptProgress = script.progress;
    HelperImp* imp = GetHelperImp();
    switch (ended) {
        case 9:
            SetStep(*this, 83);
            break;
        case 10:
            // This cell is put into the chain directly. Others are picked up below as the pressed
            // pointer passes over them.
            board.AddToChain(4, 3, false);
            break;
        case 11:
            SetStep(*this, 84);
            break;
        case 17:
            SetStep(*this, 85);
            break;
        case 18:
            board.CommitChain();
            if (imp) imp->PlaySuperbVoice();
            break;
        case 22:
            // Outside the demonstration state RenderTutorialUnder no longer clears the hand, so
            // ErasePointer leaves that to RenderPointerErase. The return keeps the script from
            // moving the mouse position once more.
            sequenceState = SequenceHelperWaits;
            if (imp) imp->ShowTutorialStep(87, -1);
            ErasePointer();
            return;
        default:
            break;
    }
    const ScreenPoint p = ScriptPointerPosition(script);
    // The script overwrites the shared mouse position, and RenderTutorialOver places the hand from
    // it.
    mouseX = p.x;
    mouseY = p.y;
    if (PointerPressing(script.step)) {
        const std::optional<CellIndex> cell = TutorialCellAt(p.x, p.y);
        // The pointer stays over a cell for several frames, so the flag test adds it only once.
        // Between cells there may be no cell at all.
        if (cell && !(board.cells[cell->i][cell->j].flags & CellInChain))
            board.AddToChain(cell->i, cell->j, true);
    }
}

void StoryLevelScreen::RenderTutorialUnder() {
    // The last hand goes: the back image's picture replaces it.
    if (sequenceState == SequenceTutorialDemo && pointerLastX > -100)
        AddDirtyRect(pointerLastX, pointerLastY, kHandW, kHandH);
}

void StoryLevelScreen::RenderTutorialOver() {
    if (sequenceState != SequenceTutorialDemo) return;
    Image* hand = pointerImages[PointerPressing(scriptStep) ? 1 : 0].get();
    Surface* screen = GetScreenSurface();
    if (!hand || !hand->GetSurface() || !screen) return;
    const int x = mouseX + 30, y = mouseY + 5;
    // One rectangle covers the old and the new place of the hand. With the last x at 100 and the
    // new one at 110 it runs from 100 to 160, 60 wide.
    const int left = pointerLastX > -100 ? std::min(pointerLastX, x) : x;
    const int top = pointerLastY > -100 ? std::min(pointerLastY, y) : y;
    const int right = pointerLastX > -100 ? std::max(pointerLastX, x) + kHandW : x + kHandW;
    const int bottom = pointerLastY > -100 ? std::max(pointerLastY, y) + kHandH : y + kHandH;
    AddDirtyRect(left, top, right - left, bottom - top);
    if (pointerImages[2] && pointerImages[2]->GetSurface()) {
        // The screen is copied before the hand is drawn, so the copy holds the picture beneath it
        // and not the new hand.
        Rect from = MakeRect(x, y, kHandW, kHandH);
        BlitSurface(screen, &from, pointerImages[2]->GetSurface(), nullptr);
    }
    DrawImage(hand, screen, x, y);
    // The next frame clears this place and joins it to the new one, and ErasePointer reads it when
    // the demonstration ends.
    pointerLastX = x;
    pointerLastY = y;
}

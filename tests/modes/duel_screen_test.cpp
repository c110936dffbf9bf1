// The duel screen on the null host: the opening, turns and passes, the spell filter, the
// cursors, the end of the duel with its tally, the record of an ordinary duel and the
// stake of a Guardian duel, and two computers playing a whole duel alone.
#include <limits>

#include "gui/dialogs/duel_statistics_dialog.h"
#include "shell/profile/settings_file.h"
#include "tests/modes/duel_fixture.h"

namespace {

// Starting value for counters that have no room left, so that one more count would overflow.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

TEST_F(DuelScreenTest, OpeningRunsPauseBannerBookBuildAndPresentation) {
    ASSERT_TRUE(CreateProfile("Ada", true));
    DuelScreen* duel = Start(DuelOf(false, false));
    // The welcome, once per profile.
    ASSERT_NE(duel->modalDialog, nullptr);
    // The flag is already set while the dialog is still open, so the welcome counts as given even
    // before it is closed.
    EXPECT_EQ(CurrentProfile()->duelWelcomeShown & 1, 1);
    Frames(30);
    Key(VkEscape);
    // The limit of 200 frames turns a dialog that does not close into a failed assertion below
    // instead of an endless loop.
    for (int n = 0; n < 200 && duel->modalDialog; ++n) Frame();
    ASSERT_EQ(duel->modalDialog, nullptr);
    EXPECT_EQ(app->cursorModes[0], Application::CursorHidden);

    // The pause ends after 1.5 s of frames, the fade 1 / 1.8 s later.
    ASSERT_EQ(duel->duelState, DuelOpeningPause);
    // The frames run since the start may already have advanced the timer, so only the rest of the
    // pause is measured.
    const float start = duel->timer;
    int frames = 0;
    for (; frames < 200 && duel->duelState == DuelOpeningPause; ++frames) Frame();
    // With 60 frames a second and a timer at 0 this expects 90 frames; the tolerance accepts 89 to
    // 91. Had the timer stood at 0.5, it would expect 60.
    EXPECT_NEAR(frames, (1.5f - start) * 60, 1.5);
    EXPECT_EQ(duel->duelState, DuelBannerFading);
    for (frames = 0; frames < 200 && duel->duelState == DuelBannerFading; ++frames) Frame();
    // 60 / 1.8 is about 33.3, so 32, 33 and 34 frames pass.
    EXPECT_NEAR(frames, 60 / 1.8, 1.5);
    EXPECT_EQ(duel->duelState, DuelSpellBookOpening);
    EXPECT_EQ(duel->GetSpellBook()->state != BookClosed, true);
    Open(duel);
    EXPECT_EQ(duel->duelState, DuelIdle);
    EXPECT_EQ(duel->board.playState, PlayWaiting);
    EXPECT_EQ(duel->currentPlayer, 0);
    // False means that a move exists: the board built by the opening must be playable before White
    // gets the turn.
    EXPECT_FALSE(duel->board.CheckNoMovesSilently());
    EXPECT_EQ(duel->board.kindCount, 5);
    GoalScroll* scroll = duel->GetGoalScroll();
    EXPECT_EQ(scroll->entries[4].need, 30);
    EXPECT_EQ(scroll->secondEntries[4].need, 30);
    Frames(10);
    SaveShot("duel_opened");

    // A second duel of the same profile greets nobody.
    delete app->currentScreen;
    app->currentScreen = nullptr;
    DuelScreen* again = Start(DuelOf(false, false));
    EXPECT_EQ(again->modalDialog, nullptr);
}

// The pieces of the duel's background that come without an alpha picture are drawn whole
// (what the side panels and the hourglass then cover of them aside).
TEST_F(DuelScreenTest, TheScoreBoardTheScrollAndTheBallStandOnTheBackground) {
    Start(DuelOf(false, false));
    const Surface* screen = GetScreenSurface();
    ASSERT_NE(screen, nullptr);
    const struct {
        const char* file;
        int x, y;
    } kPieces[] = {{"data//duel//score.bmp", 507, 73},
                   {"data//duel//scroll.bmp", 6, 292},
                   {"data//duel//mball.bmp", 633, 359}};
    // Each picture is loaded again from its file and compared with the screen at its place, so the
    // expected pixels do not come from the screen under test.
    for (const auto& piece : kPieces) {
        std::unique_ptr<Image> art(Image::Load(piece.file));
        ASSERT_TRUE(art && art->GetSurface()) << piece.file;
        const Surface* s = art->GetSurface();
        int same = 0, counted = 0;
        // Both loops also stop at the edge of the screen, so a part of a picture that would hang
        // over it is not counted.
        for (int y = 0; y < s->h && piece.y + y < screen->h; ++y) {
            for (int x = 0; x < s->w && piece.x + x < screen->w; ++x) {
                ++counted;
                // The mask drops the top byte, so two pixels of the same colour match whatever
                // their alpha.
                same += (GetSurfacePixel(s, x, y) & 0xffffff) ==
                        (GetSurfacePixel(screen, piece.x + x, piece.y + y) & 0xffffff);
            }
        }
        // More than 70 percent must match, in whole numbers: of 100 pixels 71 pass and 70 do not.
        // The rest allows for what is drawn on top. With nothing counted, 0 > 0 fails as well.
        EXPECT_GT(same * 10, counted * 7) << piece.file << ": " << same << " of " << counted;
    }
}

// The mark of a given welcome is kept in the profile, so without one the screen must open with no
// dialog instead of reading a flag that is not there.
TEST_F(DuelScreenTest, WithoutAProfileNobodyIsGreeted) {
    DuelScreen* duel = Start(DuelOf(false, true));
    EXPECT_EQ(duel->modalDialog, nullptr);
}

TEST_F(DuelScreenTest, TheGuardianDuelAndTheSixthComponent) {
    // Both stakes go through the same checks: the higher one brings the stronger opponent, more
    // magic for White at the start and a larger need for Black's first component.
    for (bool high : {false, true}) {
        SCOPED_TRACE(high);
        DuelScreen* duel = Start(GuardianDuelSetup(high));
        EXPECT_EQ(duel->stake, high ? 200 : 50);
        EXPECT_EQ(duel->aiLevel[1], high ? AiMaster : AiAdept);
        EXPECT_EQ(duel->isComputer[0], 0);
        EXPECT_EQ(duel->isComputer[1], 1);
        EXPECT_DOUBLE_EQ(duel->pointerSpeedFactor, 2.25);
        EXPECT_EQ(duel->nextScreen, NextJourneyMap);
        EXPECT_EQ(duel->GetMagicStaff()->values[0], high ? 100 : 50);
        EXPECT_EQ(duel->GetGoalScroll()->secondEntries[0].need, high ? 40 : 30);
        EXPECT_EQ(duel->board.kindCount, 5);
        delete app->currentScreen;
        app->currentScreen = nullptr;
    }
    struct Case {
        int white, black, kinds;
    };
    // A sixth component becomes a kind of its own on the board when both sides need some of it.
    // Needs of 0 and 3, or 3 and 0, leave five kinds; 2 and 3 make six.
    for (const Case c : {Case{0, 3, 5}, Case{3, 0, 5}, Case{2, 3, 6}}) {
        DuelScreenSetup setup = DuelOf(false, false);
        setup.components[5] = {"data\\comp\\eye.bmp", "data\\comp\\eye_a.bmp", c.white, c.black};
        DuelScreen* duel = Start(setup);
        EXPECT_EQ(duel->board.kindCount, c.kinds);
        // An ordinary duel leads back to its setup, whereas the Guardian duel above leads to the
        // journey map.
        EXPECT_EQ(duel->nextScreen, NextDuelSetup);
        delete app->currentScreen;
        app->currentScreen = nullptr;
    }
}

TEST(DuelStats, AnOrdinaryDuelRaisesTheRecordOfItsPlayers) {
    // The level that counts is the one at the computer's index. In expected, slots 0 and 1 are
    // White's and Black's wins between people, 2 and 3 a person's wins and losses against level 0,
    // 4 and 5 the same against level 1.
    struct Case {
        uint8_t computer[2];
        int32_t level[2];
        int32_t white, black;
        int32_t expected[6];
    };
    // Wins and losses are seen from the person's side, whichever colour that is: a level 1
    // computer playing White and winning 10 to 5 raises slot 5, the person's loss. A tie between
    // people raises both of their slots; a tie with a computer, or two computers, raises nothing.
    const Case cases[] = {
        {{0, 0}, {0, 0}, 10, 5, {1, 0, 0, 0, 0, 0}}, {{0, 0}, {0, 0}, 5, 10, {0, 1, 0, 0, 0, 0}},
        {{0, 0}, {0, 0}, 7, 7, {1, 1, 0, 0, 0, 0}},  {{0, 1}, {0, 0}, 10, 5, {0, 0, 1, 0, 0, 0}},
        {{0, 1}, {0, 0}, 5, 10, {0, 0, 0, 1, 0, 0}}, {{0, 1}, {0, 1}, 10, 5, {0, 0, 0, 0, 1, 0}},
        {{0, 1}, {0, 1}, 5, 10, {0, 0, 0, 0, 0, 1}}, {{1, 0}, {1, 0}, 10, 5, {0, 0, 0, 0, 0, 1}},
        {{1, 0}, {0, 0}, 5, 10, {0, 0, 1, 0, 0, 0}}, {{0, 1}, {0, 1}, 7, 7, {0, 0, 0, 0, 0, 0}},
        {{1, 1}, {1, 1}, 10, 5, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Fresh zeros for each case, so that expected describes the whole change, including the
        // slots that must stay untouched.
        int32_t stats[6] = {};
        DuelScreen::RaiseDuelStats(stats, c.computer, c.level, c.white, c.black);
        for (int k = 0; k < 6; ++k) EXPECT_EQ(stats[k], c.expected[k]) << &c - cases << " " << k;
    }
    int32_t full[6] = {kMax, kMax, kMax, kMax, kMax, kMax};
    const uint8_t humans[2] = {0, 0};
    const int32_t levels[2] = {0, 0};
    // A tie between people would raise slots 0 and 1 together, so this one call tests both of them
    // at the limit: they must stay there and not wrap to a negative number.
    DuelScreen::RaiseDuelStats(full, humans, levels, 3, 3);
    EXPECT_EQ(full[0], kMax);
    EXPECT_EQ(full[1], kMax);
}

}  // namespace

namespace {

// The duel as it stands when the first move is due, without running the opening.
DuelScreen* Ready(DuelScreenTest& test, DuelScreen* duel) {
    (void)test;
    duel->duelState = DuelIdle;
    duel->ResumePlay();
    // The same pointer comes back, so the call can be wrapped around Start in one expression.
    return duel;
}

// Writes the staff directly and leaves gatheredMagic alone, so a test can still tell magic won in
// play from magic it was given.
void SetMagic(DuelScreen* duel, int white, int black) {
    duel->GetMagicStaff()->values[0] = white;
    duel->GetMagicStaff()->values[1] = black;
}

// Fills the five ordinary entries only. A side with a need in a sixth entry would still be
// incomplete, so use it with setups of five kinds.
void CompleteSide(DuelScreen* duel, int side) {
    GoalScroll* scroll = duel->GetGoalScroll();
    for (int k = 0; k < 5; ++k) {
        GoalEntry& e = side == 0 ? scroll->entries[k] : scroll->secondEntries[k];
        e.have = e.need;
    }
}

}  // namespace

// Every case sets up the moment after White's move, calls OnMoveFinished once and checks who moves
// next and in which state. The staff, the board and the spell flag must be in place before that
// call, since the decision is made inside it.
TEST_F(DuelScreenTest, TurnsPassesAndTheEndOfPlay) {
    struct Case {
        const char* name;
        bool whiteComputer, blackComputer;
        int whiteMagic, blackMagic;
        bool moves;          // the board has a move after White's move
        bool whiteComplete;  // White's side is complete
        bool keepTurn;       // White's move was a spell
        bool spellUsed;
        int player;  // then to move
        int state;
        bool ended;
    };
    // A player without a move can go on if a spell is still open to him: 50 points are enough, 10
    // are not. In "pass" Black has 10 and the turn comes back to White, who has 50. In "double
    // pass" both have 10, so play ends. After a used spell White's 50 points no longer help him,
    // and the turn goes to Black.
    const Case cases[] = {
        {"chain", false, false, 50, 50, true, false, false, false, 1, DuelIdle, false},
        {"completed side", false, false, 50, 50, true, true, false, false, 0, DuelEndDelay, true},
        {"pass", false, false, 50, 10, false, false, false, false, 0, DuelIdle, false},
        {"double pass", false, false, 10, 10, false, false, false, false, 0, DuelEndDelay, true},
        {"pass to a computer", true, false, 50, 10, false, false, false, false, 0, DuelThinking,
         false},
        {"spell keeps the turn", false, false, 50, 50, true, false, true, true, 0, DuelIdle, false},
        {"no move after the spell", false, false, 50, 50, false, false, true, true, 1, DuelIdle,
         false},
        {"no move, spell used, other poor", false, false, 50, 10, false, false, true, true, 1,
         DuelEndDelay, true},
        {"to the computer", false, true, 50, 50, true, false, false, false, 1, DuelThinking, false},
        {"computer keeps its turn", false, true, 50, 50, true, false, true, true, 0, DuelIdle,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DuelScreen* duel = Ready(*this, Start(DuelOf(c.whiteComputer, c.blackComputer)));
        SetMagic(duel, c.whiteMagic, c.blackMagic);
        if (c.moves) {
            FillWithOneMove(duel);
        } else {
            FillWithoutMoves(duel);
        }
        // A completed side ends the duel although the board still has a move, and the turn then
        // stays with the player who completed it.
        if (c.whiteComplete) CompleteSide(duel, 0);
        duel->spellUsedThisTurn = c.spellUsed ? 1 : 0;
        duel->OnMoveFinished(c.keepTurn);
        EXPECT_EQ(duel->currentPlayer, c.player);
        EXPECT_EQ(duel->duelState, c.state);
        EXPECT_EQ(duel->duelEnded, c.ended);
        // The HUD credits the player to move.
        EXPECT_EQ(duel->GetMagicStaff()->currentPlayer, duel->currentPlayer);
        EXPECT_EQ(duel->GetGoalScroll()->otherSide, duel->currentPlayer);
        EXPECT_EQ(duel->GetScoreCounter()->current, duel->currentPlayer);
        // The end of play must also take the controls away: the board is inactive, the book casts
        // nothing, and the ordinary cursor replaces those of the two players.
        if (c.ended) {
            EXPECT_EQ(duel->board.playState, PlayInactive);
            EXPECT_EQ(duel->GetSpellBook()->castingEnabled, 0);
            EXPECT_EQ(app->cursorModes[0], Application::CursorNormal);
            EXPECT_EQ(app->cursorModes[1], Application::CursorHidden);
            EXPECT_EQ(app->cursorModes[2], Application::CursorHidden);
        }
        delete app->currentScreen;
        app->currentScreen = nullptr;
    }
}

TEST_F(DuelScreenTest, AComputerThatMustChainAndFindsNoneGivesTheTurnAway) {
    DuelScreen* duel = Ready(*this, Start(DuelOf(false, true)));
    // Black's 10 points pay for no spell, so a chain is the only thing the computer can do with
    // its turn.
    SetMagic(duel, 50, 10);
    FillWithOneMove(duel);
    duel->OnMoveFinished(false);
    ASSERT_EQ(duel->duelState, DuelThinking);
    // The board loses its move behind the opponent's back: its search finds nothing.
    FillWithoutMoves(duel);
    // The search is called directly, without a frame in between. Having found nothing, it passes;
    // White has 50 points and can still cast, so the duel goes on.
    duel->opponent.Think();
    EXPECT_EQ(duel->currentPlayer, 0);
    EXPECT_EQ(duel->duelState, DuelIdle);
    EXPECT_FALSE(duel->duelEnded);
    // Passed twice in a row without a move: nobody can play.
    SetMagic(duel, 10, 10);
    // Stands for a pass just made by White. Black's own pass is then the second in a row, which
    // ends the duel.
    duel->passesInARow = 1;
    duel->currentPlayer = 1;
    duel->StartComputerTurn();
    duel->opponent.Think();
    EXPECT_TRUE(duel->duelEnded);
}

TEST_F(DuelScreenTest, OneSpellRequestPerTurnAndTheRightButtonGivesItBack) {
    DuelScreen* duel = Ready(*this, Start(DuelOf(false, false)));
    FillWithOneMove(duel);
    // A request the staff cannot pay still uses the turn's request.
    SetMagic(duel, 10, 50);
    // Ten points do not pay for the spell, so the board keeps waiting, but the flag is set all the
    // same.
    duel->CastSpell(SpellReshuffle);
    EXPECT_EQ(duel->board.playState, PlayWaiting);
    EXPECT_EQ(duel->spellUsedThisTurn, 1);
    SetMagic(duel, 50, 50);
    // The staff could pay now. The request is refused because of the flag alone, and the 50 points
    // stay untouched.
    duel->CastSpell(SpellReshuffle);
    EXPECT_EQ(duel->board.playState, PlayWaiting);
    EXPECT_EQ(duel->GetMagicStaff()->values[0], 50);

    // The next turn: Swap, cancelled with the right button, may be asked for again.
    duel->OnMoveFinished(false);
    ASSERT_EQ(duel->currentPlayer, 1);
    EXPECT_EQ(duel->spellUsedThisTurn, 0);
    MoveTo(CellCentre(4, 4).x, CellCentre(4, 4).y);
    Frame();
    duel->CastSpell(SpellSwap);
    ASSERT_EQ(duel->board.playState, PlaySwapPicking);
    EXPECT_EQ(duel->spellUsedThisTurn, 1);
    // Button 3 is the right one. Cancelling the picking clears the flag again, which is what lets
    // the second Swap below through.
    Press(3);
    Frame();
    EXPECT_EQ(duel->board.playState, PlayWaiting);
    EXPECT_EQ(duel->spellUsedThisTurn, 0);
    duel->CastSpell(SpellSwap);
    EXPECT_EQ(duel->board.playState, PlaySwapPicking);
}

TEST_F(DuelScreenTest, WhileTheComputerMovesTheBoardAndTheBookTakeNoInput) {
    DuelScreen* duel = Ready(*this, Start(DuelOf(false, true)));
    FillWithOneMove(duel);
    duel->OnMoveFinished(false);
    ASSERT_EQ(duel->currentPlayer, 1);
    EXPECT_EQ(duel->hudInputEnabled[HudCollectButton], 0);
    EXPECT_EQ(duel->hudInputEnabled[HudSpellBook], 0);
    // Puts the duel in the state in which a person could move, so that the thinking state is not
    // what keeps the click from the board.
    duel->duelState = DuelIdle;  // the computer has not started yet
    const ScreenPoint a = CellCentre(0, 0);
    MoveTo(a.x, a.y);
    Frame();
    Press();
    Frame();
    EXPECT_EQ(duel->board.chain.length, 0);
    // Back to White: the person's clicks reach the board again.
    duel->SwitchTurn();
    duel->UpdatePlayerCursors();
    EXPECT_EQ(duel->hudInputEnabled[HudSpellBook], 1);
    // The button is still down from the click that was ignored; it has to come up before a new
    // press can start a chain.
    Release();
    Press();
    Frame();
    EXPECT_EQ(duel->board.chain.length, 1);
}

TEST_F(DuelScreenTest, CursorModesFollowThePlayersAndTheMover) {
    struct Case {
        bool whiteComputer, blackComputer;
        // Both arrays have the order of cursorModes, so they can be compared index by index.
        uint8_t whiteMoves[3];  // ordinary, White's, Black's
        uint8_t blackMoves[3];
    };
    constexpr uint8_t N = Application::CursorNormal, H = Application::CursorHalfAlpha,
                      X = Application::CursorHidden;
    // The mover's cursor is solid. A person waiting for a computer keeps a half transparent
    // cursor, while a waiting computer's is hidden, as is that of a person who shares the mouse
    // with another. With two computers the ordinary cursor stays, half transparent, for the person
    // watching.
    const Case cases[] = {
        {false, false, {X, N, X}, {X, X, N}},
        {false, true, {X, N, X}, {X, H, N}},
        {true, false, {X, N, H}, {X, X, N}},
        {true, true, {H, N, X}, {H, X, N}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        DuelScreen* duel = Start(DuelOf(c.whiteComputer, c.blackComputer));
        // White moves first in a new duel, so the first row is checked without any change of turn.
        for (int k = 0; k < 3; ++k) EXPECT_EQ(app->cursorModes[k], c.whiteMoves[k]) << k;
        duel->SwitchTurn();
        duel->UpdatePlayerCursors();
        for (int k = 0; k < 3; ++k) EXPECT_EQ(app->cursorModes[k], c.blackMoves[k]) << k;
        // People's cursors follow the one mouse.
        MoveTo(321, 234);
        Frame();
        for (int p = 0; p < 2; ++p) {
            const bool computer = p == 0 ? c.whiteComputer : c.blackComputer;
            // A computer's cursor is left out, as it does not follow the mouse. A person's is
            // checked even when it is hidden, so that it is in the right place when it shows
            // again.
            if (!computer) {
                EXPECT_EQ(app->duelCursors.playerCursorX[p], 321);
                EXPECT_EQ(app->duelCursors.playerCursorY[p], 234);
            }
        }
        delete app->currentScreen;
        app->currentScreen = nullptr;
        // Deleting the screen must give the ordinary cursor back and clear the cursor pictures, as
        // the application outlives the duel.
        EXPECT_EQ(app->cursorModes[0], Application::CursorNormal);
        EXPECT_EQ(app->duelCursors.playerCursors[0], nullptr);
    }
}

namespace {

// The record stamp lies in the back image below the verdict: its opaque pixels are there.
bool RecordStampShown(const DuelScreen* duel) {
    const Surface* stamp = SharedImages::statRecord->GetSurface();
    const Surface* back = duel->backImage->GetSurface();
    // Centres the stamp on x = 400: one 100 pixels wide would start at 350.
    const int x0 = 400 - stamp->w / 2;
    int opaque = 0, matching = 0;
    for (int y = 0; y < stamp->h; ++y) {
        for (int x = 0; x < stamp->w; ++x) {
            const uint32_t p = GetSurfacePixel(stamp, x, y);
            // Pixels that are not fully opaque are skipped: blended with the back image, they
            // would no longer have the stamp's own colour.
            if ((p >> 24) != 0xff) continue;
            ++opaque;
            matching += (GetSurfacePixel(back, x0 + x, 410 + y) & 0xffffff) == (p & 0xffffff);
        }
    }
    // One differing pixel is enough to say no. Without the first condition a stamp with no opaque
    // pixel would count as shown, since 0 equals 0.
    return opaque > 0 && matching == opaque;
}

}  // namespace

TEST_F(DuelScreenTest, TheTallyAddsScoreDoneComponentsAndMagicThenContinueRecordsIt) {
    ASSERT_TRUE(CreateProfile("Ada", false));
    DuelScreen* duel = Ready(*this, Start(DuelOf(false, false)));
    duel->GetScoreCounter()->values[0] = 120;
    duel->GetScoreCounter()->values[1] = 80;
    GoalScroll* scroll = duel->GetGoalScroll();
    // White gets two finished components and Black three, so that Black, behind on score,
    // overtakes in the tally.
    for (int k = 0; k < 2; ++k) scroll->entries[k].have = scroll->entries[k].need;
    for (int k = 0; k < 3; ++k) scroll->secondEntries[k].have = scroll->secondEntries[k].need;
    duel->gatheredMagic[0] = 7;
    duel->gatheredMagic[1] = 3;
    duel->EndDuel();
    Frames(4, 1.0f / 30);
    EXPECT_EQ(duel->panelState, PanelTransition);

    // -1 means not read yet. Zero would not do, as it could be a real total.
    int32_t basic[2] = {-1, -1};
    for (int n = 0; n < 1000 && duel->duelState != DuelTallyFinished; ++n) {
        Frame(1.0f / 30);
        // The totals are read in the first frame of this state, when they hold the bare score and
        // the bonuses are still to come.
        if (duel->duelState == DuelTallyDone && basic[0] < 0) {
            basic[0] = duel->totals[0];
            basic[1] = duel->totals[1];
        }
    }
    ASSERT_EQ(duel->duelState, DuelTallyFinished);
    EXPECT_EQ(basic[0], 120);
    EXPECT_EQ(basic[1], 80);
    // White reaches 120 + 100 + 14 = 234 and Black 80 + 150 + 6 = 236. Black's win recorded below
    // therefore proves that the totals decide and not the scores of 120 and 80.
    EXPECT_EQ(duel->totals[0], 120 + 2 * 50 + 2 * 7);
    EXPECT_EQ(duel->totals[1], 80 + 3 * 50 + 2 * 3);
    // The column heads were stored and let go.
    EXPECT_EQ(duel->whiteHeader, nullptr);
    EXPECT_EQ(duel->blackHeader, nullptr);
    ASSERT_TRUE(SharedImages::statRecord && SharedImages::statRecord->GetSurface());
    EXPECT_TRUE(RecordStampShown(duel));
    Frames(30, 1.0f / 30);
    SaveShot("duel_tally");
    ASSERT_EQ(duel->panelState, PanelButtonsShown);

    // The place of the Continue button. Moving, pressing and releasing each get a frame of their
    // own, so the button sees them one after the other.
    MoveTo(400, 486);
    Frame();
    Press();
    Frame();
    Release();
    Frame();
    Frames(3);
    ASSERT_EQ(screensBuilt, std::vector<std::string>{"duel setup"});
    EXPECT_EQ(CurrentProfile()->duelStats[DuelStatHumanBlackWins], 1);
    EXPECT_EQ(CurrentProfile()->duelStats[DuelStatHumanWhiteWins], 0);
    // The settings file holds the raised counter.
    FreeProfiles();
    // The profiles in memory were dropped just before, so the counter read below can only come
    // from the file.
    LoadSettingsAndProfiles();
    ASSERT_NE(CurrentProfile(), nullptr);
    EXPECT_EQ(CurrentProfile()->duelStats[DuelStatHumanBlackWins], 1);
}

TEST_F(DuelScreenTest, ATiedDuelShowsNoStampAndCountsForBothPeople) {
    ASSERT_TRUE(CreateProfile("Ada", false));
    DuelScreen* duel = Ready(*this, Start(DuelOf(false, false)));
    duel->GetScoreCounter()->values[0] = duel->GetScoreCounter()->values[1] = 40;
    duel->EndDuel();
    for (int n = 0; n < 1000 && duel->duelState != DuelTallyFinished; ++n) Frame(1.0f / 30);
    ASSERT_EQ(duel->duelState, DuelTallyFinished);
    EXPECT_EQ(duel->totals[0], 40);
    EXPECT_EQ(duel->totals[1], 40);
    EXPECT_FALSE(RecordStampShown(duel));
    // Calls the button's handler directly, without a click. Both people's counters rise, as in the
    // tied case of the statistics table.
    EXPECT_TRUE(duel->OnResultButton(0));
    EXPECT_EQ(CurrentProfile()->duelStats[DuelStatHumanWhiteWins], 1);
    EXPECT_EQ(CurrentProfile()->duelStats[DuelStatHumanBlackWins], 1);
}

TEST_F(DuelScreenTest, AGuardianDuelPaysItsStakeOnAWinOrATieAndNotOnALoss) {
    struct Case {
        bool high;
        int32_t white, black;
        int32_t paid;
    };
    // A tie at the low stake pays 50, so 5 points become 55; a win at the high stake makes them
    // 205; a loss leaves 5.
    for (const Case c :
         {Case{false, 90, 90, 50}, Case{true, 200, 100, 200}, Case{true, 10, 100, 0}}) {
        SCOPED_TRACE(c.paid);
        screensBuilt.clear();
        // A new profile for each case, so that points and counters left by the case before cannot
        // add up.
        FreeProfiles();
        ASSERT_TRUE(CreateProfile("Ada", false));
        // Starting above zero shows that the stake is added to the points and does not replace
        // them.
        CurrentProfile()->magicPoints = 5;
        DuelScreen* duel = Ready(*this, Start(GuardianDuelSetup(c.high)));
        // The totals are written directly and the tally is skipped: the button's handler takes the
        // winner from them.
        duel->totals[0] = c.white;
        duel->totals[1] = c.black;
        EXPECT_TRUE(duel->OnResultButton(0));
        ASSERT_NE(duel->modalDialog, nullptr);
        EXPECT_EQ(CurrentProfile()->magicPoints, 5 + c.paid);
        // Escape leaves like OK, to the journey map; no duel record is kept.
        Frames(30);
        Key(VkEscape);
        for (int n = 0; n < 200 && screensBuilt.empty(); ++n) Frame();
        EXPECT_EQ(screensBuilt, std::vector<std::string>{"map"});
        EXPECT_EQ(CurrentProfile()->duelStats[DuelStatAdeptWins], 0);
        EXPECT_EQ(CurrentProfile()->duelStats[DuelStatMasterWins], 0);
        delete app->currentScreen;
        app->currentScreen = nullptr;
    }
    // Without a profile nobody is paid, and the duel still leaves.
    FreeProfiles();
    // An index of -1 means that no profile is chosen. The handler must then skip the payment but
    // still open its dialog.
    currentProfile = -1;
    DuelScreen* duel = Ready(*this, Start(GuardianDuelSetup(false)));
    EXPECT_TRUE(duel->OnResultButton(0));
    EXPECT_NE(duel->modalDialog, nullptr);
}

TEST_F(DuelScreenTest, TwoComputersPlayAWholeDuelAlone) {
    ASSERT_TRUE(CreateProfile("Ada", false));
    DuelScreenSetup setup = DuelOf(true, true, 3);
    setup.whiteAiLevel = AiMaster;
    DuelScreen* duel = Start(setup);
    EXPECT_EQ(app->cursorModes[0], Application::CursorHalfAlpha);
    int turns = 0;
    int last = 0;
    // At 1/30 of a second a frame the limit is about 11 minutes of play, so a duel that gets stuck
    // fails instead of hanging.
    for (int n = 0; n < 20000 && duel->duelState != DuelTallyFinished; ++n) {
        Frame(1.0f / 30);
        // The mover is looked at once per frame, so two changes within one frame would go unseen;
        // the count is a lower bound.
        if (duel->currentPlayer != last) ++turns, last = duel->currentPlayer;
    }
    ASSERT_EQ(duel->duelState, DuelTallyFinished);
    EXPECT_GE(turns, 2);
    SaveShot("duel_computers");
    Frames(30, 1.0f / 30);
    MoveTo(400, 486);
    Frame();
    Press();
    Frame();
    Release();
    Frames(3);
    EXPECT_EQ(screensBuilt, std::vector<std::string>{"duel setup"});
    // A profile is loaded and could have been raised, but a duel without a person must leave all
    // six counters at zero.
    for (int k = 0; k < 6; ++k) EXPECT_EQ(CurrentProfile()->duelStats[k], 0);
}

namespace {

// Runs the duel with two mice: the override asks the fixture for them, and Send plays the part of
// either device.
class TwoMiceDuelTest : public DuelScreenTest {
  protected:
    bool WithTwoMice() const override { return true; }
    // The distances are relative to where that mouse's cursor stands. The packet is merely queued
    // and shows its effect after the next Frame.
    void Send(uint64_t device, int dx, int dy, uint32_t flags = 0) {
        RawMousePacket p;
        p.device = device;
        p.x = dx;
        p.y = dy;
        p.buttonFlags = flags;
        mice().Queue(0, p);
    }
};

}  // namespace

TEST_F(TwoMiceDuelTest, OnlyTheMoversMouseReachesTheBoard) {
    ASSERT_TRUE(DualMouse::IsInstalled());
    DuelScreenSetup setup = DuelOf(false, false);
    setup.duoCursor = 1;
    DuelScreen* duel = Ready(*this, Start(setup));
    ASSERT_EQ(duel->duoCursor, 1);
    EXPECT_TRUE(DualMouse::IsEnabled());
    EXPECT_EQ(DualMouse::ActiveMouse(), 0);
    FillWithOneMove(duel);
    PlayerCursors& cursors = app->duelCursors;
    const ScreenPoint a = CellCentre(0, 0);

    // Black's mouse moves Black's cursor only, and its click is nobody's.
    Send(kBlackMouse, 30, 0);
    Send(kBlackMouse, 0, 0, RawMouseLeftDown);
    Frame();
    // Black's cursor starts at x = 600, so 30 to the right gives 630, while White's stays at its
    // starting 200.
    EXPECT_EQ(cursors.playerCursorX[1], 630);
    EXPECT_EQ(cursors.playerCursorX[0], 200);
    EXPECT_EQ(duel->board.chain.length, 0);
    // White's mouse moves the pointer and presses the cell under White's cursor.
    Send(kWhiteMouse, a.x - 200, a.y - 300);
    Send(kWhiteMouse, 0, 0, RawMouseLeftDown);
    Frame();
    EXPECT_EQ(cursors.playerCursorX[0], a.x);
    // The program's one pointer follows the cursor of the player to move, which is how the click
    // finds its cell.
    EXPECT_EQ(mouseX, a.x);
    EXPECT_EQ(duel->board.chain.length, 1);
    EXPECT_EQ(duel->board.chain.startI, 0);
    EXPECT_EQ(duel->board.chain.startJ, 0);
    Send(kWhiteMouse, 0, 0, RawMouseLeftUp);
    Frame();

    // Black to move: the active mouse changes with the turn.
    duel->board.CancelChain(false);
    duel->OnMoveFinished(false);
    EXPECT_EQ(DualMouse::ActiveMouse(), 1);
    // With a mouse of his own the waiting player can still move his cursor, so it stays visible,
    // half transparent, where a shared mouse would hide it.
    EXPECT_EQ(app->cursorModes[1], Application::CursorHalfAlpha);
    EXPECT_EQ(app->cursorModes[2], Application::CursorNormal);
    Send(kWhiteMouse, 0, 0, RawMouseLeftDown);
    Frame();
    EXPECT_EQ(duel->board.chain.length, 0);
    // The pointer has gone over to Black's cursor and no longer follows White's mouse.
    EXPECT_EQ(mouseX, cursors.playerCursorX[1]);
}

TEST_F(TwoMiceDuelTest, DialogsTheEndAndTheScreensEndSwitchTheTwoMiceOff) {
    ASSERT_TRUE(DualMouse::IsInstalled());
    DuelScreenSetup setup = DuelOf(false, false);
    setup.duoCursor = 1;
    DuelScreen* duel = Ready(*this, Start(setup));
    ASSERT_TRUE(DualMouse::IsEnabled());
    Key(VkEscape);  // the leave question
    Frame();
    ASSERT_NE(duel->modalDialog, nullptr);
    // While a dialog is open the ordinary mouse must work, so the two are switched off and come
    // back once it closes.
    EXPECT_FALSE(DualMouse::IsEnabled());
    Frames(30);
    // The second Escape answers the question by staying, so the duel goes on.
    Key(VkEscape);
    for (int n = 0; n < 200 && duel->modalDialog; ++n) Frame();
    ASSERT_EQ(duel->modalDialog, nullptr);
    EXPECT_TRUE(DualMouse::IsEnabled());

    duel->EndDuel();
    EXPECT_FALSE(DualMouse::IsEnabled());
    // A dialog closed during the tally leaves the ordinary mouse in charge.
    duel->OnDialogOpened();
    duel->OnDialogClosed("Rules");
    EXPECT_FALSE(DualMouse::IsEnabled());

    delete app->currentScreen;
    Start(setup);
    ASSERT_TRUE(DualMouse::IsEnabled());
    delete app->currentScreen;
    app->currentScreen = nullptr;
    EXPECT_FALSE(DualMouse::IsEnabled());
}

TEST_F(DuelScreenTest, TwoMiceAskedForWithOneMouseShareIt) {
    ASSERT_FALSE(DualMouse::IsInstalled());
    DuelScreenSetup setup = DuelOf(false, false);
    setup.duoCursor = 1;
    DuelScreen* duel = Start(setup);
    // The wish for two cursors is dropped when the second mouse is missing; Black's cursor is then
    // hidden on White's turn, as in any shared duel.
    EXPECT_EQ(duel->duoCursor, 0);
    EXPECT_EQ(app->cursorModes[2], Application::CursorHidden);
}

TEST_F(DuelScreenTest, TheMasterSwapsThroughTheBoardsPickingAndThenPlaysTheChain) {
    DuelScreenSetup setup = DuelOf(false, true);
    setup.blackAiLevel = AiMaster;
    DuelScreen* duel = Ready(*this, Start(setup));
    SetMagic(duel, 50, 50);
    // No move anywhere, but a pair of kind 0 that one swap makes a chain of three.
    FillWithoutMoves(duel);
    duel->board.cells[1][0].colour = 0;
    // Makes sure of the starting point: if a chain were already possible, the computer could play
    // it without a swap.
    ASSERT_TRUE(duel->board.CheckNoMovesSilently());
    // Black has no move but 50 points, so the turn goes to him and his search starts instead of a
    // pass.
    duel->OnMoveFinished(false);
    ASSERT_EQ(duel->currentPlayer, 1);
    ASSERT_EQ(duel->duelState, DuelThinking);
    bool picked = false;
    for (int n = 0; n < 3000 && duel->currentPlayer == 1 && !duel->duelEnded; ++n) {
        Frame(1.0f / 30);
        // The animation is over by the time the loop ends, so the flag remembers that it was seen
        // in some frame.
        picked = picked || duel->board.playState == PlaySwapAnimation;
    }
    EXPECT_TRUE(picked);
    EXPECT_EQ(duel->currentPlayer, 0);
    // The swap costs 25 of the 50 points, and the magic won with the chain comes on top.
    EXPECT_EQ(duel->GetMagicStaff()->values[1], 25 + duel->gatheredMagic[1]);
    EXPECT_GT(duel->GetScoreCounter()->values[1], 0);
    EXPECT_EQ(duel->GetScoreCounter()->values[0], 0);
}

// The search takes one step per rendered frame, but neither in the frame whose render hands
// the turn over (the goal presentation's end) nor, once in a row, in a frame that puts most
// of the board back: a board repainted every frame still gets every other frame's step.
TEST_F(DuelScreenTest, TheComputerThinksOncePerFrameButLeavesTheBoardsHeavyFramesAlone) {
    // White is the computer, so thinking starts right after the opening. The real opening is run
    // here instead of Ready, as the frame that ends it is part of the test.
    DuelScreen* duel = Start(DuelOf(true, false));
    Open(duel);
    ASSERT_EQ(duel->duelState, DuelThinking);
    ASSERT_EQ(duel->board.playState, PlayWaiting);
    EXPECT_EQ(duel->opponent.thinkSteps, 0) << "the presentation's end handed the turn over";
    Frame();
    EXPECT_EQ(duel->opponent.thinkSteps, 0) << "the whole board came back in this frame";
    Frame();
    EXPECT_EQ(duel->opponent.thinkSteps, 1);
    ASSERT_EQ(duel->duelState, DuelThinking) << "50 points of magic: the trials follow";
    Frame();
    EXPECT_EQ(duel->opponent.thinkSteps, 2);

    std::string steps;
    for (int n = 0; n < 6 && duel->duelState == DuelThinking; ++n) {
        const int32_t before = duel->opponent.thinkSteps;
        // Marks the whole board for drawing again before each frame, which makes every one of
        // these frames a heavy one.
        duel->InvalidateBoard();
        Frame();
        // T stands for a frame in which the search took a step, a dash for one it left out.
        steps += duel->opponent.thinkSteps > before ? 'T' : '-';
    }
    // The first heavy frame is skipped and the next may not be, so they alternate. Only four are
    // compared, as the search may finish before the sixth.
    EXPECT_EQ(steps.substr(0, 4), "-T-T");
}

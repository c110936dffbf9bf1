// The bonus maze round on the headless display: the ends and their tallies, what the
// profile and the settings file keep, the promotion fanfare, the tutorial, the factory,
// and a whole round's script with its pictures, sounds and cursors.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>
#include <string>
#include <vector>

#include "gui/dialog.h"
#include "tests/modes/maze_fixture.h"

namespace {

// What a finished round shows, as read by Play. The score comes from the on-screen counter, so
// tests compare it separately with the profile and the saved file.
struct Outcome {
    int endKind, diamonds, levelScore, clearBonus, timeBonus, score;
    bool promoted;
};

enum class End { kTimeOut, kClear, kCatch };

// Drives a real screen frame by frame: Play brings a round to its result buttons, Continue leaves
// it, and Saved reads back what reached the disk. The maze pointer becomes null once the screen
// closes, so loops that may outlast it test the pointer on each pass.
class MazeEnds : public MazeTest {
  protected:
    // Plays maze number to the given end with the glass used as far as level (0..1) and n
    // diamonds taken (all for a clear), then reads the tally when the result buttons come.
    Outcome Play(int number, End end, float level, int n) {
        Open(number);
        ToPlay(true);
        SandGlass* glass = maze->Glass();
        // For a clear, all but one diamond are taken now and the last after the glass is set, so
        // the round can't end before the level that decides the time bonus is in place.
        if (end == End::kClear) n = Diamonds() - 1;
        TakeDiamonds(n);
        // The glass stands where the case wants it.
        glass->level = level;
        // A rate of 0 freezes the glass, so the frames that pass before the tally don't change the
        // bonus. A time out needs it running, to carry a level such as 0.999 past the end.
        glass->rate = end == End::kTimeOut ? 0.5f : 0;
        if (end == End::kClear) TakeDiamonds(1);
        if (end == End::kCatch) {
            // The ghost's cell and its pixel position are both moved, so the two agree when the
            // next frame tests for a catch.
            MazeGhost& g = *maze->ghosts[0];
            g.row = maze->imp->row;
            g.col = maze->imp->col;
            g.x = g.CellX(g.row, g.col);
            g.y = g.CellY(g.row, g.col);
        }
        EXPECT_TRUE(RunTo(MazeEndFlash, 1.0f / 60, 5));
        // Steps through the tally for at most 40 simulated seconds, so a round that gets stuck
        // fails the check below instead of hanging. Either button state ends the wait, as a
        // promotion offers a different button from a plain result.
        for (float t = 0; t < 40 && maze && maze->roundState != MazeContinue &&
                          maze->roundState != MazePromote;
             t += 1.0f / 30) {
            // A trophy's notice opens over the tally; it is read and closed.
            if (maze->modalDialog && !maze->modalDialog->IsDead()) {
                // A notice stays open for many frames, and comparing it with the last one seen
                // counts it once.
                if (maze->modalDialog != lastNotice_) {
                    ++noticesShown;
                    lastNotice_ = maze->modalDialog;
                    if (shownNotification) shownTrophy = shownNotification->trophy;
                }
                // The fade is started only while the dialog is fully open. On later frames it is
                // already closing and is left alone, so the fade isn't restarted each time.
                auto* dialog = dynamic_cast<Dialog*>(maze->modalDialog);
                if (dialog && dialog->state == DialogOpen) dialog->StartFade(0.25f, false);
            }
            Frame(1.0f / 30);
        }
        EXPECT_TRUE(maze && (maze->roundState == MazeContinue || maze->roundState == MazePromote))
            << (maze ? maze->roundState : -1) << " dialog " << (maze ? (void*)maze->modalDialog : nullptr) << " notices " << noticesShown;
        if (!maze) return {};
        // diamondsCollected stands one above the number taken, so one is subtracted: after three
        // diamonds it reads 4 and the outcome says 3.
        return {maze->endKind,   maze->diamondsCollected - 1, maze->levelScore,
                maze->clearBonus, maze->timeBonusShown,        maze->Counter()->values[0],
                maze->roundState == MazePromote};
    }
    void Continue() {
        // The buttons fade in for half a second first.
        for (int k = 0; k < 40; ++k) Frame();
        // The result button lies under this point. The same spot also starts the round, promotes
        // and leaves the fanfare, so what a click does depends on the current state.
        ClickAt(396, 486);
        for (int k = 0; k < 3 && maze; ++k) Frame();
    }
    // Adds up over all rounds played in one test and isn't reset by Play, which lets a test show
    // that a second clear brings no further notice.
    int noticesShown = 0;
    int shownTrophy = -1;
    // Kept for comparison and never dereferenced, since the dialog may be gone by the time the
    // next one opens.
    const void* lastNotice_ = nullptr;
    // The settings file read into an empty store.
    PlayerProfile Saved() {
        // The profiles in memory are dropped first, so whatever is returned must have come from
        // the file. Pointers taken from CurrentProfile() before this call are stale afterwards and
        // have to be fetched again.
        FreeProfiles();
        currentProfile = -1;
        LoadSettingsAndProfiles();
        EXPECT_GE(currentProfile, 0);
        return CurrentProfile() ? *CurrentProfile() : PlayerProfile{};
    }
};

TEST_F(MazeEnds, EachEndTalliesItsRowsAndTheScoreReachesTheSavedFile) {
    struct Case {
        End end;
        float level;
        int taken;
        Outcome want;
        const char* what;
    };
    // The time bonus is 1000 times the unused part of the glass, so a level of 0.37 pays 630. The
    // level score is that plus 10 a diamond: 47 diamonds give 470 + 630 = 1100. The clear bonus is
    // added on top, for a total of 2100. Caught at 0.40 with five diamonds gives 600 + 50 = 650.
    const Case cases[] = {
        {End::kTimeOut, 0.999f, 3, {MazeTimeOut, 3, 30, 0, 0, 30, false},
         "time out: 10 a diamond, no time bonus"},
        {End::kClear, 0.37f, 0, {MazeCleared, 47, 1100, 1000, 630, 2100, false},
         "clear at 37 %: 630 + 1000 + 10 each"},
        {End::kCatch, 0.40f, 5, {MazeCaught, 5, 650, 0, 600, 650, false},
         "caught at 40 %: the unused glass is paid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CurrentProfile()->score = 0;
        // Both the profile's score and the level's starting score go back to 0. Promotion is
        // measured between them, and no case here reaches 2,500, so none may promote.
        levelStartScore = 0;
        const Outcome got = Play(1, c.end, c.level, c.taken);
        EXPECT_EQ(got.endKind, c.want.endKind);
        EXPECT_EQ(got.diamonds, c.want.diamonds);
        EXPECT_EQ(got.levelScore, c.want.levelScore);
        EXPECT_EQ(got.clearBonus, c.want.clearBonus);
        EXPECT_EQ(got.timeBonus, c.want.timeBonus);
        EXPECT_EQ(got.score, c.want.score);
        EXPECT_EQ(got.promoted, c.want.promoted);
        Continue();
        EXPECT_EQ(maze, nullptr);
        EXPECT_EQ(factoryCalls.back(), "map");
        EXPECT_EQ(CurrentProfile()->score, c.want.score);
        const PlayerProfile saved = Saved();
        EXPECT_EQ(saved.score, c.want.score);
        // Maze 1 is kept at index 0, and a time out or a catch must leave it unset.
        EXPECT_EQ(saved.bonusRoundsPerfect[0], c.end == End::kClear ? 1 : 0);
        // Leaving the round must also give back the normal cursor.
        EXPECT_EQ(cursorReplaced, 0);
        EXPECT_EQ(replacedCursor, nullptr);
        // The next case starts from what was saved.
        CurrentProfile()->bonusRoundsPerfect[0] = 0;
        // The closed round's screen is still owned by the app, so it is deleted by hand, and the
        // pointer is cleared so that nothing can reach the freed object.
        delete app->currentScreen;
        app->currentScreen = nullptr;
    }
}

TEST_F(MazeEnds, TheGlassIsLookedAtFirstAndAClearWaitsForTheLastFlash) {
    Open(1);
    ToPlay(true);
    TakeDiamonds(Diamonds() - 1);
    // Emptied glass and the last diamond in the same frame: a time out.
    maze->Glass()->level = 1.5f;
    maze->Glass()->rate = 0;
    // With the rate at 0 the glass wouldn't reach this state on its own, so it is set directly,
    // before the last diamond is taken and with no frame in between.
    maze->Glass()->state = GlassEmpty;
    TakeDiamonds(1);
    for (int k = 0; k < 30 && maze->roundState == MazePlay; ++k) Frame();
    EXPECT_EQ(maze->endKind, MazeTimeOut);
    // No clear bonus is paid even though every diamond was taken, because the empty glass decides
    // the round first.
    EXPECT_EQ(maze->clearBonus, 0);

    delete app->currentScreen;
    Open(1);
    ToPlay(true);
    TakeDiamonds(Diamonds());
    // The last diamond's flash runs 0.2 s more before the round ends.
    int playFrames = 0;
    // At 60 frames a second, 0.2 s is 12 frames, and the limits of 10 and 16 leave room for
    // rounding and the state change. The cap of 60 ends the loop if the round never finishes.
    while (maze->roundState == MazePlay && playFrames < 60) {
        EXPECT_NE(maze->flashState, 4);
        Frame();
        ++playFrames;
    }
    EXPECT_GE(playFrames, 10);
    EXPECT_LE(playFrames, 16);
    EXPECT_EQ(maze->endKind, MazeCleared);
}

TEST_F(MazeEnds, AGhostCatchesOnTheImpsCellAndNeverFromANeighbour) {
    for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc) {
            SCOPED_TRACE(std::to_string(dr) + "," + std::to_string(dc));
            Open(1);
            ToPlay(true);
            for (int k = 0; k < 2; ++k) {
                MazeGhost& g = *maze->ghosts[size_t(k)];
                // Ghost 2 stands on the neighbour, ghost 1 where the case puts it.
                g.row = maze->imp->row + (k == 0 ? dr : -1);
                // The first ghost tries all nine cells around and on the imp, while the second
                // stays one row above. At offset -1,0 both share that neighbouring cell and still
                // nobody is caught.
                g.col = maze->imp->col + (k == 0 ? dc : 0);
                g.x = g.CellX(g.row, g.col);
                g.y = g.CellY(g.row, g.col);
            }
            for (int k = 0; k < 5; ++k) Frame();
            EXPECT_EQ(maze->endKind, dr == 0 && dc == 0 ? MazeCaught : MazeNoEnd);
            // The catcher is numbered from 1, so ghosts[0] is reported as 1, and 0 means no catch.
            // This also shows that the second ghost wasn't the one credited.
            EXPECT_EQ(maze->catcher, dr == 0 && dc == 0 ? 1 : 0);
            delete app->currentScreen;
            app->currentScreen = nullptr;
            // The screen was deleted from outside rather than closed by play, so the pointer is
            // cleared here before the next case opens a new one.
            maze = nullptr;
        }
}

TEST_F(MazeEnds, ClearsAreRecordedForTheSixStageMazesAndTheSixthGivesTheTrophyOnce) {
    PlayerProfile* p = CurrentProfile();
    // Marks mazes 2 to 6 as cleared already and leaves index 0 open, so one clear of maze 1
    // completes the set of six.
    for (int k = 1; k < 6; ++k) p->bonusRoundsPerfect[k] = 1;
    Play(1, End::kClear, 0.5f, 0);
    EXPECT_EQ(p->bonusRoundsPerfect[0], 1);
    // The trophy is in the profile as soon as the tally is done, before the player presses
    // continue.
    EXPECT_EQ(p->trophies[4], 1);
    Continue();
    EXPECT_EQ(noticesShown, 1);
    EXPECT_EQ(shownTrophy, 4);

    // Cleared again: the trophy is owned, nothing more is queued.
    delete app->currentScreen;
    app->currentScreen = nullptr;
    Play(1, End::kClear, 0.5f, 0);
    EXPECT_TRUE(IsNotificationQueueEmpty());
    // Still 1 from the first round, because the counter runs on through the whole test.
    EXPECT_EQ(noticesShown, 1);
    Continue();

    // The seventh maze has no place in the profile.
    delete app->currentScreen;
    app->currentScreen = nullptr;
    uint8_t before[6];
    std::copy(std::begin(p->bonusRoundsPerfect), std::end(p->bonusRoundsPerfect), before);
    // This byte is compared as well as the six flags, to show that the seventh maze's clear isn't
    // recorded there either.
    const uint8_t reserved = p->reserved252;
    Play(7, End::kClear, 0.5f, 0);
    EXPECT_TRUE(std::equal(std::begin(before), std::end(before), p->bonusRoundsPerfect));
    EXPECT_EQ(p->reserved252, reserved);
    Continue();
    const PlayerProfile saved = Saved();
    EXPECT_TRUE(std::equal(std::begin(before), std::end(before), saved.bonusRoundsPerfect));
    EXPECT_EQ(saved.trophies[4], 1);
}

TEST_F(MazeEnds, PromotionIsMeasuredFromTheLevelsStartAndPlaysTheFanfare) {
    struct Case {
        int start, profile;
        bool promoted;
        const char* what;
    };
    // One diamond adds 10 and the time out adds no bonus. 2495 becomes 2505 and passes 2,500. A
    // profile at 2600 had already passed it, but the level began at 2000, so the promotion still
    // falls to this round. 1010 stays in the same rank.
    const Case cases[] = {
        {1000, 1000, false, "the same rank: no fanfare"},
        {2495, 2495, true, "the round crosses 2,500"},
        {2000, 2600, true, "the level crossed it already: still this round's promotion"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        levelStartScore = c.start;
        CurrentProfile()->score = c.profile;
        const Outcome got = Play(1, End::kTimeOut, 0.999f, 1);
        EXPECT_EQ(got.promoted, c.promoted);
        EXPECT_EQ(maze->promoted, c.promoted ? 1 : 0);
        if (c.promoted) {
            for (int k = 0; k < 40; ++k) Frame();
            // Emptied just before the click, so the record of round states starts with the change
            // the click causes.
            trace.clear();
            ClickAt(396, 486);  // promote
            EXPECT_EQ(maze->roundState, MazeFanfareClear);
            // The button's meaning changes as soon as the fanfare starts, so the next press at the
            // same place leaves the round instead of promoting again.
            EXPECT_EQ(maze->resultType, ResultContinue);
            ASSERT_TRUE(RunTo(MazeFanfareDone, 1.0f / 30, 20));
            // Drops whatever was recorded before the fanfare's first state. If that state never
            // came, the whole trace is erased and the comparison below fails.
            trace.erase(trace.begin(), std::find(trace.begin(), trace.end(), int(MazeFanfareClear)));
            EXPECT_EQ(trace, (std::vector<int>{MazeFanfareClear, MazeFanfareArt, MazeFanfareTitle,
                                               MazeFanfareHold, MazeFanfareTrumpets,
                                               MazeFanfareNextRank, MazeFanfareDone}));
            EXPECT_EQ(maze->trumpetStep, 15);
        }
        Continue();
        // Exactly ten points are added to the profile's score. The level's starting score affects
        // the promotion but not what is saved.
        EXPECT_EQ(Saved().score, c.profile + 10);
        delete app->currentScreen;
        app->currentScreen = nullptr;
    }
}

TEST_F(MazeEnds, AClickDuringTheFanfareSkipsToItsEnd) {
    // 2490 and one diamond make exactly 2500, so reaching the limit is enough for a promotion; it
    // needn't be passed.
    levelStartScore = CurrentProfile()->score = 2490;
    Play(1, End::kTimeOut, 0.999f, 1);
    ASSERT_EQ(maze->roundState, MazePromote);
    for (int k = 0; k < 40; ++k) Frame();
    ClickAt(396, 486);
    ASSERT_TRUE(RunTo(MazeFanfareTitle, 1.0f / 30, 10));
    // Cleared after the title state is reached, so a full-screen rectangle found below must come
    // from the skipping click.
    host().presented.clear();
    ClickAt(396, 486);
    EXPECT_EQ(maze->roundState, MazeFanfareDone);
    // Skipping ends on the same trumpet step as the fanfare played through, so both ways leave the
    // screen in the same final state.
    EXPECT_EQ(maze->trumpetStep, 15);
    // The whole screen was shown at once.
    EXPECT_TRUE(std::any_of(host().presented.begin(), host().presented.end(),
                            [](const HostRect& r) { return r.w == 800 && r.h == 600; }));
    ClickAt(396, 486);
    for (int k = 0; k < 3 && maze; ++k) Frame();
    EXPECT_EQ(maze, nullptr);
    EXPECT_EQ(Saved().score, 2500);
}

TEST_F(MazeEnds, TheTutorialShowsItsFirstPageOnceAndEndsForGood) {
    // Clears the bit that marks the tutorial as done, so the next round opens with it pending.
    // Finishing the tutorial sets the same bit again, as checked near the end of this test.
    CurrentProfile()->hintFlags2 &= uint8_t(~0x40);
    Open(1);
    ASSERT_TRUE(maze->tutorialPending);
    ASSERT_TRUE(RunTo(MazeWaitStart));
    ClickAt(396, 486);
    ASSERT_TRUE(RunTo(MazeHelperLeaves));
    HelperImp* helper = maze->Helper();
    for (int k = 0; k < 60; ++k) Frame();
    EXPECT_EQ(helper->currentMessage, 120);
    // Left open, the page keeps pointing at the count: arrows gather, nothing is flushed.
    int most = 0;
    // Called after each frame to record the highest particle count. It holds a reference to a
    // local variable, so it is removed again right after the frames it watches.
    afterFrame = [&] { most = std::max(most, int(app->particleCount)); };
    for (int k = 0; k < 200; ++k) Frame();
    afterFrame = nullptr;
    EXPECT_EQ(maze->roundState, MazeHelperLeaves);
    EXPECT_GE(most, 29);
    const auto arrows = std::count(sounds.begin(), sounds.end(), "10 arrow");
    // The arrow sound repeats while the page stays open, but not on every frame: two or three
    // times in these 200.
    EXPECT_GE(arrows, 2);
    EXPECT_LE(arrows, 3);
    // Commands 10, 11 and 12 stand for the pages' buttons. The first two move on from message 120
    // to 121 and 122, and the last ends the tutorial, after which play can begin.
    maze->TutorialCommand(10);
    EXPECT_EQ(helper->currentMessage, 121);
    Frame();
    EXPECT_EQ(helper->currentMessage, 121);
    maze->TutorialCommand(11);
    EXPECT_EQ(helper->currentMessage, 122);
    maze->TutorialCommand(12);
    EXPECT_FALSE(maze->tutorialPending);
    EXPECT_TRUE(CurrentProfile()->hintFlags2 & 0x40);
    EXPECT_TRUE(RunTo(MazePlay, 1.0f / 60, 10));
}

TEST_F(MazeEnds, TheHelpersOhOhFollowsItsMuteAndNeverFollowsAClear) {
    struct Case {
        bool muted;
        End end;
        bool heard;
    };
    for (const Case& c : {Case{false, End::kTimeOut, true}, Case{true, End::kTimeOut, false},
                          Case{false, End::kCatch, true}, Case{false, End::kClear, false}}) {
        // Set before the round opens, so it is in force from the first frame.
        helperMutedSetting = c.muted;
        Open(1);
        ToPlay(true);
        SandGlass* glass = maze->Glass();
        if (c.end == End::kClear) TakeDiamonds(Diamonds());
        // Only the level is changed. The glass keeps its own rate and runs out by itself shortly
        // after.
        if (c.end == End::kTimeOut) glass->level = 0.999f;
        if (c.end == End::kCatch) {
            MazeGhost& g = *maze->ghosts[0];
            g.row = maze->imp->row, g.col = maze->imp->col;
            g.x = g.CellX(g.row, g.col), g.y = g.CellY(g.row, g.col);
        }
        ASSERT_TRUE(RunTo(MazeEndPause, 1.0f / 60, 5));
        // Nothing renders the mixer here, so a sound once started keeps playing.
        EXPECT_EQ(app->uiSounds->IsPlaying(maze->Helper()->ohOhSound), c.heard)
            << c.muted << " " << int(c.end);
        delete app->currentScreen;
        app->currentScreen = nullptr;
        maze = nullptr;
    }
}

TEST_F(MazeEnds, TheFactoryBuildsOnlyTheSevenMazesAndOnlyForAProfile) {
    // Valid maze numbers are 1 to 7. Just below, just above and a negative number all give null,
    // so callers must check the result.
    for (int n : {0, 8, -3}) EXPECT_EQ(MakeBonusMazeScreen(app.get(), n), nullptr) << n;
    Screen* seventh = MakeBonusMazeScreen(app.get(), 7);
    ASSERT_NE(seventh, nullptr);
    delete seventh;
    // Without a current profile even a valid number gives null.
    currentProfile = -1;
    EXPECT_EQ(MakeBonusMazeScreen(app.get(), 1), nullptr);
}

TEST(MazeFrames, FramesStayInsideTheirStrips) {
    // Glint and flash frames hold at their last frame, 9 and 16, once their time is up. The puff
    // differs: after its frame 23 it returns -1, so a caller must test for that before using it as
    // an index.
    EXPECT_EQ(BonusMazeScreen::GlintFrameAt(0), 0);
    EXPECT_EQ(BonusMazeScreen::GlintFrameAt(0.99f), 9);
    EXPECT_EQ(BonusMazeScreen::GlintFrameAt(1), 9);
    EXPECT_EQ(BonusMazeScreen::FlashFrameAt(0.69f), 16);
    EXPECT_EQ(BonusMazeScreen::FlashFrameAt(0.72f), 16);
    EXPECT_EQ(BonusMazeScreen::PuffFrameAt(0.69f), 23);
    EXPECT_EQ(BonusMazeScreen::PuffFrameAt(0.71f), -1);
    int x, y;
    // Places are numbered from 1 and lie 9 pixels apart: 1 to 21 runs from x = 21 to 21 + 20 * 9 =
    // 201. New rows start at 22, 41, 55, 68 and 79, so the rows get shorter further down. All but
    // the first start at x = 30.
    for (auto [k, wx, wy] : {std::tuple{1, 21, 118}, {21, 201, 118}, {22, 30, 143}, {40, 192, 143},
                             {41, 30, 168}, {55, 30, 193}, {68, 30, 218}, {79, 30, 241}}) {
        BonusMazeScreen::ScrollPlace(k, &x, &y);
        EXPECT_EQ(x, wx) << k;
        EXPECT_EQ(y, wy) << k;
    }
}

}  // namespace

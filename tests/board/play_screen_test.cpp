/*
 * Drives the board screen with scripted mouse moves, clicks and keys, advances it by frames of a
 * chosen length, and checks its fields, a text log and the pixels it shows. The app holds the
 * screen under test as its current screen, and many tests lay out a plain board first, so that the
 * few cells they change decide the outcome. A play state is either reached by running frames or
 * written straight into the board. Once leaving is 1, the next frame closes and deletes the
 * screen, so tests that go that far read the factory log, the app or globals afterwards.
 */
#include <set>

#include "board/hud/collect_button.h"
#include "gui/dialogs/in_game_menu_dialog.h"
#include "gui/dialogs/leave_level_dialog.h"
#include "platform/graphics/surface.h"
#include "tests/board/play_fixture.h"

namespace {

// Matches a whole log entry, never a part of one: "collapse 3" would not find "collapse 3 scoring
// 3".
bool Has(const std::vector<std::string>& log, const std::string& line) {
    return std::find(log.begin(), log.end(), line) != log.end();
}

}  // namespace

TEST_F(PlayScreenTest, BuildTakes171StepsThenPresentsEachKindAndEndsAtSix) {
    ScriptedGameScreen* g = MakeGame();
    FillPlain(g);
    g->StartBoardBuild(CellOrderSpiral);
    EXPECT_EQ(g->board.playState, PlayBoardBuild);
    int frames = 0;
    // The limit of 1000 frames turns a build that never ends into a failed frame count instead of
    // a test that hangs.
    while (g->board.playState == PlayBoardBuild && frames < 1000) {
        // A click during the build does nothing to the board.
        if (frames == 30) {
            // Press and release are both queued before the frame, so one update sees the complete
            // click. A chain started by it would show in chain.startI, which is -1 while there is
            // no chain.
            ScreenPoint c = CellCentre(0, 0);
            MoveTo(c.x, c.y);
            Press();
            Release();
        }
        // A frame of 0.015 seconds carries the build one step on, which lets the frame count below
        // stand for the step count. A longer frame could take several steps and hide a wrong
        // total.
        Frame(0.015f);
        ++frames;
    }
    // 171 steps, and the update that sees the last one.
    EXPECT_EQ(frames, 172);
    EXPECT_EQ(g->board.chain.startI, -1);
    for (int k = 0; k < 400 && g->board.playState != PlayPresented; ++k) {
        // Frame 100 is about 1.7 seconds into the presentation. The assertion makes sure the click
        // really falls in that state; otherwise the check after the loop would prove nothing about
        // it.
        if (k == 100) {
            ASSERT_EQ(g->board.playState, PlayGoalPresentation);
            Press();
            Release();
        }
        Frame(1.0f / 60);
    }
    EXPECT_EQ(g->board.playState, PlayPresented);
    // Nor does a click during the presentation.
    EXPECT_EQ(g->board.chain.startI, -1);
    std::vector<std::string> goals;
    // Searching backwards from position 0 can match just at the start, so this is a prefix test.
    // It keeps entries of other kinds out of the comparison.
    for (const std::string& line : log)
        if (line.rfind("goal", 0) == 0) goals.push_back(line);
    EXPECT_EQ(goals, (std::vector<std::string>{"goal 0", "goal 1", "goal 2", "goal 3", "goal 4",
                                               "goal 6"}));
    KeepShotOnFailure("build");
}

TEST_F(PlayScreenTest, StarsAddOnePresentationStep) {
    ScriptedGameScreen* g = MakeGame();
    FillPlain(g);
    // Loading the star images is the one difference from the plain board here: no cell is changed,
    // yet the last number moves from 6 to 7.
    g->LoadFeatureImages(FeaturePowerStar);
    g->StartBoardBuild(CellOrderSpiral);
    for (int k = 0; k < 2000 && g->board.playState != PlayPresented; ++k) Frame(0.05f);
    // The five entries, a step for the specials that presents no entry, and the end at 7.
    EXPECT_EQ(log, (std::vector<std::string>{"goal 0", "goal 1", "goal 2", "goal 3", "goal 4",
                                             "goal 7"}));
}

// A row of three like items, dragged over and released, collapses and refills; after the
// board settles the window shows exactly what a full redraw of the model gives.
class DragScript : public PlayScreenTest, public ::testing::WithParamInterface<float> {};

// Runs once for each frame time in the list below. Long frames matter because several moves, falls
// or animation steps may then fall into one update, and the result must still be the same.
TEST_P(DragScript, DragCollectsAndTheWindowMatchesAFullRedraw) {
    const float dt = GetParam();
    ScriptedGameScreen* g = MakeGame();
    FillPlain(g);
    // Columns 3 to 5 of row 4 get the same colour, and column 6 gets another, so the run ends at
    // column 5 and the logged collapse counts exactly three cells.
    for (int i = 3; i < 6; ++i) g->board.cells[i][4].colour = 4;
    g->board.cells[6][4].colour = 1;
    g->StartBoardBuild(CellOrderSpiral);
    for (int k = 0; k < 2000 && g->board.playState != PlayPresented; ++k) Frame(0.05f);
    g->ResumePlay();
    // The pointer is hidden so that its picture cannot cause a difference when the window is
    // compared with a full redraw at the end.
    app->cursorModes[0] = Application::CursorHidden;
    Frames(3, dt);
    ScreenPoint a = CellCentre(3, 4), b = CellCentre(4, 4), c = CellCentre(5, 4);
    MoveTo(a.x, a.y);
    Frame(dt);
    Press();
    Frame(dt);
    MoveTo(b.x, b.y);
    Frame(dt);
    // The last motion and the release come in one frame: the chain still takes the cell.
    MoveTo(c.x, c.y);
    Release();
    Frame(dt);
    EXPECT_TRUE(Has(log, "collapse 3 scoring 3")) << ::testing::PrintToString(log);
    for (int k = 0; k < 600 && g->board.playState != PlayWaiting; ++k) Frame(dt);
    // The number of frames follows from the frame time so that at least two seconds pass: at 0.3
    // seconds, 2 / 0.3 is cut to 6, and 6 + 2 gives 8 frames or 2.4 seconds. The state is checked
    // again afterwards, since it must not have changed meanwhile.
    Frames(int(2 / dt) + 2, dt);  // overlays run out
    ASSERT_EQ(g->board.playState, PlayWaiting);
    EXPECT_TRUE(Has(log, "settled"));
    EXPECT_TRUE(Has(log, "move"));
    // The refill has to leave the player a possible move, and the three collected cells must be
    // occupied again.
    EXPECT_FALSE(g->board.CheckNoMovesSilently());
    for (int i = 3; i < 6; ++i) EXPECT_NE(g->board.cells[i][4].kind, CellEmpty);

    ExpectShownIsAFullRedraw(g);
    // The frame time in whole milliseconds keeps the pictures of the three runs apart: drag_16,
    // drag_66 and drag_300.
    SaveShot("drag_" + std::to_string(int(dt * 1000)));
    KeepShotOnFailure("drag");
}
INSTANTIATE_TEST_SUITE_P(FrameTimes, DragScript, ::testing::Values(1.0f / 60, 1.0f / 15, 0.3f));

TEST_F(PlayScreenTest, RightClickDropsTheChainAndBoardInputIsOnlyTakenInPlayStates) {
    ScriptedGameScreen* g = MakeGame();
    FillPlain(g);
    for (int i = 3; i < 6; ++i) g->board.cells[i][4].colour = 4;
    // The state is written directly, which skips the build and the presentation and lets the board
    // take input at once.
    g->board.playState = PlayWaiting;
    ScreenPoint a = CellCentre(3, 4), b = CellCentre(4, 4);
    MoveTo(a.x, a.y);
    Press();
    MoveTo(b.x, b.y);
    Frame();
    EXPECT_EQ(g->board.chain.length, 2);
    // Button 3 is the right button. It comes while the left one is still down, so the chain is
    // dropped in the middle of a drag.
    Press(3);
    Frame();
    EXPECT_EQ(g->board.chain.startI, -1);
    for (int state : {PlayInactive, PlayBoardBuild, PlayGoalPresentation, PlaySlide, PlayPresented,
                      PlayHelperPause}) {
        g->board.playState = state;
        MoveTo(a.x, a.y);
        Press();
        // A frame of zero seconds handles the input without letting time pass, so the state set by
        // hand is not carried on by its own timing before the click is judged.
        Frame(0);
        EXPECT_EQ(g->board.chain.startI, -1) << state;
        Release();
        Frame(0);
    }
}

TEST_F(PlayScreenTest, HoveredCellTopic) {
    ScriptedGameScreen* g = MakeGame();
    FillPlain(g);
    g->board.playState = PlayWaiting;
    // For an item the topic depends on sub as well as kind: the same CellItem gives 8, 7 or 6 with
    // a power and 0 without one. A shield likewise gives 2 or 3 depending on sub.
    struct Case {
        uint8_t kind, sub;
        int topic;
    } cases[] = {{CellShield, 0, 2},         {CellShield, 1, 3},        {CellItem, PowerBoost, 8},
                 {CellItem, PowerFreeze, 7}, {CellItem, PowerPurge, 6}, {CellFrozenItem, 0, 5},
                 {CellMagicOrb, 0, 9},       {CellTreasure, 0, 1},      {CellCritter, 0, 4},
                 {CellPowerStar, 0, 10},     {CellIceTower, 0, 11},     {CellItem, 0, 0},
                 {CellEmpty, 0, 0}};
    ScreenPoint c = CellCentre(5, 5);
    mouseX = c.x;
    mouseY = c.y;
    for (const Case& k : cases) {
        g->board.cells[5][5].kind = k.kind;
        g->board.cells[5][5].sub = k.sub;
        EXPECT_EQ(g->HoveredCellTopic(), k.topic) << int(k.kind) << " " << int(k.sub);
    }
    // A treasure gave topic 1 above, so the zeros that follow must come from the play state and
    // then from the pointer's place, not from the content of the cell.
    g->board.cells[5][5].kind = CellTreasure;
    g->board.playState = PlaySlide;
    EXPECT_EQ(g->HoveredCellTopic(), 0);
    g->board.playState = PlayWaiting;
    mouseX = 5;
    mouseY = 5;
    EXPECT_EQ(g->HoveredCellTopic(), 0);
}

TEST_F(PlayScreenTest, KeysOpenTheLeaveQuestionAndTheMenuOrSendTutorialCommands) {
    ScriptedGameScreen* g = MakeGame();
    g->board.playState = PlayWaiting;
    // While a tutorial runs, Escape is turned into tutorial commands 2 and 8 and opens no dialog.
    // The same key without a tutorial opens the leave question.
    tutorialRunning = 1;
    Key(VkEscape);
    Frame();
    EXPECT_EQ(g->modalDialog, nullptr);
    EXPECT_TRUE(Has(log, "tutorial 2"));
    EXPECT_TRUE(Has(log, "tutorial 8"));
    tutorialRunning = 0;
    Key(VkEscape);
    Frame();
    EXPECT_NE(dynamic_cast<LeaveLevelDialog*>(g->modalDialog), nullptr);
    // The dialog is deleted and the pointer cleared by hand, so that the next key meets a screen
    // with no dialog open and the next check cannot pass on the old one.
    delete g->modalDialog;
    g->modalDialog = nullptr;
    for (uint8_t key : {uint8_t(VkSpace), uint8_t('P')}) {
        Key(key);
        Frame();
        EXPECT_NE(dynamic_cast<InGameMenuDialog*>(g->modalDialog), nullptr) << int(key);
        delete g->modalDialog;
        g->modalDialog = nullptr;
    }
}

// While the leave question is open the dialog draws the pointer into the window and
// takes it off the screen surface again: window and surface differ only in the pointer's
// box, wherever the pointer went.
TEST_F(PlayScreenTest, TheLeaveQuestionLeavesNoStaleAreaBehindThePointer) {
    ScriptedGameScreen* g = MakeGame();
    FillPlain(g);
    BuildAndResume(g);
    MoveTo(300, 200);
    Frame();
    Key(VkEscape);
    Frame();
    ASSERT_NE(dynamic_cast<LeaveLevelDialog*>(g->modalDialog), nullptr);
    const Surface* screen = GetScreenSurface();
    const ScreenPoint stops[] = {{300, 200}, {420, 260}, {420, 260}, {395, 330}, {80, 560},
                                 {600, 40},  {401, 300}, {401, 302}};
    for (int k = 0; k < 60; ++k) {
        // Each stop lasts six frames, and k = 13 gives stop 2. From k = 42 on the index stays at
        // 7, so the last stop gets 18 frames. The repeated stop tests a resting pointer, and the
        // last two stops overlap, which tests a move of two pixels.
        const ScreenPoint at = stops[std::min(k / 6, 7)];
        if (k % 6 == 0) MoveTo(at.x, at.y);
        Frame();
        int diffs = 0;
        for (int y = 0; y < 600; ++y) {
            for (int x = 0; x < 800; ++x) {
                // The pointer's box begins three rows above mouseY. Differences inside it are
                // expected, because the pointer is in the window but not on the surface.
                const bool pointer = x >= mouseX && x < mouseX + Application::kCursorW &&
                                     y >= mouseY - 3 && y < mouseY - 3 + Application::kCursorH;
                // The top byte of a pixel is masked off on both sides, so just the three colour
                // channels are compared.
                if (pointer ||
                    (host().Shown(x, y) & 0xffffff) == (GetSurfacePixel(screen, x, y) & 0xffffff))
                    continue;
                if (diffs++ == 0)
                    ADD_FAILURE() << "frame " << k << " window differs at " << x << ", " << y
                                  << " pointer " << mouseX << ", " << mouseY;
            }
        }
        // Stops at the first bad frame, and the failure above names its first differing pixel;
        // later frames would mostly repeat the same leftover.
        ASSERT_EQ(diffs, 0) << "frame " << k;
    }
}

TEST_F(PlayScreenTest, TheWipeTakesCornersFirstCentreLastAndEndsAtStep111) {
    ScriptedGameScreen* g = MakeGame();
    FillPlain(g);
    g->StartBoardTransition();
    ASSERT_EQ(g->panelState, PanelTransition);
    // Cells are numbered 0 to 99 in a 10 by 10 board, so 0, 9, 90 and 99 are the corners and 44,
    // 45, 54 and 55 the middle. Sets are compared because the order within each group of four is
    // free.
    const std::set<int> corners{0, 9, 99, 90}, centre{44, 45, 55, 54};
    EXPECT_EQ(std::set<int>(g->cellOrder.begin(), g->cellOrder.begin() + 4), corners);
    EXPECT_EQ(std::set<int>(g->cellOrder.end() - 4, g->cellOrder.end()), centre);
    int frames = 0;
    while (g->panelState == PanelTransition && frames < 500) {
        Frame(0.02f);
        ++frames;
    }
    EXPECT_EQ(g->panelState, PanelNormal);
    EXPECT_EQ(g->transitionStep, 111);
    EXPECT_EQ(g->endBackground, nullptr);
    EXPECT_EQ(g->board.playState, PlayInactive);
}

TEST_F(PlayScreenTest, WithoutTheSharedPictureTheBoardWipesToBlack) {
    DeleteImage(SharedImages::gameScreen);
    // The pointer is cleared after the deletion, since the transition looks at it to choose
    // between the picture and black, and a stale pointer would be followed into freed memory.
    SharedImages::gameScreen = nullptr;
    ScriptedGameScreen* g = MakeGame();
    FillPlain(g);
    g->InvalidateBoard();
    g->StartBoardTransition();
    for (int k = 0; k < 200 && g->panelState == PanelTransition; ++k) Frame(0.02f);
    ScreenPoint c = CellCentre(4, 4);
    // Reads the back image, not the window: the wipe has to change the stored background, or a
    // later redraw would bring the old board back.
    EXPECT_EQ(GetSurfacePixel(g->backImage->GetSurface(), c.x, c.y) & 0xffffff, 0u);
}

TEST_F(PlayScreenTest, ResultButtonsTakeOnlyAReleaseInsideAndTheGreyButtonNeverReacts) {
    ScriptedGameScreen* g = MakeGame();
    g->panelState = PanelNormal;
    g->ShowResultButtons(ResultContinue);
    // Forty frames of 0.05 seconds give the panel two seconds to reach its shown state, which the
    // assertion then requires before any button is clicked.
    Frames(40, 0.05f);
    ASSERT_EQ(g->panelState, PanelButtonsShown);
    // Pressed inside, released outside: only a redraw.
    MoveTo(400, 486);
    Press();
    Frame();
    // Bit 0 of a button's state is set while it is held down. Leaving the button and releasing
    // must clear it without triggering the action.
    EXPECT_EQ(g->button1State & 1, 1);
    MoveTo(600, 300);
    Release();
    Frame();
    EXPECT_EQ(g->leaving, 0);
    EXPECT_EQ(g->button1State & 1, 0);
    // The grey button of a one-button panel.
    MoveTo(396, 528);
    Press();
    Release();
    Frame();
    EXPECT_EQ(g->leaving, 0);
    EXPECT_EQ(g->button2State & 1, 0);
    // A release inside leaves.
    MoveTo(400, 486);
    Press();
    Release();
    Frame();
    // The screen is gone after the frame that leaves, so the result is read from the factory log
    // and g is not touched again.
    EXPECT_EQ(factoryLog.calls, std::vector<std::string>{"map"});
}

// A promote button that turns into a continue button when pressed, as the fanfares do: the
// relabelled button's whole area, the pressed picture's edge included, reaches the window.
TEST_F(PlayScreenTest, RelabellingThePromoteButtonShowsItsWholeArea) {
    class RelabellingScreen : public ScriptedGameScreen {
      public:
        using ScriptedGameScreen::ScriptedGameScreen;
        // The handler changes the label and returns false, and the click then does not leave: the
        // test expects leaving to stay 0 after the release.
        bool OnResultButton(int) override {
            RelabelPromoteAsContinue();
            return false;
        }
    };
    auto* g = new RelabellingScreen(app.get(), false, &log);
    app->currentScreen = g;
    app->cursorModes[0] = Application::CursorHidden;
    g->panelState = PanelNormal;
    g->ShowResultButtons(ResultPromote);
    Frames(40, 0.05f);
    ASSERT_EQ(g->panelState, PanelButtonsShown);
    MoveTo(400, 486);
    Press();
    Frame();
    Release();
    Frame();
    Frame();
    EXPECT_EQ(g->resultType, ResultContinue);
    EXPECT_EQ(g->leaving, 0);
    const Surface* screen = GetScreenSurface();
    int diffs = 0;
    // The rectangle compared is 174 by 40 pixels at (314, 467), around the click at (400, 486).
    for (int y = 467; y < 467 + 40; ++y) {
        for (int x = 314; x < 314 + 174; ++x) {
            if ((host().Shown(x, y) & 0xffffff) == (GetSurfacePixel(screen, x, y) & 0xffffff))
                continue;
            if (diffs++ == 0) ADD_FAILURE() << "window differs at " << x << ", " << y;
        }
    }
    EXPECT_EQ(diffs, 0);
}

TEST_F(PlayScreenTest, LeavingFadesBuildsTheNextScreenDeletesItselfOnceAndUpdatesTheNewOne) {
    struct Case {
        int next;
        bool cutscene, highStake, nothing, noMenu;
        std::vector<std::string> calls;
    } cases[] = {
        {NextJourneyMap, false, false, false, false, {"map"}},
        {NextDuelSetup, false, false, false, false, {"duel setup"}},
        {NextGuardianDuel, false, false, false, false, {"duel"}},
        {NextGuardianDuel, false, true, false, false, {"duel"}},
        {NextJourneyMap, true, false, false, false, {"cutscene 3"}},
        {NextJourneyMap, false, false, true, false, {"map", "menu"}},
        {NextDuelSetup, false, false, true, true, {"duel setup", "menu"}},
    };
    for (const Case& k : cases) {
        log.clear();
        factoryLog = FactoryLog{};
        factoryLog.giveNothing = k.nothing;
        factoryLog.noMenu = k.noMenu;
        guardianHighStake = k.highStake;
        ScriptedGameScreen* g = MakeGame();
        g->nextScreen = k.next;
        g->goToCutscene = k.cutscene;
        g->cutsceneNumber = 3;
        // The cursor is remembered for each case because the app is shared by all of them; a swap
        // is undone further down so that the next case starts from the same cursor.
        SpriteAnimation* arrow = app->cursor;
        g->leaving = 1;
        Frame();
        EXPECT_EQ(factoryLog.calls, k.calls);
        EXPECT_EQ(std::count(log.begin(), log.end(), "deleted"), 1);
        EXPECT_EQ(log.front(), "leave");
        if (k.noMenu) {
            // Nothing could be built: no screen is current and nothing was updated.
            EXPECT_EQ(app->currentScreen, nullptr);
            continue;
        }
        auto* next = dynamic_cast<NamedScreen*>(app->currentScreen);
        ASSERT_NE(next, nullptr);
        // One frame does it all: the old screen leaves and is deleted, the new one is built, and
        // it already gets its first update.
        EXPECT_EQ(next->updates, 1);
        // Only the way to the journey map swaps the cursors.
        EXPECT_EQ(app->cursor != arrow, k.calls.front() == "map");
        if (app->cursor != arrow) app->SwapCursor();
        if (k.next == NextGuardianDuel) {
            const DuelScreenSetup& d = factoryLog.duel;
            EXPECT_EQ(d.speedType, 3);
            EXPECT_EQ(d.whiteIsComputer, 0);
            EXPECT_EQ(d.blackIsComputer, 1);
            // The stake changes several values together: magic 50 or 100, the computer's level 0
            // or 1, the stake 50 or 200, and the first component's count 30 or 40.
            EXPECT_EQ(d.whiteMagic, k.highStake ? 100 : 50);
            EXPECT_EQ(d.blackMagic, d.whiteMagic);
            EXPECT_EQ(d.whiteAiLevel, k.highStake ? 1 : 0);
            EXPECT_EQ(d.stake, k.highStake ? 200 : 50);
            EXPECT_STREQ(d.components[4].imageFile, "data\\comp\\fiolka_blue.bmp");
            EXPECT_EQ(d.components[0].whiteCount, k.highStake ? 40 : 30);
            EXPECT_EQ(d.components[5].imageFile, nullptr);
        }
        delete app->currentScreen;
        app->currentScreen = nullptr;
    }
}

TEST_F(PlayScreenTest, TheDirtyListGrowsPastThreeHundred) {
    ScriptedGameScreen* g = MakeGame();
    g->board.playState = PlayWaiting;
    // Four hundred rectangles with different x positions go in. Render must keep them and the list
    // must end with at least one more, hence 401.
    for (int k = 0; k < 400; ++k) g->AddDirtyRect(k % 700, 10, 20, 20);
    app->Render();
    EXPECT_GE(g->dirtyRects.size(), 401u);
}

TEST_F(PlayScreenTest, EndingTheLevelDuringSwapPickingPutsTheCursorBack) {
    ScriptedGameScreen* g = MakeGame();
    FillPlain(g);
    g->ResumePlay();
    // Gives the staff enough magic for the spell; without it the cast might be refused and the
    // picking state never reached.
    static_cast<MagicStaff*>(g->hud[HudMagicStaff])->values[0] = 500;
    SpriteAnimation* arrow = app->cursor;
    g->CastSpell(SpellSwap);
    ASSERT_EQ(g->board.playState, PlaySwapPicking);
    EXPECT_EQ(pickingCursorActive, 1);
    EXPECT_NE(app->cursor, arrow);
    g->StartBoardTransition();
    EXPECT_EQ(pickingCursorActive, 0);
    EXPECT_EQ(app->cursor, arrow);
    EXPECT_EQ(g->selectImage, nullptr);
}

// Leaving rewrites the settings file with what changed during play, after the fade.
TEST_F(PlayScreenTest, LeavingFadesAndSavesTheSettings) {
    ScriptedGameScreen* g = MakeGame();
    FillPlain(g);
    g->InvalidateBoard();
    Frames(2);
    const ScreenPoint c = CellCentre(4, 4);
    // The cell must be visibly drawn before the fade, or finding it black afterwards would prove
    // nothing.
    ASSERT_NE(host().Shown(c.x, c.y), 0u);
    // With the old file removed, its existence after leaving shows that it was written by this
    // frame.
    std::filesystem::remove(NewFile());
    soundVolumeSetting = 37;
    const size_t before = host().presented.size();
    g->leaving = 1;
    Frame();
    ASSERT_NE(dynamic_cast<NamedScreen*>(app->currentScreen), nullptr);
    // The fade presented the whole screen again and again, down to black.
    int whole = 0;
    for (size_t k = before; k < host().presented.size(); ++k)
        whole += host().presented[k].w == 800 && host().presented[k].h == 600;
    EXPECT_GE(whole, 2);
    EXPECT_EQ(host().Shown(c.x, c.y), 0u);
    ASSERT_TRUE(std::filesystem::exists(NewFile()));
    // The default is put back before loading, so the 37 can come from nowhere but the file.
    soundVolumeSetting = kDefaultSoundVolume;
    LoadSettingsAndProfiles();
    EXPECT_EQ(soundVolumeSetting, 37);
}

// Escape during Swap picking puts the arrow back for the leave question; leaving from it
// must not swap the cursors a second time: the map gets the cursor a plain leave gives it.
TEST_F(PlayScreenTest, LeavingFromTheLeaveQuestionDuringSwapPickingSwapsTheCursorOnce) {
    ScriptedGameScreen* g = MakeGame();
    FillPlain(g);
    g->ResumePlay();
    static_cast<MagicStaff*>(g->hud[HudMagicStaff])->values[0] = 500;
    SpriteAnimation* arrow = app->cursor;
    g->CastSpell(SpellSwap);
    ASSERT_NE(app->cursor, arrow);
    Key(VkEscape);
    Frame();
    ASSERT_NE(dynamic_cast<LeaveLevelDialog*>(g->modalDialog), nullptr);
    EXPECT_EQ(app->cursor, arrow);
    g->leaving = 1;  // as YES does
    Frame();
    EXPECT_EQ(factoryLog.calls, std::vector<std::string>{"map"});
    // Swapping exchanges cursor and wandCursor. One swap leaves the arrow in wandCursor; a second
    // would put it back into cursor, and both checks would fail.
    EXPECT_NE(app->cursor, arrow);
    EXPECT_EQ(app->wandCursor, arrow);
    EXPECT_EQ(pickingCursorActive, 0);
}

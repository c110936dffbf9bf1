/*
 * Runs a duel screen one frame at a time against scripted input, with nothing shown and no real
 * time passing. A test builds a setup with DuelOf, makes it the current screen with Start, and
 * plays the opening through with Open. It then pushes mouse and key input into the display's host,
 * which takes effect as Frame advances the clock, hands queued events to the application, updates
 * and renders. When the duel leaves, the factories below put the next screen's name in
 * screensBuilt for the test to check.
 */
#pragma once
// What the duel screen scripts run on: the headless display, silent sound, the manual
// clock, the real application over the duel's part of the stand-in data set, an optional
// scripted pair of mice, and factories that record where the screen leaves to. Include in
// one source of a test program.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "board/hud/hud_stand_ins.h"
#include "modes/duel/duel_screen.h"
#include "platform/art/shared_images.h"
#include "platform/display/display.h"
#include "platform/display/events.h"
#include "platform/display/window_proc.h"
#include "platform/host/null/scripted_raw_mouse_host.h"
#include "platform/input/dual_mouse.h"
#include "platform/input/mouse_position.h"
#include "shell/application.h"
#include "shell/factories.h"
#include "shell/play_flags.h"
#include "shell/profile/profile_store.h"
#include "shell/screen.h"
#include "tests/shell/save_folder_fixture.h"
#include "tests/support/display_fixture.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/null_audio.h"
#include "tests/support/stand_in_subset.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_picture.h"

// A screen the factories hand out.
class NextScreenStandIn : public Screen {
  public:
    NextScreenStandIn(Application* app, std::string name) : Screen(app), name(std::move(name)) {}
    void Render() override {}
    void Update(float) override {}
    bool HandleInput(const InputEvent&) override { return true; }
    std::string name;
};

// In order of construction. The list is shared by the whole test program, so SetUp clears it.
inline std::vector<std::string> screensBuilt;

inline Screen* StandIn(Application* app, const std::string& name) {
    screensBuilt.push_back(name);
    return new NextScreenStandIn(app, name);
}

// The three factories are not inline, so a second source including this header would define them
// twice and fail to link.
Screen* MakeMainMenuScreen(Application* app) {
    return StandIn(app, "menu");
}
Screen* MakeJourneyMapScreen(Application* app) {
    return StandIn(app, "map");
}
Screen* MakeDuelSetupScreen(Application* app) {
    return StandIn(app, "duel setup");
}

inline std::filesystem::path DuelScreenDataFolder() {
    return StandInSubsetFolder(
        "duel-screen",
        {"\\frame\\",     "\\fonts\\", "\\sounds\\",   "helpframe",      "\\buttons\\",
         "cursor_anim",   "\\tiles\\", "\\comp\\",     "gamescreen",     "\\scroll\\",
         "flash_anim",    "puff_anim", "sparkle_anim", "highlight_anim", "\\borders\\",
         "arrows\\arrow", "particles", "wand_cursor",  "\\duel\\",       "\\stat\\",
         "tres_anim",     "\\sbook\\", "\\bonus\\",    "duelhelp",       "rulespage"});
}

// Five components, count each on both sides.
inline DuelScreenSetup DuelOf(bool whiteComputer, bool blackComputer, int count = 30) {
    static const char* const kImages[5] = {"data\\comp\\eye.bmp", "data\\comp\\feather.bmp",
                                           "data\\comp\\sulfur.bmp", "data\\comp\\jade.bmp",
                                           "data\\comp\\fiolka_blue.bmp"};
    // Same order as kImages: index 2 pairs sulfur.bmp with sulfur_a.bmp.
    static const char* const kAlphas[5] = {"data\\comp\\eye_a.bmp", "data\\comp\\feather_a.bmp",
                                           "data\\comp\\sulfur_a.bmp", "data\\comp\\jade_a.bmp",
                                           "data\\comp\\fiolka_blue_a.bmp"};
    DuelScreenSetup setup;
    setup.speedType = 4;
    setup.whiteIsComputer = whiteComputer ? 1 : 0;
    setup.blackIsComputer = blackComputer ? 1 : 0;
    setup.whiteMagic = setup.blackMagic = 50;
    for (int k = 0; k < 5; ++k) setup.components[k] = {kImages[k], kAlphas[k], count, count};
    return setup;
}

// The ids only have to differ, so that a report can be told to come from one mouse or the other.
inline constexpr uint64_t kWhiteMouse = 31;
inline constexpr uint64_t kBlackMouse = 32;

class DuelScreenTest : public SaveFolderTest {
  protected:
    void SetUp() override {
        SaveFolderTest::SetUp();
        ResetPlayFlags();
        screensBuilt.clear();
        cwd_ = std::make_unique<ScopedWorkingDirectory>(DuelScreenDataFolder());
        display_ = std::make_unique<HeadlessDisplay>();
        audio_ = std::make_unique<ScopedNullAudio>();
        // Asked here and not in a constructor, where a derived test's override would not be
        // reached yet.
        if (WithTwoMice()) {
            mice_.SetDevices({{kWhiteMouse, "Left Desk Mouse"}, {kBlackMouse, "Right Desk Mouse"}});
            scopedMice_ = std::make_unique<ScopedRawMouseHost>(&mice_);
        }
        InitEventQueue();
        SetMotionBounds(800, 600);
        // Construction and loading run on this clock because the display's clock moves only when
        // Frame advances it.
        SetClock(&leaping_);
        app = std::make_unique<Application>(&display_->display());
        // Tests start with no screen. The pointer is cleared too, since Frame tests it and
        // TearDown deletes it.
        delete app->currentScreen;
        app->currentScreen = nullptr;
        LoadSharedImages();
        SetClock(&display_->clock());
        mouseX = mouseY = 0;
        DrainEvents();
    }
    void TearDown() override {
        // The display's clock must not stay installed once display_ is reset below.
        SetClock(&leaping_);
        // The screen goes before the application it was built with.
        delete app->currentScreen;
        app->currentScreen = nullptr;
        app.reset();
        DualMouse::Uninstall();
        scopedMice_.reset();
        audio_.reset();
        display_.reset();
        cwd_.reset();
        ResetPlayFlags();
        SaveFolderTest::TearDown();
    }
    virtual bool WithTwoMice() const { return false; }

    // The duel as the current screen.
    DuelScreen* Start(const DuelScreenSetup& setup) {
        // Overwrites the current screen without deleting it, so call this while none is set.
        // TearDown deletes the duel if it is still current.
        auto* duel = new DuelScreen(app.get(), setup);
        app->currentScreen = duel;
        return duel;
    }
    // Runs the opening (closing the welcome if one shows) until the first move is due.
    void Open(DuelScreen* duel, int limit = 2000) {
        // Also stops when the computer is to move first (DuelThinking). Running out of frames is
        // not reported, so the caller checks the state.
        for (int n = 0;
             n < limit && !(duel->duelState == DuelIdle && duel->board.playState == PlayWaiting) &&
             duel->duelState != DuelThinking;
             ++n) {
            if (duel->modalDialog && duel->modalDialog->IsDead() == false && n % 20 == 19)
                Key(VkEscape);
            Frame();
        }
    }
    void Frame(float dt = 1.0f / 60) {
        // Rounded to whole milliseconds: 1/60 s gives 17, so 60 frames move the clock 1020 ms
        // while Update receives 1 s in all.
        display_->clock().Advance(uint32_t(dt * 1000 + 0.5f));
        InputEvent e;
        while (PollEvent(&e)) {
            // A refused event ends the loop; those behind it stay queued for the next Frame.
            if (!app->HandleInput(e)) break;
        }
        app->Update(dt);
        if (app->currentScreen) app->Render();
    }
    void Frames(int n, float dt = 1.0f / 60) {
        for (int k = 0; k < n; ++k) Frame(dt);
    }
    void MoveTo(int x, int y) { host().PushMove(x, y); }
    // Uses the mouse position at the time of the call, so run a Frame between MoveTo and Press.
    void Press(int button = 1) { host().PushButton(uint8_t(button), true, mouseX, mouseY); }
    void Release(int button = 1) { host().PushButton(uint8_t(button), false, mouseX, mouseY); }
    void Key(uint8_t key) {
        host().PushKey(key, true);
        host().PushKey(key, false);
    }
    static ScreenPoint CellCentre(int i, int j) {
        ScreenPoint p = TileOrigin(i, j);
        return {p.x + 25, p.y + 26};
    }
    // Every cell an item, no two like items side by side: no move anywhere.
    static void FillWithoutMoves(DuelScreen* duel) {
        // A step in i changes the colour by 1 and a step in j by 2, modulo 5, so neighbours always
        // differ: row 0 runs 0 1 2 3 4 0, column 0 runs 0 2 4 1 3.
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 10; ++j)
                duel->board.cells[i][j] =
                    BoardCell{CellItem, CellManaTile, -1, -1, uint8_t((i + 2 * j) % 5), 0, 0};
    }
    // The same with a row of three of kind 0 at (0..2, 0).
    static void FillWithOneMove(DuelScreen* duel) {
        FillWithoutMoves(duel);
        // Turns 0 1 2 into 0 0 0. The cells beside them hold 3 at (3, 0) and 2, 3, 4 in the next
        // row, so the chain is exactly three long; the 0 at (3, 1) touches it only diagonally.
        for (int i = 0; i < 3; ++i) duel->board.cells[i][0].colour = 0;
    }
    void SaveShot(const std::string& name) {
        KeepTestPicture("modes", name, host().clientW, host().clientH,
                        [&](int x, int y) { return host().Shown(x, y); });
    }

    NullDisplayHost& host() { return display_->host(); }
    ManualClock& clock() { return display_->clock(); }
    ScriptedRawMouseHost& mice() { return mice_; }

    std::unique_ptr<Application> app;

  private:
    LeapingClock leaping_;
    std::unique_ptr<ScopedWorkingDirectory> cwd_;
    std::unique_ptr<HeadlessDisplay> display_;
    std::unique_ptr<ScopedNullAudio> audio_;
    // Declared before scopedMice_, which points at it, so it is destroyed after it.
    ScriptedRawMouseHost mice_;
    std::unique_ptr<ScopedRawMouseHost> scopedMice_;
};

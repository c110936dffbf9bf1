#pragma once
// What the play screen scripts run on: the headless display, silent sound, the real
// application over the board's part of the stand-in data set, and factories that record
// which screen leaving asked for. Include in one source of a test program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "board/game_screen.h"
#include "board/hud/hud_stand_ins.h"
#include "platform/art/shared_images.h"
#include "platform/display/events.h"
#include "platform/display/window_proc.h"
#include "platform/firstrun/art_conversion.h"
#include "platform/host/clock.h"
#include "platform/input/mouse_position.h"
#include "shell/application.h"
#include "shell/factories.h"
#include "shell/play_flags.h"
#include "shell/screen.h"
#include "tests/shell/save_folder_fixture.h"
#include "tests/support/display_fixture.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/null_audio.h"
#include "tests/support/stand_in_subset.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_picture.h"
#include "tools/makedata/data_set_builder.h"
#include "tools/makedata/manifest.h"

// A screen the factories hand out; it counts its updates.
class NamedScreen : public Screen {
  public:
    NamedScreen(Application* app, std::string name) : Screen(app), name(std::move(name)) {}
    void Render() override {}
    void Update(float) override { ++updates; }
    bool HandleInput(const InputEvent&) override { return true; }
    std::string name;
    int updates = 0;
};

struct FactoryLog {
    std::vector<std::string> calls;
    DuelScreenSetup duel;
    bool giveNothing = false;  // the story and mode factories answer null
    bool noMenu = false;       // and so does the main menu's
};
inline FactoryLog factoryLog;

inline Screen* Named(Application* app, const std::string& name) {
    factoryLog.calls.push_back(name);
    if (factoryLog.giveNothing && name != "menu") return nullptr;
    if (factoryLog.noMenu && name == "menu") return nullptr;
    return new NamedScreen(app, name);
}

Screen* MakeMainMenuScreen(Application* app) {
    return Named(app, "menu");
}
Screen* MakeJourneyMapScreen(Application* app) {
    return Named(app, "map");
}
Screen* MakeCutsceneScreen(Application* app, int n) {
    return Named(app, "cutscene " + std::to_string(n));
}
Screen* MakeDuelSetupScreen(Application* app) {
    return Named(app, "duel setup");
}
Screen* MakeDuelScreen(Application* app, const DuelScreenSetup& setup) {
    factoryLog.duel = setup;
    return Named(app, "duel");
}

inline std::filesystem::path BoardDataFolder() {
    return StandInSubsetFolder(
        "board", {"\\frame\\",     "\\fonts\\", "\\sounds\\",   "helpframe",      "\\buttons\\",
                  "cursor_anim",   "\\tiles\\", "\\comp\\",     "gamescreen",     "\\scroll\\",
                  "flash_anim",    "puff_anim", "sparkle_anim", "highlight_anim", "\\borders\\",
                  "arrows\\arrow", "particles", "wand_cursor",  "powstar_anim",   "rulespage",
                  "frozen_tile",   "ice_tower", "magic_orb",    "\\shields\\"});
}

// A game screen that writes down its hooks.
class ScriptedGameScreen : public GameScreen {
  public:
    ScriptedGameScreen(Application* app, bool duel, std::vector<std::string>* log)
        : GameScreen(app, duel), log(log) {}
    ~ScriptedGameScreen() override { log->push_back("deleted"); }
    void OnGoalPresented(int step) override { log->push_back("goal " + std::to_string(step)); }
    void OnChainCollapsed(bool, bool, bool, int) override {
        log->push_back("collapse " + std::to_string(board.lastChainCells) + " scoring " +
                       std::to_string(board.chainScore));
    }
    void OnBoardSettled() override { log->push_back("settled"); }
    void OnMoveFinished(bool keep) override { log->push_back(keep ? "move kept" : "move"); }
    void OnLeave() override { log->push_back("leave"); }
    void TutorialCommand(int c) override { log->push_back("tutorial " + std::to_string(c)); }
    std::vector<std::string>* log;
};

class PlayScreenTest : public SaveFolderTest {
  protected:
    void SetUp() override {
        SaveFolderTest::SetUp();
        ResetPlayFlags();
        factoryLog = FactoryLog{};
        cwd_ = std::make_unique<ScopedWorkingDirectory>(BoardDataFolder());
        display_ = std::make_unique<HeadlessDisplay>();
        audio_ = std::make_unique<ScopedNullAudio>();
        InitEventQueue();
        SetMotionBounds(800, 600);
        SetClock(&leaping_);
        app = std::make_unique<Application>(&display_->display());
        delete app->currentScreen;
        app->currentScreen = nullptr;
        SetClock(&display_->clock());
        mouseX = mouseY = 0;
        DrainEvents();
    }
    void TearDown() override {
        SetClock(&leaping_);
        delete app->currentScreen;
        app->currentScreen = nullptr;
        app.reset();
        audio_.reset();
        display_.reset();
        cwd_.reset();
        ResetPlayFlags();
        SaveFolderTest::TearDown();
    }

    // A game screen with five kinds, current in the application.
    ScriptedGameScreen* MakeGame(bool duel = false) {
        auto* g = new ScriptedGameScreen(app.get(), duel, &log);
        static const char* const kinds[5] = {"data\\comp\\eye", "data\\comp\\feather",
                                             "data\\comp\\sulfur", "data\\comp\\jade",
                                             "data\\comp\\fiolka_blue"};
        for (const char* k : kinds) g->AddItemKind(k, nullptr);
        g->BuildItemGlowImages();
        g->hud[HudScoreCounter] = new ScoreCounter(g, 0, -1);
        g->hud[HudGoalScroll] = new GoalScroll(g);
        for (int k = 0; k < 5; ++k)
            static_cast<GoalScroll*>(g->hud[HudGoalScroll])->SetEntry(k, 30);
        app->currentScreen = g;
        // The level's fade-in shows the whole first frame.
        Rect all = MakeRect(0, 0, 800, 600);
        PresentRects(1, &all);
        return g;
    }
    // Every cell an item, colours chosen so that no three like items touch, except
    // the cells named in `row`.
    static void FillPlain(GameScreen* g) {
        for (int i = 0; i < 10; ++i) {
            for (int j = 0; j < 10; ++j) {
                BoardCell& c = g->board.cells[i][j];
                c = BoardCell{CellItem, CellManaTile, -1, -1, uint8_t((i + 2 * j) % 5), 0, 0};
            }
        }
    }
    void Frame(float dt = 1.0f / 60) {
        display_->clock().Advance(uint32_t(dt * 1000));
        InputEvent e;
        while (PollEvent(&e)) {
            if (!app->HandleInput(e)) break;
        }
        app->Update(dt);
        app->Render();
    }
    void Frames(int n, float dt = 1.0f / 60) {
        for (int k = 0; k < n; ++k) Frame(dt);
    }
    static ScreenPoint CellCentre(int i, int j) {
        ScreenPoint p = TileOrigin(i, j);
        return {p.x + 25, p.y + 26};
    }
    void MoveTo(int x, int y) { host().PushMove(x, y); }
    void Press(int button = 1) { host().PushButton(uint8_t(button), true, mouseX, mouseY); }
    void Release(int button = 1) { host().PushButton(uint8_t(button), false, mouseX, mouseY); }
    void Key(uint8_t key) {
        host().PushKey(key, true);
        host().PushKey(key, false);
    }
    // Keeps a picture of the window for a failing script.
    void SaveShot(const std::string& name) {
        KeepTestPicture("board", name, host().clientW, host().clientH,
                        [&](int x, int y) { return host().Shown(x, y); });
    }
    void KeepShotOnFailure(const std::string& name) {
        if (::testing::Test::HasFailure()) SaveShot(name);
    }

    // Plays the build and the presentation through and starts play.
    void BuildAndResume(GameScreen* g) {
        g->StartBoardBuild(CellOrderSpiral);
        for (int k = 0; k < 2000 && g->board.playState != PlayPresented; ++k) Frame(0.05f);
        g->ResumePlay();
        g->board.hintTimer = -1e6f;  // no hint glows over the scripts
        app->cursorModes[0] = Application::CursorHidden;
    }
    // Presses on the first cell, moves over the others one frame each and releases on the
    // last.
    void Drag(std::initializer_list<CellIndex> cells, float dt, bool release = true) {
        bool first = true;
        for (CellIndex c : cells) {
            const ScreenPoint p = CellCentre(c.i, c.j);
            MoveTo(p.x, p.y);
            Frame(dt);
            if (first) Press();
            first = false;
        }
        if (release) Release();
        Frame(dt);
    }
    // Runs frames until the board waits again, then until the overlays have run out.
    void Settle(GameScreen* g, float dt) {
        for (int k = 0; k < 600 && g->board.playState != PlayWaiting; ++k) Frame(dt);
        Frames(int(2 / dt) + 2, dt);
    }

    // After a settle: the back image equals a fresh redraw of every cell, the window shows
    // the back image over the board (the HUD draws on the screen itself), and every
    // presented rectangle lay on the screen.
    void ExpectShownIsAFullRedraw(GameScreen* g) {
        Surface* back = g->backImage->GetSurface();
        std::unique_ptr<Image> before(Image::CreateBlank(800, 600, false));
        BlitSurface(back, nullptr, before->GetSurface(), nullptr);
        g->board.hintTimer = -100;  // no hint glow in the comparison
        g->board.hintWave = -1;
        g->InvalidateBoard();
        int backDiffs = 0, shownDiffs = 0;
        for (int y = 30; y < 580; ++y) {
            for (int x = 140; x < 660; ++x) {
                if (!CellAtPoint(x, y)) continue;
                uint32_t fresh = GetSurfacePixel(back, x, y) & 0xffffff;
                if ((GetSurfacePixel(before->GetSurface(), x, y) & 0xffffff) != fresh) {
                    if (backDiffs == 0) ADD_FAILURE() << "back image differs at " << x << ", " << y;
                    ++backDiffs;
                }
                if ((host().Shown(x, y) & 0xffffff) != fresh) {
                    if (shownDiffs == 0) ADD_FAILURE() << "window differs at " << x << ", " << y;
                    ++shownDiffs;
                }
            }
        }
        EXPECT_EQ(backDiffs, 0);
        EXPECT_EQ(shownDiffs, 0);
        for (const HostRect& r : host().presented) {
            EXPECT_GE(r.x, 0);
            EXPECT_GE(r.y, 0);
            EXPECT_LE(r.x + r.w, 800);
            EXPECT_LE(r.y + r.h, 600);
        }
    }

    NullDisplayHost& host() { return display_->host(); }
    ManualClock& clock() { return display_->clock(); }

    std::unique_ptr<Application> app;
    std::vector<std::string> log;

  private:
    LeapingClock leaping_;
    std::unique_ptr<ScopedWorkingDirectory> cwd_;
    std::unique_ptr<HeadlessDisplay> display_;
    std::unique_ptr<ScopedNullAudio> audio_;
};

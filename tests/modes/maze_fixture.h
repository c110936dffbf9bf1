/*
 * Drives one round of the maze frame by frame, with no player and no real window. SetUp builds the
 * display, the application and a profile, and Open then makes a RecordingMaze the current screen.
 * The input helpers push events to the display's host, and Frame hands them to the application,
 * updates, draws and notes the round's state. When the round leaves, the factories supply a
 * NamedScreen in its place and Frame sets maze to null, so a test has to check maze before it
 * touches the round again.
 */
#pragma once
// What the bonus maze's scripts run on: the headless display, silent sound, the real
// application over the maze's part of the stand-in data set, a profile in a save folder of
// its own, and factories that record where the round left to. Include in one source of a
// test program.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/hud/sand_glass.h"
#include "board/hud/score_counter.h"
#include "board/imp/helper_imp.h"
#include "modes/maze/bonus_maze_screen.h"
#include "modes/maze/maze_ghost.h"
#include "platform/art/shared_images.h"
#include "platform/display/display.h"
#include "platform/display/events.h"
#include "platform/display/window_proc.h"
#include "platform/host/clock.h"
#include "platform/input/mouse_position.h"
#include "shell/application.h"
#include "shell/factories.h"
#include "shell/play_flags.h"
#include "shell/profile/profile_store.h"
#include "shell/profile/settings_file.h"
#include "shell/rank_table.h"
#include "shell/screen.h"
#include "tests/shell/save_folder_fixture.h"
#include "tests/support/display_fixture.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/null_audio.h"
#include "tests/support/stand_in_subset.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_picture.h"

// Takes the place of a real screen after the round: it draws nothing and accepts every event, so
// frames can go on running while a test reads its name.
class NamedScreen : public Screen {
  public:
    NamedScreen(Application* app, std::string name) : Screen(app), name(std::move(name)) {}
    void Render() override {}
    void Update(float) override {}
    bool HandleInput(const InputEvent&) override { return true; }
    std::string name;
};

// Names in the order the factories ran. It outlives a single test, so SetUp empties it.
inline std::vector<std::string> factoryCalls;

// Not inline, so a second source of the same program including this header would define both
// factories twice and fail to link.
Screen* MakeMainMenuScreen(Application* app) {
    factoryCalls.push_back("menu");
    return new NamedScreen(app, "menu");
}
Screen* MakeJourneyMapScreen(Application* app) {
    factoryCalls.push_back("map");
    return new NamedScreen(app, "map");
}

inline std::filesystem::path MazeDataFolder() {
    return StandInSubsetFolder(
        "maze", {"\\frame\\",   "\\fonts\\",     "\\sounds\\",   "helpframe",      "\\buttons\\",
                 "cursor_anim", "\\tiles\\",     "\\comp\\bonus", "gamescreen",    "\\scroll\\",
                 "flash_anim",  "puff_anim",     "sparkle_anim", "highlight_anim", "arrows\\dir",
                 "particles",   "wand_cursor",   "\\bonus\\",    "\\stat\\",       "\\ranks\\",
                 "vuvazev",     "well_done"});
}

// The round with every effect it starts written down by name.
class RecordingMaze : public BonusMazeScreen {
  public:
    RecordingMaze(Application* app, int number, std::vector<std::string>* sounds)
        : BonusMazeScreen(app, number), sounds_(sounds) {}
    // The entry is written before the base class runs, so it carries the state the round was in
    // when it asked for the sound: which 0 in state 2 gives "2 ting". The names stand in the order
    // of the sound numbers, and which must be below kSoundCount.
    void PlaySound(int which) override {
        static const char* const kNames[kSoundCount] = {
            "ting", "puff", "diamapp", "arrow", "diamond", "flash", "longfade", "shortfade",
            "score", "tile"};
        if (sounds_) sounds_->push_back(std::to_string(roundState) + " " + kNames[which]);
        BonusMazeScreen::PlaySound(which);
    }

  private:
    // Not owned, and null turns the recording off. The vector has to outlive the round.
    std::vector<std::string>* sounds_;
};

class MazeTest : public SaveFolderTest {
  protected:
    // The order matters: the working directory is set before the application is built, the
    // application runs its constructor on the leaping clock, and only then does the display's
    // manual clock take over, which from there on moves only as Frame advances it.
    void SetUp() override {
        SaveFolderTest::SetUp();
        ResetPlayFlags();
        ClearNotificationQueue();
        factoryCalls.clear();
        cwd_ = std::make_unique<ScopedWorkingDirectory>(DataFolder());
        display_ = std::make_unique<HeadlessDisplay>();
        audio_ = std::make_unique<ScopedNullAudio>();
        InitEventQueue();
        SetMotionBounds(800, 600);
        SetClock(&leaping_);
        app = std::make_unique<Application>(&display_->display());
        // Whatever screen the application made for itself is dropped, so that Open starts with
        // none.
        delete app->currentScreen;
        app->currentScreen = nullptr;
        SetClock(&display_->clock());
        app->cursorModes[0] = Application::CursorHidden;
        mouseX = mouseY = 0;
        // Throws away events left from the start-up, so the first Frame sees only what the test
        // pushed.
        DrainEvents();
        ASSERT_TRUE(CreateProfile("tester", true));
        CurrentProfile()->hintFlags2 |= 0x40;  // the bonus tutorial seen
        levelStartScore = 0;
        // The ghosts draw from a fixed seed, so a script meets the same walks on each run. The
        // setting is global and TearDown takes it back.
        SetFixedGhostSeed(true, 7);
    }
    // The screen goes before the application it points to, and the application before the display.
    // The clock is switched first because the manual one belongs to display_ and dies with it.
    void TearDown() override {
        SetFixedGhostSeed(false, 0);
        SetClock(&leaping_);
        delete app->currentScreen;
        app->currentScreen = nullptr;
        app.reset();
        audio_.reset();
        display_.reset();
        cwd_.reset();
        ClearNotificationQueue();
        ResetPlayFlags();
        SaveFolderTest::TearDown();
    }

    // Called from SetUp rather than a constructor, so an override in a derived fixture takes
    // effect.
    virtual std::filesystem::path DataFolder() { return MazeDataFolder(); }

    // The maze as a won level opens it: on the game screen's picture.
    RecordingMaze* Open(int number) {
        // Expects no current screen, since the pointer is overwritten without a delete. The new
        // round is freed through app->currentScreen, not through maze.
        Surface* screen = GetScreenSurface();
        if (SharedImages::gameScreen && SharedImages::gameScreen->GetSurface())
            BlitSurface(SharedImages::gameScreen->GetSurface(), nullptr, screen, nullptr);
        Rect all = MakeRect(0, 0, 800, 600);
        // Brings the window level with the surface before the round draws, which DifferingPixels
        // relies on.
        PresentRects(1, &all);
        maze = new RecordingMaze(app.get(), number, &sounds);
        app->currentScreen = maze;
        return maze;
    }
    bool Alive() const { return maze && app->currentScreen == maze; }

    // The clock moves in whole milliseconds, so a frame of 1/60 advances it by 16 while Update
    // receives the full 0.01667.
    void Frame(float dt = 1.0f / 60) {
        display_->clock().Advance(uint32_t(dt * 1000));
        InputEvent e;
        while (PollEvent(&e)) {
            // An event that is refused ends the loop, and those behind it wait for the next frame.
            if (!app->HandleInput(e)) break;
        }
        app->Update(dt);
        // Done before drawing and tracing, so nothing below reads a round that the input or the
        // update has replaced.
        if (app->currentScreen != maze) maze = nullptr;
        app->Render();
        // Only changes are kept: frames ending in states 1, 1, 2, 2, 1 leave 1, 2, 1. A state
        // entered and left within one frame does not show.
        if (maze && traceStates && (trace.empty() || trace.back() != maze->roundState))
            trace.push_back(maze->roundState);
        // Runs after the round has left too, so the callback must allow for a null maze.
        if (afterFrame) afterFrame();
    }
    // Frames until the round reaches state (false after limit seconds).
    bool RunTo(int state, float dt = 1.0f / 60, float limit = 60) {
        // The limit counts game time, not real time: 60 seconds at 1/60 is about 3600 frames. If
        // the state already holds, no frame is run.
        for (float t = 0; t < limit; t += dt) {
            if (!maze) return false;
            if (maze->roundState == state) return true;
            Frame(dt);
        }
        return maze && maze->roundState == state;
    }
    void MoveTo(int x, int y) { host().PushMove(x, y); }
    // The press carries the pointer position known at the time of the push, so a frame has to run
    // between MoveTo and Press, as in ClickAt.
    void Press(int button = 1) { host().PushButton(uint8_t(button), true, mouseX, mouseY); }
    void Release(int button = 1) { host().PushButton(uint8_t(button), false, mouseX, mouseY); }
    void Key(uint8_t key) {
        host().PushKey(key, true);
        host().PushKey(key, false);
    }
    void ClickAt(int x, int y) {
        MoveTo(x, y);
        Frame();
        Press();
        Frame();
        Release();
        Frame();
    }
    // Keeps the pointer on the imp, where it steers nothing.
    void PointerOnImp() {
        if (!maze || !maze->imp) return;
        // Half of the imp's 40 by 50 pixels, less 16 for the pointer's hot spot: an imp at 300,
        // 200 puts the pointer at 304, 209.
        MoveTo(maze->imp->x + 20 - 16, maze->imp->y + 25 - 16);
    }
    // From the intro to play, with the ghosts held at their start cells when asked.
    void ToPlay(bool holdGhosts, float dt = 1.0f / 60) {
        // A failed ASSERT leaves only this helper, so the calling test goes on unless it checks
        // for the failure itself.
        ASSERT_TRUE(RunTo(MazeWaitStart, dt));
        ClickAt(396, 486);
        ASSERT_TRUE(RunTo(MazeReady, dt));
        if (holdGhosts)
            for (auto& g : maze->ghosts) g->startDelay = 1e9f;
        // The click left the pointer at the button, from where it would steer the imp as soon as
        // play begins.
        PointerOnImp();
        ASSERT_TRUE(RunTo(MazePlay, dt));
    }
    // Takes n diamonds as the imp would, one a frame.
    void TakeDiamonds(int n) {
        // Goes row by row and stops early when the board runs out of diamonds. The round must stay
        // open meanwhile, because maze is read again after each Frame.
        for (int r = 0; r < 10 && n > 0; ++r)
            for (int c = 0; c < 10 && n > 0; ++c) {
                if (!(maze->grid.At(r, c) & MazeDiamond)) continue;
                maze->CollectDiamond(r, c);
                maze->PlayDiamondSound();
                Frame();
                --n;
            }
    }
    int Diamonds() const {
        int n = 0;
        for (uint8_t c : maze->grid.cells) n += (c & MazeDiamond) != 0;
        return n;
    }

    static Surface* ScreenSurfaceNow() { return GetScreenSurface(); }
    NullDisplayHost& host() { return display_->host(); }
    ManualClock& clock() { return display_->clock(); }

    // The window against the screen surface, away from the live sparkles (which are drawn
    // over the finished frame and taken off again).
    int DifferingPixels(Rect* where = nullptr) {
        Surface* s = ScreenSurfaceNow();
        // The bounds start inside out, so the first differing pixel sets all four.
        int differing = 0, left = 800, top = 600, right = -1, bottom = -1;
        for (int y = 0; y < 600; ++y) {
            const uint32_t* row = reinterpret_cast<const uint32_t*>(s->pixels + y * s->pitch);
            const uint32_t* shown = host().front.data() + size_t(y * host().clientW);
            if (std::memcmp(row, shown, 800 * 4) == 0) continue;
            for (int x = 0; x < 800; ++x) {
                // The top byte is left out of the comparison, so a row can fail the quick memcmp
                // above and still add nothing.
                if ((row[x] & 0xffffff) == (shown[x] & 0xffffff)) continue;
                bool sparkle = false;
                for (int k = 0; k < app->particleCount && !sparkle; ++k) {
                    const Particle* p = app->particles[k];
                    sparkle = x >= p->x && x < p->x + Application::kParticleSize && y >= p->y &&
                              y < p->y + Application::kParticleSize;
                }
                if (sparkle) continue;
                ++differing;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
        // The far edges are inclusive, hence the + 1: a single pixel at 10, 20 gives a 1 by 1
        // rectangle. With no difference, where keeps its old contents.
        if (where && differing) *where = MakeRect(left, top, right - left + 1, bottom - top + 1);
        return differing;
    }
    void SaveShot(const std::string& name, const Surface* s) {
        KeepTestPicture("modes", name, 800, 600, [&](int x, int y) {
            return GetSurfacePixel(const_cast<Surface*>(s), x, y);
        });
    }

    // Declared before the display, so plain member destruction would free it last; TearDown resets
    // the pointers by hand to get the order right.
    std::unique_ptr<Application> app;
    RecordingMaze* maze = nullptr;  // null once the round has left
    // Neither this nor trace is emptied by Open, so a second round in one test adds to the first
    // one's entries.
    std::vector<std::string> sounds;
    std::vector<int> trace;
    bool traceStates = true;
    std::function<void()> afterFrame;

  private:
    LeapingClock leaping_;
    std::unique_ptr<ScopedWorkingDirectory> cwd_;
    std::unique_ptr<HeadlessDisplay> display_;
    std::unique_ptr<ScopedNullAudio> audio_;
};

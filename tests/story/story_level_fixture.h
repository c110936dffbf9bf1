/*
 * Sets up a whole application around the story level, so that a test can open a level and step it
 * frame by frame under its own control of time. Each frame moves the clock, feeds the queued
 * events, updates and then renders, and the run helpers repeat this until a condition holds.
 * Screens the level would leave for are replaced by idle ones whose names are recorded. The
 * current screen is owned through the application's pointer, so whoever deletes it must also clear
 * or replace that pointer. The factories are not inline, so a second source including them would
 * define them twice.
 */
#pragma once
// What the story level's screen tests run on: the headless display, silent sound, the
// manual clock, the real application over the part of the stand-in data set a level reads,
// a new profile, and factories that record where the level leaves for. Include in one source
// of a test program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/hud/hud_stand_ins.h"
#include "board/hud/potion_meter.h"
#include "board/imp/helper_imp.h"
#include "platform/display/events.h"
#include "platform/display/window_proc.h"
#include "platform/firstrun/art_conversion.h"
#include "platform/host/clock.h"
#include "platform/host/random.h"
#include "platform/input/mouse_position.h"
#include "shell/application.h"
#include "shell/factories.h"
#include "shell/play_flags.h"
#include "shell/profile/profile_store.h"
#include "shell/screen.h"
#include "story/story_level_screen.h"
#include "tests/shell/save_folder_fixture.h"
#include "tests/support/display_fixture.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/null_audio.h"
#include "tests/support/stand_in_subset.h"
#include "tests/support/temp_dir.h"
#include "tools/makedata/data_set_builder.h"
#include "tools/makedata/manifest.h"

// A screen the factories hand out.
class LeftFor : public Screen {
  public:
    explicit LeftFor(Application* app) : Screen(app) {}
    void Render() override {}
    void Update(float) override {}
    // True keeps the event loop in Frame going; false would end it with events still queued.
    bool HandleInput(const InputEvent&) override { return true; }
};

// Where the level left for: "map", "menu", "duel", ...
inline std::vector<std::string> leftFor;

inline Screen* Leave(Application* app, const std::string& name) {
    leftFor.push_back(name);
    return new LeftFor(app);
}

Screen* MakeMainMenuScreen(Application* app) {
    return Leave(app, "menu");
}
Screen* MakeJourneyMapScreen(Application* app) {
    return Leave(app, "map");
}
Screen* MakeDuelScreen(Application* app, const DuelScreenSetup&) {
    return Leave(app, "duel");
}
Screen* MakeCutsceneScreen(Application* app, int n) {
    return Leave(app, "cutscene " + std::to_string(n));
}

inline std::filesystem::path LevelDataFolder() {
    return StandInSubsetFolder(
        "level", {"\\frame\\",     "\\fonts\\",      "\\sounds\\",    "helpframe",    "\\buttons\\",
                  "cursor",        "\\tiles\\",      "\\comp\\",      "gamescreen",   "\\scroll\\",
                  "flash_anim",    "puff_anim",      "sparkle_anim",  "highlight_anim", "\\borders\\",
                  "arrows\\arrow", "particles",      "powstar_anim",  "rulespage",    "vuvazev",
                  "\\sbook\\",     "\\stat\\",       "tres_anim",     "\\shields\\",  "magic_orb",
                  "frozen_tile",   "ice_tower",      "\\frog\\",      "\\duel\\",
                  "\\mouse\\",     "\\ranks\\",      "\\music\\"});
}

class StoryLevelTest : public SaveFolderTest {
  protected:
    static constexpr float kDt = 1.0f / 60;

    void SetUp() override {
        SaveFolderTest::SetUp();
        ResetPlayFlags();
        leftFor.clear();
        cwd_ = std::make_unique<ScopedWorkingDirectory>(LevelDataFolder());
        display_ = std::make_unique<HeadlessDisplay>();
        audio_ = std::make_unique<ScopedNullAudio>();
        InitEventQueue();
        SetMotionBounds(800, 600);
        // The leaping clock serves while the application is built. Afterwards the display's own
        // clock takes over, which this fixture moves only in Frame, so a test decides how much
        // time passes.
        SetClock(&leaping_);
        app = std::make_unique<Application>(&display_->display());
        delete app->currentScreen;
        app->currentScreen = nullptr;
        SetClock(&display_->clock());
        mouseX = mouseY = 0;
        DrainEvents();
        ASSERT_TRUE(CreateProfile("Ada", false));
        Profile().magicOrbs = 0;
    }
    void TearDown() override {
        // The clock in use belongs to display_, so it is exchanged before the display goes. The
        // resets are written out because app, declared first, would otherwise be destroyed last,
        // after the display it was given.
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

    static PlayerProfile& Profile() { return *CurrentProfile(); }

    // A level made current, as the journey map starts it.
    StoryLevelScreen* Open(int level, int stage, int difficulty,
                           const FreePlaySettings* freePlay = nullptr) {
        // The new level is built while the old screen still exists; only then is the old one
        // deleted and replaced.
        Screen* s = MakeStoryLevelScreen(app.get(), level, stage, difficulty, freePlay);
        EXPECT_NE(s, nullptr);
        delete app->currentScreen;
        app->currentScreen = s;
        return static_cast<StoryLevelScreen*>(s);
    }
    StoryLevelScreen* Level() {
        // Null once the level has been left, since the factories' screens are not levels; RunUntil
        // takes that as failure.
        return dynamic_cast<StoryLevelScreen*>(app->currentScreen);
    }
    void Frame(float dt = kDt) {
        // Cut to whole milliseconds: 1/60 of a second gives 16, so sixty frames move the clock by
        // 960 ms while the updates add up to a full second.
        display_->clock().Advance(uint32_t(dt * 1000));
        InputEvent e;
        while (PollEvent(&e)) {
            if (!app->HandleInput(e)) break;
        }
        app->Update(dt);
        app->Render();
        elapsed += dt;
    }
    // Frames until the condition holds on the current level; false after the limit.
    bool RunUntil(const std::function<bool(StoryLevelScreen&)>& done, float seconds = 60) {
        // The condition is tested before each frame, so one that already holds costs no frame.
        // What the last frame brings about is not tested.
        for (float t = 0; t < seconds; t += kDt) {
            StoryLevelScreen* s = Level();
            if (!s) return false;
            if (done(*s)) return true;
            Frame();
        }
        return false;
    }
    // On to play: the board waits for a chain and the potion drains.
    bool RunToPlay() {
        return RunUntil([](StoryLevelScreen& s) {
            return s.sequenceState == SequencePlay && s.board.playState == PlayWaiting &&
                   s.GetPotionMeter()->running;
        });
    }
    // Every cell an item, no three like ones touching.
    static void FillPlain(StoryLevelScreen* s) {
        // A step in i changes the colour by 1, a step in j by 2, and a diagonal step by 3 or 1,
        // never by a multiple of 5, so no two neighbours match: (1,0) gets 1, (0,1) gets 2 and
        // (1,1) gets 3.
        for (int i = 0; i < 10; ++i) {
            for (int j = 0; j < 10; ++j)
                s->board.cells[i][j] =
                    BoardCell{CellItem, CellManaTile, -1, -1, uint8_t((i + 2 * j) % 5), 0, 0};
        }
        s->board.starsOnBoard = 0;
    }

    NullDisplayHost& host() { return display_->host(); }

    std::unique_ptr<Application> app;
    float elapsed = 0;

  private:
    LeapingClock leaping_;
    std::unique_ptr<ScopedWorkingDirectory> cwd_;
    std::unique_ptr<HeadlessDisplay> display_;
    std::unique_ptr<ScopedNullAudio> audio_;
};

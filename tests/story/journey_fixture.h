#pragma once
// What the journey map's tests run on: the headless display, silent sound, the real
// application over the part of the stand-in data set the map, the study and their dialogs
// read, and recording stand-ins for the screens the map leaves for. Include in one source
// of a test program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/dialog.h"
#include "platform/display/display.h"
#include "platform/display/events.h"
#include "platform/display/window_proc.h"
#include "platform/firstrun/art_conversion.h"
#include "platform/graphics/surface.h"
#include "platform/host/clock.h"
#include "platform/input/mouse_position.h"
#include "shell/application.h"
#include "shell/factories.h"
#include "shell/profile/profile_store.h"
#include "shell/screen.h"
#include "story/journey_map_screen.h"
#include "tests/shell/save_folder_fixture.h"
#include "tests/support/display_fixture.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/null_audio.h"
#include "tests/support/stand_in_subset.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_picture.h"
#include "tools/makedata/data_set_builder.h"
#include "tools/makedata/manifest.h"

// What the map left for, as "menu", "cutscene 3", "tutorial", "level 4 2 1" or
// "level 0 1 2 free 240/50/orb/even", and every update a stand-in received.
inline std::vector<std::string> screensBuilt;
inline std::vector<float> standInUpdates;

class StandInScreen : public Screen {
  public:
    explicit StandInScreen(Application* app) : Screen(app) {}
    void Render() override { app->DrawOverlays(); }
    void Update(float dt) override { standInUpdates.push_back(dt); }
    bool HandleInput(const InputEvent&) override { return true; }
};

inline Screen* Record(Application* app, std::string what) {
    screensBuilt.push_back(std::move(what));
    return new StandInScreen(app);
}

Screen* MakeMainMenuScreen(Application* app) {
    return Record(app, "menu");
}
Screen* MakeCutsceneScreen(Application* app, int cutscene) {
    return Record(app, "cutscene " + std::to_string(cutscene));
}
Screen* MakeQuickTutorialScreen(Application* app) {
    return Record(app, "tutorial");
}
Screen* MakeStoryLevelScreen(Application* app, int level, int stage, int difficulty,
                             const FreePlaySettings* f) {
    std::string what = "level " + std::to_string(level) + " " + std::to_string(stage) + " " +
                       std::to_string(difficulty);
    if (f)
        what += " free " + std::to_string(f->goalTotal) + "/" + std::to_string(f->startMagic) +
                (f->grantOrb ? "/orb" : "") + (f->splitEvenly ? "/even" : "");
    return Record(app, what);
}

// The part of the stand-in data set the map reads, built once per manifest into the build
// folder and shared by the test processes.
inline std::filesystem::path JourneyDataFolder() {
    return StandInSubsetFolder(
        "journey", {"\\frame\\", "\\fonts\\font.png", "\\sounds\\", "cursor_anim", "wand_cursor",
                    "particles", "navscreen", "flag_anim", "\\comp\\", "\\ranks\\", "music\\nav",
                    "magicstar000", "ice_tower\\0.", "tile_template"});
}

inline uint32_t ScreenAt(int x, int y) {
    return GetSurfacePixel(GetScreenSurface(), x, y) & 0xffffff;
}

// A profile as the map sees it.
struct ProfileShape {
    int stage = 1, level = 1, difficulty = 1;
    bool advanced = false;
    bool toursSeen = true;  // the welcome and study tours, the difficulty and free-play notices
};

class JourneyTest : public SaveFolderTest {
  protected:
    void SetUp() override {
        SaveFolderTest::SetUp();
        screensBuilt.clear();
        standInUpdates.clear();
        cwd_ = std::make_unique<ScopedWorkingDirectory>(JourneyDataFolder());
        display_ = std::make_unique<HeadlessDisplay>();
        audio_ = std::make_unique<ScopedNullAudio>();
        InitEventQueue();
        SetMotionBounds(800, 600);
        SetClock(&leaping_);
        app = std::make_unique<Application>(&display_->display());
        delete app->currentScreen;
        app->currentScreen = nullptr;
        mouseX = mouseY = 0;
        DrainEvents();
        ASSERT_TRUE(CreateProfile("Ada", false));
    }
    void TearDown() override {
        app.reset();
        audio_.reset();
        display_.reset();
        cwd_.reset();
        SaveFolderTest::TearDown();
    }

    static PlayerProfile& Profile() { return *CurrentProfile(); }
    static void Shape(const ProfileShape& s) {
        PlayerProfile& p = Profile();
        p.stage = uint8_t(s.stage);
        p.level = uint8_t(s.level);
        p.difficulty = uint8_t(s.difficulty);
        p.notices[NoticeMapAdvanced] = s.advanced;
        for (int n : {0, 1, 4, 5, 6, 8}) p.notices[n] = s.toursSeen;
        p.helperQuestionAsked = 1;
    }
    // Builds the map as the current screen.
    JourneyMapScreen* Open() {
        auto* map = new JourneyMapScreen(app.get());
        app->currentScreen = map;
        host().presented.clear();
        return map;
    }
    JourneyMapScreen* Map() const { return dynamic_cast<JourneyMapScreen*>(app->currentScreen); }

    // One pass of the main loop: the waiting events, one update and one render.
    void Frame(float dt = 1.0f / 60) {
        InputEvent e;
        while (PollEvent(&e)) app->HandleInput(e);
        app->Update(dt);
        app->Render();
    }
    void Move(int x, int y) {
        host().PushMove(x, y);
        InputEvent e;
        while (PollEvent(&e)) app->HandleInput(e);
    }
    void Button(bool down, int button = 1) {
        host().PushButton(uint8_t(button), down, mouseX, mouseY);
        InputEvent e;
        while (PollEvent(&e)) app->HandleInput(e);
    }
    void Click(int x, int y) {
        Move(x, y);
        Button(true);
        Button(false);
    }
    void Key(uint8_t key) {
        host().PushKey(key, true);
        host().PushKey(key, false);
        InputEvent e;
        while (PollEvent(&e)) app->HandleInput(e);
    }
    // Frames until the map's dialog is open (or at most n).
    void RunUntilOpen(int n = 30) {
        for (int i = 0; i < n; ++i) {
            auto* d = Map() ? dynamic_cast<Dialog*>(Map()->modalDialog) : nullptr;
            if (d && d->state == DialogOpen) break;
            Frame(0.1f);
        }
        Frame(0.1f);
    }
    Dialog* OpenDialog() const {
        return Map() ? dynamic_cast<Dialog*>(Map()->modalDialog) : nullptr;
    }

    // Whether the window shows the screen surface outside the pointer's box.
    ::testing::AssertionResult WindowMatchesSurface() {
        for (int y = 0; y < 600; ++y) {
            for (int x = 0; x < 800; ++x) {
                if (x >= mouseX - 2 && x < mouseX + 40 && y >= mouseY - 5 && y < mouseY + 42)
                    continue;
                if (UnderParticle(x, y)) continue;
                if (host().Shown(x, y) != ScreenAt(x, y))
                    return ::testing::AssertionFailure() << "differs at " << x << "," << y;
            }
        }
        return ::testing::AssertionSuccess();
    }

    bool UnderParticle(int x, int y) const {
        for (int i = 0; i < app->particleCount; ++i) {
            const Particle* p = app->particles[i];
            if (x >= p->x && x < p->x + Application::kParticleSize && y >= p->y &&
                y < p->y + Application::kParticleSize)
                return true;
        }
        return false;
    }

    void SaveShot(const std::string& name) {
        KeepTestPicture("story", name, host().clientW, host().clientH,
                        [&](int x, int y) { return host().Shown(x, y); });
    }

    NullDisplayHost& host() { return display_->host(); }
    std::unique_ptr<Application> app;

  private:
    LeapingClock leaping_;
    std::unique_ptr<ScopedWorkingDirectory> cwd_;
    std::unique_ptr<HeadlessDisplay> display_;
    std::unique_ptr<ScopedNullAudio> audio_;
};

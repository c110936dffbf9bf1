/*
 * Sets up and takes down a complete application around each test, with the test standing in for
 * the main loop. Setup builds the display, audio and event queue before the application, drops the
 * application's first screen and leaves a created profile and a fixed random seed. A test then
 * installs its own screen, feeds input through the helpers and advances time by passing a step to
 * the frame helper. Results are read from the display host, the audio device and the shared
 * hand-over record, which setup resets.
 */
#pragma once
// What the story screen tests run on: the headless display, silent sound, the manual clock,
// the real application over the part of the stand-in data set the cut-scenes and the quick
// tutorial read, a profile, and stand-ins for the screens they hand over to.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/audio/music_stream.h"
#include "platform/display/events.h"
#include "platform/display/window_proc.h"
#include "platform/firstrun/art_conversion.h"
#include "platform/host/clock.h"
#include "platform/host/random.h"
#include "platform/input/mouse_position.h"
#include "shell/application.h"
#include "shell/factories.h"
#include "shell/profile/profile_store.h"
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

// SetUp makes this folder the working directory, so relative art and sound paths resolve inside
// it.
inline std::filesystem::path StoryDataFolder() {
    return StandInSubsetFolder(
        "story",
        {"\\cutscenes\\", "\\navscreen\\st_", "\\fonts\\", "\\frame\\", "\\sounds\\", "cursor_anim",
         "wand_cursor", "\\tiles\\", "\\arrows\\", "\\borders\\", "sparkle_anim", "\\comp\\",
         "\\mouse\\", "\\scroll\\", "gamescreen", "\\sbook\\", "setup_back", "duel_setup_loop"});
}

// The screen a scene hands over to, counted.
struct HandOver {
    int built = 0;
    std::vector<std::string> log;
};
// Being inline, this is one object for all the source files that include the header, so a test
// would see its predecessor's entries if SetUp did not reset it.
inline HandOver handOver;

// Draws nothing but the application's overlays, ignores time and reports every input as handled.
class NextScreen : public Screen {
  public:
    explicit NextScreen(Application* app) : Screen(app) {}
    void Render() override { app->DrawOverlays(); }
    void Update(float) override {}
    bool HandleInput(const InputEvent&) override { return true; }
};

class StoryScreenTest : public SaveFolderTest {
  protected:
    void SetUp() override {
        SaveFolderTest::SetUp();
        handOver = HandOver{};
        cwd_ = std::make_unique<ScopedWorkingDirectory>(StoryDataFolder());
        display_ = std::make_unique<HeadlessDisplay>();
        audio_ = std::make_unique<ScopedNullAudio>();
        InitEventQueue();
        SetMotionBounds(800, 600);
        // The application is constructed under this clock; the display's own clock takes over once
        // construction is done.
        SetClock(&leaping_);
        app = std::make_unique<Application>(&display_->display());
        delete app->currentScreen;
        // The pointer must be cleared after the delete, or the application would keep a dangling
        // screen.
        app->currentScreen = nullptr;
        SetClock(&display_->clock());
        mouseX = mouseY = 0;
        // Events, frames and pointer warps left from construction are discarded, so a test sees
        // only what it causes itself.
        DrainEvents();
        host().presented.clear();
        host().warps.clear();
        ASSERT_TRUE(CreateProfile("Ada", true));
        // Seeding comes last, so random numbers drawn during construction or profile creation
        // cannot shift the test's sequence.
        SeedRandom(7);
    }
    void TearDown() override {
        // The display's clock goes away with the display, so the current clock is switched before
        // anything is destroyed.
        SetClock(&leaping_);
        // Explicit resets set the order: left to member destruction, app would go last, after the
        // display and audio it was built on.
        app.reset();
        audio_.reset();
        display_.reset();
        cwd_.reset();
        SaveFolderTest::TearDown();
    }

    NullDisplayHost& host() { return display_->host(); }
    bool MusicRunning() {
        AudioDevice* d = GetAudioDevice();
        // Without a device or a loaded stream the answer is false.
        return d && d->music && d->music->run;
    }
    // One pass of the game loop: update, then render.
    void Frame(float dt) {
        app->Update(dt);
        app->Render();
    }
    void Send(const InputEvent& e) { app->HandleInput(e); }
    void Press(int x, int y, int button = 1) {
        // The position travels through the globals, and the event itself is given only the button
        // and its state.
        mouseX = x, mouseY = y;
        InputEvent e{};
        e.kind = EventMouseButtonDown;
        e.button.button = uint8_t(button);
        e.button.state = ButtonPressed;
        Send(e);
    }
    void Release(int x, int y, int button = 1) {
        mouseX = x, mouseY = y;
        InputEvent e{};
        e.kind = EventMouseButtonUp;
        e.button.button = uint8_t(button);
        e.button.state = ButtonReleased;
        Send(e);
    }
    // Sends the key-down alone; no matching key-up follows.
    void Key(uint8_t key) {
        InputEvent e{};
        e.kind = EventKeyDown;
        e.key.key = key;
        Send(e);
    }
    void SaveShot(const std::string& name) {
        KeepTestPicture("story", name, host().clientW, host().clientH,
                        [&](int x, int y) { return host().Shown(x, y); });
    }

    std::unique_ptr<Application> app;

  private:
    LeapingClock leaping_;
    std::unique_ptr<ScopedWorkingDirectory> cwd_;
    std::unique_ptr<HeadlessDisplay> display_;
    std::unique_ptr<ScopedNullAudio> audio_;
};

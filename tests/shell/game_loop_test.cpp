/*
 * Plays the whole game loop against a null display host and a manual clock. Tests queue window
 * messages and move the clock, then call RunPass, which hands the events on, updates and renders;
 * they read the outcome from the host, the saved file and a screen that records what it receives.
 * Start must come before the first pass, and Shutdown saves and frees the screen and the shared
 * art. Some tests go through RunGame instead, which covers the start, the loop and the end in one
 * call.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/art/image.h"
#include "platform/art/shared_images.h"
#include "platform/display/display.h"
#include "platform/display/events.h"
#include "platform/graphics/surface.h"
#include "platform/host/null/null_display_host.h"
#include "shell/application.h"
#include "shell/profile/settings_file.h"
#include "shell/run_game.h"
#include "shell/screen.h"
#include "tests/shell/fade_clock.h"
#include "tests/shell/save_folder_fixture.h"
#include "tests/shell/stand_in_data.h"
#include "tests/shell/stand_in_factories.h"
#include "tests/support/null_audio.h"
#include "tests/support/temp_dir.h"

namespace {

// Takes whole rows including padding, so two copies are equal only if the surface came back byte
// for byte.
std::vector<uint8_t> Pixels(const Surface* s) {
    return std::vector<uint8_t>(s->pixels, s->pixels + size_t(s->pitch) * s->h);
}

// Paints a frame of its own on every render (presenting it whole) and records what reaches
// it.
class RecordingScreen : public Screen {
  public:
    explicit RecordingScreen(Application* app) : Screen(app) {}
    // The flag is written only if a test has set the pointer; it tells whether the shared art was
    // still loaded when the screen was destroyed.
    ~RecordingScreen() override {
        if (sharedArtAtDelete) *sharedArtAtDelete = SharedImages::gameScreen != nullptr;
    }
    void Render() override {
        ++renders;
        Surface* s = GetScreenSurface();
        Rect r = MakeRect(100, 100, 200, 50);
        FillRect(s, nullptr, 0x202020);
        // The render count goes into the colour, so a pixel tells which render is showing: the
        // first gives 0x00ff01, the third 0x00ff03.
        FillRect(s, &r, 0x00ff00 + renders);
        Present();
    }
    void Update(float dt) override { dts.push_back(dt); }
    bool HandleInput(const InputEvent& event) override {
        events.push_back(event.kind);
        return true;
    }
    std::vector<float> dts;
    std::vector<int> events;
    int renders = 0;
    bool* sharedArtAtDelete = nullptr;
};

class GameLoopTest : public SaveFolderTest {
  protected:
    void SetUp() override {
        SaveFolderTest::SetUp();
        standIn = StandInLog{};
        cwd = std::make_unique<ScopedWorkingDirectory>(StartUpData());
    }
    // The loop has to go first, while the working directory and the save folder it uses are still
    // in place.
    void TearDown() override {
        loop.reset();
        cwd.reset();
        SaveFolderTest::TearDown();
    }

    // Starts the game and puts a recording screen in place of the logo.
    RecordingScreen* StartWithRecordingScreen() {
        loop = std::make_unique<GameLoop>();
        EXPECT_TRUE(loop->Start());
        Application* app = loop->app;
        delete app->currentScreen;
        auto* screen = new RecordingScreen(app);
        app->currentScreen = screen;
        // Start lets the clock run on, so the time of the last pass is set to now; otherwise the
        // first dt would include the start-up.
        loop->lastTime = GetTicks();
        return screen;
    }

    // Queues the close without running anything; it takes effect in the next pass, or in the next
    // RunGame if no window is open yet.
    void PushClose() {
        WindowMessage close;
        close.kind = WindowMessage::Close;
        host->Push(close);
    }

    ScopedNullDisplayHost host;
    FadeStepClock clock;
    ScopedNullAudio audio;
    std::unique_ptr<ScopedWorkingDirectory> cwd;
    std::unique_ptr<GameLoop> loop;
};

TEST_F(GameLoopTest, StartReachesTheMenuAndACloseEndsWithTheDefaultsSaved) {
    host->PushKey(0x41, true);  // a key during the logo changes nothing
    host->PushButton(1, true, 400, 300);
    PushClose();
    // The maintenance words count only when they are the whole argument: this text begins with one
    // and still plays.
    EXPECT_EQ(RunGame("install now"), 0) << "not the maintenance word: the game plays";
    EXPECT_EQ(standIn.menusBuilt, 0) << "the close came during the logo";
    EXPECT_FALSE(host->HasWindow());

    loop = std::make_unique<GameLoop>();
    ASSERT_TRUE(loop->Start());
    EXPECT_EQ(host->title, "Quillora");
    int passes = 0;
    // The limit of 200 passes, 20 s in steps of 100 ms, turns a logo that never ends into a
    // failure instead of a hang.
    while (standIn.menusBuilt == 0 && passes < 200) {
        clock.Advance(100);
        ASSERT_TRUE(loop->RunPass());
        ++passes;
    }
    ASSERT_EQ(standIn.menusBuilt, 1);
    ASSERT_FALSE(standIn.menuUpdates.empty());
    EXPECT_EQ(standIn.menuUpdates[0], 0.0f) << "the logo updates the new menu once with dt 0";

    PushClose();
    EXPECT_FALSE(loop->RunPass());
    loop->Shutdown();
    EXPECT_FALSE(host->HasWindow());
    const std::vector<unsigned char> expected = {1, 128,  0,    0,    0,    128, 0, 0, 0, 2,
                                                 0, 0xff, 0xff, 0xff, 0xff, 0,   0, 0, 0};
    // The comparison covers the complete file, so a change to the layout or to a default shows up
    // here.
    EXPECT_EQ(ReadFileBytes(NewFile()), expected);
}

TEST_F(GameLoopTest, DtIsTheRealElapsedTimeWithoutClamp) {
    RecordingScreen* screen = StartWithRecordingScreen();
    clock.Advance(2500);
    loop->RunPass();
    clock.Advance(16);
    loop->RunPass();
    loop->RunPass();
    // Across the wrap of the millisecond clock the difference stays small.
    clock.Set(0xfffffff0u);
    // Both sides of the subtraction are moved close to the wrap: 0xfffffff0 - 0xffffffe0 is 16 ms.
    // The next pass computes 0x10 - 0xfffffff0, which in unsigned 32-bit arithmetic is 0x20, or 32
    // ms.
    loop->lastTime = 0xffffffe0u;
    loop->RunPass();
    clock.Set(0x10);
    loop->RunPass();
    EXPECT_EQ(screen->dts, (std::vector<float>{2.5f, 0.016f, 0, 0.016f, 0.032f}));
    EXPECT_EQ(screen->renders, 5);
}

TEST_F(GameLoopTest, PausingShowsTheTwoLinesAndResumingBringsTheFrameBack) {
    RecordingScreen* screen = StartWithRecordingScreen();
    loop->RunPass();
    const uint32_t shownBefore = host->Shown(150, 120);
    ASSERT_EQ(shownBefore, 0x00ff01u);

    host->PushActivate(false);
    host->PushButton(1, true, 150, 120);  // the click that will bring the window back
    host->PushMove(10, 10);
    // Reads the sleep that was asked for, not the clock, which jumps by 50 for a wait of 1 ms.
    const uint32_t sleptBefore = clock.slept;
    EXPECT_TRUE(loop->RunPass());
    EXPECT_TRUE(loop->paused);
    EXPECT_EQ(host->title, "Quillora - Paused");
    EXPECT_TRUE(host->minimized);
    EXPECT_EQ(clock.slept - sleptBefore, 25u);
    // The loss of focus itself still reaches the screen, and so does the motion; only the press
    // between them is held back.
    EXPECT_EQ(screen->events, (std::vector<int>{EventAppState, EventMouseMotion}))
        << "the press is not handed on while paused";
    EXPECT_EQ(screen->renders, 1);
    EXPECT_EQ(host->Shown(150, 120), 0u) << "black";
    int lit = 0;
    // Counts lit pixels in the middle of the screen, which checks that text is there without
    // depending on the shape of the font.
    for (int y = 245; y < 300; ++y)
        for (int x = 200; x < 600; ++x) lit += host->Shown(x, y) != 0;
    EXPECT_GT(lit, 100) << "the two pause lines";

    host->PushActivate(false);  // while paused, another loss changes nothing
    loop->RunPass();
    EXPECT_TRUE(loop->paused);
    // The count is still 1 from the pass before the pause, so neither paused pass updated the
    // screen.
    EXPECT_EQ(screen->dts.size(), 1u);

    clock.Advance(60000);
    host->PushActivate(true);
    EXPECT_TRUE(loop->RunPass());
    EXPECT_FALSE(loop->paused);
    EXPECT_EQ(host->title, "Quillora");
    ASSERT_EQ(screen->dts.size(), 2u);
    // Resuming takes the current time as the new starting point within the same pass, so the
    // update that follows sees 0 and not 60 s.
    EXPECT_EQ(screen->dts[1], 0.0f) << "the paused minute is not counted";
    clock.Advance(30);
    loop->RunPass();
    EXPECT_FLOAT_EQ(screen->dts[2], 0.03f);

    // The frame that was showing comes back exactly; with no screen, nothing draws over it.
    const std::vector<uint8_t> showing = Pixels(GetScreenSurface());
    host->PushActivate(false);
    loop->RunPass();
    ASSERT_NE(Pixels(GetScreenSurface()), showing);
    Screen* saved = loop->app->currentScreen;
    // With no screen to paint, the old picture can only come from a copy the loop made before it
    // drew the pause lines.
    loop->app->currentScreen = nullptr;
    host->PushActivate(true);
    loop->RunPass();
    EXPECT_EQ(Pixels(GetScreenSurface()), showing);
    EXPECT_EQ(host->Shown(150, 120), 0x00ff03u) << "the window shows it too";
    // Put back so that the screen is owned again and gets destroyed with the loop.
    loop->app->currentScreen = saved;
}

TEST_F(GameLoopTest, TheQuitPassHandsOnItsEventsAndRunsOnceMore) {
    RecordingScreen* screen = StartWithRecordingScreen();
    bool sharedArtAtDelete = false;
    // Points at a local variable, so the screen has to be destroyed before the test returns; the
    // Shutdown below sees to that.
    screen->sharedArtAtDelete = &sharedArtAtDelete;
    ASSERT_NE(SharedImages::gameScreen, nullptr) << "the logo loaded the shared art";
    PushClose();
    host->PushKey(0x41, true);
    host->PushMove(5, 6);
    clock.Advance(10);
    EXPECT_FALSE(loop->RunPass());
    // Input queued behind the close is still delivered, in its order, and one last update and
    // render follow before the pass reports the end.
    EXPECT_EQ(screen->events, (std::vector<int>{EventQuit, EventKeyDown, EventMouseMotion}));
    EXPECT_EQ(screen->dts.size(), 1u);
    EXPECT_EQ(screen->renders, 1);
    // Removing the file first makes its return proof that Shutdown wrote it.
    ASSERT_TRUE(std::filesystem::remove(NewFile()));
    loop->Shutdown();
    EXPECT_TRUE(sharedArtAtDelete) << "the screen goes before the shared art";
    EXPECT_EQ(SharedImages::gameScreen, nullptr);
    EXPECT_TRUE(std::filesystem::exists(NewFile())) << "the last save";
}

TEST_F(GameLoopTest, FullScreenFollowsTheSettingAsATruthValue) {
    struct Case {
        uint8_t stored;
        uint8_t fullscreen;
        bool pauses;
    } cases[] = {{0, 0, false}, {1, 1, true}, {7, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.stored));
        fullscreenSetting = c.stored;
        ASSERT_EQ(SaveSettingsAndProfiles(), 1);
        // Cleared after saving, so the value checked after Start must have been read from the
        // file. A stored 7 comes back as 7, while the display gets 1.
        fullscreenSetting = 0;
        const uint32_t sleptBefore = clock.slept;
        loop = std::make_unique<GameLoop>();
        ASSERT_TRUE(loop->Start());
        EXPECT_EQ(loop->display.fullscreen, c.fullscreen);
        EXPECT_EQ(host->fullscreen, c.fullscreen == 1);
        EXPECT_EQ(fullscreenSetting, c.stored) << "the stored byte is kept";
        // Going to full screen asks for at least 3500 ms of sleep. Fade steps barely disturb the
        // figure, since slept counts the 1 ms asked for and not the 50 ms the clock moves.
        EXPECT_EQ(clock.slept - sleptBefore >= 3500, c.pauses);
        loop->Shutdown();
        loop.reset();
    }
}

TEST_F(GameLoopTest, WithoutArtOrFontTheGameStillRunsAndPauses) {
    TempDir empty;
    // Declared after the folder, so the process leaves the directory before it is removed. It also
    // covers up the start-up folder chosen by SetUp.
    ScopedWorkingDirectory here(empty.path());
    std::ofstream(empty.path() / "unpack_res.dat") << "DONE";
    loop = std::make_unique<GameLoop>();
    ASSERT_TRUE(loop->Start());
    EXPECT_EQ(loop->app->font, nullptr);
    host->PushActivate(false);
    loop->RunPass();
    EXPECT_TRUE(loop->paused);
    host->PushActivate(true);
    // Forty passes of 100 ms give at least 4 s, which is enough for the logo's hold and fade-out;
    // missing pictures must not keep the menu from following.
    for (int i = 0; i < 40; ++i) {
        clock.Advance(100);
        loop->RunPass();
    }
    EXPECT_EQ(standIn.menusBuilt, 1);
    loop->Shutdown();
}

TEST_F(GameLoopTest, FailuresEndWithStatusOne) {
    host->failCreate = true;
    EXPECT_EQ(RunGame(""), 1) << "no window";
    // The host is shared by the whole test, so the failure has to be switched off before the later
    // runs.
    host->failCreate = false;

    TempDir noSources;
    ScopedWorkingDirectory here(noSources.path());
    std::filesystem::create_directories(noSources.path() / "data");
    std::ofstream(noSources.path() / "data" / "cursor_anim.bmp") << "converted";
    std::ofstream(noSources.path() / "unpack_res.dat") << "DONE";
    // The refused install must come before the clear, because it has to find the files that it is
    // required to leave alone.
    EXPECT_EQ(RunGame("install"), 1) << "the sources are missing";
    EXPECT_TRUE(std::filesystem::exists(noSources.path() / "unpack_res.dat"))
        << "a refused install deletes nothing";
    EXPECT_FALSE(host->HasWindow());

    EXPECT_EQ(RunGame("clear"), 0);
    EXPECT_FALSE(std::filesystem::exists(noSources.path() / "unpack_res.dat"));
    EXPECT_FALSE(std::filesystem::exists(noSources.path() / "data" / "cursor_anim.bmp"));
    EXPECT_FALSE(host->HasWindow()) << "the maintenance words never open the game";
}

}  // namespace

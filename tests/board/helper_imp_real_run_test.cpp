// The helper imp on a play screen in a real window, on the X server QUILLORA_TEST_DISPLAY
// names (skipped without one), over the stand-in data set: it rises and waves, page 78's
// Yes lights and a click sends command 0, resting on the score shows the score help, and a
// click on the imp a quip. What the window shows at each step is kept as
// test-output/board/imp_run_<n>.png.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "board/imp/helper_imp.h"
#include "board/play_screen.h"
#include "platform/art/shared_images.h"
#include "platform/display/display.h"
#include "platform/display/events.h"
#include "platform/display/window_proc.h"
#include "platform/graphics/surface.h"
#include "platform/host/clock.h"
#include "platform/host/random.h"
#include "platform/input/mouse_position.h"
#include "shell/application.h"
#include "shell/play_flags.h"
#include "tests/board/helper_imp_fixture.h"
#include "tests/shell/save_folder_fixture.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/leak_suppressions.h"
#include "tests/support/test_picture.h"

namespace {

// Both overrides replace the base behaviour and just record the call, so the test can read what
// the imp asked of its owner.
class CommandScreen : public PlayScreen {
  public:
    explicit CommandScreen(Application* app) : PlayScreen(app) {}
    void TutorialCommand(int command) override { commands.push_back(command); }
    void OnHelperGreeted() override { greeted = true; }
    std::vector<int> commands;
    bool greeted = false;
};

// Builds the application, screen and imp over a real 800 by 600 window. The steps in SetUp depend
// on each other: the working directory comes before anything loads data, and the display is open
// before the Application takes its address.
class HelperImpRealRun : public SaveFolderTest {
  protected:
    void SetUp() override {
        const char* server = std::getenv("QUILLORA_TEST_DISPLAY");
        // The skip leaves SetUp before app is made, but gtest still runs TearDown, which is why
        // that one returns early on a null app.
        if (!server || !*server) GTEST_SKIP() << "no X server for the real run";
        setenv("DISPLAY", server, 1);
        SaveFolderTest::SetUp();
        cwd_ = std::make_unique<ScopedWorkingDirectory>(HelperImpDataFolder());
        ResetWindowProcState();
        CreateMainWindow("Quillora");
        display_.screen = SetVideoMode(800, 600, false);
        ASSERT_NE(display_.screen, nullptr);
        display_.w = 800, display_.h = 600;
        SetOpenDisplay(&display_);
        InitEventQueue();
        SetMotionBounds(800, 600);
        app = std::make_unique<Application>(&display_);
        LoadSharedImages();
        // The Application already has a screen at this point, so it is deleted before the pointer
        // to it is overwritten.
        delete app->currentScreen;
        screen = new CommandScreen(app.get());
        app->currentScreen = screen;
        SeedRandom(5);
        HelperMessageStack::Clear();
        imp = new HelperImp(screen);
        screen->hud[HudHelperImp] = imp;
        screen->AddDirtyRect(0, 0, 800, 600);
        screen->Render();
    }
    void TearDown() override {
        if (!app) return;
        // Takes things down in the reverse order of SetUp: the application first, then the shared
        // images it draws with, then the display. The fixture does not delete screen or imp
        // itself.
        app.reset();
        FreeSharedImages();
        SetOpenDisplay(nullptr);
        CloseDisplay();
        cwd_.reset();
        SaveFolderTest::TearDown();
    }
    void Frame() {
        // Game time moves by a fixed 0.01 s whatever the real pause is, so 150 frames are 1.5 s
        // for the imp on a machine of any speed.
        screen->Update(0.01f);
        screen->Render();
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs_));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    void Event(uint8_t kind, int x, int y) {
        // The button event below is given no coordinates, so these globals are what holds the
        // place of a click.
        mouseX = x, mouseY = y;
        InputEvent e{};
        e.kind = kind;
        if (kind == EventMouseMotion)
            e.motion.x = int16_t(x), e.motion.y = int16_t(y);
        else
            e.button.button = 1, e.button.state = ButtonReleased;
        screen->HandleInput(e);
    }
    void Shot(int n) {
        const Surface* s = GetScreenSurface();
        KeepTestPicture("board", "imp_run_" + std::to_string(n), 800, 600,
                        [&](int x, int y) { return GetSurfacePixel(s, x, y); });
        // When set, keeps each step on the window for that many milliseconds so a person can
        // watch.
        if (const char* hold = std::getenv("QUILLORA_IMP_HOLD_MS")) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(hold)));
        }
    }

    AppDisplay display_;
    std::unique_ptr<Application> app;
    CommandScreen* screen = nullptr;
    HelperImp* imp = nullptr;
    int pauseMs_ = 1;

  private:
    std::unique_ptr<ScopedWorkingDirectory> cwd_;
};

TEST_F(HelperImpRealRun, RisesWavesAnswersHoversAndQuips) {
    imp->Appear();
    Frames(150);
    Shot(1);  // half risen
    // The rise takes 302 frames of 0.01 s in the headless test, so 150 + 160 = 310 frames end just
    // inside the greeting.
    Frames(160);
    EXPECT_EQ(imp->behaviour, HelperGreeting);
    Shot(2);  // waving
    Frames(160);
    EXPECT_TRUE(screen->greeted);

    imp->pendingMessage = 78;
    Frames(5);
    ASSERT_TRUE(imp->bubbleOpen);
    Event(EventMouseMotion, 126, 575);
    Frames(2);
    EXPECT_TRUE(imp->yesLitOn);
    Shot(3);  // Yes lit
    Event(EventMouseButtonUp, 126, 575);
    Frames(5);
    EXPECT_EQ(screen->commands, std::vector<int>{0});
    EXPECT_FALSE(imp->bubbleOpen);

    // Bit 0 turns hover help on. The 155 frames that follow are 1.55 s of rest, a little over the
    // wait before help shows.
    imp->hoverFlags |= 1;
    Event(EventMouseMotion, 600, 100);
    Frames(155);
    EXPECT_EQ(imp->shownMessage, 76);
    Shot(4);  // the score's help

    // Leaving the score and closing its help first lets the click on the imp start from a closed
    // bubble.
    Event(EventMouseMotion, 400, 300);
    imp->ResetToIdle();
    Frames(3);
    Event(EventMouseButtonUp, 60, 420);
    Frames(5);
    EXPECT_GE(imp->shownMessage, 45);
    EXPECT_LE(imp->shownMessage, 70);
    Shot(5);  // a quip
}

}  // namespace

// The system libraries under SDL keep a few allocations for the life of the process.
extern "C" const char* __lsan_default_options() { return QUILLORA_LEAK_SUPPRESSIONS; }

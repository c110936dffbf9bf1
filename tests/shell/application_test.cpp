#include "shell/application.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/art/sprite_animation.h"
#include "platform/display/display.h"
#include "platform/display/events.h"
#include "platform/graphics/surface.h"
#include "platform/input/mouse_position.h"
#include "shell/profile/settings_file.h"
#include "shell/screen.h"
#include "tests/shell/fade_clock.h"
#include "tests/shell/save_folder_fixture.h"
#include "tests/shell/stand_in_data.h"
#include "tests/shell/stand_in_factories.h"
#include "tests/support/display_fixture.h"
#include "tests/support/null_audio.h"
#include "tests/support/temp_dir.h"

namespace {

// Copies pitch times height bytes, so an equality check covers row padding as well as visible
// pixels. The copy stays as it was when the surface is painted again.
std::vector<uint8_t> Pixels(const Surface* s) {
    return std::vector<uint8_t>(s->pixels, s->pixels + size_t(s->pitch) * s->h);
}

// A screen that paints a fixed pattern, ends its render with the overlays and keeps what
// its Present saw: the frame with the overlays on it and the overlay rectangles.
class OverlayScreen : public Screen {
  public:
    explicit OverlayScreen(Application* app) : Screen(app) {}
    void Render() override {
        Surface* s = GetScreenSurface();
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x)
                reinterpret_cast<uint32_t*>(s->pixels + y * s->pitch)[x] =
                    (uint32_t(x * 7 + y * 3) & 0xff) << 16 | (uint32_t(x ^ y) & 0xff) << 8 |
                    (uint32_t(x + 5 * y) & 0xff);
        // The snapshot has to come before DrawOverlays; taken afterwards, it would hold whatever
        // the overlays left behind, and the restore check would prove nothing.
        clean = Pixels(s);
        app->DrawOverlays();
    }
    // Reached by way of DrawOverlays, while the overlays are still on the surface; Render does not
    // call it directly.
    void Present() override {
        presented = Pixels(GetScreenSurface());
        // CollectOverlayRects writes through a bare pointer, so the vector is first sized for the
        // largest count and then cut down to the count returned.
        rects.assign(Application::kMaxOverlayRects, Rect{});
        rects.resize(app->CollectOverlayRects(rects.data(), int(rects.size())));
    }
    void Update(float dt) override { updates.push_back(dt); }
    // Stores the global mouseX as it stands on entry, which tells a test whether the pointer had
    // already moved. Escape (0x1b) going down is answered with false, other input with true.
    bool HandleInput(const InputEvent& event) override {
        seenMouseX.push_back(mouseX);
        return !(event.kind == EventKeyDown && event.key.key == 0x1b);
    }
    std::vector<uint8_t> clean, presented;
    std::vector<Rect> rects;
    std::vector<float> updates;
    std::vector<int> seenMouseX;
};

// A screen that, in its update, switches to another as every screen does.
class SwitchingScreen : public OverlayScreen {
  public:
    explicit SwitchingScreen(Application* app, int* deleted)
        : OverlayScreen(app), deleted(deleted) {}
    ~SwitchingScreen() override { ++*deleted; }
    // The successor is installed before the screen deletes itself, so currentScreen does not point
    // at a freed object when control returns to the application. No member may be touched after
    // the delete.
    void Update(float) override {
        Application* application = app;
        application->FadeScreen(true, 500);
        application->currentScreen = new OverlayScreen(application);
        delete this;
    }
    // Counter owned by the test. It must outlive the screen, because the destructor writes through
    // it.
    int* deleted;
};

InputEvent Event(uint8_t kind) {
    InputEvent e{};
    e.kind = kind;
    return e;
}
InputEvent Button(uint8_t button) {
    InputEvent e = Event(EventMouseButtonDown);
    e.button.button = button;
    e.button.state = ButtonPressed;
    return e;
}
InputEvent Motion(int x, int y) {
    InputEvent e = Event(EventMouseMotion);
    e.motion.x = int16_t(x);
    e.motion.y = int16_t(y);
    return e;
}

class ApplicationTest : public SaveFolderTest {
  protected:
    // The working directory has to change before the application is built, since the art is looked
    // up from there; in an empty folder the font stays null, as ApplicationWithoutArt checks.
    void SetUp() override {
        SaveFolderTest::SetUp();
        standIn = StandInLog{};
        mouseX = mouseY = 0;
        cwd = std::make_unique<ScopedWorkingDirectory>(StartUpData());
        app = std::make_unique<Application>(&display.display());
        // The logo screen is the first screen; the tests put their own in its place.
        delete app->currentScreen;
        screen = new OverlayScreen(app.get());
        app->currentScreen = screen;
    }
    // Goes backwards through SetUp, so the application is destroyed while its data folder and save
    // folder are still in place.
    void TearDown() override {
        app.reset();
        cwd.reset();
        SaveFolderTest::TearDown();
    }
    void Frame(float dt) {
        app->Update(dt);
        app->Render();
    }

    // Display, clock and audio are declared before app and are therefore destroyed after it.
    HeadlessDisplay display;
    FadeStepClock clock;
    ScopedNullAudio audio;
    std::unique_ptr<ScopedWorkingDirectory> cwd;
    std::unique_ptr<Application> app;
    // A plain view of the screen that app holds. It dangles once a test deletes currentScreen, so
    // such a test must go through app instead.
    OverlayScreen* screen = nullptr;
};

TEST_F(ApplicationTest, BuildsInOrderFromTheSettings) {
    EXPECT_NE(app->font, nullptr);
    EXPECT_EQ(tooltipFont, app->font);
    ASSERT_NE(app->cursor, nullptr);
    EXPECT_NE(app->cursor->GetImage(), nullptr);
    EXPECT_EQ(app->particleCount + app->popupCount + app->iceChunkCount, 0);
    // The default settings ask for full screen, and the display opened windowed.
    EXPECT_EQ(display.display().fullscreen, 1);
    for (IceChunk* chunk : app->iceChunks) {
        ASSERT_NE(chunk->picture, nullptr);
        EXPECT_EQ(chunk->saveUnder->surface->w, chunk->picture->surface->w);
    }
}

TEST_F(ApplicationTest, OverlaysLeaveTheFrameAsTheyFoundIt) {
    mouseX = 0;
    mouseY = 0;  // the cursor's box starts 3 rows above the screen
    app->CreatePlayerCursors();
    // The positions straddle the screen edges on purpose: one player cursor hangs over the lower
    // right corner and the other over the left side, so saving and restoring has to cope with
    // clipped boxes.
    app->duelCursors.playerCursorX[0] = 790;
    app->duelCursors.playerCursorY[0] = 595;
    app->duelCursors.playerCursorX[1] = -10;
    app->duelCursors.playerCursorY[1] = 1;
    app->cursorModes[2] = Application::CursorHalfAlpha;
    app->SetCounterBadge(1234567, 740, 590);  // wider than its box
    for (int i = 0; i < 20; ++i)
        app->SpawnParticle(790 - i * 40, 595 - i * 30, 30 - i * 3, -20 + i, 1.5f);
    app->SpawnParticle(-30, -30, -50, -50, 1);
    for (int i = 0; i < 10; ++i) app->SpawnScorePopup(10 + i * 75, 8 + i * 50);
    app->SpawnScorePopup(790, 595);
    for (int i = 0; i < 10; ++i) app->SpawnIceChunk(795.0f - i * 90, 590.0f - i * 60);
    app->SpawnIceChunk(-3, -3);
    app->SpawnIceChunk(400, 598);

    int framesWithOverlays = 0;
    // Twenty frames of 0.06 s make 1.2 s, enough for the effects to run out. The mouse moves 50
    // pixels after each frame, so it starts at 0 and is at 950, past the right edge, in the last
    // one.
    for (int frame = 0; frame < 20; ++frame) {
        SCOPED_TRACE(frame);
        Frame(0.06f);
        ASSERT_EQ(Pixels(GetScreenSurface()), screen->clean) << "restored byte for byte";
        // Guards against a hollow pass: if nothing were drawn, the restore check above would hold
        // as well.
        if (screen->presented != screen->clean) ++framesWithOverlays;
        app->duelCursors.playerCursorX[0] += 3;
        mouseX += 50;
        if (frame == 8) app->SetCounterBadge(0, 0, 0);
    }
    EXPECT_EQ(framesWithOverlays, 20) << "the cursors show in every frame";
    EXPECT_EQ(app->particleCount + app->popupCount + app->iceChunkCount, 0)
        << "every effect ran out and went back to its pool";
}

TEST_F(ApplicationTest, PoolsAreBoundedAndParticlesStayOnScreen) {
    // Each loop spawns one more than its pool holds, so the last spawn must be dropped without
    // harm to the others.
    for (int i = 0; i < 81; ++i) app->SpawnParticle(790, 599, 0, 0, 0.1f);
    for (int i = 0; i < 36; ++i) app->SpawnScorePopup(10, 10);
    for (int i = 0; i < 81; ++i) app->SpawnIceChunk(10, 10);
    EXPECT_EQ(app->particleCount, 80);
    EXPECT_EQ(app->popupCount, 35);
    EXPECT_EQ(app->iceChunkCount, 80);
    Frame(0.01f);
    // Spawned at (790, 599), the particle is pulled back to (785, 585). With the width of 14 that
    // the next test reads, it covers columns 785 to 798 and stays inside 800.
    EXPECT_EQ(app->particles[0]->x, 785);
    EXPECT_EQ(app->particles[0]->y, 585);
    EXPECT_EQ(int(screen->rects.size()), 80 + 35 + 80);
}

TEST_F(ApplicationTest, AnEffectThatRunsOutIsPresentedOnceMoreAndReturnsToThePool) {
    // Hides the mouse cursor so that the rectangle list holds the effect alone.
    app->cursorModes[0] = Application::CursorHidden;
    app->SpawnParticle(100, 100, 0, 0, 1);
    Frame(0.5f);
    ASSERT_EQ(screen->rects.size(), 1u);
    // The window still shows the particle from the frame before, so its place has to be presented
    // once without it; otherwise a stale picture would remain.
    Frame(0.6f);  // life 1.1: not drawn, but its last place is presented
    EXPECT_EQ(screen->presented, screen->clean);
    ASSERT_EQ(screen->rects.size(), 1u);
    EXPECT_EQ(screen->rects[0].x, 100);
    EXPECT_EQ(screen->rects[0].w, 14);
    EXPECT_EQ(app->particleCount, 0);
    Frame(0.1f);
    EXPECT_TRUE(screen->rects.empty());
}

TEST_F(ApplicationTest, TheBadgeMovesAndIsErasedOnce) {
    app->cursorModes[0] = Application::CursorHidden;
    app->SetCounterBadge(7, 100, 200);
    Frame(0.01f);
    app->SetCounterBadge(8, 300, 200);
    Frame(0.01f);
    ASSERT_EQ(screen->rects.size(), 1u);
    EXPECT_EQ(screen->rects[0].x, 100);
    // The box is 50 wide: the union runs from 100 to 300 + 50 = 350, which gives 250.
    EXPECT_EQ(screen->rects[0].w, 250) << "old and new place together";

    app->SetCounterBadge(0, 0, 0);
    app->SetCounterBadge(0, 0, 0);  // a second erase keeps the first
    // The value -1 marks an erase that is still waiting for a frame; the next frame turns it into
    // 0. A second erase must not overwrite the remembered place, so the rectangle below starts at
    // 300 and not at 0.
    EXPECT_EQ(app->badgeValue, -1);
    Frame(0.01f);
    EXPECT_EQ(screen->presented, screen->clean) << "nothing is drawn any more";
    ASSERT_EQ(screen->rects.size(), 1u);
    EXPECT_EQ(screen->rects[0].x, 300);
    EXPECT_EQ(app->badgeValue, 0);
    Frame(0.01f);
    EXPECT_TRUE(screen->rects.empty());

    // With the duel cursors out, the badge and both cursors are presented.
    app->CreatePlayerCursors();
    app->SetCounterBadge(3, 700, 20);
    Frame(0.01f);
    EXPECT_EQ(screen->rects.size(), 3u);
}

TEST_F(ApplicationTest, InputReachesTheScreenBeforeThePointerMoves) {
    mouseX = 5;
    EXPECT_TRUE(app->HandleInput(Motion(300, 400)));
    // The screen saw the old 5 although the motion carries 300, so it was asked before the global
    // position changed.
    EXPECT_EQ(screen->seenMouseX, std::vector<int>{5});
    EXPECT_EQ(mouseX, 300);
    EXPECT_EQ(mouseY, 400);

    app->duelCursors.trackMouse = 0;  // the two-mouse layer drives the pointer
    app->HandleInput(Motion(10, 10));
    EXPECT_EQ(mouseX, 300);
    app->duelCursors.trackMouse = 1;

    app->HandleInput(Button(3));
    EXPECT_EQ(app->cursor->stopped, 1) << "only the left button animates the cursor";
    app->HandleInput(Button(1));
    EXPECT_EQ(app->cursor->stopped, 0);
    Frame(0.02f);
    EXPECT_EQ(app->cursor->current, 1);
    // A fade stops the cursor and rewinds it to its first picture, even in the middle of its
    // animation.
    app->FadeScreen(true, 10);
    EXPECT_EQ(app->cursor->stopped, 1);
    EXPECT_EQ(app->cursor->current, 0);

    InputEvent escape = Event(EventKeyDown);
    escape.key.key = 0x1b;
    // The screen's refusal is passed on as the result, in contrast to a dialog's refusal in the
    // next test.
    EXPECT_FALSE(app->HandleInput(escape));
}

TEST_F(ApplicationTest, ALiveModalDialogTakesTheInputAndFadesOutWhenItRefuses) {
    // Handed over to the screen; the application deletes it once it is dead, so the test must not
    // touch the pointer after that input.
    auto* dialog = new StandInDialog("question");
    screen->modalDialog = dialog;
    app->HandleInput(Motion(10, 10));
    EXPECT_EQ(dialog->events, 1);
    EXPECT_TRUE(screen->seenMouseX.empty());
    dialog->refuse = true;
    InputEvent escape = Event(EventKeyDown);
    escape.key.key = 0x1b;
    EXPECT_TRUE(app->HandleInput(escape)) << "the dialog's refusal does not end the game";
    EXPECT_EQ(standIn.dialogLog, std::vector<std::string>{"question fade out"});
    dialog->dead = true;
    app->HandleInput(Motion(20, 20));
    EXPECT_EQ(screen->seenMouseX.size(), 1u) << "a dead dialog takes nothing";
    EXPECT_EQ(screen->modalDialog, nullptr)
        << "and is deleted before the screen, which may open another, sees the input";
    EXPECT_EQ(standIn.dialogLog.back(), "question deleted");
}

TEST_F(ApplicationTest, ASwitchDeletesTheOldScreenOnceAndSaves) {
    int deleted = 0;
    delete app->currentScreen;
    // The file must exist already for the removal to succeed. With it gone, finding it again after
    // the update proves that the switch saved.
    ASSERT_TRUE(std::filesystem::remove(NewFile()));
    app->currentScreen = new SwitchingScreen(app.get(), &deleted);
    app->Update(0.1f);
    // A count of 2 would mean that the application deleted the old screen again after it had
    // deleted itself.
    EXPECT_EQ(deleted, 1);
    EXPECT_TRUE(std::filesystem::exists(NewFile()));
    ASSERT_NE(app->currentScreen, nullptr);
    app->Render();
}

TEST_F(ApplicationTest, TheFrameCounterCountsFramesPerSecond) {
    // Nine updates add up to 0.9 s, so no count is published yet. The tenth brings 1.05 s, clearly
    // past the second, whereupon the ten frames are reported and the counter starts again at 0.
    for (int i = 0; i < 9; ++i) app->Update(0.1f);
    EXPECT_EQ(app->framesPerSecond, 0);
    app->Update(0.15f);
    EXPECT_EQ(app->framesPerSecond, 10);
    EXPECT_EQ(app->frameCount, 0);
    EXPECT_EQ(screen->updates.size(), 10u);
}

TEST_F(ApplicationTest, SwappingCursorsExchangesArrowAndWand) {
    SpriteAnimation* arrow = app->cursor;
    app->SwapCursor();
    EXPECT_NE(app->cursor, arrow);
    // The two pointers trade places and nothing is reloaded, so a second swap restores the first
    // state exactly.
    EXPECT_EQ(app->wandCursor, arrow);
    EXPECT_EQ(app->wandCursorActive, 1);
    app->SwapCursor();
    EXPECT_EQ(app->cursor, arrow);
    EXPECT_EQ(app->wandCursorActive, 0);
}

// Without the fixture, the folders and devices are set up by hand. The inner block ends the
// application's life while they still exist, and the save folder override is lifted before the
// temporary folders go.
TEST(ApplicationWithoutArt, RunsAndDrawsNothing) {
    TempDir appData, empty;
    SetAppDataFolderOverride(appData.path());
    ScopedWorkingDirectory cwd(empty.path());
    HeadlessDisplay display;
    FadeStepClock clock;
    ScopedNullAudio audio;
    {
        Application app(&display.display());
        EXPECT_EQ(app.font, nullptr);
        delete app.currentScreen;
        auto* screen = new OverlayScreen(&app);
        app.currentScreen = screen;
        // Badge, effects and tooltip are requested without a font or pictures; the requests must
        // be harmless and leave the frame untouched.
        app.SetCounterBadge(12, 10, 10);
        app.SpawnIceChunk(50, 50);
        app.SpawnParticle(50, 50, 1, 1, 1);
        app.SpawnScorePopup(50, 50);
        ShowTooltip("hello", 10, 10, 1, 0, false, false);
        app.Update(0.1f);
        app.Render();
        EXPECT_EQ(Pixels(GetScreenSurface()), screen->clean);
    }
    SetAppDataFolderOverride({});
}

}  // namespace

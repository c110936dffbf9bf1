/*
 * Drives a helper imp on a headless display and checks its bubble, its pages, its sounds and the
 * calls it makes to its owner. The fixture sends input straight to the imp and then runs Update
 * and Draw itself, so a test decides exactly how many frames of 0.01 s pass. Input and requests
 * usually show their effect in the frames after them, which is why most checks follow a few
 * frames. The tutorial flag, the mute setting, the message stack and the mouse position are shared
 * outside the imp, so SetUp resets them before an imp is made.
 */
#include "board/imp/helper_imp.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/play_screen.h"
#include "platform/art/shared_images.h"
#include "platform/audio/sound_bank.h"
#include "platform/display/display.h"
#include "platform/display/events.h"
#include "platform/graphics/surface.h"
#include "platform/host/clock.h"
#include "platform/host/random.h"
#include "platform/input/mouse_position.h"
#include "shell/application.h"
#include "shell/play_flags.h"
#include "shell/profile/settings_file.h"
#include "tests/board/helper_imp_fixture.h"
#include "tests/shell/save_folder_fixture.h"
#include "tests/support/display_fixture.h"
#include "tests/support/null_audio.h"

namespace {

// A play screen that writes down what the imp tells it.
class RecordingPlayScreen : public PlayScreen {
  public:
    explicit RecordingPlayScreen(Application* app) : PlayScreen(app) {}
    // Lets a test choose which cell topic the mouse is over without building a board; 0 stands for
    // no topic.
    int HoveredCellTopic() override { return topic; }
    void OnHelperGreeted() override { log.push_back("greeted"); }
    void TutorialCommand(int command) override {
        log.push_back("command " + std::to_string(command));
    }
    std::vector<std::string> log;
    int topic = 0;
};

// Moves 250 ms forward at each reading, so code that waits for the time to pass gets through in a
// few readings without real delay.
class LeapClock final : public Clock {
  public:
    uint32_t Ticks() override { return now_ += 250; }
    void Sleep(uint32_t ms) override { now_ += ms; }

  private:
    uint32_t now_ = 0;
};

// Owns the surroundings of one imp. The leaping clock serves while the application is built and
// destroyed, and the display's own clock serves while the test body runs.
class HelperImpTest : public SaveFolderTest {
  protected:
    void SetUp() override {
        SaveFolderTest::SetUp();
        cwd_ = std::make_unique<ScopedWorkingDirectory>(HelperImpDataFolder());
        display_ = std::make_unique<HeadlessDisplay>();
        audio_ = std::make_unique<ScopedNullAudio>();
        InitEventQueue();
        SetMotionBounds(800, 600);
        SetClock(&leap_);
        app = std::make_unique<Application>(&display_->display());
        LoadSharedImages();
        // The application comes with a screen of its own; it is freed here so that the recording
        // one can take its place.
        delete app->currentScreen;
        screen = new RecordingPlayScreen(app.get());
        app->currentScreen = screen;
        SetClock(&display_->clock());
        mouseX = 400, mouseY = 300;
        SeedRandom(3);
        tutorialRunning = 0;
        helperMutedSetting = 0;
        HelperMessageStack::Clear();
        imp = new HelperImp(screen);
        screen->hud[HudHelperImp] = imp;
    }
    void TearDown() override {
        // Goes back to the leaping clock before the application is destroyed, as during its
        // construction.
        SetClock(&leap_);
        app.reset();
        FreeSharedImages();
        audio_.reset();
        display_.reset();
        cwd_.reset();
        SaveFolderTest::TearDown();
    }
    void Frame(float dt = 0.01f) {
        // The screen's own Render is not run here, so the list of dirty rectangles is emptied by
        // hand or it would grow with each frame.
        screen->dirtyRects.clear();
        imp->Update(dt);
        imp->Draw();
    }
    void Frames(int n, float dt = 0.01f) {
        for (int i = 0; i < n; ++i) Frame(dt);
    }
    void MoveTo(int x, int y) {
        mouseX = x, mouseY = y;
        InputEvent e{};
        e.kind = EventMouseMotion;
        e.motion.x = int16_t(x), e.motion.y = int16_t(y);
        imp->HandleInput(e);
    }
    void ClickAt(int x, int y) {
        // Moves first, so the imp has seen the mouse arrive before the button is released, as with
        // a real mouse.
        MoveTo(x, y);
        InputEvent e{};
        e.kind = EventMouseButtonUp;
        e.button.button = 1;
        e.button.state = ButtonReleased;
        imp->HandleInput(e);
    }
    // The imp standing, idle, with nothing to say.
    void Present() {
        // Skips the rise and the greeting, which would cost a test over 400 frames.
        imp->figure.ShowNow(nullptr);
        imp->behaviour = HelperIdle;
        Frame();
    }
    // Copies a box of the back image row by row, with x1 and y1 left out. With the default box the
    // pixel (x, y) is at index (y - 280) * 320 + x, and later tests index the copy that way.
    std::vector<uint32_t> Back(int x0 = 0, int y0 = 280, int x1 = 320, int y1 = 600) const {
        std::vector<uint32_t> p;
        Surface* s = screen->backImage->GetSurface();
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) p.push_back(GetSurfacePixel(s, x, y));
        return p;
    }

    std::unique_ptr<Application> app;
    RecordingPlayScreen* screen = nullptr;
    HelperImp* imp = nullptr;

  private:
    LeapClock leap_;
    std::unique_ptr<ScopedWorkingDirectory> cwd_;
    std::unique_ptr<HeadlessDisplay> display_;
    std::unique_ptr<ScopedNullAudio> audio_;
};

// Each row opens a page, releases the mouse on a button and checks the command, the bubble and the
// next page. Yes is hit at x 126, No at 210 and a single button at 165. Page 89, for example,
// sends command 6 and goes on to 91. A page after of 126 means that no page follows, as the
// catalogue has no row 126.
TEST_F(HelperImpTest, ButtonsSendTheirCommands) {
    Present();
    struct Case {
        int page;
        int x, y;  // where the release happens
        std::string command;
        bool bubbleAfter;
        int pageAfter;
    } cases[] = {
        {78, 126, 575, "command 0", false, 126},
        {78, 210, 575, "command 5", false, 126},
        {87, 126, 575, "command 2", true, 126},
        {87, 210, 575, "command 13", true, 126},
        {79, 165, 578, "command 3", true, 126},
        {80, 165, 578, "command 4", true, 126},
        {89, 165, 578, "command 6", true, 91},
        {91, 165, 578, "command 7", true, 126},
        {97, 165, 578, "command 8", false, 126},
        {100, 165, 578, "command 9", false, 126},
        {114, 165, 578, "command 9", true, 126},
        {120, 165, 578, "command 10", true, 126},
        {121, 165, 578, "command 11", true, 126},
        {122, 165, 578, "command 12", true, 126},
        {94, 165, 578, "", true, 97},
        {99, 165, 578, "", true, 100},
        {111, 165, 578, "", true, 125},
        {105, 165, 578, "", true, 106},
        {81, 165, 578, "", true, 81},
    };
    for (const Case& c : cases) {
        screen->log.clear();
        // Closes what the row before left open, so the results below come from this row alone.
        imp->ResetToIdle();
        Frames(2);
        imp->ShowTutorialStep(c.page, -1);
        Frames(3);
        ASSERT_TRUE(imp->bubbleOpen) << c.page;
        ClickAt(c.x, c.y);
        Frames(3);
        // An empty command stands for an empty log, not for a log with one empty string in it.
        const std::vector<std::string> want =
            c.command.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.command};
        EXPECT_EQ(screen->log, want) << c.page;
        EXPECT_EQ(bool(imp->bubbleOpen), c.bubbleAfter) << c.page;
        EXPECT_EQ(imp->currentMessage, c.pageAfter) << c.page;
    }
    // Yes and No miss outside their boxes; the demonstration's pages take no click.
    screen->log.clear();
    imp->ResetToIdle();
    Frames(2);
    imp->ShowTutorialStep(78, -1);
    Frames(3);
    // Lies between Yes at 126 and No at 210, so it must hit neither.
    ClickAt(170, 575);
    imp->SetTutorialStep(83, ButtonContinue);
    Frames(2);
    ClickAt(165, 578);
    // One check covers both clicks, since the log was cleared before the first of them.
    EXPECT_TRUE(screen->log.empty());
}

// 103 is pushed first and 101 second, so 101 shows first. It leads to 102, and 103 has to wait
// until the button of 102 ends that chain.
TEST_F(HelperImpTest, StackedMessagesShowNewestFirstAndTheOlderAfterCommandNine) {
    Present();
    imp->PushMessage(103);
    imp->PushMessage(101);
    Frames(3);
    EXPECT_TRUE(imp->bubbleOpen);
    EXPECT_EQ(imp->currentMessage, 101);
    ClickAt(165, 578);  // 101 -> 102 with Resume
    Frames(2);
    EXPECT_EQ(imp->currentMessage, 102);
    Frames(50);
    EXPECT_EQ(imp->currentMessage, 102);  // the older waits for the chain's end
    ClickAt(165, 578);
    // The whole log is compared, so this also proves that the first click, from 101 to 102, sent
    // no command.
    EXPECT_EQ(screen->log, std::vector<std::string>{"command 9"});
    Frames(4);
    EXPECT_TRUE(imp->bubbleOpen);
    EXPECT_EQ(imp->currentMessage, 103);
    // A message leaves the stack when it is shown, not when its bubble closes.
    EXPECT_TRUE(HelperMessageStack::Empty());
}

// A message id placed in pendingMessage is picked up by the next update, and its range decides how
// it shows. Quips such as 45, and 200, stay for 3 s; the others stay until closed. Page 80 lands
// in currentMessage, the rest in shownMessage.
TEST_F(HelperImpTest, PendingMessagesByRange) {
    Present();
    struct Case {
        int id;
        float seconds;  // -1 until closed
        bool page;
    } cases[] = {{76, -1, false}, {6665, -1, false}, {5, -1, false},  {201, -1, false},
                 {23, -1, false}, {45, 3, false},    {200, 3, false}, {80, -1, true}};
    for (const Case& c : cases) {
        imp->ResetToIdle();
        Frames(2);
        imp->pendingMessage = c.id;
        Frames(2);
        EXPECT_TRUE(imp->bubbleOpen) << c.id;
        EXPECT_EQ(imp->bubbleSeconds, c.seconds) << c.id;
        EXPECT_EQ(c.page ? imp->currentMessage : imp->shownMessage, c.id) << c.id;
        // The slot is emptied once the message shows, or the same message would open again.
        EXPECT_EQ(imp->pendingMessage, kNoHelperMessage);
    }
    // A timed message closes by itself after its seconds.
    imp->ResetToIdle();
    Frames(2);
    imp->pendingMessage = 45;
    Frames(2);
    // 3 s are 300 frames of 0.01 s; with the two before, 312 have run, which leaves room for
    // rounding in the sum.
    Frames(310);
    EXPECT_FALSE(imp->bubbleOpen);
}

// Help needs about 1.5 s of rest: nothing shows after 149 frames, and the text is there after 153.
// It then stays quiet until the mouse has left and come back.
TEST_F(HelperImpTest, HoverHelpFiresOncePerStay) {
    Present();
    imp->hoverFlags |= 1;
    MoveTo(600, 100);  // the score counter
    Frames(149);
    EXPECT_FALSE(imp->bubbleOpen);
    Frames(4);
    EXPECT_EQ(imp->shownMessage, 76);
    imp->ResetToIdle();
    Frames(300);  // staying longer shows nothing more
    EXPECT_FALSE(imp->bubbleOpen);
    // No frame runs between these two moves, so the motion events alone have to tell the imp that
    // the mouse left.
    MoveTo(400, 300);
    MoveTo(600, 100);
    Frames(153);
    EXPECT_EQ(imp->shownMessage, 76);
    // A cell topic maps to its own text.
    MoveTo(400, 300);
    Frames(5);
    screen->topic = 9;
    // Moves by one pixel so that the imp gets a motion event after the topic has changed. Topic 9
    // gives message 6669, which is 6660 + 9.
    MoveTo(401, 300);
    Frames(153);
    EXPECT_EQ(imp->shownMessage, 6669);
    // Without hover help nothing fires.
    screen->topic = 0;
    MoveTo(400, 301);
    imp->ResetToIdle();
    imp->hoverFlags = 0;
    // Rests for 3 s, twice the usual wait, with the hover bit off.
    MoveTo(750, 300);
    Frames(300);
    EXPECT_FALSE(imp->bubbleOpen);
}

// The same click has three results, depending on the bubble: closed, it brings a random quip from
// 45 to 70; with a timed message, it closes; with a page that waits for its button, nothing
// happens.
TEST_F(HelperImpTest, ClicksOnTheImp) {
    Present();
    ClickAt(60, 400);  // bubble closed: a quip for 3 s
    Frames(2);
    EXPECT_TRUE(imp->bubbleOpen);
    EXPECT_GE(imp->shownMessage, 45);
    EXPECT_LE(imp->shownMessage, 70);
    EXPECT_EQ(imp->bubbleSeconds, 3);
    ClickAt(60, 400);  // while a timed message shows: closes
    Frames(2);
    EXPECT_FALSE(imp->bubbleOpen);
    imp->ShowTutorialStep(80, -1);  // a page waiting for its button ignores the imp
    Frames(2);
    ClickAt(60, 400);
    Frames(2);
    EXPECT_TRUE(imp->bubbleOpen);
    EXPECT_EQ(imp->currentMessage, 80);
}

// A click on the imp normally brings a quip. With a message still pending it must not, or the quip
// would take the place of the tutorial question.
TEST_F(HelperImpTest, AClickOnTheImpKeepsTheMessageAboutToShow) {
    Present();
    // The tutorial question is pending (the owner asked for it after the greeting) when the
    // player clicks the imp before the next update shows it.
    imp->pendingMessage = 78;
    ClickAt(60, 400);
    EXPECT_EQ(imp->pendingMessage, 78);
    Frames(2);
    EXPECT_EQ(imp->currentMessage, 78);
    EXPECT_TRUE(imp->waitingForButton);
}

TEST_F(HelperImpTest, RiseGreetsTheOwner) {
    imp->Appear();
    int frames = 0;
    // The limit of 400 makes a rise that never ends fail the check below instead of hanging the
    // test.
    while (imp->behaviour != HelperGreeting && frames < 400) {
        Frame();
        ++frames;
    }
    // 302 frames of 0.01 s are 3.02 s. The frame counts in the real run test rest on this length
    // too.
    EXPECT_EQ(frames, 302);
    Frames(160);
    // Exactly one entry: the owner hears of the greeting once, although the imp runs on after it.
    EXPECT_EQ(screen->log, std::vector<std::string>{"greeted"});
    EXPECT_EQ(imp->behaviour, HelperIdle);
}

// The imp draws into the screen's back image, so whatever it covers has to come back pixel for
// pixel. The copies are taken before the bubble, with it open, with Yes lit and after each of
// these is undone.
TEST_F(HelperImpTest, BubbleAndButtonsGiveTheBackImageBack) {
    Present();
    const std::vector<uint32_t> before = Back();
    imp->ShowTutorialStep(78, -1);
    Frames(2);
    EXPECT_NE(Back(), before);
    const std::vector<uint32_t> open = Back();
    MoveTo(126, 575);  // Yes lights
    Frames(1);
    EXPECT_NE(Back(), open);
    MoveTo(400, 300);
    Frames(1);
    EXPECT_EQ(Back(), open);
    imp->ResetToIdle();
    Frames(2);
    EXPECT_EQ(Back(), before);
    // A joy pose ending under an open bubble leaves the bubble whole.
    imp->Say(76, -1);
    Frames(2);
    const std::vector<uint32_t> said = Back();
    imp->figure.StartEvent(15, 0.05f);
    Frames(10);
    EXPECT_EQ(imp->behaviour, HelperSpeaking);
    EXPECT_TRUE(imp->bubbleOpen);
    // Ends the pose by hand while the bubble is open; putting back what lay under the figure must
    // not cut into the bubble.
    imp->figure.ResetFace();
    imp->figure.ResetLimbs();
    Frames(1);
    // Compares only the bubble's box, 262 by 156 pixels from (37, 438), since the figure outside
    // it may have moved. Its first pixel is at index 158 * 320 + 37 = 50597 of the copy.
    EXPECT_EQ(Back(37, 438, 299, 594), [&] {
        std::vector<uint32_t> p;
        for (int y = 438; y < 594; ++y)
            for (int x = 37; x < 299; ++x) p.push_back(said[(y - 280) * 320 + x]);
        return p;
    }());
}

// The first copy is taken before any figure stands there, so after the close the figure itself
// still differs from it. The count therefore looks only at the part of the bubble's box that the
// figure does not reach.
TEST_F(HelperImpTest, ShowNowThenCloseLeavesNoBubble) {
    const std::vector<uint32_t> before = Back();
    imp->ShowNowWithGreeting();
    Frames(2);
    EXPECT_TRUE(imp->bubbleOpen);
    imp->ResetToIdle();
    Frames(1);
    const std::vector<uint32_t> after = Back(37, 438, 299, 594);
    std::vector<uint32_t> under;
    for (int y = 438; y < 594; ++y)
        for (int x = 37; x < 299; ++x) under.push_back(before[(y - 280) * 320 + x]);
    // Only the figure differs from what lay there; the bubble is gone.
    int bubbleLeft = 0;
    Surface* bubble = imp->bubbleImage->GetSurface();
    // Without its picture the bubble would leave no pixels behind, and the count of 0 would prove
    // nothing.
    ASSERT_NE(bubble, nullptr);
    for (int y = 0; y < 156; ++y) {
        for (int x = 130; x < 262; ++x) {  // right of the figure
            // The figure's box ends at 8 + 210 = 218, so the columns compared start at x = 181 of
            // the bubble and run to 261.
            if (37 + x < 8 + 210) continue;
            if (after[y * 262 + x] != under[y * 262 + x]) ++bubbleLeft;
        }
    }
    EXPECT_EQ(bubbleLeft, 0);
}

// Muting silences the voices but not the sounds of the stack and the bubble, and the message still
// shows.
TEST_F(HelperImpTest, MutedImpShowsEverythingSilently) {
    Present();
    SoundBank* bank = app->uiSounds;
    ASSERT_NE(bank, nullptr);
    // A sound that failed to load would never play, and the check for silence would pass without
    // meaning.
    ASSERT_NE(imp->sounds[HelperImp::VoiceFx2], 0);
    helperMutedSetting = 1;
    imp->PushMessage(105);
    imp->CheerLevelWon();
    Frames(3);
    EXPECT_TRUE(imp->bubbleOpen);
    EXPECT_EQ(imp->currentMessage, 105);
    EXPECT_FALSE(bank->IsPlaying(imp->sounds[HelperImp::VoiceFx2]));
    EXPECT_FALSE(bank->IsPlaying(imp->sounds[HelperImp::VoiceHurray]));
    EXPECT_TRUE(bank->IsPlaying(imp->sounds[HelperImp::SoundStack]));
    EXPECT_TRUE(bank->IsPlaying(imp->sounds[HelperImp::SoundBubble]));
    // Turning the mute off and hearing a voice shows that voices do play in this setup, so the
    // silence above came from the setting.
    helperMutedSetting = 0;
    imp->PlaySuperbVoice();
    EXPECT_TRUE(bank->IsPlaying(imp->sounds[HelperImp::VoiceSuperb]));
}

// The tutorial flag and the message stack outlive the imp. Its destructor has to clear them, or
// the next screen would start with a tutorial already running.
TEST_F(HelperImpTest, LeavingMidTutorialLeavesNoTutorialBehind) {
    Present();
    imp->ShowTutorialStep(79, -1);
    imp->PushMessage(105);
    EXPECT_EQ(tutorialRunning, 1);
    // Empties the slot before the delete so the screen is not left with a pointer to a freed imp.
    screen->hud[HudHelperImp] = nullptr;
    delete imp;
    imp = nullptr;
    EXPECT_EQ(tutorialRunning, 0);
    EXPECT_TRUE(HelperMessageStack::Empty());
    // Puts a new imp in the slot so that TearDown finds the screen as SetUp left it.
    imp = new HelperImp(screen);
    screen->hud[HudHelperImp] = imp;
}

}  // namespace

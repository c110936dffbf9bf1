#pragma once
// What the gui tests run on: the headless display, silent sound, the real application over
// a small stand-in data set (the frame art, fonts, sounds and the pictures the dialogs
// show, built by makedata and converted as on a first start), and a screen that records
// what dialogs tell it. Include in one source of a test program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/dialog.h"
#include "platform/art/floating_text.h"
#include "platform/display/events.h"
#include "platform/display/window_proc.h"
#include "platform/firstrun/art_conversion.h"
#include "platform/host/clock.h"
#include "platform/input/mouse_position.h"
#include "shell/application.h"
#include "shell/factories.h"
#include "shell/frame_art.h"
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

// The part of the stand-in data set the dialogs read: built once per manifest into the
// build folder and shared by every test process (a process that loses the race to put it
// in place uses the winner's).
inline std::filesystem::path StandInDataFolder() {
    return StandInSubsetFolder(
        "gui", {"\\frame\\", "\\fonts\\font.png", "\\sounds\\", "helpframe", "\\buttons\\",
                "mainmenu", "duel\\dot_", "duel\\ic_", "duel\\white", "duel\\black", "duelhelp",
                "cursor_anim", "wand_cursor", "pframe", "navscreen\\t", "navscreen\\pv",
                "score_font", "voice\\fx1.", "particles"});
}

// A screen that keeps the dialogs' answers.
class RecordingScreen : public Screen {
  public:
    explicit RecordingScreen(Application* app) : Screen(app) {}
    void Render() override {
        if (modalDialog) modalDialog->Render(GetScreenSurface());
    }
    void Update(float dt) override { UpdateModalDialog(dt); }
    bool HandleInput(const InputEvent&) override { return true; }
    void OnDialogOpened() override { log.push_back("opened"); }
    void OnDialogClosed(const char* title) override {
        log.push_back(std::string("closed ") + (title ? title : ""));
    }
    std::vector<std::string> log;
};

// A dialog that writes down every notification, as "code id".
class RecordingDialog : public Dialog {
  public:
    RecordingDialog(Application* app, int rows = 3, int columns = 5, const char* title = "Test",
                    int x = -1, int y = -1)
        : Dialog(rows, columns, x, y, app->display, app->font, title, app->cursor, -1) {
        this->app = app;
    }
    void OnNotify(int code, int id) override {
        notes.push_back(std::to_string(code) + " " + std::to_string(id));
    }
    std::vector<std::string> notes;
};

class GuiTest : public SaveFolderTest {
  protected:
    void SetUp() override {
        SaveFolderTest::SetUp();
        cwd_ = std::make_unique<ScopedWorkingDirectory>(StandInDataFolder());
        display_ = std::make_unique<HeadlessDisplay>();
        audio_ = std::make_unique<ScopedNullAudio>();
        InitEventQueue();
        SetMotionBounds(800, 600);
        SetClock(&leaping_);
        app = std::make_unique<Application>(&display_->display());
        delete app->currentScreen;
        screen = new RecordingScreen(app.get());
        app->currentScreen = screen;
        SetClock(&display_->clock());
        mouseX = mouseY = 0;
        DrainEvents();
        host().presented.clear();
    }
    void TearDown() override {
        SetClock(&leaping_);
        app.reset();
        audio_.reset();
        display_.reset();
        cwd_.reset();
        SaveFolderTest::TearDown();
    }

    NullDisplayHost& host() { return display_->host(); }
    AppDisplay& display() { return display_->display(); }

    // The host's waiting messages, through the event queue, to the dialog.
    void Feed(ModalDialog* dialog) {
        InputEvent e;
        while (PollEvent(&e)) {
            if (!dialog->HandleInput(e)) dialog->StartFade(0.5f, false);
        }
    }
    void Move(ModalDialog* d, int x, int y) {
        host().PushMove(x, y);
        Feed(d);
    }
    void Press(ModalDialog* d, int button = 1) {
        host().PushButton(uint8_t(button), true, mouseX, mouseY);
        Feed(d);
    }
    void Release(ModalDialog* d, int button = 1) {
        host().PushButton(uint8_t(button), false, mouseX, mouseY);
        Feed(d);
    }
    void Key(ModalDialog* d, uint8_t key) {
        host().PushKey(key, true);
        host().PushKey(key, false);
        Feed(d);
    }
    void Click(ModalDialog* d, int x, int y) {
        Move(d, x, y);
        Press(d);
        Release(d);
    }
    // Frames of update and render until the dialog is open (or at most n frames).
    static void RunUntilOpen(Dialog* d, int n = 20) {
        for (int i = 0; i < n && d->state != DialogOpen; ++i) Frame(d);
        Frame(d);
    }
    static void Frame(ModalDialog* d, float dt = 0.1f) {
        d->Update(dt);
        d->Render(GetScreenSurface());
    }
    // The centre of a widget's face.
    static void CentreOf(const Widget* w, int* x, int* y) {
        *x = w->x + w->w / 2;
        *y = w->y + w->h / 2;
    }

    // Saves what the window shows, for a look at the dialogs.
    void SaveShot(const std::string& name) {
        KeepTestPicture("gui", name, host().clientW, host().clientH,
                        [&](int x, int y) { return host().Shown(x, y); });
    }

    std::unique_ptr<Application> app;
    RecordingScreen* screen = nullptr;  // owned by the application

  private:
    LeapingClock leaping_;
    std::unique_ptr<ScopedWorkingDirectory> cwd_;
    std::unique_ptr<HeadlessDisplay> display_;
    std::unique_ptr<ScopedNullAudio> audio_;
};

// The practice driver on a real X server: an 800 x 600 Xvfb of its own, started only when
// QUILLORA_TEST_DISPLAY asks for the X tests. xdotool drags over a known row of three like
// items; the driver's log and the window read back show the collapse and the refill, then
// Escape and YES leave for the journey map and closing the window ends the program cleanly.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "board/rules/board_geometry.h"
#include "platform/host/app_data_folder.h"
#include "shell/profile/profile_store.h"
#include "shell/profile/settings_file.h"
#include "tests/shell/stand_in_data.h"
#include "tests/support/game_process.h"
#include "tests/support/leak_suppressions.h"
#include "tests/support/temp_dir.h"

// Xlib last: its macros clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

namespace fs = std::filesystem;

// The whole stand-in data set: the board, its dialogs and the journey map.
const fs::path& PracticeData() {
    struct Folder {
        Folder() {
            ScopedWorkingDirectory cwd(dir.path());
            BuildStandInData(dir.path(), {});
        }
        TempDir dir;
    };
    static Folder folder;
    return folder.dir.path();
}

std::string ReadAll(const fs::path& path) {
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

class PracticeRealRun : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* wanted = std::getenv("QUILLORA_TEST_DISPLAY");
        if (!wanted || !*wanted) GTEST_SKIP() << "QUILLORA_TEST_DISPLAY names no X server";
        driver_ = std::string(QUILLORA_BINARY_DIR) + "/tests/practice";
        ASSERT_TRUE(fs::exists(driver_)) << driver_;
        ASSERT_FALSE(PracticeData().empty());
        // A profile, so that the journey map has a journey to show.
        SetAppDataFolderOverride(appData_.path());
        FreeProfiles();
        ASSERT_TRUE(CreateProfile("tester", true));
        currentProfile = 0;
        ASSERT_EQ(SaveSettingsAndProfiles(), 1);
        FreeProfiles();
        currentProfile = -1;
        SetAppDataFolderOverride({});

        display_ = StartXvfb(&server_);
        ASSERT_FALSE(display_.empty()) << "Xvfb did not start";
        ASSERT_TRUE(WaitFor(10, [&] { return (x_ = XOpenDisplay(display_.c_str())) != nullptr; }));
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    void TearDown() override {
        if (x_) XCloseDisplay(x_);
        player_.Kill();
        server_.Kill();
    }

    void StartDriver(const std::string& board) {
        const fs::path boardFile = appData_.path() / "board.txt";
        std::ofstream(boardFile) << board;
        out_ = appData_.path() / "stdout.txt";
        err_ = appData_.path() / "stderr.txt";
        player_.pid = fork();
        if (player_.pid == 0) {
            if (chdir(PracticeData().c_str()) != 0) _exit(126);
            setenv("DISPLAY", display_.c_str(), 1);
            setenv("XDG_DATA_HOME", appData_.path().c_str(), 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
            setenv("LSAN_OPTIONS", QUILLORA_LEAK_SUPPRESSIONS, 1);
            const int out = open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
            dup2(err, 2);
            execl(driver_.c_str(), "practice", "--seed", "7", "--board", boardFile.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        ASSERT_GT(player_.pid, 0);
    }
    bool Logged(const std::string& line) const {
        return ReadAll(out_).find(line) != std::string::npos;
    }

    Window FindWindow(Window under) {
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(x_, under, &root, &parent, &children, &count)) return 0;
        Window found = 0;
        for (unsigned i = 0; i < count && !found; ++i) {
            char* title = nullptr;
            if (XFetchName(x_, children[i], &title) && title) {
                if (std::string(title) == "Quillora") found = children[i];
                XFree(title);
            }
            if (!found) found = FindWindow(children[i]);
        }
        if (children) XFree(children);
        return found;
    }
    void Xdotool(const std::string& args) {
        const std::string command =
            "DISPLAY=" + display_ + " timeout 10 xdotool " + args + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    std::vector<uint32_t> Area(int x, int y, int w, int h) {
        std::vector<uint32_t> out;
        XImage* image = XGetImage(x_, DefaultRootWindow(x_), x, y, w, h, AllPlanes, ZPixmap);
        if (!image) return out;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) out.push_back(uint32_t(XGetPixel(image, i, j)) & 0xffffff);
        XDestroyImage(image);
        return out;
    }
    // Waits (bounded) until the area changes from before and then holds still.
    bool Settles(int x, int y, int w, int h, const std::vector<uint32_t>& before, double seconds) {
        std::vector<uint32_t> last;
        return WaitFor(seconds, [&] {
            std::vector<uint32_t> now = Area(x, y, w, h);
            const bool settled = !now.empty() && now != before && now == last;
            last = std::move(now);
            return settled;
        });
    }
    static void Pause(double seconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(int(seconds * 1000)));
    }
    // Asks the window to close, as a window manager's close button does.
    void CloseWindow(Window window) {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = window;
        e.xclient.message_type = XInternAtom(x_, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = long(XInternAtom(x_, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(x_, window, False, NoEventMask, &e);
        XFlush(x_);
    }

    std::string driver_, display_;
    fs::path out_, err_;
    ChildProcess server_, player_;
    Display* x_ = nullptr;
    TempDir appData_;
};

TEST_F(PracticeRealRun, ARowOfThreeCollapsesRefillsAndTheWayOutLeadsToTheMap) {
    // Row 4 holds three of kind 4 at columns 3..5, fenced by other kinds; the rest is random.
    std::string board;
    for (int j = 0; j < 10; ++j) board += j == 4 ? "0124441230\n" : "??????????\n";
    const fs::path settings = appData_.path() / "Brightfen" / "Quillora" / "data5.cnf";
    ASSERT_TRUE(fs::exists(settings));
    const fs::file_time_type writtenBefore = fs::last_write_time(settings);
    StartDriver(board);
    ASSERT_TRUE(WaitFor(90, [&] { return Logged("practice: presented"); }))
        << ReadAll(out_) << ReadAll(err_);
    const Window window = FindWindow(DefaultRootWindow(x_));
    ASSERT_NE(window, 0u);
    XSetInputFocus(x_, window, RevertToParent, CurrentTime);
    XSync(x_, False);
    Pause(1.0);

    // The three cells' tiles, as a band from the first's left to the last's right.
    const ScreenPoint first = TileOrigin(3, 4), last = TileOrigin(5, 4);
    const int bandX = first.x, bandY = first.y, bandW = last.x + 51 - first.x,
              bandH = last.y + 52 - first.y;
    const std::vector<uint32_t> before = Area(bandX, bandY, bandW, bandH);
    std::string drag = "mousemove " + std::to_string(first.x + 25) + " " +
                       std::to_string(first.y + 26) + " sleep 0.2 mousedown 1";
    for (int i = 4; i <= 5; ++i) {
        const ScreenPoint p = TileOrigin(i, 4);
        drag += " sleep 0.2 mousemove " + std::to_string(p.x + 25) + " " + std::to_string(p.y + 26);
    }
    drag += " sleep 0.2 mouseup 1";
    Xdotool(drag);
    EXPECT_TRUE(WaitFor(10, [&] { return Logged("collapse 3 scoring 3"); })) << ReadAll(out_);
    EXPECT_TRUE(Settles(bandX, bandY, bandW, bandH, before, 20)) << "the cells were refilled";
    Xdotool("mousemove 795 595");

    // Escape asks whether to leave; YES (the centred dialog's left button) leads to the map.
    const std::vector<uint32_t> board_shown = Area(300, 200, 200, 200);
    Xdotool("key Escape");
    ASSERT_TRUE(Settles(300, 200, 200, 200, board_shown, 10)) << "the leave question shows";
    Pause(2.5);  // it fades in
    Xdotool("mousemove 285 400 click 1");
    EXPECT_TRUE(WaitFor(20, [&] { return Logged("practice: now journey map"); })) << ReadAll(out_);
    Pause(2.0);

    CloseWindow(FindWindow(DefaultRootWindow(x_)));
    EXPECT_EQ(player_.WaitExit(30), 0);
    EXPECT_TRUE(Logged("practice: ended"));
    const std::string errors = ReadAll(err_);
    EXPECT_EQ(errors.find("Sanitizer"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("runtime error"), std::string::npos) << errors;
    // The screens' switches and the close rewrote the settings file.
    ASSERT_TRUE(fs::exists(settings));
    EXPECT_GT(fs::last_write_time(settings), writtenBefore);
}

}  // namespace

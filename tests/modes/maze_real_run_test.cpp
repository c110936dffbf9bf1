// The bonus maze on a real X server: an 800 x 600 Xvfb of its own, started only when
// QUILLORA_TEST_DISPLAY asks for the X tests. The practice driver opens maze 1; xdotool
// presses Start and then holds the pointer up-left of the imp, which walks up its column
// picking up diamonds; the window read back shows the empty tiles behind it. When the sand
// has run out, Continue leads to the journey map, the settings file holds the logged score
// and closing the window ends the program cleanly.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "modes/maze/maze_grid.h"
#include "platform/host/app_data_folder.h"
#include "shell/profile/profile_store.h"
#include "shell/profile/settings_file.h"
#include "tests/shell/stand_in_data.h"
#include "tests/support/game_process.h"
#include "tests/support/temp_dir.h"

// Xlib last: its macros clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

namespace fs = std::filesystem;

const fs::path& MazeData() {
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

class MazeRealRun : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* wanted = std::getenv("QUILLORA_TEST_DISPLAY");
        if (!wanted || !*wanted) GTEST_SKIP() << "QUILLORA_TEST_DISPLAY names no X server";
        driver_ = std::string(QUILLORA_BINARY_DIR) + "/tests/practice";
        ASSERT_TRUE(fs::exists(driver_)) << driver_;
        ASSERT_FALSE(MazeData().empty());
        SetAppDataFolderOverride(appData_.path());
        FreeProfiles();
        ASSERT_TRUE(CreateProfile("tester", true));
        currentProfile = 0;
        CurrentProfile()->score = 1200;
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

    void StartDriver() {
        out_ = appData_.path() / "stdout.txt";
        err_ = appData_.path() / "stderr.txt";
        const fs::path suppressions =
            fs::path(QUILLORA_SOURCE_DIR) / "tests" / "support" / "lsan.supp";
        const std::string lsan = "suppressions=" + suppressions.string();
        player_.pid = fork();
        if (player_.pid == 0) {
            if (chdir(MazeData().c_str()) != 0) _exit(126);
            setenv("DISPLAY", display_.c_str(), 1);
            setenv("XDG_DATA_HOME", appData_.path().c_str(), 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
            setenv("LSAN_OPTIONS", lsan.c_str(), 1);
            const int out = open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
            dup2(err, 2);
            execl(driver_.c_str(), "practice", "--maze", "1", "--seed", "7", "--tutorials", "off",
                  "--rate", "0.2", "--profile", "tester", static_cast<char*>(nullptr));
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
                if (std::string(title).rfind("Quillora", 0) == 0) found = children[i];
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
        XImage* image = XGetImage(x_, DefaultRootWindow(x_), x, y, unsigned(w), unsigned(h),
                                  AllPlanes, ZPixmap);
        if (!image) return out;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) out.push_back(uint32_t(XGetPixel(image, i, j)) & 0xffffff);
        XDestroyImage(image);
        return out;
    }
    static void Pause(double seconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(int(seconds * 1000)));
    }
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

TEST_F(MazeRealRun, TheImpCollectsDiamondsAndTheScoreReachesTheSettingsFile) {
    StartDriver();
    ASSERT_TRUE(WaitFor(90, [&] { return FindWindow(DefaultRootWindow(x_)) != 0; }))
        << ReadAll(out_) << ReadAll(err_);
    // The game pauses without the focus.
    ASSERT_TRUE(WaitFor(30, [&] {
        XSetInputFocus(x_, FindWindow(DefaultRootWindow(x_)), RevertToParent, CurrentTime);
        XSync(x_, False);
        Pause(0.3);
        return Logged("maze: state 1\n");
    })) << ReadAll(out_) << ReadAll(err_);

    // The diamond spot of cell (7, 8), the imp's first step up its column.
    const int spotX = MazeTileX(7, 8) + 15, spotY = MazeTileY(7, 8) + 26;
    Xdotool("mousemove 396 486 sleep 0.2 click 1");
    ASSERT_TRUE(WaitFor(30, [&] { return Logged("maze: state 12\n"); })) << ReadAll(out_);
    const std::vector<uint32_t> withDiamond = Area(spotX, spotY, 21, 10);

    // Up-left of the imp as logged, less the cursor's 16 px hot spot.
    const std::string text = ReadAll(out_);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(text, m, std::regex("maze: imp 8 8 at (\\d+) (\\d+)")));
    const int impX = std::stoi(m[1]), impY = std::stoi(m[2]);
    Xdotool("mousemove " + std::to_string(impX + 20 - 60 - 16) + " " +
            std::to_string(impY + 25 - 60 - 16));
    EXPECT_TRUE(WaitFor(10, [&] { return Logged("maze: diamond 7 8 score 1210"); })) << ReadAll(out_);
    EXPECT_TRUE(WaitFor(10, [&] { return Logged("maze: diamond 6 8 score 1220"); })) << ReadAll(out_);
    Pause(0.5);
    // Behind the imp the tile is empty, as the imp's own start cell is.
    const std::vector<uint32_t> taken = Area(spotX, spotY, 21, 10);
    const std::vector<uint32_t> startCell =
        Area(MazeTileX(8, 8) + 15, MazeTileY(8, 8) + 26, 21, 10);
    EXPECT_NE(taken, withDiamond);
    EXPECT_EQ(taken, startCell);

    // The sand runs out in five seconds; then the tally.
    ASSERT_TRUE(WaitFor(60, [&] { return Logged("maze: tally"); })) << ReadAll(out_);
    const std::string tally = ReadAll(out_);
    ASSERT_TRUE(std::regex_search(tally, m, std::regex("maze: tally diamonds (\\d+) .* score (\\d+)")));
    const int score = std::stoi(m[2]);
    EXPECT_GE(std::stoi(m[1]), 2);
    EXPECT_GE(score, 1220);
    Pause(1.5);  // the result buttons fade in
    Xdotool("mousemove 396 486 sleep 0.2 click 1");
    EXPECT_TRUE(WaitFor(20, [&] { return Logged("practice: now journey map"); })) << ReadAll(out_);
    Pause(2.0);

    CloseWindow(FindWindow(DefaultRootWindow(x_)));
    EXPECT_EQ(player_.WaitExit(30), 0);
    EXPECT_TRUE(Logged("practice: ended"));
    const std::string errors = ReadAll(err_);
    EXPECT_EQ(errors.find("Sanitizer"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("runtime error"), std::string::npos) << errors;

    SetAppDataFolderOverride(appData_.path());
    LoadSettingsAndProfiles();
    const int32_t found = FindProfile("tester");
    ASSERT_GE(found, 0);
    EXPECT_EQ(profiles[found].score, score);
    FreeProfiles();
    SetAppDataFolderOverride({});
}

}  // namespace

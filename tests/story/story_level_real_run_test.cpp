// A story level on a real X server: the practice driver plays stage 2 level 2 at seed 7 on
// an 800 x 600 Xvfb of its own, started only when QUILLORA_TEST_DISPLAY asks for the X
// tests. The logged board is the headless set-up's board of that seed; xdotool drags a chain
// found in it, the log shows the collapse and the potion's kick, Escape and YES leave for the
// journey map and closing the window ends the program cleanly.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "board/rules/board_geometry.h"
#include "board/rules/board_rules.h"
#include "platform/host/random.h"
#include "story/level_setup.h"
#include "tests/shell/stand_in_data.h"
#include "tests/support/game_process.h"
#include "tests/support/temp_dir.h"

// Xlib last: its macros clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

namespace fs = std::filesystem;

const fs::path& FullData() {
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

// The ten logged rows "story: row J CCCCCCCCCC"; empty when they are not all there.
std::vector<std::string> LoggedBoard(const std::string& log) {
    std::vector<std::string> rows;
    for (int j = 0; j < 10; ++j) {
        const std::string key = "story: row " + std::to_string(j) + " ";
        const size_t at = log.find(key);
        if (at == std::string::npos) return {};
        rows.push_back(log.substr(at + key.size(), 10));
    }
    return rows;
}

// The same board as the headless set-up draws it, in the log's codes.
std::vector<std::string> HeadlessBoard(uint32_t seed) {
    BoardEffects quiet;
    BoardRules rules(quiet, false);
    LevelArt art;
    LevelSetupRequest request;
    request.level = 2;
    request.stage = 2;
    request.difficulty = 1;
    SeedRandom(seed);
    SetupLevel(rules, art, request);
    std::vector<std::string> rows(10, std::string(10, '.'));
    for (int i = 0; i < 10; ++i) {
        for (int j = 0; j < 10; ++j) {
            const BoardCell& c = rules.cells[i][j];
            char& code = rows[size_t(j)][size_t(i)];
            if (c.kind == CellItem) code = char('0' + c.colour);
            if (c.kind == CellShield || c.kind == CellFallingShield) code = c.sub ? 'm' : 'w';
            if (c.kind == CellTreasure) code = 't';
            if (c.kind == CellPowerStar) code = 's';
            if (c.kind == CellMagicOrb) code = 'o';
        }
    }
    return rows;
}

// Three like items in an orthogonal path, as a drag would collect them.
std::optional<std::vector<CellIndex>> FindChainOfThree(const std::vector<std::string>& rows) {
    auto code = [&](int i, int j) {
        return OnBoard(i, j) ? rows[size_t(j)][size_t(i)] : '.';
    };
    const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (int i = 0; i < 10; ++i) {
        for (int j = 0; j < 10; ++j) {
            const char c = code(i, j);
            if (c < '0' || c > '9') continue;
            for (const auto& a : steps) {
                const int i1 = i + a[0], j1 = j + a[1];
                if (code(i1, j1) != c) continue;
                for (const auto& b : steps) {
                    const int i2 = i1 + b[0], j2 = j1 + b[1];
                    if ((i2 == i && j2 == j) || code(i2, j2) != c) continue;
                    return std::vector<CellIndex>{{i, j}, {i1, j1}, {i2, j2}};
                }
            }
        }
    }
    return std::nullopt;
}

class StoryLevelRealRun : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* wanted = std::getenv("QUILLORA_TEST_DISPLAY");
        if (!wanted || !*wanted) GTEST_SKIP() << "QUILLORA_TEST_DISPLAY names no X server";
        driver_ = std::string(QUILLORA_BINARY_DIR) + "/tests/practice";
        ASSERT_TRUE(fs::exists(driver_)) << driver_;
        ASSERT_FALSE(FullData().empty());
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
            if (chdir(FullData().c_str()) != 0) _exit(126);
            setenv("DISPLAY", display_.c_str(), 1);
            setenv("XDG_DATA_HOME", appData_.path().c_str(), 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
            setenv("LSAN_OPTIONS", lsan.c_str(), 1);
            const int out = open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
            dup2(err, 2);
            execl(driver_.c_str(), "practice", "--story", "2", "2", "--seed", "7",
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

TEST_F(StoryLevelRealRun, ChainCollapsesKicksThePotionAndTheWayOutLeadsToTheMap) {
    StartDriver();
    // Intro, book, build, goals and the potion's filling: then play.
    ASSERT_TRUE(WaitFor(120, [&] { return Logged("story: state 60\nstory: state 3\n"); }))
        << ReadAll(out_) << ReadAll(err_);
    const std::string log = ReadAll(out_);
    const size_t intro = log.find("story: state 0\nstory: state 1\nstory: state 2\nstory: state 3\n");
    EXPECT_NE(intro, std::string::npos) << log;

    const std::vector<std::string> board = LoggedBoard(log);
    ASSERT_EQ(board.size(), 10u) << log;
    EXPECT_EQ(board, HeadlessBoard(7));
    const auto chain = FindChainOfThree(board);
    ASSERT_TRUE(chain.has_value()) << "the set-up always leaves a move";

    const Window window = FindWindow(DefaultRootWindow(x_));
    ASSERT_NE(window, 0u);
    XSetInputFocus(x_, window, RevertToParent, CurrentTime);
    XSync(x_, False);
    Pause(2.5);  // the imp's start announcement

    const ScreenPoint first = TileOrigin((*chain)[0].i, (*chain)[0].j);
    const std::vector<uint32_t> before = Area(first.x, first.y, 51, 52);
    std::string drag = "mousemove " + std::to_string(first.x + 25) + " " +
                       std::to_string(first.y + 26) + " sleep 0.2 mousedown 1";
    for (int k = 1; k < 3; ++k) {
        const ScreenPoint p = TileOrigin((*chain)[size_t(k)].i, (*chain)[size_t(k)].j);
        drag += " sleep 0.2 mousemove " + std::to_string(p.x + 25) + " " + std::to_string(p.y + 26);
    }
    drag += " sleep 0.2 mouseup 1";
    Xdotool(drag);
    EXPECT_TRUE(WaitFor(10, [&] { return Logged("collapse 3 scoring"); })) << ReadAll(out_);
    EXPECT_TRUE(Logged("story: kick -0.0324")) << ReadAll(out_);
    EXPECT_TRUE(Settles(first.x, first.y, 51, 52, before, 20)) << "the cell was refilled";
    Xdotool("mousemove 795 595");

    const std::vector<uint32_t> shown = Area(300, 200, 200, 200);
    Xdotool("key Escape");
    ASSERT_TRUE(Settles(300, 200, 200, 200, shown, 10)) << "the leave question shows";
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
}

}  // namespace

// The built game on a real X server: an 800 x 600 Xvfb of its own (so full screen is 1:1),
// started only when QUILLORA_TEST_DISPLAY asks for the X tests. A fresh stand-in data set,
// an empty application-data folder; the progress window while the art converts, the logo,
// the main menu, and the window closed as a window manager closes it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/host/progress_window.h"
#include "tests/shell/stand_in_data.h"
#include "tests/support/leak_suppressions.h"
#include "tests/support/temp_dir.h"

// Xlib last: its macros clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using Clock = std::chrono::steady_clock;

// A child process, ended (if still running) when the object goes.
class Child {
  public:
    ~Child() { Kill(); }
    pid_t pid = -1;
    void Kill() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            pid = -1;
        }
    }
    // The exit status once it has ended within seconds, else -1.
    int WaitExit(int seconds) {
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        while (Clock::now() < end) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }
};

// Starts an 800 x 600 Xvfb on a free display; "" when none could start.
std::string StartXvfb(Child* server) {
    int fds[2];
    if (pipe(fds) != 0) return "";
    server->pid = fork();
    if (server->pid == 0) {
        close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten",
               "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    return number.empty() ? "" : ":" + number;
}

Window FindWindow(Display* x, Window under, const char* name) {
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(x, under, &root, &parent, &children, &count)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* title = nullptr;
        if (XFetchName(x, children[i], &title) && title) {
            if (std::string(title) == name) found = children[i];
            XFree(title);
        }
        if (!found) found = FindWindow(x, children[i], name);
    }
    if (children) XFree(children);
    return found;
}

uint32_t RootPixel(Display* x, int px, int py) {
    XImage* image = XGetImage(x, DefaultRootWindow(x), px, py, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0xffffffffu;
    const uint32_t p = uint32_t(XGetPixel(image, 0, 0)) & 0xffffff;
    XDestroyImage(image);
    return p;
}

// Polls every 50 ms until done() holds, for at most seconds.
template <class F>
bool WaitFor(int seconds, F done) {
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

TEST(RealGameRun, ConvertsShowsTheLogoAndTheMenuAndClosesLikeAWindow) {
    const char* wanted = std::getenv("QUILLORA_TEST_DISPLAY");
    if (!wanted || !*wanted) GTEST_SKIP() << "QUILLORA_TEST_DISPLAY names no X server";
    const std::string game = std::string(QUILLORA_BINARY_DIR) + "/quillora";
    ASSERT_TRUE(std::filesystem::exists(game)) << game;

    TempDir data, appData;
    {
        ScopedWorkingDirectory cwd(data.path());
        BuildStandInFiles(data.path(), {});
    }
    Child server;
    const std::string display = StartXvfb(&server);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    Display* x = nullptr;
    ASSERT_TRUE(WaitFor(10, [&] { return (x = XOpenDisplay(display.c_str())) != nullptr; }));
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });

    const std::filesystem::path log = appData.path() / "stderr.txt";
    Child player;
    player.pid = fork();
    if (player.pid == 0) {
        if (chdir(data.path().c_str()) != 0) _exit(126);
        setenv("DISPLAY", display.c_str(), 1);
        setenv("XDG_DATA_HOME", appData.path().c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("LSAN_OPTIONS", QUILLORA_LEAK_SUPPRESSIONS, 1);
        const int err = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(err, 2);
        execl(game.c_str(), "quillora", static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(player.pid, 0);

    const std::filesystem::path flag = data.path() / "unpack_res.dat";
    bool progressSeen = false;
    EXPECT_TRUE(WaitFor(400, [&] {
        if (!progressSeen && FindWindow(x, DefaultRootWindow(x), kProgressCaption))
            progressSeen = !std::filesystem::exists(flag);
        return std::filesystem::exists(flag);
    })) << "the conversion ends";
    EXPECT_TRUE(progressSeen) << "the progress window shows while the art converts";

    EXPECT_TRUE(WaitFor(60, [&] {
        return RootPixel(x, 790, 10) == 0xffffff && RootPixel(x, 10, 590) == 0;
    })) << "the logo: white to the upper right, black to the lower left";

    auto menuShows = [&] {
        // The logo is black, white and grey while it fades; the menu's sky is coloured.
        const uint32_t sky = RootPixel(x, 790, 10);
        if (sky == 0xffffffffu || ((sky & 0xff) == (sky >> 8 & 0xff) && (sky & 0xff) == sky >> 16))
            return false;
        XImage* band = XGetImage(x, DefaultRootWindow(x), 300, 265, 200, 30, AllPlanes, ZPixmap);
        if (!band) return false;
        int lit = 0;
        for (int yy = 0; yy < 30; ++yy)
            for (int xx = 0; xx < 200; ++xx) lit += (XGetPixel(band, xx, yy) & 0xffffff) != 0;
        XDestroyImage(band);
        return lit > 50;
    };
    EXPECT_TRUE(WaitFor(60, menuShows)) << "the main menu's screen follows";

    const Window window = FindWindow(x, DefaultRootWindow(x), "Quillora");
    ASSERT_NE(window, 0u);
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = long(XInternAtom(x, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, window, False, NoEventMask, &close);
    XFlush(x);
    EXPECT_EQ(player.WaitExit(60), 0);
    XCloseDisplay(x);

    std::stringstream errors;
    errors << std::ifstream(log).rdbuf();
    EXPECT_EQ(errors.str().find("Sanitizer"), std::string::npos) << errors.str();
    EXPECT_EQ(errors.str().find("runtime error"), std::string::npos) << errors.str();
    const std::filesystem::path settings = appData.path() / "Brightfen" / "Quillora" / "data5.cnf";
    ASSERT_TRUE(std::filesystem::exists(settings));
    EXPECT_EQ(std::filesystem::file_size(settings), 19u);
}

// The X server going away mid-game (shut down under it) ends the game at once with a line,
// rather than leaving it spinning on the dead connection.
TEST(RealGameRun, LosingTheXServerEndsTheGameAtOnce) {
    const char* wanted = std::getenv("QUILLORA_TEST_DISPLAY");
    if (!wanted || !*wanted) GTEST_SKIP() << "QUILLORA_TEST_DISPLAY names no X server";
    const std::string game = std::string(QUILLORA_BINARY_DIR) + "/quillora";
    ASSERT_TRUE(std::filesystem::exists(game)) << game;
    const std::filesystem::path data = StartUpData();
    TempDir appData;

    Child server;
    const std::string display = StartXvfb(&server);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    Display* x = nullptr;
    ASSERT_TRUE(WaitFor(10, [&] { return (x = XOpenDisplay(display.c_str())) != nullptr; }));
    // Windows come and go while they are searched; an error about one is no failure.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const std::filesystem::path log = appData.path() / "stderr.txt";
    Child player;
    player.pid = fork();
    if (player.pid == 0) {
        if (chdir(data.c_str()) != 0) _exit(126);
        setenv("DISPLAY", display.c_str(), 1);
        setenv("XDG_DATA_HOME", appData.path().c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        const int err = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(err, 2);
        execl(game.c_str(), "quillora", static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(player.pid, 0);
    EXPECT_TRUE(WaitFor(60, [&] { return FindWindow(x, DefaultRootWindow(x), "Quillora") != 0; }));
    std::this_thread::sleep_for(std::chrono::seconds(2));
    XCloseDisplay(x);
    server.Kill();
    EXPECT_EQ(player.WaitExit(20), 1) << "the game ends on its own";
    std::stringstream errors;
    errors << std::ifstream(log).rdbuf();
    EXPECT_NE(errors.str().find("the connection to the X server was lost"), std::string::npos)
        << errors.str();
}

}  // namespace

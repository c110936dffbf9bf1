// Checks the XInput2 host on a real X server (Xvfb, when scripts/test.sh offers one). Xvfb
// has one pointer of its own plus the server's test pointer, so two usable mice cannot be
// had here; the test pointer, driven with xdotool, stands in to check that packets arrive
// per device. Tests that drive the pointer start a private server, so that other tests on
// the shared display cannot slip events in between.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/display/display.h"
#include "platform/display/events.h"
#include "platform/display/window_proc.h"
#include "platform/host/clock.h"
#include "platform/host/null/scripted_raw_mouse_host.h"
#include "platform/host/x11/xinput_raw_mouse_host.h"
#include "platform/input/dual_mouse.h"
#include "platform/input/mouse_position.h"
#include "platform/input/player_cursors.h"
#include "platform/input/raw_mouse.h"
#include "tests/support/display_fixture.h"
#include "tests/support/leak_suppressions.h"
#include "tests/support/raw_mouse_reader.h"

// Xlib last: its macros clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace {

const char* TestDisplay() {
    return std::getenv("QUILLORA_TEST_DISPLAY");
}

class PrivateXServer {
  public:
    // The server picks a free display number itself and reports it through a pipe, so
    // parallel tests never share one.
    PrivateXServer() {
        int fds[2];
        if (pipe(fds) != 0) return;
        std::string fd = std::to_string(fds[1]);
        pid_t pid = fork();
        if (pid == 0) {
            // A test that dies must not leave its server behind.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            close(fds[0]);
            int devnull = open("/dev/null", O_WRONLY);
            if (devnull >= 0) dup2(devnull, 2);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24",
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (pid > 0) pid_ = pid;
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) name_ = ":" + number;
    }
    ~PrivateXServer() {
        if (pid_ == 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    const char* name() const { return name_.empty() ? nullptr : name_.c_str(); }

  private:
    pid_t pid_ = 0;
    std::string name_;
};

bool RunXdotool(const char* display, const std::string& args) {
    std::string command = "DISPLAY=" + std::string(display) + " xdotool " + args;
    return std::system(command.c_str()) == 0;
}

// Reads packets until count have arrived or two seconds have passed.
std::vector<RawMousePacket> ReadPackets(RawMouseHost* host, size_t count) {
    std::vector<RawMousePacket> packets;
    uint32_t start = GetTicks();
    while (packets.size() < count && GetTicks() - start < 2000) {
        RawMousePacket p;
        if (host->ReadPacket(&p) == RawMouseRead::kPacket)
            packets.push_back(p);
        else
            SleepMs(5);
    }
    return packets;
}

class XInputRawMouseTest : public testing::Test {
  protected:
    void SetUp() override {
        if (!TestDisplay()) GTEST_SKIP() << "QUILLORA_TEST_DISPLAY is not set";
        host_ = std::make_unique<XInputRawMouseHost>(TestDisplay());
        ASSERT_TRUE(host_->Available());
    }
    void TearDown() override { RawMouseFree(); }

    std::unique_ptr<XInputRawMouseHost> host_;
};

class XInputRawEventsTest : public testing::Test {
  protected:
    void SetUp() override {
        if (!TestDisplay()) GTEST_SKIP() << "QUILLORA_TEST_DISPLAY is not set";
        display_ = server_.name();
        ASSERT_NE(display_, nullptr) << "could not start a private Xvfb";
        host_ = std::make_unique<XInputRawMouseHost>(display_);
        ASSERT_TRUE(host_->Available());
    }
    void TearDown() override {
        RawMouseFree();
        host_.reset();
    }

    PrivateXServer server_;
    const char* display_ = nullptr;
    std::unique_ptr<XInputRawMouseHost> host_;
};

TEST(XInputRawMouseHostNoDisplay, IsUnavailable) {
    XInputRawMouseHost host(":4093");  // no server there
    EXPECT_FALSE(host.Available());
    std::vector<RawMouseDeviceInfo> devices;
    EXPECT_FALSE(host.ListDevices(&devices));
    EXPECT_FALSE(host.Register());
    RawMousePacket p;
    EXPECT_EQ(host.ReadPacket(&p), RawMouseRead::kEmpty);
}

TEST_F(XInputRawMouseTest, ListsSlavePointersWithTheTestPointerMarked) {
    std::vector<RawMouseDeviceInfo> devices;
    ASSERT_TRUE(host_->ListDevices(&devices));
    auto test = std::find_if(devices.begin(), devices.end(), [](const RawMouseDeviceInfo& d) {
        return d.name == "Virtual core XTEST pointer";
    });
    ASSERT_NE(test, devices.end());
    EXPECT_TRUE(test->synthetic);
    for (const RawMouseDeviceInfo& d : devices) {
        EXPECT_NE(d.name, "Virtual core pointer");  // masters are not devices
        EXPECT_EQ(d.synthetic, d.name.find("XTEST") != std::string::npos) << d.name;
    }

    // The server's one real pointer is not enough for two players.
    ScopedRawMouseHost scoped(host_.get());
    ASSERT_TRUE(RawMouseInit(false, false, true));
    EXPECT_EQ(RawMouseCount(), static_cast<int>(devices.size()) - 1);
    EXPECT_LT(RawMouseCount(), 2);
    RawMouseFree();

    HeadlessDisplay display;
    PlayerCursors cursors;
    EXPECT_FALSE(DualMouse::Install(&cursors));
    EXPECT_EQ(GetWindowProc(), &MainWindowProc);
    EXPECT_EQ(GetMessagePumpHook(), nullptr);
}

TEST_F(XInputRawEventsTest, RawEventsArriveTaggedWithTheirDevice) {
    std::vector<RawMouseDeviceInfo> devices;
    ASSERT_TRUE(host_->ListDevices(&devices));
    uint64_t test = 0;
    for (const RawMouseDeviceInfo& d : devices)
        if (d.synthetic) test = d.handle;
    ASSERT_NE(test, 0u);

    RawMousePacket p;
    ASSERT_EQ(host_->ReadPacket(&p), RawMouseRead::kEmpty);  // nothing before Register
    ASSERT_TRUE(host_->Register());
    ASSERT_TRUE(RunXdotool(display_,
                           "mousemove 300 300 mousemove_relative -- 7 -5 click 1 click 3 "
                           "click 2 click 4 click 5"));
    std::vector<RawMousePacket> packets = ReadPackets(host_.get(), 9);
    ASSERT_EQ(packets.size(), 9u);
    struct Expected {
        int x, y;
        uint32_t flags;
        int wheel;
    };
    const Expected expected[] = {
        {7, -5, 0, 0},
        {0, 0, RawMouseLeftDown, 0},
        {0, 0, RawMouseLeftUp, 0},
        {0, 0, RawMouseRightDown, 0},
        {0, 0, RawMouseRightUp, 0},
        {0, 0, RawMouseMiddleDown, 0},
        {0, 0, RawMouseMiddleUp, 0},
        {0, 0, 0, 1},
        {0, 0, 0, -1},  // wheel presses; releases make nothing
    };
    for (size_t i = 0; i < packets.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(packets[i].device, test);
        EXPECT_FALSE(packets[i].absolute);
        EXPECT_EQ(packets[i].x, expected[i].x);
        EXPECT_EQ(packets[i].y, expected[i].y);
        EXPECT_EQ(packets[i].buttonFlags, expected[i].flags);
        EXPECT_EQ(packets[i].wheel, expected[i].wheel);
    }

    // After Unregister nothing more is delivered.
    host_->Unregister();
    ASSERT_TRUE(RunXdotool(display_, "mousemove_relative -- 3 3"));
    SleepMs(50);
    EXPECT_EQ(host_->ReadPacket(&p), RawMouseRead::kEmpty);
}

TEST_F(XInputRawEventsTest, TestPointerCountsOnlyWhenAskedAndFeedsItsRecord) {
    ScopedRawMouseHost scoped(host_.get());
    ASSERT_TRUE(RawMouseInit(false, true, true));
    int count = RawMouseCount();
    ASSERT_GE(count, 2);  // the test pointer now counts
    ASSERT_TRUE(RunXdotool(display_, "mousemove_relative -- 4 6"));
    int mouse = -1;
    uint32_t start = GetTicks();
    while (!ReadNextRawReport(&mouse) && GetTicks() - start < 2000) SleepMs(5);
    ASSERT_GE(mouse, 0);
    EXPECT_EQ(RawMouseTakeDeltaX(mouse), 4);
    EXPECT_EQ(RawMouseTakeDeltaY(mouse), 6);
}

// Lets the server's test pointers pass for real mice, so that the whole road from the X
// server through the game's window to the event queue can be driven with xdotool.
class TestPointersAsMice final : public RawMouseHost {
  public:
    explicit TestPointersAsMice(RawMouseHost* real) : real_(real) {}
    bool Available() override { return real_->Available(); }
    bool ListDevices(std::vector<RawMouseDeviceInfo>* devices) override {
        bool ok = real_->ListDevices(devices);
        for (RawMouseDeviceInfo& d : *devices) d.synthetic = false;
        return ok;
    }
    bool Register() override { return real_->Register(); }
    void Unregister() override { real_->Unregister(); }
    RawMouseRead ReadPacket(RawMousePacket* packet) override { return real_->ReadPacket(packet); }

  private:
    RawMouseHost* real_;
};

// The game's window on an X server: the shared one, or a private one for tests that drive
// the pointer.
class DualMouseOnRealWindow : public testing::Test {
  protected:
    void SetUp() override {
        if (!TestDisplay()) GTEST_SKIP() << "QUILLORA_TEST_DISPLAY is not set";
        if (PrivateServer()) {
            server_ = std::make_unique<PrivateXServer>();
            display_ = server_->name();
        } else {
            display_ = TestDisplay();
        }
        ASSERT_NE(display_, nullptr) << "could not start a private Xvfb";
        setenv("DISPLAY", display_, 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        ASSERT_TRUE(window_.Open(800, 600, false, "Quillora"));
        opened_ = true;
    }
    void TearDown() override {
        DualMouse::Uninstall();
        SetRawMouseHost(nullptr);
        if (opened_) window_.Close();
    }

    // Polls as the main loop does and keeps the button events: until count have come (at
    // most two seconds), then a little longer to catch any that should not come.
    std::vector<std::string> Buttons(size_t count) {
        std::vector<std::string> out;
        uint32_t start = GetTicks();
        uint32_t settled = 0;
        while (GetTicks() - start < 2000) {
            InputEvent e;
            while (PollEvent(&e)) {
                if (e.kind == EventMouseButtonDown || e.kind == EventMouseButtonUp)
                    out.push_back(DescribeEvent(e));
            }
            if (out.size() >= count && settled == 0) settled = GetTicks();
            if (settled && GetTicks() - settled > 150) break;
            SleepMs(1);
        }
        return out;
    }

    virtual bool PrivateServer() const { return false; }

    std::unique_ptr<PrivateXServer> server_;
    const char* display_ = nullptr;
    AppDisplay window_;
    bool opened_ = false;
    PlayerCursors cursors;
    std::unique_ptr<TestPointersAsMice> mice;
};

TEST_F(DualMouseOnRealWindow, OneMouseLeavesTheLayerOut) {
    // The real host, found through the window, on the window's server.
    RawMouseHost* host = GetRawMouseHost();
    ASSERT_TRUE(host->Available());
    EXPECT_FALSE(DualMouse::Install(&cursors));
    EXPECT_EQ(GetWindowProc(), &MainWindowProc);
}

class DualMouseDrivenOnRealWindow : public DualMouseOnRealWindow {
  protected:
    bool PrivateServer() const override { return true; }
    void TearDown() override {
        DualMouseOnRealWindow::TearDown();
        host.reset();
    }
    std::unique_ptr<XInputRawMouseHost> host;
};

TEST_F(DualMouseDrivenOnRealWindow, TheActiveMouseMovesItsCursorAndClicks) {
    host = std::make_unique<XInputRawMouseHost>(display_);
    // A second master pointer brings a second test pointer, so that three devices count:
    // the core test pointer (driven by xdotool), the server's mouse and the new one.
    Display* x = XOpenDisplay(display_);
    ASSERT_NE(x, nullptr);
    XIAddMasterInfo add{};
    add.type = XIAddMaster;
    add.name = const_cast<char*>("Second");
    add.send_core = True;
    add.enable = True;
    XIChangeHierarchy(x, reinterpret_cast<XIAnyHierarchyChangeInfo*>(&add), 1);
    XSync(x, False);
    XCloseDisplay(x);

    std::vector<RawMouseDeviceInfo> devices;
    ASSERT_TRUE(host->ListDevices(&devices));
    int driven = -1, index = 0;
    for (const RawMouseDeviceInfo& d : devices) {
        if (d.name == "Second XTEST pointer") {
            EXPECT_TRUE(d.synthetic);
        }
        if (d.name == "Virtual core XTEST pointer") driven = index;
        ++index;
    }
    ASSERT_EQ(devices.size(), 3u);
    ASSERT_GE(driven, 0);
    ASSERT_LE(driven, 1);

    mice = std::make_unique<TestPointersAsMice>(host.get());
    SetRawMouseHost(mice.get());
    ASSERT_TRUE(DualMouse::Install(&cursors));
    const int idle = 1 - driven;
    cursors.playerCursorX[0] = 200;
    cursors.playerCursorY[0] = 300;
    cursors.playerCursorX[1] = 600;
    cursors.playerCursorY[1] = 300;
    DualMouse::Enable(true);
    DualMouse::SetActiveMouse(driven);
    Buttons(0);

    ASSERT_TRUE(RunXdotool(display_, "mousemove 400 300 mousemove_relative -- 15 -10 click 1"));
    // One press and one release, from the raw events; the window's own button messages
    // for the same click make none.
    EXPECT_EQ(Buttons(2), (std::vector<std::string>{"down 1", "up 1"}));
    EXPECT_EQ(cursors.playerCursorX[driven], (driven == 0 ? 200 : 600) + 15);
    EXPECT_EQ(cursors.playerCursorY[driven], 290);
    EXPECT_EQ(cursors.playerCursorX[idle], idle == 0 ? 200 : 600);
    EXPECT_EQ(mouseX, cursors.playerCursorX[driven]);
    EXPECT_EQ(mouseY, 290);

    // The other player's turn: the same mouse still moves its cursor, but clicks nothing.
    DualMouse::SetActiveMouse(idle);
    ASSERT_TRUE(RunXdotool(display_, "mousemove_relative -- 5 0 click 1"));
    // Polled until the movement has arrived, then the clicks are looked at.
    const int want = (driven == 0 ? 200 : 600) + 20;
    std::vector<std::string> none;
    for (int i = 0; i < 20 && cursors.playerCursorX[driven] != want; ++i) {
        std::vector<std::string> got = Buttons(0);
        none.insert(none.end(), got.begin(), got.end());
    }
    std::vector<std::string> late = Buttons(0);
    none.insert(none.end(), late.begin(), late.end());
    EXPECT_EQ(none, std::vector<std::string>{});
    EXPECT_EQ(cursors.playerCursorX[driven], want);
}

}  // namespace

// The system libraries under SDL keep a few allocations for the life of the process.
extern "C" const char* __lsan_default_options() { return QUILLORA_LEAK_SUPPRESSIONS; }

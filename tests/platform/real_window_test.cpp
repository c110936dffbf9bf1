// The real window under an X server (scripts/test.sh starts Xvfb and names it in
// QUILLORA_TEST_DISPLAY): what is presented is read back from the server, and the pointer
// and keyboard are driven with xdotool.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/display/events.h"
#include "platform/display/window_proc.h"
#include "platform/graphics/surface.h"
#include "platform/host/clock.h"
#include "platform/host/sdl/sdl_display_host.h"
#include "platform/host/virtual_key.h"
#include "tests/support/leak_suppressions.h"

// Xlib last: its macros clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {
struct Timed {
    uint32_t at;
    InputEvent event;
};

uint32_t& Pixel(Surface* s, int x, int y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(static_cast<void*>(s->pixels)) +
                                       y * s->pitch)[x];
}

class RealWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* display = std::getenv("QUILLORA_TEST_DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "QUILLORA_TEST_DISPLAY names no X server";
        setenv("DISPLAY", display, 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        ASSERT_TRUE(display_.Open(800, 600, false, "Quillora"));
        opened_ = true;
        void* sdlDisplay = nullptr;
        ASSERT_TRUE(GetSdlX11Handles(&sdlDisplay, &window_));
        x_ = XOpenDisplay(display);
        ASSERT_NE(x_, nullptr);
        // A read of a place the window does not cover (while it is being resized) fails
        // with an X error, which must fail the check rather than end the program.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        // Let the window be mapped and exposed, then start from an empty queue.
        Collect(300);
    }

    void TearDown() override {
        if (x_) XCloseDisplay(x_);
        if (opened_) display_.Close();
    }

    void Xdotool(const std::string& args) {
        const std::string command = "timeout 5 xdotool " + args + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    // Gives the window the keyboard and waits (bounded) until the server says it has it.
    void FocusWindow() {
        Xdotool("mousemove " + WindowArg() + " 400 300");
        for (int i = 0; i < 200; ++i) {
            XSetInputFocus(x_, window_, RevertToParent, CurrentTime);
            XSync(x_, False);
            Window focus = 0;
            int revert = 0;
            XGetInputFocus(x_, &focus, &revert);
            if (focus == window_) break;
            Collect(10);
        }
        Collect(200);
    }

    std::string WindowArg() { return "--window " + std::to_string(window_); }

    // Polls as the main loop does for ms milliseconds and keeps every event with its time.
    std::vector<Timed> Collect(uint32_t ms) {
        std::vector<Timed> out;
        const uint32_t end = GetTicks() + ms;
        while (int32_t(end - GetTicks()) > 0) {
            InputEvent e;
            while (PollEvent(&e)) out.push_back({GetTicks(), e});
            SleepMs(1);
        }
        return out;
    }

    // Polls until an event satisfies want, for at most ms milliseconds.
    template <class F>
    std::vector<Timed> CollectUntil(uint32_t ms, F want) {
        std::vector<Timed> out;
        const uint32_t end = GetTicks() + ms;
        while (int32_t(end - GetTicks()) > 0) {
            InputEvent e;
            while (PollEvent(&e)) {
                out.push_back({GetTicks(), e});
                if (want(e)) return out;
            }
            SleepMs(1);
        }
        return out;
    }

    static std::vector<InputEvent> Only(const std::vector<Timed>& got, uint8_t kind) {
        std::vector<InputEvent> out;
        for (const Timed& t : got)
            if (t.event.kind == kind) out.push_back(t.event);
        return out;
    }

    // The window's pixel as the X server holds it.
    uint32_t ServerPixel(int x, int y) {
        XSync(x_, False);
        XImage* image = XGetImage(x_, window_, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) return 0xffffffffu;
        const uint32_t p = uint32_t(XGetPixel(image, 0, 0)) & 0xffffff;
        XDestroyImage(image);
        return p;
    }

    // Waits (bounded) until the server shows the expected colour at (x, y).
    uint32_t WaitForPixel(int x, int y, uint32_t want) {
        uint32_t p = 0;
        for (int i = 0; i < 100; ++i) {
            Collect(10);
            p = ServerPixel(x, y);
            if (p == want) break;
        }
        return p;
    }

    AppDisplay display_;
    bool opened_ = false;
    Display* x_ = nullptr;
    unsigned long window_ = 0;
};

TEST_F(RealWindow, ShowsWhatIsPresented) {
    Surface* s = display_.screen;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            Pixel(s, x, y) = (x < 400 ? 0xff0000u : 0x00ff00u) | (y < 300 ? 0x0000ffu : 0);
    PresentRect(s, 0, 0, 0, 0);
    EXPECT_EQ(WaitForPixel(0, 0, 0xff00ff), 0xff00ffu);
    EXPECT_EQ(ServerPixel(799, 0), 0x00ffffu);
    EXPECT_EQ(ServerPixel(0, 599), 0xff0000u);
    EXPECT_EQ(ServerPixel(799, 599), 0x00ff00u);
    EXPECT_EQ(ServerPixel(399, 299), 0xff00ffu);
    EXPECT_EQ(ServerPixel(400, 300), 0x00ff00u);

    // Only the presented rectangle changes on the server.
    FillRect(s, nullptr, 0x123456);
    const Rect r{100, 100, 50, 20};
    PresentRects(1, &r);
    EXPECT_EQ(WaitForPixel(100, 100, 0x123456), 0x123456u);
    EXPECT_EQ(ServerPixel(149, 119), 0x123456u);
    EXPECT_EQ(ServerPixel(150, 119), 0xff00ffu);
    EXPECT_EQ(ServerPixel(99, 100), 0xff00ffu);
}

// A pass that drains the queue at once waits for the next refresh (60 a second on a
// server that tells no rate): thirty drains take at least 29 refreshes.
TEST_F(RealWindow, EmptyDrainsArePacedToTheRefresh) {
    int hz = 60;
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate >= 24 &&
        mode.refresh_rate <= 500)
        hz = mode.refresh_rate;
    InputEvent e;
    while (PollEvent(&e)) {
    }
    const auto start = std::chrono::steady_clock::now();
    for (int pass = 0; pass < 30; ++pass) {
        while (PollEvent(&e)) {
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(seconds, 29.0 / hz - 0.01) << hz << " refreshes a second";
}

TEST_F(RealWindow, PointerAndButtonsArriveInScreenPixels) {
    // From elsewhere first: a pointer already there would make no motion.
    Xdotool("mousemove " + WindowArg() + " 3 3");
    Collect(50);
    Xdotool("mousemove " + WindowArg() + " 123 45");
    auto got = CollectUntil(2000, [](const InputEvent& e) {
        return e.kind == EventMouseMotion && e.motion.x == 123 && e.motion.y == 45;
    });
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back().event.motion.x, 123);
    EXPECT_EQ(got.back().event.motion.y, 45);

    Xdotool("click 1");
    Xdotool("click 3");
    got = CollectUntil(2000, [](const InputEvent& e) {
        return e.kind == EventMouseButtonUp && e.button.button == 3;
    });
    std::vector<std::string> buttons;
    for (const Timed& t : got)
        if (t.event.kind == EventMouseButtonDown || t.event.kind == EventMouseButtonUp)
            buttons.push_back((t.event.kind == EventMouseButtonDown ? "down " : "up ") +
                              std::to_string(t.event.button.button));
    EXPECT_EQ(buttons, (std::vector<std::string>{"down 1", "up 1", "down 3", "up 3"}));
}

TEST_F(RealWindow, FullScreenScalesThePictureAndThePointerStaysInScreenPixels) {
    display_.ToggleFullscreen();
    ASSERT_EQ(display_.fullscreen, 1);
    XWindowAttributes a{};
    for (int i = 0; i < 500 && a.width != 1024; ++i) {
        Collect(10);
        XGetWindowAttributes(x_, window_, &a);
    }
    // Xvfb's screen is 1024 x 768, as wide for its height as the game's.
    EXPECT_EQ(a.width, 1024);
    EXPECT_EQ(a.height, 768);
    Surface* s = display_.screen;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) Pixel(s, x, y) = x < 400 ? 0x0000ffu : 0xffff00u;
    PresentRect(s, 0, 0, 0, 0);
    EXPECT_EQ(WaitForPixel(1000, 700, 0xffff00), 0xffff00u);
    EXPECT_EQ(ServerPixel(500, 10), 0x0000ffu);
    EXPECT_EQ(ServerPixel(520, 10), 0xffff00u);

    // The pointer lands on the pixel shown under it: every screen pixel shows its own
    // position, and positions all over the window (at every phase of the 1.28 scale) are
    // read back from the server and compared with the reported motion.
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) Pixel(s, x, y) = uint32_t(x) << 10 | uint32_t(y);
    PresentRect(s, 0, 0, 0, 0);
    EXPECT_EQ(WaitForPixel(1023, 767, 799u << 10 | 599u), 799u << 10 | 599u);
    Xdotool("mousemove " + WindowArg() + " 900 700");
    Collect(50);
    int previousX = int(ServerPixel(900, 700) >> 10), previousY = int(ServerPixel(900, 700) & 1023);
    for (int i = 0; i < 40; ++i) {
        const int wx = i == 39 ? 1023 : 1 + 26 * i, wy = i == 39 ? 767 : 2 + 19 * i;
        const uint32_t shown = ServerPixel(wx, wy);
        const int x = int(shown >> 10), y = int(shown & 1023);
        if (x == previousX && y == previousY) continue;  // the same pixel makes no motion
        previousX = x, previousY = y;
        Xdotool("mousemove " + WindowArg() + " " + std::to_string(wx) + " " + std::to_string(wy));
        auto got =
            CollectUntil(2000, [](const InputEvent& e) { return e.kind == EventMouseMotion; });
        ASSERT_FALSE(got.empty()) << wx << "," << wy;
        EXPECT_EQ(got.back().event.motion.x, x) << "window " << wx << "," << wy;
        EXPECT_EQ(got.back().event.motion.y, y) << "window " << wx << "," << wy;
    }
    // Warping to a screen pixel puts the pointer on a window pixel showing that pixel.
    WarpMouse(345, 123);
    auto got = CollectUntil(2000, [](const InputEvent& e) { return e.kind == EventMouseMotion; });
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back().event.motion.x, 345);
    EXPECT_EQ(got.back().event.motion.y, 123);

    display_.ToggleFullscreen();
    EXPECT_EQ(display_.fullscreen, 0);
    for (int i = 0; i < 500 && a.width != 800; ++i) {
        Collect(10);
        XGetWindowAttributes(x_, window_, &a);
    }
    EXPECT_EQ(a.width, 800);
    EXPECT_EQ(a.height, 600);
}

// The pixel under the pointer is found as the scaled picture samples: at pixel centres.
TEST(FullScreenPointer, MapsToThePictureThePixelShowsAndThePictureKeepsItsAspect) {
    struct Fit {
        int outputW, outputH;
        HostRect shown;
    };
    for (const Fit& f :
         {Fit{800, 600, {0, 0, 800, 600}}, Fit{1024, 768, {0, 0, 1024, 768}},
          Fit{1920, 1080, {240, 0, 1440, 1080}}, Fit{1280, 1024, {0, 32, 1280, 960}}}) {
        const HostRect r = FitPicture(800, 600, f.outputW, f.outputH);
        EXPECT_EQ(std::vector<int>({r.x, r.y, r.w, r.h}),
                  std::vector<int>({f.shown.x, f.shown.y, f.shown.w, f.shown.h}))
            << f.outputW << " x " << f.outputH;
    }
    struct Case {
        int p, offset, shown, picture, pixel;
    };
    const Case cases[] = {
        {0, 0, 800, 800, 0},      {799, 0, 800, 800, 799},     {-3, 0, 800, 800, -3},
        {805, 0, 800, 800, 805},  {0, 0, 1024, 800, 0},        {1, 0, 1024, 800, 1},
        {10, 0, 1024, 800, 8},    {1023, 0, 1024, 800, 799},   {239, 240, 1440, 800, -1},
        {240, 240, 1440, 800, 0}, {1679, 240, 1440, 800, 799}, {600, 0, 600, 800, 800},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PicturePixelAt(c.p, c.offset, c.shown, c.picture), c.pixel)
            << c.p << " of " << c.shown << " from " << c.offset;
}

// Every SDL key with a virtual-key code gets it; the rest give 0 and no event.
TEST(SdlKeyMap, GivesEachKeyItsVirtualKeyCode) {
    struct Case {
        int key, scancode, modifiers, vk;
    };
    const int us = KMOD_NUM;  // num lock on, as most keyboards start
    const Case cases[] = {
        {SDLK_a, SDL_SCANCODE_A, us, 'A'},
        {SDLK_z, SDL_SCANCODE_Y, us, 'Z'},  // a German layout: the letter, not the place
        {0x444, SDL_SCANCODE_A, us, 'A'},   // a Cyrillic letter: by its place
        {SDLK_0, SDL_SCANCODE_0, us, '0'},
        {SDLK_TAB, SDL_SCANCODE_TAB, us, VkTab},
        {SDLK_DELETE, SDL_SCANCODE_DELETE, us, VkDelete},
        {SDLK_INSERT, SDL_SCANCODE_INSERT, us, VkInsert},
        {SDLK_HOME, SDL_SCANCODE_HOME, us, VkHome},
        {SDLK_END, SDL_SCANCODE_END, us, VkEnd},
        {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, us, VkPrior},
        {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, us, VkNext},
        {SDLK_PAUSE, SDL_SCANCODE_PAUSE, us, VkPause},
        {SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, us, VkCapital},
        {SDLK_NUMLOCKCLEAR, SDL_SCANCODE_NUMLOCKCLEAR, us, VkNumLock},
        {SDLK_SCROLLLOCK, SDL_SCANCODE_SCROLLLOCK, us, VkScroll},
        {SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, us, VkSnapshot},
        {SDLK_LGUI, SDL_SCANCODE_LGUI, us, VkLWin},
        {SDLK_APPLICATION, SDL_SCANCODE_APPLICATION, us, VkApps},
        {SDLK_RALT, SDL_SCANCODE_RALT, us, VkMenu},
        {SDLK_RCTRL, SDL_SCANCODE_RCTRL, us, VkControl},
        {SDLK_F12, SDL_SCANCODE_F12, us, VkF1 + 11},
        {SDLK_F13, SDL_SCANCODE_F13, us, VkF13},
        {SDLK_F24, SDL_SCANCODE_F24, us, VkF13 + 11},
        {SDLK_KP_7, SDL_SCANCODE_KP_7, us, VkNumpad0 + 7},
        {SDLK_KP_0, SDL_SCANCODE_KP_0, us, VkNumpad0},
        {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, us, VkDecimal},
        {SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NONE, VkHome},
        {SDLK_KP_5, SDL_SCANCODE_KP_5, KMOD_NONE, VkClear},
        {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NONE, VkDelete},
        {SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, KMOD_NONE, VkMultiply},
        {SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, us, VkAdd},
        {SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, us, VkSubtract},
        {SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, us, VkDivide},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, us, VkReturn},
        {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, us, VkOem1},
        {SDLK_EQUALS, SDL_SCANCODE_EQUALS, us, VkOemPlus},
        {SDLK_PLUS, SDL_SCANCODE_RIGHTBRACKET, us, VkOemPlus},
        {SDLK_MINUS, SDL_SCANCODE_MINUS, us, VkOemMinus},
        {SDLK_SLASH, SDL_SCANCODE_SLASH, us, VkOem2},
        {SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, us, VkOem3},
        {SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, us, VkOem7},
        {0xfc, SDL_SCANCODE_LEFTBRACKET, us, VkOem4},  // a layout's own letter by its place
        {SDLK_LESS, SDL_SCANCODE_NONUSBACKSLASH, us, VkOem102},
        {SDLK_AUDIOMUTE, SDL_SCANCODE_AUDIOMUTE, us, VkVolumeMute},
        {SDLK_VOLUMEUP, SDL_SCANCODE_VOLUMEUP, us, VkVolumeUp},
        {SDLK_AUDIOPLAY, SDL_SCANCODE_AUDIOPLAY, us, VkMediaPlayPause},
        {SDLK_AC_BACK, SDL_SCANCODE_AC_BACK, us, VkBrowserBack},
        {SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, us, 0},
        {SDLK_MODE, SDL_SCANCODE_MODE, us, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VirtualKeyFromSdl(c.key, c.scancode, c.modifiers), c.vk)
            << SDL_GetScancodeName(SDL_Scancode(c.scancode)) << " / key " << c.key;
}

TEST_F(RealWindow, KeysArriveAsVirtualKeyCodes) {
    FocusWindow();
    Xdotool(
        "key --delay 20 a 7 space Return Escape BackSpace shift+b Left F5 ctrl+Up Tab Delete "
        "Home Page_Up Pause");
    int ups = 0;
    auto got = CollectUntil(
        10000, [&ups](const InputEvent& e) { return e.kind == EventKeyUp && ++ups == 17; });
    std::vector<int> downs;
    for (const InputEvent& e : Only(got, EventKeyDown)) downs.push_back(e.key.key);
    EXPECT_EQ(downs, (std::vector<int>{'A', '7', VkSpace, VkReturn, VkEscape, VkBack, VkShift, 'B',
                                       VkLeft, VkF1 + 4, VkControl, VkUp, VkTab, VkDelete, VkHome,
                                       VkPrior, VkPause}));
    EXPECT_EQ(Only(got, EventKeyUp).size(), downs.size());
}

// The keypad follows num lock, and a key is released under the code it went down with,
// so that its release ends the key repeat even when num lock changed while it was held.
TEST_F(RealWindow, AKeypadKeyIsReleasedAsItWasPressed) {
    FocusWindow();
    Xdotool("keydown KP_Home");
    Xdotool("key Num_Lock");
    Xdotool("keyup KP_Home");
    Xdotool("key KP_Home");
    Xdotool("key Num_Lock");
    int ups = 0;
    auto got = CollectUntil(
        5000, [&ups](const InputEvent& e) { return e.kind == EventKeyUp && ++ups == 4; });
    std::vector<std::string> seen;
    for (const Timed& t : got) {
        if (t.event.kind == EventKeyDown) seen.push_back("down " + std::to_string(t.event.key.key));
        if (t.event.kind == EventKeyUp) seen.push_back("up " + std::to_string(t.event.key.key));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"down 36", "down 144", "up 144", "up 36", "down 103",
                                              "up 103", "down 144", "up 144"}));
}

TEST_F(RealWindow, AHeldKeyGivesOneKeyDownThenRepeats) {
    FocusWindow();
    Xdotool("keydown x");
    const auto got = Collect(1200);
    Xdotool("keyup x");
    const auto after = CollectUntil(
        5000, [](const InputEvent& e) { return e.kind == EventKeyUp && e.key.key == 'X'; });
    std::vector<uint32_t> times;
    for (const Timed& t : got) {
        EXPECT_NE(t.event.kind, EventKeyUp);
        if (t.event.kind == EventKeyDown && t.event.key.key == 'X') times.push_back(t.at);
    }
    ASSERT_GE(times.size(), 3u);
    // The window system's own repeats are dropped; the queue's come first after more than
    // 490 + 32 ms, then one for each poll more than 32 ms after the previous one. The upper
    // bounds only catch a repeat that never settles; a loaded machine polls late. Times are
    // read just after each poll, so they may be a millisecond late.
    EXPECT_GE(times[1] - times[0], 522u);
    EXPECT_LE(times[1] - times[0], 1100u);
    for (size_t i = 2; i < times.size(); ++i) {
        EXPECT_GE(times[i] - times[i - 1], 32u);
        EXPECT_LE(times[i] - times[i - 1], 400u);
    }
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.back().event.kind, EventKeyUp);
    EXPECT_TRUE(Only(Collect(200), EventKeyDown).empty());
}

TEST_F(RealWindow, LosingFocusGivesTheStateEventAndTheReleases) {
    FocusWindow();
    Xdotool("keydown shift keydown a");
    Xdotool("mousedown 3");
    auto got = CollectUntil(2000, [](const InputEvent& e) {
        return e.kind == EventMouseButtonDown && e.button.button == 3;
    });
    ASSERT_EQ(GetAppState() & AppInputFocus, AppInputFocus);

    // Another window of our own takes the keyboard focus.
    const Window other = XCreateSimpleWindow(x_, DefaultRootWindow(x_), 0, 0, 50, 50, 0, 0, 0);
    XMapRaised(x_, other);
    XSync(x_, False);
    for (int i = 0; i < 50; ++i) {
        XWindowAttributes a;
        XGetWindowAttributes(x_, other, &a);
        if (a.map_state == IsViewable) break;
        Collect(10);
    }
    XSetInputFocus(x_, other, RevertToParent, CurrentTime);
    XSync(x_, False);
    got = CollectUntil(2000, [](const InputEvent& e) { return e.kind == EventMouseButtonUp; });
    std::vector<std::string> seen;
    for (const Timed& t : got) {
        if (t.event.kind == EventAppState)
            seen.push_back("app " + std::to_string(t.event.app.gain));
        if (t.event.kind == EventKeyUp) seen.push_back("keyup " + std::to_string(t.event.key.key));
        if (t.event.kind == EventMouseButtonUp)
            seen.push_back("up " + std::to_string(t.event.button.button));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"app 0", "keyup 16", "keyup 65", "up 3"}));
    EXPECT_EQ(GetAppState() & AppInputFocus, 0);

    Xdotool("keyup a keyup shift mouseup 3");
    XDestroyWindow(x_, other);
    XSync(x_, False);
}
}  // namespace

// The system libraries under SDL keep a few allocations for the life of the process.
extern "C" const char* __lsan_default_options() { return QUILLORA_LEAK_SUPPRESSIONS; }

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/host/null/manual_clock.h"
#include "platform/host/sdl/sdl_progress_window.h"

// Xlib last: its macros clash with names in the headers above.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Runs only where the test command started a private X server.
TEST(SdlProgressWindow, DrawsItsBarsAndEndsWithoutAQuit) {
    const char* display = std::getenv("QUILLORA_TEST_DISPLAY");
    if (!display) GTEST_SKIP() << "no test display";
    setenv("DISPLAY", display, 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    {
        // SDL's desktop set-up (its session-bus connection) keeps memory it never frees.
#ifdef __SANITIZE_ADDRESS__
        __lsan_disable();
#endif
        auto window = OpenSdlProgressWindow();
#ifdef __SANITIZE_ADDRESS__
        __lsan_enable();
#endif
        ASSERT_NE(window, nullptr) << SDL_GetError();
        window->SetTotalRange(100);
        window->SetTotal(50);
        window->SetText("input\\sbook\\3.jpg");
        window->SetFileRange(10);
        window->SetFile(10);
        EXPECT_TRUE(window->Pump());

        SDL_Window* sdl = SDL_GetWindowFromID(1);
        ASSERT_NE(sdl, nullptr);
        SDL_Surface* s = SDL_GetWindowSurface(sdl);
        ASSERT_NE(s, nullptr);
        auto pixel = [&](int x, int y) {
            Uint8 r, g, b;
            const Uint32 v = *reinterpret_cast<Uint32*>(
                static_cast<Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel);
            SDL_GetRGB(v, s->format, &r, &g, &b);
            return (r << 16) | (g << 8) | b;
        };
        // total bar (y 29..44) half full, file bar (y 64..79) full
        EXPECT_EQ(pixel(12, 36), 0x3a7a3a);
        EXPECT_EQ(pixel(380, 36), 0xe0e0e0);
        EXPECT_EQ(pixel(380, 71), 0x3a7a3a);
        // the user closes it
        SDL_Event close{};
        close.type = SDL_WINDOWEVENT;
        close.window.event = SDL_WINDOWEVENT_CLOSE;
        close.window.windowID = SDL_GetWindowID(sdl);
        SDL_PushEvent(&close);
        EXPECT_FALSE(window->Pump());
    }
    SDL_InitSubSystem(SDL_INIT_EVENTS);
    SDL_PumpEvents();
    EXPECT_FALSE(SDL_HasEvent(SDL_QUIT)) << "the window's end must not quit the game";
    SDL_Quit();
}

// The window is presented at most about 30 times a second, so a burst of bar moves reaches
// the screen once the interval has passed, and then in its last state.
TEST(SdlProgressWindow, PacesItsPresentsAndShowsTheLastState) {
    const char* display = std::getenv("QUILLORA_TEST_DISPLAY");
    if (!display) GTEST_SKIP() << "no test display";
    setenv("DISPLAY", display, 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    ScopedManualClock clock(1000);
    Display* x = XOpenDisplay(display);
    ASSERT_NE(x, nullptr);
    {
#ifdef __SANITIZE_ADDRESS__
        __lsan_disable();
#endif
        auto window = OpenSdlProgressWindow();
#ifdef __SANITIZE_ADDRESS__
        __lsan_enable();
#endif
        ASSERT_NE(window, nullptr) << SDL_GetError();
        SDL_Window* sdl = SDL_GetWindowFromID(1);
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(sdl, &info));
        const Window xWindow = info.info.x11.window;
        auto shown = [&](int px, int py) {
            XSync(x, False);
            XImage* image = XGetImage(x, xWindow, px, py, 1, 1, AllPlanes, ZPixmap);
            if (!image) return 0xffffffffu;
            const uint32_t p = uint32_t(XGetPixel(image, 0, 0)) & 0xffffff;
            XDestroyImage(image);
            return p;
        };
        window->SetTotalRange(10);
        window->SetFileRange(100);
        // Let the window be mapped and exposed; an exposure is drawn and presented at once.
        for (int i = 0; i < 100 && shown(12, 36) != 0xe0e0e0; ++i) {
            window->Pump();
            SDL_Delay(10);
        }
        ASSERT_EQ(shown(12, 71), 0xe0e0e0u);

        clock.clock().Advance(100);
        window->SetFile(1);  // presented: the interval has passed
        for (int row = 2; row <= 100; ++row) window->SetFile(row);
        window->SetTotal(5);
        window->SetText("input\\frame\\qmark.jp2");
        EXPECT_EQ(shown(12, 71), 0x3a7a3au);
        EXPECT_EQ(shown(380, 71), 0xe0e0e0u) << "presented again within the interval";
        EXPECT_EQ(shown(12, 36), 0xe0e0e0u);

        clock.clock().Advance(40);
        EXPECT_TRUE(window->Pump());
        EXPECT_EQ(shown(380, 71), 0x3a7a3au);
        EXPECT_EQ(shown(12, 36), 0x3a7a3au);
        EXPECT_EQ(shown(380, 36), 0xe0e0e0u);
    }
    XCloseDisplay(x);
    SDL_Quit();
}

}  // namespace

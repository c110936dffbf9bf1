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
        // What a person sees: each bar stands out from the window's face, its filled part
        // differs from its empty part and is as long as the position says, and the file's
        // name is written below the bars.
        const int face = pixel(2, 36);
        auto bar = [&](int y, int* filled) {
            int first = -1, last = -1;
            for (int x = 0; x < s->w; ++x)
                if (pixel(x, y) != face) {
                    if (first < 0) first = x;
                    last = x;
                }
            if (first < 0 || last - first < 20) return 0;
            const int fill = pixel(first + 2, y), empty = pixel(last - 2, y);
            int run = 0;
            for (int x = first + 2; x <= last - 2 && pixel(x, y) == fill; ++x) ++run;
            *filled = fill == empty ? -1 : run;
            return last - first - 3;
        };
        int totalFilled = 0, fileFilled = 0;
        const int totalWidth = bar(36, &totalFilled);
        ASSERT_GT(totalWidth, 100) << "the total bar is visible";
        EXPECT_NEAR(totalFilled, totalWidth / 2, 4) << "half the files done";
        // A full bar has one colour from end to end.
        const int fileWidth = bar(71, &fileFilled);
        ASSERT_GT(fileWidth, 100) << "the file bar is visible";
        EXPECT_EQ(fileFilled, -1) << "the file bar is full";
        EXPECT_NE(pixel(12, 71), pixel(s->w - 12, 36)) << "a full bar looks unlike an empty part";
        int written = 0;
        for (int y = 82; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) written += pixel(x, y) != face;
        EXPECT_GT(written, 40) << "the file's name is written";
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
        // An empty bar shows one colour along its length, unlike the window's face.
        auto exposed = [&] {
            const uint32_t left = shown(12, 36);
            return left != 0xffffffffu && left == shown(380, 36) && left != shown(2, 36);
        };
        for (int i = 0; i < 100 && !exposed(); ++i) {
            window->Pump();
            SDL_Delay(10);
        }
        ASSERT_TRUE(exposed());
        const uint32_t empty = shown(12, 71);
        ASSERT_EQ(shown(380, 71), empty);

        clock.clock().Advance(100);
        window->SetFile(1);  // presented: the interval has passed
        for (int row = 2; row <= 100; ++row) window->SetFile(row);
        window->SetTotal(5);
        window->SetText("input\\frame\\qmark.jp2");
        EXPECT_NE(shown(12, 71), empty);
        EXPECT_EQ(shown(380, 71), empty) << "presented again within the interval";
        EXPECT_EQ(shown(12, 36), empty);

        clock.clock().Advance(40);
        EXPECT_TRUE(window->Pump());
        const uint32_t filled = shown(12, 71);
        EXPECT_NE(filled, empty);
        EXPECT_EQ(shown(380, 71), filled) << "the last state once the interval has passed";
        EXPECT_EQ(shown(12, 36), filled);
        EXPECT_EQ(shown(380, 36), empty);
    }
    XCloseDisplay(x);
    SDL_Quit();
}

}  // namespace

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/host/sdl/sdl_progress_window.h"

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

}  // namespace

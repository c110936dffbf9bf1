#pragma once
#include <cstdint>

#include "platform/host/display_host.h"

struct Surface;
struct Rect;

// The game's one window: an 800 x 600 client image of 32 bits, the screen surface, shown in a
// captioned window or filling the display. Screens draw into the screen surface and then
// present the rectangles they changed.
struct AppDisplay {
    int32_t w = 0;
    int32_t h = 0;
    uint8_t fullscreen = 0;
    Surface* screen = nullptr;

    // Opens the window, sets the mode, creates the sound device and sets key repeat.
    // False (with the display closed again) when any of them fails.
    bool Open(int w, int h, bool fullscreen, const char* title);
    void Close();
    // Switches between windowed and full screen. A refused switch keeps the current mode,
    // the surface and the flag.
    void ToggleFullscreen();
};

bool CreateMainWindow(const char* title);
void CloseDisplay();
// The screen surface, black with a full clip rectangle, or null when the mode could not be
// set (the previous mode, if any, then stays in force).
Surface* SetVideoMode(int w, int h, bool fullscreen);
Surface* GetScreenSurface();
// Whether the open AppDisplay is in full screen now (its fullscreen field; false while none
// is open). AppDisplay::Open and Close register and forget it.
bool IsDisplayFullscreen();
void SetOpenDisplay(const AppDisplay* display);

// Copies rectangles of the screen surface to the window; each is cut to the screen first.
void PresentRects(int count, const Rect* rects);
// w or h 0 means the surface's width or height; presents nothing when the rectangle does
// not fit the surface. The pixels shown are always the screen's.
void PresentRect(const Surface* surface, int x, int y, int w, int h);

// The host of the main window, or null while there is none.
DisplayHost* GetMainWindow();
void SetWindowTitle(const char* text);
// Gives the window the game's one icon, drawn into the program.
void SetWindowIcon();
void MinimizeWindow();
void RestoreFullscreen();
void LeaveFullscreen();

enum : int { FitCentered = 1, FitWorkArea = 2 };
// Places rect (size kept) in area: centred with FitCentered, else moved just enough to lie
// inside. An area between two and three times as wide as high is taken as two monitors side
// by side and only its left half is used.
HostRect FitRectToArea(const HostRect& rect, const HostRect& area, int flags);
// The same on the monitor nearest to rect (its usable area with FitWorkArea).
HostRect FitRectToMonitor(const HostRect& rect, int flags);
void CenterWindowOnMonitor();

// The blocking fade of the whole screen over ms milliseconds; fading out also fades the
// music, stops it and leaves the screen black.
void FadeScreen(uint32_t ms, bool fadeIn);

// The built-in window icon: kIconSize x kIconSize pixels, 0xAARRGGBB.
inline constexpr int kIconSize = 32;
const uint32_t* WindowIconPixels();

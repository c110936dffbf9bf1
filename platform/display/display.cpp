/*
 * Owns the game's screen surface and its pixel rows, and carries finished pixels from them to the
 * host window. CreateMainWindow has to come first, since it makes the empty surface that
 * SetVideoMode then gives rows and a size. Presents cut their rectangles to that surface, queue
 * them in presentList and pass them to the host in one call. CloseDisplay undoes all of it. The
 * window placement helpers and the blocking fade build on the same state.
 */
#include "platform/display/display.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/display/events.h"
#include "platform/graphics/pixel_effects.h"
#include "platform/graphics/surface.h"
#include "platform/host/clock.h"

namespace {
constexpr uint32_t kScreenRed = 0xff0000, kScreenGreen = 0xff00, kScreenBlue = 0xff;

Surface* screen = nullptr;
// Gates presents and GetScreenSurface. haveMode remembers that a mode was set, so a refused switch
// can turn this flag on again.
bool screenInUse = false;
bool haveMode = false;
std::unique_ptr<uint8_t[]> bitmap;        // the screen's pixel rows
const AppDisplay* openDisplay = nullptr;  // its fullscreen field is the mode in force
bool haveSavedFullscreen = false;
int savedFullscreenW = 0, savedFullscreenH = 0;

// The rectangles of the present in progress, cut to the screen. Kept between frames so a
// present allocates nothing once the list has grown to its usual size.
std::vector<HostRect> presentList;

// Cuts one rectangle to the screen and queues it when anything is left.
void QueueClipped(long long x, long long y, long long w, long long h) {
    // The edges are 64-bit so that x + w cannot overflow an int. With x = -10 and w = 30 the left
    // edge becomes 0 and the right edge 20, which queues a width of 20.
    const long long left = std::max<long long>(x, 0);
    const long long top = std::max<long long>(y, 0);
    const long long right = std::min<long long>(x + w, screen->w);
    const long long bottom = std::min<long long>(y + h, screen->h);
    if (right <= left || bottom <= top) return;
    presentList.push_back(HostRect{int(left), int(top), int(right - left), int(bottom - top)});
}

bool CanPresent() {
    return screenInUse && screen && screen->pixels;
}

// Hands the queued rectangles to the host.
void PresentQueued() {
    if (presentList.empty()) return;
    GetDisplayHost()->Present(static_cast<const uint8_t*>(static_cast<const void*>(screen->pixels)),
                              screen->pitch, screen->w, screen->h, presentList.data(),
                              int(presentList.size()));
    presentList.clear();
}
}  // namespace

bool CreateMainWindow(const char* title) {
    DisplayHost* host = GetDisplayHost();
    if (!host->CreateWindow(title)) return false;
    // Starts as 0 x 0, with no rows of the display's own yet. SetVideoMode fills in this same
    // object each time, so its address stays the same from one mode to the next until
    // CloseDisplay.
    if (!screen) screen = CreateSurface(0, 0, 32, kScreenRed, kScreenGreen, kScreenBlue, 0);
    if (!screen) {
        host->DestroyWindow();
        return false;
    }
    screenInUse = false;
    haveMode = false;
    haveSavedFullscreen = false;
    InitEventQueue();
    return true;
}

void CloseDisplay() {
    ClearEventQueue();
    DisplayHost* host = GetDisplayHost();
    if (host->HasWindow()) host->DestroyWindow();
    screenInUse = false;
    haveMode = false;
    // With empty bounds PostMouseMotion drops motion until a mode is set again.
    SetMotionBounds(0, 0);
    if (screen) {
        // The rows belong to the display, not to the surface.
        screen->pixels = nullptr;
        FreeSurface(screen);
        screen = nullptr;
    }
    bitmap.reset();
}

Surface* SetVideoMode(int w, int h, bool full) {
    // Keys and buttons held now get their release events before anything is checked, so this
    // happens even when the switch is then refused.
    ReleaseAllInput();
    // The upper limit keeps the pitch within its 16-bit field: 16383 * 4 is 65532, while 16384 * 4
    // would wrap to 0.
    if (!screen || w <= 0 || h <= 0 || w > 16383 || h > 16383) return nullptr;
    screenInUse = false;
    const size_t pitch = size_t(w) * 4;
    // The new rows are allocated before the host is asked for the mode, so a failure of either
    // leaves the old rows in place.
    std::unique_ptr<uint8_t[]> rows(new (std::nothrow) uint8_t[pitch * size_t(h)]);
    if (!rows || !GetDisplayHost()->SetMode(w, h, full)) {
        // The old mode and its surface stay as they were.
        screenInUse = haveMode;
        return nullptr;
    }
    if (full) {
        haveSavedFullscreen = true;
        savedFullscreenW = w;
        savedFullscreenH = h;
    }
    // This frees the previous rows. A pixel pointer taken from the screen before the call is dead
    // from here on, though the Surface pointer itself remains good.
    bitmap = std::move(rows);
    screen->flags = 0;
    screen->w = w;
    screen->h = h;
    screen->pitch = uint16_t(pitch);
    screen->pixels = static_cast<decltype(screen->pixels)>(static_cast<void*>(bitmap.get()));
    haveMode = true;
    screenInUse = true;
    SetMotionBounds(w, h);
    // The clip rectangle is reset after the new size is stored and before the fill, so that the
    // fill reaches the whole new image.
    SetClipRect(screen, nullptr);
    FillRect(screen, nullptr, 0);
    return screen;
}

Surface* GetScreenSurface() {
    return screenInUse ? screen : nullptr;
}

void SetOpenDisplay(const AppDisplay* display) {
    openDisplay = display;
}

bool IsDisplayFullscreen() {
    // Reads the field through the registered pointer, so ToggleFullscreen needs no extra call
    // here. The AppDisplay must therefore outlive its registration.
    return openDisplay && openDisplay->fullscreen;
}

void PresentRects(int count, const Rect* rects) {
    if (count <= 0 || !rects || !CanPresent()) return;
    for (int i = 0; i < count; ++i) QueueClipped(rects[i].x, rects[i].y, rects[i].w, rects[i].h);
    PresentQueued();
}

void PresentRect(const Surface* surface, int x, int y, int w, int h) {
    if (!surface) return;
    if (w == 0) w = surface->w;
    if (h == 0) h = surface->h;
    if (w < 0 || h < 0) return;
    if ((long long)x + w > surface->w || (long long)y + h > surface->h) return;
    if (!CanPresent()) return;
    QueueClipped(x, y, w, h);
    PresentQueued();
}

DisplayHost* GetMainWindow() {
    DisplayHost* host = GetDisplayHost();
    return host->HasWindow() ? host : nullptr;
}

void SetWindowTitle(const char* text) {
    GetDisplayHost()->SetTitle(text);
}

void SetWindowIcon() {
    GetDisplayHost()->SetIcon(WindowIconPixels(), kIconSize, kIconSize);
}

void MinimizeWindow() {
    GetDisplayHost()->Minimize();
}

void RestoreFullscreen() {
    DisplayHost* host = GetDisplayHost();
    host->Restore();
    if (haveSavedFullscreen) host->SetMode(savedFullscreenW, savedFullscreenH, true);
}

void LeaveFullscreen() {
    GetDisplayHost()->Minimize();
}

// An area of 3200 x 1200 lies between 2400 and 3600 wide, so it is cut to 1600, and a centred
// 800-wide rectangle lands 400 from its left edge.
HostRect FitRectToArea(const HostRect& rect, const HostRect& area, int flags) {
    HostRect a = area;
    // Two monitors side by side reported as one: use the left one.
    if (a.w > 2 * a.h && a.w < 3 * a.h) a.w -= a.w / 2;
    HostRect r = rect;
    if (flags & FitCentered) {
        r.x = a.x + (a.w - rect.w) / 2;
        r.y = a.y + (a.h - rect.h) / 2;
    } else {
        // The inner min pulls the right edge inside and the outer max is applied last, so a
        // rectangle wider than the area lines up with the left edge. The next line does the same
        // for the top.
        r.x = std::max(std::min(rect.x, a.x + a.w - rect.w), a.x);
        r.y = std::max(std::min(rect.y, a.y + a.h - rect.h), a.y);
    }
    return r;
}

HostRect FitRectToMonitor(const HostRect& rect, int flags) {
    HostRect whole, usable;
    if (!GetDisplayHost()->GetMonitorAreas(rect, &whole, &usable)) return rect;
    return FitRectToArea(rect, (flags & FitWorkArea) ? usable : whole, flags);
}

void CenterWindowOnMonitor() {
    DisplayHost* host = GetDisplayHost();
    HostRect outer;
    if (!host->HasWindow() || !host->GetWindowRect(&outer)) return;
    const HostRect placed = FitRectToMonitor(outer, FitCentered);
    host->MoveWindow(placed.x, placed.y);
}

// For a fade in, the caller must already have drawn the target picture into the screen surface: it
// is copied below and brought up from black.
void FadeScreen(uint32_t ms, bool fadeIn) {
    Surface* s = GetScreenSurface();
    if (!s) return;
    // A length of 0 counts as 1 ms, which keeps the divisions below defined.
    const float duration = float(std::max<uint32_t>(ms, 1));
    Surface* image = CreateSurface(s->w, s->h, 32, kScreenRed, kScreenGreen, kScreenBlue, 0);
    if (!image) return;
    BlitSurface(s, nullptr, image, nullptr);

    uint32_t last = GetTicks();
    // The level moves with the time that really passed; a step in which the clock did not
    // move waits a millisecond instead of spinning.
    auto elapsed = [&last]() {
        uint32_t now = GetTicks();
        if (now == last) {
            SleepMs(1);
            now = GetTicks();
        }
        // Unsigned subtraction gives the right step even when the tick counter wraps past zero.
        const uint32_t d = now - last;
        last = now;
        return float(d);
    };

    if (fadeIn) {
        float level = 0;
        while (level < 255) {
            CopyWithBrightness(image, s, int(level));
            PresentRect(s, 0, 0, 0, 0);
            // A step of 16 ms in a 500 ms fade adds 16 / 500 * 255, about 8.2 levels.
            level = std::min(255.0f, level + elapsed() / duration * 255.0f);
        }
        // The loop ends without drawing level 255, so the untouched copy is put back for the last
        // present.
        BlitSurface(image, nullptr, s, nullptr);
    } else {
        AudioDevice* audio = GetAudioDevice();
        const int volume = audio ? audio->GetMusicVolume() : 0;
        float level = 255;
        while (level > 0) {
            CopyWithBrightness(image, s, int(level));
            PresentRect(s, 0, 0, 0, 0);
            level = std::max(0.0f, level - elapsed() / duration * 255.0f);
            // Ten volume units go for each level lost: at level 155 the music is 1000 below its
            // starting volume, and at level 0 it is 2550 below, but not under -10000.
            const int faded = std::clamp(volume - int((255 - level) * 10), -10000, 0);
            if (audio) audio->SetMusicVolume(faded);
        }
        if (audio) {
            audio->StopMusic();
            audio->musicVolume = volume;  // kept for the next piece, not applied now
        }
        FillRect(s, nullptr, 0);
    }
    PresentRect(s, 0, 0, 0, 0);
    FreeSurface(image);
}

/*
 * Drives the display layer's free functions, which own the window, pixel rows and mode, while the
 * AppDisplay mirrors size, surface and mode flag. Open fills these fields and registers the object
 * only once the steps it checks have succeeded.
 */
#include "platform/audio/audio_device.h"
#include "platform/display/display.h"
#include "platform/display/events.h"
#include "platform/display/window_proc.h"

bool AppDisplay::Open(int width, int height, bool full, const char* title) {
    ResetWindowProcState();
    if (!CreateMainWindow(title)) {
        Close();
        return false;
    }
    SetWindowIcon();
    Surface* s = SetVideoMode(width, height, full);
    if (!s) {
        Close();
        return false;
    }
    SetWindowTitle(title);
    AudioDevice* audio = GetAudioDevice();
    if (!audio || !audio->IsAvailable()) {
        Close();
        return false;
    }
    CenterWindowOnMonitor();
    SetKeyRepeat(490, 32);
    w = width;
    h = height;
    fullscreen = full ? 1 : 0;
    screen = s;
    SetOpenDisplay(this);
    return true;
}

void AppDisplay::Close() {
    SetOpenDisplay(nullptr);
    CloseDisplay();
    ResetWindowProcState();
    screen = nullptr;
    fullscreen = 0;
}

void AppDisplay::ToggleFullscreen() {
    Surface* s = SetVideoMode(w, h, !fullscreen);
    // The fields change only after success, so they keep describing the mode that is still in
    // force.
    if (!s) return;
    screen = s;
    fullscreen = fullscreen ? 0 : 1;
    if (!fullscreen) CenterWindowOnMonitor();
}

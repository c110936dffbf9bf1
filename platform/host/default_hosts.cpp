#include "platform/host/default_hosts.h"

#include <X11/Xlib.h>

#include "platform/host/null/stderr_progress_window.h"
#include "platform/host/sdl/sdl_audio_output.h"
#include "platform/host/sdl/sdl_display_host.h"
#include "platform/host/sdl/sdl_progress_window.h"
#include "platform/host/x11/xinput_raw_mouse_host.h"

DisplayHost* DefaultDisplayHost() {
    static SdlDisplayHost sdlHost;
    return &sdlHost;
}

std::unique_ptr<AudioOutput> OpenDefaultAudioOutput() {
    return OpenSdlAudioOutput();
}

std::unique_ptr<ProgressWindow> OpenDefaultProgressWindow() {
    if (auto window = OpenSdlProgressWindow()) return window;
    return std::make_unique<StderrProgressWindow>();
}

RawMouseHost* DefaultRawMouseHost() {
    // A connection of our own to the server of the game's window, so that the raw events
    // never go through the window's event queue.
    static std::unique_ptr<XInputRawMouseHost> x11;
    void* display = nullptr;
    if (!x11 && GetSdlX11Handles(&display, nullptr) && display)
        x11 = std::make_unique<XInputRawMouseHost>(DisplayString(static_cast<Display*>(display)));
    return x11.get();
}

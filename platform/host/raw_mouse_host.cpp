#include "platform/host/raw_mouse_host.h"

#include <X11/Xlib.h>

#include "platform/host/sdl/sdl_display_host.h"
#include "platform/host/x11/xinput_raw_mouse_host.h"

namespace {

// Wayland and headless sessions have no way to tell mice apart.
class NoRawMouseHost final : public RawMouseHost {
  public:
    bool Available() override { return false; }
    bool ListDevices(std::vector<RawMouseDeviceInfo>* devices) override {
        devices->clear();
        return false;
    }
    bool Register() override { return false; }
    void Unregister() override {}
    RawMouseRead ReadPacket(RawMousePacket*) override { return RawMouseRead::Empty; }
};

RawMouseHost* installed = nullptr;

}  // namespace

RawMouseHost* GetRawMouseHost() {
    if (installed) return installed;
    static NoRawMouseHost none;
    // A connection of our own to the server of the game's window, so that the raw events
    // never go through the window's event queue.
    static std::unique_ptr<XInputRawMouseHost> x11;
    void* display = nullptr;
    if (!x11 && GetSdlX11Handles(&display, nullptr) && display)
        x11 = std::make_unique<XInputRawMouseHost>(DisplayString(static_cast<Display*>(display)));
    if (x11) return x11.get();
    return &none;
}

void SetRawMouseHost(RawMouseHost* host) {
    installed = host;
}

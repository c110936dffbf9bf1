#include "platform/host/raw_mouse_host.h"

#include <SDL.h>

#include <cstring>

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

bool WindowIsOnX11() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "x11") == 0;
}

}  // namespace

RawMouseHost* GetRawMouseHost() {
    if (installed) return installed;
    static NoRawMouseHost none;
    // SDL opened its own connection on $DISPLAY; ours goes to the same server.
    static std::unique_ptr<XInputRawMouseHost> x11;
    if (!x11 && WindowIsOnX11()) x11 = std::make_unique<XInputRawMouseHost>(nullptr);
    if (x11) return x11.get();
    return &none;
}

void SetRawMouseHost(RawMouseHost* host) {
    installed = host;
}

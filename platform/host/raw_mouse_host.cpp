/*
 * Picks the raw-mouse host on each request: the installed one, then the platform default, then a
 * fallback that offers nothing.
 */
#include "platform/host/raw_mouse_host.h"

#include "platform/host/default_hosts.h"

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
    RawMouseRead ReadPacket(RawMousePacket*) override { return RawMouseRead::kEmpty; }
};

RawMouseHost* installed = nullptr;

}  // namespace

RawMouseHost* GetRawMouseHost() {
    if (installed) return installed;
    static NoRawMouseHost none;
    // The default is asked for again on each such call, so getting the fallback once does not rule
    // out a real host later.
    if (RawMouseHost* x11 = DefaultRawMouseHost()) return x11;
    return &none;
}

void SetRawMouseHost(RawMouseHost* host) {
    installed = host;
}

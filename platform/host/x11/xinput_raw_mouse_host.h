#pragma once
#include <memory>

#include "platform/host/raw_mouse_host.h"

// Raw mouse input through XInput2 on an X11 display. It keeps a connection of its own, so
// the raw events it selects on the root window never pass through the window's event
// queue. Devices are the slave pointers, handles their XInput device ids; packets come from
// raw motion and raw button events, told apart by the device that sent them.
class XInputRawMouseHost final : public RawMouseHost {
  public:
    // displayName null means $DISPLAY. A display that cannot be opened, or one without
    // XInput 2, leaves the host unavailable.
    explicit XInputRawMouseHost(const char* displayName = nullptr);
    ~XInputRawMouseHost() override;
    XInputRawMouseHost(const XInputRawMouseHost&) = delete;
    XInputRawMouseHost& operator=(const XInputRawMouseHost&) = delete;

    bool Available() override;
    bool ListDevices(std::vector<RawMouseDeviceInfo>* devices) override;
    bool Register() override;
    void Unregister() override;
    RawMouseRead ReadPacket(RawMousePacket* packet) override;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

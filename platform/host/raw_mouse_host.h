#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Per-device mouse input, the service behind two-mouse duels. The system pointer merges
// every mouse into one; a raw-mouse host tells them apart: it lists the pointer devices and
// hands out one packet per device report, tagged with the device that sent it.

// Button transitions of one packet (several may be set at once).
enum RawMouseButtonFlag : uint32_t {
    RawMouseLeftDown = 1,
    RawMouseLeftUp = 2,
    RawMouseRightDown = 4,
    RawMouseRightUp = 8,
    RawMouseMiddleDown = 16,
    RawMouseMiddleUp = 32,
};

struct RawMouseDeviceInfo {
    uint64_t handle = 0;
    std::string name;
    // Input made up by software rather than a hand on a mouse (the X test pointer): counted
    // only when the caller asks for the remote-desktop mouse.
    bool synthetic = false;
};

struct RawMousePacket {
    uint64_t device = 0;
    // Relative movement in device counts, or, when absolute, the device's position.
    int32_t x = 0;
    int32_t y = 0;
    bool absolute = false;
    // Absolute coordinates span the whole virtual desktop rather than one screen.
    bool virtualDesktop = false;
    uint32_t buttonFlags = 0;
    // Wheel notches: +1 per forward notch, -1 per backward one.
    int32_t wheel = 0;
};

enum class RawMouseRead {
    kEmpty,   // nothing waits
    kPacket,  // one packet was read
    kError,   // a report arrived but could not be read; it is dropped
};

class RawMouseHost {
  public:
    virtual ~RawMouseHost() = default;
    // False when this session offers no per-device input at all (no X11 display, no
    // XInput2: Wayland, headless). Nothing else is asked of such a host.
    virtual bool Available() = 0;
    // The pointer devices of the session; false when the list cannot be read.
    virtual bool ListDevices(std::vector<RawMouseDeviceInfo>* devices) = 0;
    // Starts the delivery of packets; false when the session refuses.
    virtual bool Register() = 0;
    // Stops the delivery and forgets whatever was pending.
    virtual void Unregister() = 0;
    // Takes the oldest pending packet. Never blocks.
    virtual RawMouseRead ReadPacket(RawMousePacket* packet) = 0;
};

// The host the two-mouse layer uses: the one installed by SetRawMouseHost, else the real
// one (XInput2 when the game's window lives on an X11 display, otherwise a host that offers
// nothing).
RawMouseHost* GetRawMouseHost();

// Replaces the host; null restores the real one. The caller keeps ownership.
void SetRawMouseHost(RawMouseHost* host);

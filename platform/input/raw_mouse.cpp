/*
 * Turns packets from the raw-mouse host into one record per device. RawMouseInit lists the
 * devices, builds the records and registers for packets; after that each packet is matched to a
 * record by its device handle and added to it. Movement waits in the record until a take call
 * reads and clears it. The functions share one state object without locking, so calls belong on
 * one thread.
 */
#include "platform/input/raw_mouse.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

namespace {

struct RawMouseState {
    std::vector<RawMouse> mice;
    int counted = 0;
    // Raised only while per-device data is off, and subtracted in RawMouseCount: two devices
    // without perMouse give 2 - 2 = 0 readable mice.
    int excluded = 0;
    bool includeSystemMouse = false;
    bool includeRdpMouse = false;
    bool perMouse = false;
    bool initialised = false;
    bool registered = false;
};

RawMouseState state;

void Report(const char* line) {
    std::fputs(line, stderr);
}

// Movement is gathered until someone takes it; a device that is never read must not
// overflow its record.
int32_t SaturatingAdd(int32_t a, int64_t b) {
    // Summed in 64 bits first, so 2147483647 + 5 stays at 2147483647 instead of wrapping to a
    // large negative movement.
    int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}

bool IsRemoteMouse(const RawMouseDeviceInfo& device) {
    return device.synthetic || IsRdpMouseName(device.name.c_str());
}

bool Counts(const RawMouseDeviceInfo& device) {
    return !IsRemoteMouse(device) || state.includeRdpMouse;
}

// The system-mouse record has no device handle of its own (it keeps the default 0), so the search
// by handle has to begin behind it.
int FirstDeviceRecord() {
    return state.includeSystemMouse ? 1 : 0;
}

}  // namespace

bool IsRdpMouseName(const char* name) {
    static const char kPrefix[] = "\\??\\Root#RDP_MOU#0000#";
    // sizeof includes the terminating zero; one less compares the prefix alone, whatever follows
    // it in the name.
    return name && std::strncmp(name, kPrefix, sizeof kPrefix - 1) == 0;
}

bool RawMouseInit(bool includeSystemMouse, bool includeRdpMouse, bool perMouse) {
    RawMouseHost* host = GetRawMouseHost();
    if (!host->Available()) return false;
    // A second call must not disturb the layer that the first one set up.
    if (state.initialised) {
        Report("WARNING: rawmouse init called after initialization already completed.\n");
        return false;
    }
    // An earlier attempt that failed can have left counts and records behind, so they are cleared
    // before the new listing.
    state.counted = 0;
    state.excluded = 0;
    state.mice.clear();
    state.includeSystemMouse = includeSystemMouse;
    state.includeRdpMouse = includeRdpMouse;
    state.perMouse = perMouse;

    std::vector<RawMouseDeviceInfo> devices;
    if (!host->ListDevices(&devices)) {
        Report("ERROR: Unable to count raw input devices.\n");
        return false;
    }
    for (const RawMouseDeviceInfo& device : devices) {
        if (!Counts(device)) continue;
        ++state.counted;
        if (!perMouse) ++state.excluded;
    }
    // Counted but not excluded. With two devices and perMouse off this gives 3 - 2 = 1, so index
    // 0, the system record, is the one that can be read.
    if (includeSystemMouse) ++state.counted;

    state.mice.reserve(state.counted);
    // Has to go in first: the device search and the packet code both expect the system record at
    // index 0.
    if (includeSystemMouse) state.mice.emplace_back();
    for (const RawMouseDeviceInfo& device : devices) {
        if (!Counts(device)) continue;
        RawMouse mouse;
        mouse.device = device.handle;
        state.mice.push_back(mouse);
    }
    for (RawMouse& mouse : state.mice) {
        for (int b = 0; b < 3; ++b) {
            char name[16];
            std::snprintf(name, sizeof name, "Button %i", b);
            mouse.buttonNames[b] = name;
            mouse.buttons[b] = 0;
        }
    }
    if (!RawMouseRegister()) return false;
    // Set only once registration has worked, so a failed attempt may be repeated.
    state.initialised = true;
    return true;
}

bool RawMouseRegister() {
    if (!GetRawMouseHost()->Register()) {
        Report("ERROR: Unable to register raw input (2).\n");
        return false;
    }
    state.registered = true;
    return true;
}

void RawMouseFree() {
    // The host is told only if registration took place, so a call after a failed init, or a second
    // call, just resets the state. A new init may follow.
    if (state.registered) GetRawMouseHost()->Unregister();
    state = RawMouseState{};
}

int RawMouseCount() {
    return state.counted - state.excluded;
}

RawMouseRead RawMouseTakePacket(RawMousePacket* packet) {
    if (!state.registered) return RawMouseRead::kEmpty;
    return GetRawMouseHost()->ReadPacket(packet);
}

bool RawMouseReadInput(uintptr_t handle, int* mouse) {
    if (mouse) *mouse = -1;
    if (handle == 0) {
        Report("ERROR: Unable to add to get raw input header.\n");
        return false;
    }
    // The handle is the packet's address. The pump passes the address of a local variable, so the
    // message has to be handled before that pass of its loop ends.
    int index = RawMouseProcessInput(*reinterpret_cast<const RawMousePacket*>(handle));
    if (mouse) *mouse = index;
    return true;
}

int RawMouseProcessInput(const RawMousePacket& packet) {
    int found = -1;
    for (int i = FirstDeviceRecord(); i < static_cast<int>(state.mice.size()); ++i) {
        if (state.mice[i].device == packet.device) {
            found = i;
            break;
        }
    }
    // Widened to 64 bits because the difference of two 32-bit positions may not fit in 32.
    int64_t dx = packet.x;
    int64_t dy = packet.y;
    if (packet.absolute) {
        // An absolute device moves by the change of its position; its first report only
        // tells where it is.
        dx = dy = 0;
        if (found >= 0) {
            RawMouse& mouse = state.mice[found];
            if (mouse.hasPosition) {
                // A last x of 500 and a report of 520 give a movement of 20.
                dx = static_cast<int64_t>(packet.x) - mouse.lastX;
                dy = static_cast<int64_t>(packet.y) - mouse.lastY;
            }
        }
    }
    // Only the sign counts: one report adds at most one notch, however large its wheel value.
    int notch = packet.wheel > 0 ? 1 : packet.wheel < 0 ? -1 : 0;

    if (found >= 0) {
        RawMouse& mouse = state.mice[found];
        // Remembered even when perMouse is off, because the system record is fed from the same
        // difference.
        if (packet.absolute) {
            mouse.hasPosition = true;
            mouse.lastX = packet.x;
            mouse.lastY = packet.y;
        }
        if (state.perMouse) {
            mouse.dx = SaturatingAdd(mouse.dx, dx);
            mouse.dy = SaturatingAdd(mouse.dy, dy);
            // Replaced, not merged: a packet with no button change sets this to 0, so the flags
            // must be looked at before the next packet is processed.
            mouse.buttons[0] = static_cast<int32_t>(packet.buttonFlags);
            if (packet.absolute) mouse.absolute = 1;
            mouse.virtualDesktop = packet.virtualDesktop ? 1 : 0;
            mouse.wheel = SaturatingAdd(mouse.wheel, notch);
        }
    }
    // Runs whether or not a device record was found, so relative movement from uncounted devices
    // also reaches the system record.
    if (state.includeSystemMouse && !state.mice.empty()) {
        RawMouse& system = state.mice[0];
        system.dx = SaturatingAdd(system.dx, dx);
        system.dy = SaturatingAdd(system.dy, dy);
        uint32_t flags = packet.buttonFlags;
        // A held button stays 1 through packets that carry neither bit. If one packet carries
        // both, the release is applied last and wins.
        if (flags & RawMouseLeftDown) system.buttons[0] = 1;
        if (flags & RawMouseLeftUp) system.buttons[0] = 0;
        if (flags & RawMouseRightDown) system.buttons[1] = 1;
        if (flags & RawMouseRightUp) system.buttons[1] = 0;
        if (flags & RawMouseMiddleDown) system.buttons[2] = 1;
        if (flags & RawMouseMiddleUp) system.buttons[2] = 0;
        system.wheel = SaturatingAdd(system.wheel, notch);
    }
    return found;
}

namespace {
// Bounded by RawMouseCount, not by the number of records: with perMouse off, device records exist
// but cannot be read.
bool Readable(int i) {
    return !state.mice.empty() && i >= 0 && i < RawMouseCount();
}
}  // namespace

int RawMouseButtonFlags(int i) {
    return Readable(i) ? state.mice[i].buttons[0] : 0;
}

// Clears x alone; movement in y stays gathered until RawMouseTakeDeltaY takes it.
int RawMouseTakeDeltaX(int i) {
    if (!Readable(i)) return 0;
    int d = state.mice[i].dx;
    state.mice[i].dx = 0;
    return d;
}

int RawMouseTakeDeltaY(int i) {
    if (!Readable(i)) return 0;
    int d = state.mice[i].dy;
    state.mice[i].dy = 0;
    return d;
}

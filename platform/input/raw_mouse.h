#pragma once
#include <cstdint>
#include <string>

#include "platform/host/raw_mouse_host.h"

// Per-device mouse state built from the raw-mouse host: one record per mouse found, each
// gathering its own movement until the two-mouse layer takes it.
struct RawMouse {
    uint64_t device = 0;
    int32_t dx = 0;  // movement gathered since last taken
    int32_t dy = 0;
    int32_t wheel = 0;     // +1 per forward notch, -1 per backward one
    int32_t absolute = 0;  // 1 once the device reported absolute coordinates
    int32_t virtualDesktop = 0;
    // For a device: buttons[0] holds the RawMouseButtonFlag bits of its latest packet.
    // For the system-mouse record: left, right and middle pressed states.
    int32_t buttons[3] = {0, 0, 0};
    std::string buttonNames[3];
    // Where an absolute device last was, so that it moves by the difference.
    bool hasPosition = false;
    int32_t lastX = 0;
    int32_t lastY = 0;
};

// Lists the devices and registers for their packets. includeSystemMouse adds a first record
// that gathers every mouse's movement; includeRdpMouse also counts the remote-desktop and
// test pointers; perMouse keeps data per device. Errors are written to standard error.
bool RawMouseInit(bool includeSystemMouse, bool includeRdpMouse, bool perMouse);
bool RawMouseRegister();
void RawMouseFree();
// Mice that can be read, system-mouse record included.
int RawMouseCount();
// Takes the next report waiting at the host (Empty when none waits or nothing is
// registered). The message pump hands each one to the window procedure as a raw-input
// message whose handle is the packet's address, or 0 for a report that could not be read.
RawMouseRead RawMouseTakePacket(RawMousePacket* packet);
// Reads the packet behind a raw-input message's handle and processes it. False, with an
// error line, for a report that could not be read. *mouse, when given, gets the index of
// the record the packet went to (-1 for a device that is not counted).
bool RawMouseReadInput(uintptr_t handle, int* mouse = nullptr);
// Adds one packet to the record of its device. Returns the index of that record, or -1
// when the packet came from no counted device.
int RawMouseProcessInput(const RawMousePacket& packet);
int RawMouseButtonFlags(int i);
// Movement of mouse i since last taken; the record is cleared.
int RawMouseTakeDeltaX(int i);
int RawMouseTakeDeltaY(int i);
// The remote-desktop session's virtual mouse.
bool IsRdpMouseName(const char* name);

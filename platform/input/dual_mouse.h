#pragma once
#include <cstdint>

#include "platform/host/display_host.h"

struct PlayerCursors;

// Two-mouse input for duels between two people at one computer: each player steers a
// cursor of their own with their own mouse. Installed at start-up only when at least two
// mice are present. While enabled, each mouse moves its player's cursor, and only the
// active mouse moves mouseX/mouseY and makes button events.
namespace DualMouse {
// Looks for two mice and, when found, puts the layer's window procedure in front of the
// main one. owner's cursors are the ones moved. A second call leaves an installed layer
// as it is.
bool Install(PlayerCursors* owner);
// Takes the layer out again: window procedure, device registration and pointer clip.
void Uninstall();
// True when two or more mice were found and the layer is in place.
bool IsInstalled();
// Only while installed. On: the pointer is confined to the window and the layer drives the
// pointer position itself. Off: the clip of before comes back and all input is released.
void Enable(bool on);
bool IsEnabled();
// -1 none, 0 or 1: whose mouse moves the pointer position and clicks.
void SetActiveMouse(int index);
int ActiveMouse();
}  // namespace DualMouse

// The window procedure the layer puts in front of the main one.
int DualMouseWindowProc(const WindowMessage& message);

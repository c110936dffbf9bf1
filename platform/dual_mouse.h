#pragma once

// Two-mouse input for duels between two people at one computer: each player steers a
// cursor of their own with their own mouse. Installed at start-up only when at least two
// mice are present.
namespace DualMouse {
// True when two or more mice were found and the layer is in place.
bool IsInstalled();
}  // namespace DualMouse

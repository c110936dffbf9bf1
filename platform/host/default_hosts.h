#pragma once
#include <memory>

class AudioOutput;
class DisplayHost;
class ProgressWindow;
class RawMouseHost;

// The real implementations of the host services, used whenever a test has not installed
// its own. This is the one place that names the back ends.
DisplayHost* DefaultDisplayHost();
std::unique_ptr<AudioOutput> OpenDefaultAudioOutput();
// The SDL window, or progress lines on standard error when no window can be shown.
std::unique_ptr<ProgressWindow> OpenDefaultProgressWindow();
// Null when the game's window is not on an X server (Wayland, headless).
RawMouseHost* DefaultRawMouseHost();

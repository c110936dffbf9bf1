#pragma once
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/display/events.h"
#include "platform/host/null/manual_clock.h"
#include "platform/host/null/null_display_host.h"

// An open 800 x 600 display on the null host with the manual clock, closed again at the end.
// Screen tests build on it.
class HeadlessDisplay {
  public:
    HeadlessDisplay();
    ~HeadlessDisplay();
    HeadlessDisplay(const HeadlessDisplay&) = delete;
    HeadlessDisplay& operator=(const HeadlessDisplay&) = delete;

    NullDisplayHost& host() { return host_.host(); }
    ManualClock& clock() { return clock_.clock(); }
    // The display record as AppDisplay::Open would fill it (800 x 600, windowed).
    AppDisplay& display() { return display_; }

  private:
    ScopedNullDisplayHost host_;
    ScopedManualClock clock_;
    AppDisplay display_;
};

// Every waiting event, one short text each ("motion 0 599", "down 1", "up 1", "key 65",
// "keyup 65", "quit", "app 0"), taken out with PollEvent.
std::vector<std::string> DrainEvents();
std::string DescribeEvent(const InputEvent& e);

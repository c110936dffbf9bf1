/*
 * Sets up and tears down the display that screen tests draw on, and turns input events into short
 * texts that tests can compare. The host and clock members are in place before the constructor
 * body creates the window.
 */
#include "tests/support/display_fixture.h"

#include "platform/display/display.h"
#include "platform/display/window_proc.h"

HeadlessDisplay::HeadlessDisplay() {
    ResetWindowProcState();
    CreateMainWindow("Quillora");
    display_.screen = SetVideoMode(800, 600, false);
    display_.w = 800;
    display_.h = 600;
    SetOpenDisplay(&display_);
}

HeadlessDisplay::~HeadlessDisplay() {
    // The record is withdrawn first, so nothing can find it while the display closes.
    SetOpenDisplay(nullptr);
    CloseDisplay();
}

std::string DescribeEvent(const InputEvent& e) {
    switch (e.kind) {
        case EventMouseMotion:
            return "motion " + std::to_string(e.motion.x) + " " + std::to_string(e.motion.y);
        case EventMouseButtonDown:
            return "down " + std::to_string(e.button.button);
        case EventMouseButtonUp:
            return "up " + std::to_string(e.button.button);
        case EventKeyDown:
            return "key " + std::to_string(e.key.key);
        case EventKeyUp:
            return "keyup " + std::to_string(e.key.key);
        case EventQuit:
            return "quit";
        case EventAppState:
            return "app " + std::to_string(e.app.gain);
    }
    return "kind " + std::to_string(e.kind);
}

std::vector<std::string> DrainEvents() {
    std::vector<std::string> out;
    InputEvent e;
    // The guard ends the loop after 1000 events, even if handling them keeps producing new ones.
    for (int guard = 0; guard < 1000 && PollEvent(&e); ++guard) out.push_back(DescribeEvent(e));
    return out;
}

#pragma once
#include <cstdint>
#include <string_view>

#include "platform/display/display.h"

class Application;
class Image;

// The whole life of the game program. The command line "install" converts the first-run
// art again and ends, "clear" deletes it and ends; anything else converts it when needed
// and plays. Returns the process exit status: 0, or 1 when the maintenance command or the
// display failed (with one line on standard error).
int RunGame(std::string_view commandLine);

// The game as RunGame drives it, one step at a time, so tests can run it pass by pass.
class GameLoop {
  public:
    GameLoop() = default;
    ~GameLoop();
    GameLoop(const GameLoop&) = delete;
    GameLoop& operator=(const GameLoop&) = delete;

    // Opens the display, builds the application (whose first screen fades in) and takes
    // the clock. False (with the display closed) when the display cannot be opened.
    bool Start();
    // Drains the events, then updates and renders once unless paused. False once the game
    // is to end (the pass is still completed).
    bool RunPass();
    // Destroys the application, closes the display and shuts the sound device down.
    void Shutdown();

    AppDisplay display;
    Application* app = nullptr;
    bool quit = false;
    bool paused = false;
    uint32_t lastTime = 0;
    Image* pauseSnapshot = nullptr;
};

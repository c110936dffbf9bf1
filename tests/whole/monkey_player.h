#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/whole/monkey_targets.h"

class Application;
class NullDisplayHost;
class Screen;
struct AppDisplay;

// A seeded random player. Before each pass of the game loop it queues the pass's window
// messages on the null host (pointer motion, clicks and drags aimed mostly at what can be
// pressed, keys, focus loss and return, close requests), may switch full screen, and says
// how much time the pass is to see. On a board it is, most visits, a player who knows the
// rules: it drags real chains found on the board and leaves the keys alone, so that levels
// get won; on some visits it walks away from the board and lets the potion run dry. The
// same seed gives the same play.
class MonkeyPlayer {
  public:
    explicit MonkeyPlayer(uint32_t seed);

    // The milliseconds the coming pass moves the clock (0 to 500).
    uint32_t PlanPass(Application* app, AppDisplay* display, NullDisplayHost* host);
    // What the last PlanPass did, as short words.
    const std::string& LastActions() const { return actions_; }
    // A new run of the game starts: nothing is held, the window has focus.
    void Restart();

  private:
    int Uniform(int lo, int hi);  // lo..hi inclusive
    bool Chance(double p);
    void PointAt(Application* app, int* x, int* y);
    void Move(NullDisplayHost* host, int x, int y);
    void Press(NullDisplayHost* host, uint8_t button);
    void Release(NullDisplayHost* host);
    void TapKey(Application* app, NullDisplayHost* host);
    void PlanChain(Application* app);
    // A chain the rules take, dragged from its first cell; false when none is to be had.
    bool PlanRealChain(Application* app, NullDisplayHost* host);
    // How this visit of a board is played; chosen when the visit starts.
    enum class Visit { kRandom, kEarnest, kAway };
    // The current screen's visit, kRandom off a board and while a dialog shows.
    Visit BoardVisit(Application* app);
    void ToggleFullscreen(Application* app, AppDisplay* display);
    void Note(const std::string& what);

    std::mt19937 random_;
    std::string actions_;
    int x_ = 400, y_ = 300;
    uint8_t held_ = 0;         // the button held down, 0 when none
    int releaseIn_ = 0;        // passes until the held button is let go
    std::vector<int> dragPath_;  // points still to visit while held, x then y
    bool steadyDrag_ = false;    // a real chain: let go on its last cell, without wandering
    uint8_t heldKey_ = 0;
    int focusBackIn_ = 0;      // passes until the window gets its focus back; 0 while it has it
    const Screen* visited_ = nullptr;  // the screen the visit below belongs to
    Visit visit_ = Visit::kRandom;
};

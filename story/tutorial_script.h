#pragma once
#include <cstdint>
#include <optional>

#include "board/rules/board_geometry.h"

// The in-game tutorial of the first level without a screen: the board it plays on, the
// scripted pointer of the demonstration chain and the cell under a screen point.

// Item kinds 0..4 of the first level's entries, by line j and cell i.
extern const uint8_t kTutorialBoard[10][10];

struct PointerWaypoint {
    int16_t x;
    int16_t y;
    float seconds;  // how long the step from this waypoint to the next takes
};
inline constexpr int kPointerWaypointCount = 20;
extern const PointerWaypoint kPointerWaypoints[kPointerWaypointCount];

// The demonstration's script: the step and the progress 0..1 within it.
struct PointerScript {
    int step = 0;
    float progress = 0;
};

// Moves the script on by dt: steps 0..19 last their waypoint's seconds (a little faster,
// x 1.1), later steps one second. Answers the step that just ended, or -1; at most one step
// ends per call. The end of step 22 is answered every time, without advancing.
int AdvancePointerScript(PointerScript& script, float dt);

// Where the script holds the pointer: along the line between waypoints for steps 0..18
// (truncated), and at the last waypoint after that.
ScreenPoint ScriptPointerPosition(const PointerScript& script);

// While the hand presses: steps 11..18 drag the chain.
inline bool PointerPressing(int step) { return step >= 11 && step <= 18; }

// The board cell under a screen point by the tutorial's own isometric mapping, when the
// point lies on the board.
std::optional<CellIndex> TutorialCellAt(int x, int y);

// The screen point the imp's arrows aim at for a board cell.
inline ScreenPoint HintPointForCell(int i, int j) {
    return {(i - j) * 26 + 409, (i + j) * 26 + 76};
}

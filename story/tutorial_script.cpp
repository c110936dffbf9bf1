/*
 * Plays the tutorial's pointer demonstration from a table of timed waypoints and maps screen
 * points to board cells. AdvancePointerScript changes the script's step and progress, and
 * ScriptPointerPosition reads them to place the pointer, so a frame should advance first and then
 * ask for the position.
 */
#include "story/tutorial_script.h"

#include "board/rules/board_cell.h"

const uint8_t kTutorialBoard[10][10] = {
    {3, 2, 1, 3, 0, 3, 4, 4, 4, 1}, {2, 3, 2, 2, 3, 2, 1, 1, 3, 4}, {0, 2, 4, 1, 2, 3, 3, 1, 1, 2},
    {4, 1, 3, 2, 4, 3, 3, 1, 2, 1}, {1, 4, 0, 1, 4, 1, 2, 2, 4, 2}, {4, 0, 3, 3, 4, 3, 0, 0, 2, 0},
    {3, 4, 0, 0, 0, 4, 0, 3, 2, 4}, {2, 4, 0, 3, 4, 2, 3, 4, 4, 2}, {3, 2, 4, 4, 2, 4, 2, 2, 3, 1},
    {3, 3, 0, 0, 3, 4, 2, 4, 3, 2},
};

// Two equal points in a row hold the pointer still for the first one's time, as steps 9 to 12 do
// at (425, 246).
const PointerWaypoint kPointerWaypoints[kPointerWaypointCount] = {
    {374, 390, 3.0f},  {374, 390, 0.5f},  {395, 382, 0.4f},  {417, 364, 0.35f}, {436, 339, 0.3f},
    {449, 316, 0.25f}, {452, 291, 0.3f},  {449, 268, 0.35f}, {437, 253, 0.4f},  {425, 246, 0.5f},
    {425, 246, 4.0f},  {425, 246, 1.0f},  {425, 246, 4.0f},  {425, 246, 0.5f},  {413, 256, 0.45f},
    {396, 272, 0.4f},  {379, 290, 0.45f}, {369, 302, 1.0f},  {369, 302, 2.0f},  {369, 302, 0.5f},
};

namespace {
constexpr int kLastStep = 22;
}  // namespace

int AdvancePointerScript(PointerScript& script, float dt) {
    if (script.step < kPointerWaypointCount)
        script.progress += dt / kPointerWaypoints[script.step].seconds * 1.1f;
    else
        script.progress += dt;
    // Progress must pass 1, not just reach it. The overshoot is dropped below, so a long frame
    // never eats into the next step.
    if (script.progress <= 1) return -1;
    const int ended = script.step;
    if (ended >= kLastStep) {
        script.progress = 1;
        return ended;
    }
    script.progress = 0;
    ++script.step;
    return ended;
}

ScreenPoint ScriptPointerPosition(const PointerScript& script) {
    const PointerWaypoint& last = kPointerWaypoints[kPointerWaypointCount - 1];
    // Step 18 is the last with a waypoint after it; step 19 would read past the table.
    if (script.step < 0 || script.step > 18) return {last.x, last.y};
    const PointerWaypoint& a = kPointerWaypoints[script.step];
    const PointerWaypoint& b = kPointerWaypoints[script.step + 1];
    const float t = script.progress < 0 ? 0 : script.progress > 1 ? 1 : script.progress;
    return {int(float(a.x) + float(b.x - a.x) * t), int(float(a.y) + float(b.y - a.y) * t)};
}

std::optional<CellIndex> TutorialCellAt(int x, int y) {
    // The two factors multiply to about 1/52, so fi is (y - 40 + x - 399) / 52 and fj the same
    // with x subtracted. The point (435, 154) gives 2.88 and 1.5, cell (2, 1).
    const double b = double(y - 40) * 1.4142;
    const double c = double(x - 399) * 1.4142;
    const double fi = (b + c) * 0.013598208;
    const double fj = (b - c) * 0.013598208;
    // Truncation alone would fold the strip just outside the top edges onto row 0.
    if (fi < 0 || fj < 0) return std::nullopt;
    const int i = int(fi), j = int(fj);
    if (i >= kBoardSize || j >= kBoardSize) return std::nullopt;
    return CellIndex{i, j};
}

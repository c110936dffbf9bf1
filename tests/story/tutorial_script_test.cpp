/*
 * Checks the scripted pointer of the tutorial and the mapping from screen points to board cells. A
 * script is a step number plus the part of it that has passed. AdvancePointerScript moves it on by
 * a frame and returns the step that ended, or a negative number. ScriptPointerPosition turns the
 * state into a point, and TutorialCellAt turns that point into a cell.
 */
#include <gtest/gtest.h>

#include <vector>

#include "story/tutorial_script.h"

// A step runs in a straight line from its own waypoint to the next, so part 0 is waypoint k and
// part 1 is waypoint k + 1. From step 19 on the pointer rests at one point.
TEST(TutorialScript, PointerStartsEachStepAtItsWaypoint) {
    for (int k = 0; k <= 18; ++k) {
        SCOPED_TRACE(k);
        const ScreenPoint p = ScriptPointerPosition({k, 0});
        EXPECT_EQ(p.x, kPointerWaypoints[k].x);
        EXPECT_EQ(p.y, kPointerWaypoints[k].y);
        const ScreenPoint end = ScriptPointerPosition({k, 1});
        EXPECT_EQ(end.x, kPointerWaypoints[k + 1].x);
        EXPECT_EQ(end.y, kPointerWaypoints[k + 1].y);
    }
    const ScreenPoint half = ScriptPointerPosition({2, 0.5f});
    EXPECT_EQ(half.x, 406);  // 395 + 22 x 0.5
    EXPECT_EQ(half.y, 373);  // 382 - 18 x 0.5, truncated
    for (int k = 19; k <= 22; ++k) EXPECT_EQ(ScriptPointerPosition({k, 0.5f}), (ScreenPoint{369, 302}));
}

// The steps end in order at their durations, and the last one holds.
TEST(TutorialScript, StepsEndInOrderAndTheLastOneHolds) {
    PointerScript script;
    std::vector<int> ended;
    float seconds = 0;
    // The limit of 2400 frames, 40 seconds, ends the loop if the script gets stuck.
    for (int frame = 0; frame < 60 * 40 && ended.size() < 24; ++frame) {
        const int e = AdvancePointerScript(script, 1.0f / 60);
        seconds += 1.0f / 60;
        if (e >= 0) ended.push_back(e);
    }
    ASSERT_EQ(ended.size(), 24u);
    for (int k = 0; k <= 22; ++k) EXPECT_EQ(ended[k], k);
    EXPECT_EQ(ended[23], 22) << "step 22 ends again instead of advancing";
    EXPECT_EQ(script.step, 22);
    float total = 3;  // steps 20 to 22 last one second each
    for (const PointerWaypoint& w : kPointerWaypoints) total += w.seconds / 1.1f;
    // An end is only noticed on a whole frame, at most 24 / 60 = 0.4 s for 24 ends, which the
    // tolerance covers.
    EXPECT_NEAR(seconds, total, 0.5f);
}

// Dragged along steps 11 to 18, the pointer crosses the three eyes of line 4.
TEST(TutorialScript, DemonstrationChainsTheThreeEyes) {
    PointerScript script{11, 0};
    std::vector<CellIndex> chain{{4, 3}};
    while (script.step <= 18) {
        AdvancePointerScript(script, 1.0f / 60);
        if (!PointerPressing(script.step)) continue;
        const ScreenPoint p = ScriptPointerPosition(script);
        std::optional<CellIndex> cell = TutorialCellAt(p.x, p.y);
        ASSERT_TRUE(cell);
        // A cell is added only when it differs from the last one, so going back to an earlier eye
        // would lengthen the chain and fail.
        if (!(chain.back() == *cell)) chain.push_back(*cell);
    }
    ASSERT_EQ(chain, (std::vector<CellIndex>{{4, 3}, {4, 4}, {4, 5}}));
    for (const CellIndex& c : chain) EXPECT_EQ(kTutorialBoard[c.j][c.i], 4) << "an eye";
}

// The board stands on its corner, so points beside a corner are off it and give an empty result.
TEST(TutorialScript, CellMappingStaysOnTheBoard) {
    EXPECT_EQ(TutorialCellAt(425, 246), (CellIndex{4, 3}));
    EXPECT_EQ(TutorialCellAt(399, 60), (CellIndex{0, 0}));
    EXPECT_FALSE(TutorialCellAt(399, 30)) << "above the top corner";
    EXPECT_FALSE(TutorialCellAt(380, 45)) << "just outside the top-left edge";
    EXPECT_FALSE(TutorialCellAt(399, 580)) << "below the bottom corner";
    EXPECT_FALSE(TutorialCellAt(10, 300));
    EXPECT_EQ(HintPointForCell(4, 3), (ScreenPoint{435, 258}));
}

// The maze imp and the ghosts on a stand-in owner: steering by the pointer, the steps and
// their speed, the diamond pick-up, the ghosts' choices and their walks over every maze.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "modes/maze/maze_ghost.h"
#include "modes/maze/maze_imp.h"
#include "modes/maze/maze_layouts.h"
#include "modes/maze/maze_owner.h"
#include "platform/host/random.h"
#include "platform/input/mouse_position.h"

namespace {

// Starts as floor right up to the edges, so a step is stopped only by walls a test puts in or by
// the rim. The calls the pieces make are logged in order.
class StandInMaze : public MazeOwner {
  public:
    StandInMaze() {
        for (uint8_t& c : grid.cells) c = MazeFloor;
    }
    uint8_t CellAt(int row, int col) override { return grid.At(row, col); }
    void CollectDiamond(int row, int col) override {
        uint8_t& c = grid.Cell(row, col);
        // Only the diamond bit is cleared. The floor bit stays, so the cell can still be walked,
        // and a second visit finds nothing to take.
        c = uint8_t((c & ~MazeDiamond) | MazeTaken);
        log.push_back("collect " + std::to_string(row) + " " + std::to_string(col));
    }
    void PlayDiamondSound() override { log.push_back("sound"); }
    void SetDirectionCursor(int d) override { cursor = d; }

    MazeGrid grid;
    std::vector<std::string> log;
    // Stays -1 until a piece first sets the cursor.
    int cursor = -1;
};

// Puts the pointer's hot spot dx, dy from the imp's centre.
void PointAt(const MazeImp& imp, int dx, int dy) {
    // The mouse position is that of the pointer's corner, so the hot spot's offset is taken off.
    // The result depends on where the imp stands now, so call this again after it has moved.
    mouseX = imp.x + imp.width / 2 + dx - MazeImp::kHotSpot;
    mouseY = imp.y + imp.height / 2 + dy - MazeImp::kHotSpot;
}

TEST(MazeImp, StepsTowardThePointerOrLeansPastAWall) {
    struct Case {
        int dx, dy;
        std::vector<std::pair<int, int>> walls;
        int cursor;          // -1 unchanged
        int row, col;        // the step's target, or (5, 5) for none
        int direction;
        const char* what;
    };
    // The board lies diagonally on the screen, so the quadrant of the pointer picks the direction.
    // S is dx + dy and decides the lean when a column step is blocked; T is dy - dx and does so
    // for a row step. Either must go beyond 25 in size: (20, -46) gives S -26 and leans, (20, -45)
    // gives -25 and stays. Distance works likewise: (17, -17) is 24.04 pixels away and (18, -18)
    // is 25.46.
    const Case cases[] = {
        {40, -40, {}, 1, 5, 4, 1, "right and above: col - 1"},
        {-40, 40, {}, 3, 5, 6, 3, "left and below: col + 1"},
        {40, 40, {}, 2, 6, 5, 2, "right and below: row + 1"},
        {-40, -40, {}, 0, 4, 5, 0, "left and above: row - 1"},
        {17, -17, {}, 1, 5, 5, -1, "24 px from the centre steers only the cursor"},
        {18, -18, {}, 1, 5, 4, 1, "25 px steps"},
        {10, -60, {{5, 4}}, 1, 4, 5, 0, "blocked, S -50 leans to row - 1"},
        {60, -10, {{5, 4}}, 1, 6, 5, 2, "blocked, S 50 leans to row + 1"},
        {20, -46, {{5, 4}}, 1, 4, 5, 0, "blocked, S -26 leans"},
        {20, -45, {{5, 4}}, 1, 5, 5, -1, "blocked, S -25 stays"},
        {-46, 20, {{5, 6}}, 3, 4, 5, 0, "left and below blocked, S -26 leans to row - 1"},
        {-10, -60, {{4, 5}}, 0, 5, 4, 1, "left and above blocked, T -50 leans to col - 1"},
        {-60, -10, {{4, 5}}, 0, 5, 6, 3, "left and above blocked, T 50 leans to col + 1"},
        {46, 20, {{6, 5}}, 2, 5, 4, 1, "right and below blocked, T -26 leans to col - 1"},
        {20, 46, {{6, 5}}, 2, 5, 6, 3, "right and below blocked, T 26 leans to col + 1"},
        {45, 20, {{6, 5}}, 2, 5, 5, -1, "right and below blocked, T -25 stays"},
        {10, -60, {{5, 4}, {4, 5}}, 1, 5, 5, -1, "both ways walled"},
        {0, -40, {}, -1, 5, 5, -1, "on the vertical centre line"},
        {40, 0, {}, -1, 5, 5, -1, "on the horizontal centre line"},
    };
    for (const Case& c : cases) {
        StandInMaze maze;
        for (auto [r, col] : c.walls) maze.grid.Cell(r, col) = MazeBlock;
        MazeImp imp(380, 5, 5, 39, 40, 50, 13, &maze);
        PointAt(imp, c.dx, c.dy);
        // A single update makes the choice; the checks below read it before the imp has gone far.
        imp.Update(1.0f / 60);
        EXPECT_EQ(maze.cursor, c.cursor) << c.what;
        if (c.direction < 0) {
            EXPECT_EQ(imp.moving, 0) << c.what;
            // The speed tells two kinds of standing apart: 0.25 when the pointer is too near or on
            // a centre line and asks for no step, 1.9 when it asked for one and found no open way.
            EXPECT_FLOAT_EQ(imp.speed, c.dx == 17 || c.dx == 0 || c.dy == 0 ? 0.25f : 1.9f)
                << c.what;
            continue;
        }
        EXPECT_EQ(imp.moving, 1) << c.what;
        EXPECT_EQ(imp.direction, c.direction) << c.what;
        // Stops as soon as the step ends, before the pointer can start another. Sixty updates are
        // one second, well over the time of a step.
        for (int k = 0; k < 60 && imp.moving; ++k) imp.Update(1.0f / 60);
        EXPECT_EQ(imp.row, c.row) << c.what;
        EXPECT_EQ(imp.col, c.col) << c.what;
        // The imp must land exactly on the cell, with nothing left over from the last update's
        // overshoot.
        EXPECT_EQ(imp.x, imp.CellX(c.row, c.col)) << c.what;
        EXPECT_EQ(imp.y, imp.CellY(c.row, c.col)) << c.what;
    }
}

TEST(MazeImp, EveryStepStartsAgainAtTheFirstSpeed) {
    StandInMaze maze;
    // The constructor takes the column before the row: 5, 8 is row 8, column 5. Three steps of row
    // - 1 then end at row 5.
    MazeImp imp(380, 5, 8, 39, 40, 50, 13, &maze);
    std::vector<float> stepTimes;
    for (int step = 0; step < 3; ++step) {
        // Far up-left: each step goes row - 1.
        PointAt(imp, -300, -300);
        imp.Update(1.0f / 60);
        ASSERT_EQ(imp.moving, 1);
        // Checked at the start of each step, so speed gained in the one before would show here.
        EXPECT_FLOAT_EQ(imp.speed, MazeImp::kFirstSpeed);
        float t = 0;
        // The two-second cap keeps a stuck imp from hanging the test.
        while (imp.moving && t < 2) {
            imp.Update(1.0f / 60);
            t += 1.0f / 60;
            EXPECT_LE(imp.speed, MazeImp::kTopSpeed);
        }
        stepTimes.push_back(t);
    }
    EXPECT_EQ(imp.row, 5);
    for (float t : stepTimes) {
        // Between 21 and 25 frames of 1/60. The times can be compared with each other exactly
        // because equal steps add up the same number of equal frames.
        EXPECT_NEAR(t, 0.38f, 0.04f);
        EXPECT_FLOAT_EQ(t, stepTimes[0]);
    }
    // Standing after a step in direction 0 shows its rest frame, and it does not advance.
    ASSERT_NE(imp.animation, nullptr);
    EXPECT_EQ(imp.animation->current, 0);
    // With the pointer on its centre the imp has no reason to step, so any change over these three
    // seconds would come from the animation alone.
    PointAt(imp, 0, 0);
    for (int k = 0; k < 30; ++k) imp.Update(0.1f);
    EXPECT_EQ(imp.animation->current, 0);
}

TEST(MazeImp, ADiamondIsTakenAQuarterIntoItsCellAndOnlyOnce) {
    // From smooth frames to one of 0.3 seconds, where a single update can jump far past the
    // quarter mark.
    for (float dt : {1.0f / 60, 1.0f / 15, 0.3f}) {
        StandInMaze maze;
        maze.grid.Cell(4, 5) |= MazeDiamond;
        MazeImp imp(380, 5, 5, 39, 40, 50, 13, &maze);
        PointAt(imp, -60, -60);
        imp.Update(dt);
        // Progress before the coming update; it becomes -1 once the pick-up has been seen, which
        // ends the checking.
        float before = imp.progress;
        while (imp.moving) {
            imp.Update(dt);
            if (maze.log.size() == 2 && before >= 0) {
                // Taken in the update that carried the imp past a quarter.
                EXPECT_LE(before, 0.25f) << dt;
                // A progress of 0 here means the same update also finished the step, so it is read
                // as 1.
                EXPECT_GT(imp.progress > 0 ? imp.progress : 1.0f, 0.25f) << dt;
                before = -1;
            } else if (before >= 0) {
                before = imp.progress;
            }
        }
        // Back and forth over the taken cell: nothing more.
        PointAt(imp, 60, 60);
        for (int k = 0; k < 200; ++k) imp.Update(dt);
        EXPECT_EQ(maze.log, (std::vector<std::string>{"collect 4 5", "sound"})) << dt;
        EXPECT_FALSE(maze.grid.At(4, 5) & MazeDiamond);
    }
}

// The ghost's first direction, as the numbers drawn after seed would pick it.
int FirstChoice(uint32_t seed, const MazeGrid& grid, int row, int col) {
    // Reseeds the shared generator, so the ghost under test must have made its choice before this
    // is called.
    SeedRandom(seed);
    for (;;) {
        // A refused direction still uses up a number, so the ghost has to draw and reject in the
        // same way to agree. On a cell with no way out this loop would not end; the start cells
        // used here each have one.
        const int d = Random() % 4;
        const int r = row + MazeGhost::kRowStep[d], c = col + MazeGhost::kColStep[d];
        if (MazeGrid::Inside(r, c) && (grid.At(r, c) & (MazeFloor | MazePassage))) return d;
    }
}

const int kGhostFrames[4][2] = {{4, 6}, {2, 4}, {0, 2}, {6, 8}};

TEST(MazeGhost, TheFirstChoiceReplaysTheSeededNumbers) {
    for (uint32_t seed : {1u, 7u, 12345u}) {
        for (int m = 1; m <= kMazeLayoutCount; ++m) {
            const MazeLayout& l = *MazeLayoutFor(m);
            StandInMaze maze;
            maze.grid = l.grid;
            for (int k = 0; k < 2; ++k) {
                // Set anew for each ghost, or the second would continue the first one's numbers
                // and not match the replay.
                SetFixedGhostSeed(true, seed);
                MazeGhost ghost(380, l.ghostCol[k], l.ghostRow[k], nullptr, 45, 28, 30, 8, &maze,
                                0.8f, l.ghostDelay[k]);
                ghost.ChooseDirection(3, 0.2f, kGhostFrames);
                EXPECT_EQ(ghost.direction, FirstChoice(seed, l.grid, l.ghostRow[k], l.ghostCol[k]))
                    << "maze " << m << " ghost " << k + 1;
            }
        }
    }
    // The fixed seed is shared by all ghosts, so it is switched off for the tests that follow.
    SetFixedGhostSeed(false, 0);
}

TEST(MazeGhost, AGhostWithOneWayOutTakesItAndAWalledInGhostStands) {
    // Maze 2's second ghost starts at (1, 8), whose only open side is col - 1.
    const MazeLayout& l = *MazeLayoutFor(2);
    StandInMaze maze;
    maze.grid = l.grid;
    MazeGhost ghost(380, 8, 1, nullptr, 45, 28, 30, 8, &maze, 0.8f, 0);
    ghost.ChooseDirection(3, 0.2f, kGhostFrames);
    // No seed is needed: with a single open side, any run of numbers must end at direction 1,
    // which is col - 1.
    EXPECT_EQ(ghost.direction, 1);
    for (int k = 0; k < 200; ++k) ghost.Update(0.05f);
    EXPECT_NE(ghost.col, 8);

    StandInMaze boxed;
    for (uint8_t& c : boxed.grid.cells) c = MazeBlock;
    // One floor cell among blocks. Drawing until an open side turns up would never finish here, so
    // ChooseDirection has to return without one, and the updates must leave the ghost where it is.
    boxed.grid.Cell(4, 4) = MazeFloor;
    MazeGhost still(380, 4, 4, nullptr, 45, 28, 30, 8, &boxed, 0.8f, 0);
    still.ChooseDirection(3, 0.2f, kGhostFrames);
    for (int k = 0; k < 100; ++k) still.Update(0.05f);
    EXPECT_EQ(still.row, 4);
    EXPECT_EQ(still.col, 4);
    EXPECT_EQ(still.moving, 0);
}

TEST(MazeGhost, TenThousandStepsStayOnFloorAndTurnBackOnlyInDeadEnds) {
    // A fixed seed makes a failure in these long walks repeat on the next run.
    SetFixedGhostSeed(true, 99);
    for (int m = 1; m <= kMazeLayoutCount; ++m) {
        const MazeLayout& l = *MazeLayoutFor(m);
        StandInMaze maze;
        maze.grid = l.grid;
        for (int k = 0; k < 2; ++k) {
            MazeGhost ghost(380, l.ghostCol[k], l.ghostRow[k], nullptr, 45, 28, 30, 8, &maze, 0.8f,
                            l.ghostDelay[k]);
            ghost.ChooseDirection(3, 0.2f, kGhostFrames);
            int steps = 0, lastStep = -1, row = ghost.row, col = ghost.col;
            int frames = 0;
            // The frame cap allows 20 updates, or two seconds, for each step. A ghost that stops
            // for good ends the loop through it and then fails the count of steps below.
            while (steps < 10000 && frames < 200000) {
                ghost.Update(0.1f);
                ++frames;
                ASSERT_TRUE(MazeGrid::Inside(ghost.row, ghost.col));
                if (ghost.row == row && ghost.col == col) continue;
                // Stays -1 if the ghost jumped more than one cell or moved diagonally.
                int step = -1;
                for (int d = 0; d < 4; ++d)
                    if (row + MazeGhost::kRowStep[d] == ghost.row &&
                        col + MazeGhost::kColStep[d] == ghost.col)
                        step = d;
                ASSERT_GE(step, 0) << "one cell at a time";
                ASSERT_TRUE(maze.grid.At(ghost.row, ghost.col) & MazeFloor)
                    << "maze " << m << " at " << ghost.row << "," << ghost.col;
                // Opposite directions are two apart, so after 1 (col - 1) turning back is 3 (col +
                // 1). The first step has nothing before it to compare with.
                if (lastStep >= 0 && step == (lastStep + 2) % 4) {
                    int floors = 0;
                    // Counts around row and col, which still name the cell the ghost has just
                    // left, the place where it turned. A single floor neighbour there is the one
                    // it came in by.
                    for (int d = 0; d < 4; ++d)
                        floors += (maze.grid.At(row + MazeGhost::kRowStep[d],
                                                col + MazeGhost::kColStep[d]) &
                                   MazeFloor) != 0;
                    ASSERT_EQ(floors, 1) << "turned back off a dead end in maze " << m;
                }
                lastStep = step;
                row = ghost.row;
                col = ghost.col;
                ++steps;
            }
            EXPECT_EQ(steps, 10000) << "maze " << m << " ghost " << k + 1;
        }
    }
    SetFixedGhostSeed(false, 0);
}

TEST(MazeGhost, TheFirstGhostWaitsHalfASecond) {
    const MazeLayout& l = *MazeLayoutFor(1);
    StandInMaze maze;
    maze.grid = l.grid;
    // Column 1, row 8: the first ghost's start in maze 1, with the delay of 0.5 as the last
    // argument.
    MazeGhost ghost(380, 1, 8, nullptr, 45, 28, 30, 8, &maze, 0.8f, 0.5f);
    ghost.ChooseDirection(3, 0.2f, kGhostFrames);
    const int x = ghost.x, y = ghost.y;
    // 29 frames are 0.483 seconds, a frame short of the delay so that rounding cannot tip it over.
    // Ten more reach 0.65, by which time the ghost must be on its way.
    for (int k = 0; k < 29; ++k) ghost.Update(1.0f / 60);
    EXPECT_EQ(ghost.moving, 0);
    EXPECT_EQ(ghost.x, x);
    EXPECT_EQ(ghost.y, y);
    for (int k = 0; k < 10; ++k) ghost.Update(1.0f / 60);
    EXPECT_EQ(ghost.moving, 1);
    EXPECT_TRUE(ghost.x != x || ghost.y != y);
}

}  // namespace

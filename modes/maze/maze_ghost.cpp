/*
 * Moves a ghost from cell to cell, picking the next direction whenever it stands still.
 * ChooseDirection has to run before the first Update, because it stores the frame ranges and tests
 * the first direction against the walls. Update waits out the delay, then alternates between
 * choosing a direction and sliding toward the next cell by progress. Draw only uses the x and y
 * that Update left.
 */
#include "modes/maze/maze_ghost.h"

#include "modes/maze/maze_grid.h"
#include "modes/maze/maze_owner.h"
#include "platform/host/clock.h"
#include "platform/host/random.h"

namespace {
bool fixedSeedOn = false;
uint32_t fixedSeed = 0;
}  // namespace

void SetFixedGhostSeed(bool on, uint32_t seed) {
    fixedSeedOn = on;
    fixedSeed = seed;
}

MazeGhost::MazeGhost(int originX, int col, int row, Image* image, int originY, int width,
                     int height, int frames, MazeOwner* owner, float speed, float startDelay)
    : startDelay(startDelay),
      row(row),
      col(col),
      width(width),
      height(height),
      originX(originX),
      originY(originY),
      speed(speed),
      owner(owner) {
    x = oldX = CellX(row, col);
    y = oldY = CellY(row, col);
    animation = SpriteAnimation::FromImage(frames, image, width, height);
    SeedRandom(fixedSeedOn ? fixedSeed : GetTicks());
}

void MazeGhost::SetFrameRange(int start, int end, int rangeLoops, float delay) {
    if (animation) animation->PlayRange(start, float(rangeLoops), delay, end);
}

void MazeGhost::Draw(Surface* target) {
    if (animation && target) animation->Draw(target, x, y);
}

bool MazeGhost::Accepted(int dir, bool passagesOpen) {
    // Adding 2 gives the opposite direction: after 1 (col - 1) the ghost refuses 3 (col + 1).
    if (lastDirection >= 0 && dir == (lastDirection + 2) % 4) return false;
    const int r = row + kRowStep[dir], c = col + kColStep[dir];
    // CellAt cannot stand in for this test: its answer off the board, 154, has the MazePassage bit
    // 0x10 set and would pass as open when passagesOpen is true.
    if (!MazeGrid::Inside(r, c)) return false;
    const uint8_t open = passagesOpen ? (MazeFloor | MazePassage) : MazeFloor;
    return (owner->CellAt(r, c) & open) != 0;
}

void MazeGhost::Take(int dir) {
    direction = dir;
    lastDirection = dir;
    SetFrameRange(frameRanges[dir][0], frameRanges[dir][1], loops, frameDelay);
}

bool MazeGhost::Draw4(bool passagesOpen) {
    bool any = false;
    // Without this check the loop below would never end when no direction is accepted.
    for (int d = 0; d < 4; ++d) any = any || Accepted(d, passagesOpen);
    if (!any) return false;
    for (;;) {
        const int d = Random() % 4;
        if (Accepted(d, passagesOpen)) {
            Take(d);
            return true;
        }
    }
}

void MazeGhost::ChooseDirection(int newLoops, float delay, const int ranges[4][2]) {
    loops = newLoops;
    frameDelay = delay;
    for (int d = 0; d < 4; ++d) {
        frameRanges[d][0] = ranges[d][0];
        frameRanges[d][1] = ranges[d][1];
    }
    // A ghost walled in on every side waits for a later choice instead.
    if (chooseFirst && !Draw4(true)) chooseFirst = 0;
}

void MazeGhost::Update(float dt) {
    elapsed += dt;
    if (elapsed < startDelay) return;
    // The direction was settled by ChooseDirection, so this call only starts the walk; sliding
    // begins with the next one.
    if (chooseFirst) {
        moving = 1;
        chooseFirst = 0;
        SetFrameRange(frameRanges[direction][0], frameRanges[direction][1], loops, frameDelay);
        return;
    }
    if (!moving) {
        int floors = 0, only = -1;
        for (int d = 0; d < 4; ++d) {
            const int r = row + kRowStep[d], c = col + kColStep[d];
            if (MazeGrid::Inside(r, c) && (owner->CellAt(r, c) & MazeFloor)) {
                ++floors;
                only = d;
            }
        }
        // A dead end is taken directly, because Accepted would refuse its only exit as a turn
        // back.
        if (floors == 1) {
            Take(only);
            moving = 1;
        } else if (Draw4(false)) {
            moving = 1;
        }
    }
    if (moving) {
        const int targetRow = row + kRowStep[direction], targetCol = col + kColStep[direction];
        oldX = x;
        oldY = y;
        const int fromX = CellX(row, col), fromY = CellY(row, col);
        // At progress 0.5 toward row + 1, x and y each stand 13 pixels past the old cell.
        x = fromX + int(progress * float(CellX(targetRow, targetCol) - fromX));
        y = fromY + int(progress * float(CellY(targetRow, targetCol) - fromY));
        progress += dt * speed;
        // Until here row and col still name the cell being left. Progress beyond 1 is dropped, not
        // carried over.
        if (progress > 1) {
            row = targetRow;
            col = targetCol;
            x = CellX(row, col);
            y = CellY(row, col);
            moving = 0;
            progress = 0;
        }
    } else {
        oldX = x;
        oldY = y;
    }
    if (animation) animation->Update(dt);
}

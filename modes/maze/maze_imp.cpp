/*
 * Moves the player's piece one cell at a time toward the mouse. Update calls Steer while the imp
 * stands and Walk while it moves, so the pointer is ignored until a step has ended. Steer picks a
 * direction from the pointer's quadrant and TryStep starts it if the cell is floor; Walk then
 * slides the sprite, collects a diamond on the way and puts the imp back to standing.
 */
#include "modes/maze/maze_imp.h"

#include <algorithm>
#include <cmath>

#include "modes/maze/maze_grid.h"
#include "modes/maze/maze_owner.h"
#include "platform/input/mouse_position.h"

MazeImp::MazeImp(int originX, int col, int row, int originY, int width, int height, int frames,
                 MazeOwner* owner)
    : row(row),
      col(col),
      width(width),
      height(height),
      originX(originX),
      originY(originY),
      owner(owner) {
    x = oldX = CellX(row, col);
    y = oldY = CellY(row, col);
    image.reset(
        Image::LoadWithAlpha("data\\bonus\\vuvazev_bonus.bmp", "data\\bonus\\vuvazev_bonus_a.bmp"));
    animation = SpriteAnimation::FromImage(frames, image.get(), width, height);
    if (animation) {
        animation->current = 0;
        animation->Play(1, frameDelay);
    }
}

MazeImp::~MazeImp() = default;

void MazeImp::SetDirectionFrames(int newLoops, float delay, const int ranges[4][2],
                                 const int rest[4]) {
    loops = newLoops;
    frameDelay = delay;
    for (int d = 0; d < 4; ++d) {
        frameRanges[d][0] = ranges[d][0];
        frameRanges[d][1] = ranges[d][1];
        restFrames[d] = rest[d];
    }
}

void MazeImp::SetFrameRange(int start, int end, int rangeLoops, float delay) {
    if (animation) animation->PlayRange(start, float(rangeLoops), delay, end);
}

void MazeImp::Draw(Surface* target) {
    if (animation && target) animation->Draw(target, x, y);
}

void MazeImp::Update(float dt) {
    if (moving)
        Walk(dt);
    else
        Steer();
}

bool MazeImp::TryStep(int dir) {
    // No bounds test is needed, as kMazeOutside has the floor bit clear. A refusal changes
    // nothing, so Steer can try another direction afterwards.
    if (!(owner->CellAt(row + kRowStep[dir], col + kColStep[dir]) & MazeFloor)) return false;
    direction = dir;
    moving = 1;
    SetFrameRange(frameRanges[dir][0], frameRanges[dir][1], loops, frameDelay);
    return true;
}

void MazeImp::Steer() {
    const int mx = mouseX + kHotSpot, my = mouseY + kHotSpot;
    const int cx = x + width / 2, cy = y + height / 2;
    // The cells lie diagonally on screen, so s grows toward the lower right and t toward the lower
    // left. They tell on which side of the main step's diagonal the pointer lies.
    const int s = (mx - cx) + (my - cy);
    const int t = (my - cy) - (mx - cx);
    const bool left = mx < cx, right = mx > cx, above = my < cy, below = my > cy;
    if (left && above) owner->SetDirectionCursor(0);
    if (right && above) owner->SetDirectionCursor(1);
    if (right && below) owner->SetDirectionCursor(2);
    if (left && below) owner->SetDirectionCursor(3);
    const double dx = cx - mx, dy = cy - my;
    // The cursor has been set by now, so it follows the pointer even inside the dead zone. The
    // distance is cut to whole pixels: 24.9 stays put, 25 steers.
    if (int(std::sqrt(dy * dy + dx * dx)) < kDeadZone) return;
    // Each quadrant's main step, and the sides a blocked one may lean to.
    int main = -1, lean = 0, leanLow = 0, leanHigh = 0;
    if (right && above) {
        main = 1, lean = s, leanLow = 0, leanHigh = 2;
    } else if (left && below) {
        main = 3, lean = s, leanLow = 0, leanHigh = 2;
    } else if (right && below) {
        main = 2, lean = t, leanLow = 1, leanHigh = 3;
    } else if (left && above) {
        main = 0, lean = t, leanLow = 1, leanHigh = 3;
    }
    // A pointer exactly level with the centre, or exactly above or below it, belongs to no
    // quadrant and starts no step.
    if (main < 0) return;
    speed = kFirstSpeed;
    if (TryStep(main)) return;
    // With the pointer 60 right and 10 above, s is 50, so a blocked step 1 (up-right) gives way to
    // 2 (down-right). Within 25 of the diagonal the imp waits instead.
    if (lean < -kDeadZone)
        TryStep(leanLow);
    else if (lean > kDeadZone)
        TryStep(leanHigh);
}

void MazeImp::Walk(float dt) {
    // Steer resets the speed for each step. With short frames a cell takes about 0.38 seconds and
    // ends near 3.4, just under the cap.
    speed = std::min(speed + 4 * dt, kTopSpeed);
    const int targetRow = row + kRowStep[direction], targetCol = col + kColStep[direction];
    oldX = x;
    oldY = y;
    const int fromX = CellX(row, col), fromY = CellY(row, col);
    x = fromX + int(progress * float(CellX(targetRow, targetCol) - fromX));
    y = fromY + int(progress * float(CellY(targetRow, targetCol) - fromY));
    progress += dt * speed;
    // CollectDiamond clears the diamond bit, which keeps the later frames of this step from
    // collecting again. Testing before the arrival below means that one long frame cannot skip the
    // diamond.
    if (progress > 0.25f && (owner->CellAt(targetRow, targetCol) & MazeDiamond)) {
        owner->CollectDiamond(targetRow, targetCol);
        owner->PlayDiamondSound();
    }
    if (progress > 1) {
        row = targetRow;
        col = targetCol;
        x = CellX(row, col);
        y = CellY(row, col);
        moving = 0;
        progress = 0;
        if (animation) {
            animation->current = restFrames[direction];
            animation->stopped = 1;
        }
        // Returning here keeps the animation from advancing past the rest frame just set.
        return;
    }
    if (animation) animation->Update(dt);
}

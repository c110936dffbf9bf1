#pragma once
#include <cstdint>
#include <memory>

#include "platform/art/image.h"
#include "platform/art/sprite_animation.h"

class MazeOwner;
struct Surface;

// The player's piece in the bonus maze: standing on a cell it steps toward the mouse
// pointer (read from mouseX, mouseY with the direction cursor's hot spot), one cell at a
// time, and picks up the diamonds it walks into.
class MazeImp {
  public:
    // Directions: 0 row - 1, 1 col - 1, 2 row + 1, 3 col + 1.
    static constexpr int kRowStep[4] = {-1, 0, 1, 0};
    static constexpr int kColStep[4] = {0, -1, 0, 1};
    static constexpr float kFirstSpeed = 1.9f;  // cells per second at the start of a step
    static constexpr float kTopSpeed = 3.6f;
    static constexpr int kDeadZone = 25;  // pixels around the imp's centre that steer nothing
    static constexpr int kHotSpot = 16;

    MazeImp(int originX, int col, int row, int originY, int width, int height, int frames,
            MazeOwner* owner);
    ~MazeImp();
    MazeImp(const MazeImp&) = delete;
    MazeImp& operator=(const MazeImp&) = delete;

    // The frame table: loops and delay of a walk, each direction's range (first, end) and
    // the frame that stands after a step in each direction.
    void SetDirectionFrames(int loops, float frameDelay, const int ranges[4][2],
                            const int rest[4]);
    void Update(float dt);
    void Draw(Surface* target);
    void SetFrameRange(int start, int end, int loops, float delay);

    // Where the sprite of a cell stands.
    int CellX(int row, int col) const { return originX + (row - col) * 26; }
    int CellY(int row, int col) const { return originY + (row + col) * 26; }

    int32_t loops = 3;
    float frameDelay = 0.2f;
    int32_t frameRanges[4][2] = {{1, 3}, {4, 6}, {7, 9}, {10, 13}};
    int32_t restFrames[4] = {0, 3, 6, 9};
    int32_t row = 0, col = 0;
    int32_t x = 0, y = 0;
    int32_t direction = 0;
    int32_t oldX = 0, oldY = 0;
    int32_t width = 40, height = 50;
    int32_t moving = 0;
    int32_t originX = 380, originY = 39;
    float speed = 0.25f;
    float progress = 0;
    MazeOwner* owner = nullptr;  // not owned
    std::unique_ptr<SpriteAnimation> animation;
    std::unique_ptr<Image> image;

  private:
    void Steer();
    bool TryStep(int dir);
    void Walk(float dt);
};

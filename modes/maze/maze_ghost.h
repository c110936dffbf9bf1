#pragma once
#include <cstdint>
#include <memory>

#include "platform/art/sprite_animation.h"

class Image;
class MazeOwner;
struct Surface;

// One of the two ghosts of the bonus maze: after its start delay it wanders the corridors
// at random, never turning back but in a dead end.
class MazeGhost {
  public:
    // Directions of the ghost's own numbering: 0 row + 1, 1 col - 1, 2 row - 1, 3 col + 1.
    static constexpr int kRowStep[4] = {1, 0, -1, 0};
    static constexpr int kColStep[4] = {0, -1, 0, 1};

    // Over the owner's ghost image (borrowed). Reseeds the random numbers from the clock, or
    // with the fixed seed when one is set.
    MazeGhost(int originX, int col, int row, Image* image, int originY, int width, int height,
              int frames, MazeOwner* owner, float speed, float startDelay);
    MazeGhost(const MazeGhost&) = delete;
    MazeGhost& operator=(const MazeGhost&) = delete;

    // Stores the frame table (each direction's range, first and end) and, before the first
    // step, chooses the first direction, ghost passages counting as open.
    void ChooseDirection(int loops, float delay, const int ranges[4][2]);
    void Update(float dt);
    void Draw(Surface* target);
    void SetFrameRange(int start, int end, int loops, float delay);

    int CellX(int r, int c) const { return originX + (r - c) * 26; }
    int CellY(int r, int c) const { return originY + (r + c) * 26; }

    int32_t loops = 3;
    float frameDelay = 0.2f;
    int32_t frameRanges[4][2] = {{4, 6}, {2, 4}, {0, 2}, {6, 8}};
    uint8_t chooseFirst = 1;
    float startDelay = 0;
    float elapsed = 0;
    int32_t row = 0, col = 0;
    int32_t x = 0, y = 0;
    int32_t direction = 0;
    int32_t oldX = 0, oldY = 0;
    int32_t lastDirection = -1;  // -1 before the first step
    int32_t width = 28, height = 30;
    int32_t moving = 0;
    int32_t originX = 380, originY = 45;
    float speed = 0.8f;
    float progress = 0;
    MazeOwner* owner = nullptr;  // not owned
    std::unique_ptr<SpriteAnimation> animation;

  private:
    bool Accepted(int dir, bool passagesOpen);
    // Draws until a direction is accepted; false (and nothing drawn) when none would be.
    bool Draw4(bool passagesOpen);
    void Take(int dir);
};

// Makes every ghost built afterwards seed the random numbers with seed instead of the
// clock (practice runs and tests replay a round); off restores the clock.
void SetFixedGhostSeed(bool on, uint32_t seed);

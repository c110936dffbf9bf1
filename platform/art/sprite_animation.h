#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/art/image.h"
#include "platform/graphics/surface.h"

// Plays the frames of one sprite sheet: equal frames left to right, then top to bottom.
// Time is counted in seconds and an update steps at most one frame. A sheet that is missing
// or narrower than one frame gives an animation that runs but draws nothing.
class SpriteAnimation {
  public:
    // Loads and owns the sheet (with a separate alpha file when alphaPath is given).
    SpriteAnimation(int frameCount, std::string_view path, int frameW, int frameH,
                    const char* alphaPath = nullptr);
    // Over an image the caller keeps alive; the animation does not own it.
    [[nodiscard]] static std::unique_ptr<SpriteAnimation> FromImage(int frameCount, Image* image,
                                                                    int frameW, int frameH);
    // A second animation over the same sheet and frames, reset to its first frame. The two
    // share the frames and the sheet, so either may be deleted first.
    [[nodiscard]] static std::unique_ptr<SpriteAnimation> CopyFrom(const SpriteAnimation& other);

    SpriteAnimation(const SpriteAnimation&) = delete;
    SpriteAnimation& operator=(const SpriteAnimation&) = delete;
    ~SpriteAnimation() = default;

    Surface* GetImage() const { return image ? image->GetSurface() : nullptr; }

    // Plays from where the animation stands.
    void Play(float loops, float frameDelay);
    // Plays frames startFrame up to endFrame - 1 and then holds the last one.
    void PlayRange(int startFrame, float loops, float frameDelay, int endFrame);
    void Update(float dt);
    void Advance();
    void Draw(Surface* target, int x, int y);
    // Blends the frame at half its per-pixel alpha onto a 32-bit target of the screen's
    // layout; the target's last column and row are never drawn.
    void DrawHalfAlpha(Surface* target, int x, int y);

    std::shared_ptr<const std::vector<Rect>> frames;
    int32_t frameW = 0;
    int32_t frameH = 0;
    uint8_t holdLast = 0;
    int32_t stopped = 1;
    int32_t frameCount = 0;
    int32_t current = 0;
    int32_t columns = 0;
    int32_t end = 0;
    int32_t start = 0;
    float elapsed = 0;
    float frameDelay = 0;
    float loops = 0;
    float loopCounter = 1;
    uint8_t ownsImage = 0;
    std::shared_ptr<Image> image;

  private:
    SpriteAnimation() = default;
    void BuildFrames();
    void Reset();
    const Rect* CurrentFrame() const;
};

#pragma once
#include <cstdint>
#include <memory>

#include "platform/art/image.h"
#include "platform/graphics/rect.h"

struct Surface;

// One timed picture or decoration of a cut-scene. Pictures fade in over their background
// and then stay; decorations fade in by their own alpha and then bob up and down, saving
// and restoring what lies under them every frame.
class CutsceneActor {
  public:
    enum class Mode { kFadingIn, kStatic, kBobbing };

    // Takes the image (may be empty: such an actor draws and presents nothing).
    CutsceneActor(Image* image, int x, int y, float fadeSeconds, float frequency, float amplitude);

    bool Update(float dt);
    void DrawFaded(Surface* screen);
    void Erase(Surface* screen);
    // (x, y, width, height); empty without a picture.
    Rect GetRect() const;
    bool HasPicture() const;

    int32_t x = 0;
    int32_t y = 0;
    int32_t lastX = 0;
    int32_t lastY = 0;
    Mode mode = Mode::kFadingIn;
    uint8_t redraw = 1;
    float amplitude = 0;
    float frequency = 0;
    float fadeSeconds = 1;
    float timer = 0;
    float alpha = 0;
    std::unique_ptr<Image> background;
    std::unique_ptr<Image> image;

  private:
    int BobY() const;
};

#pragma once
#include <memory>

#include "gui/widgets/widget.h"
#include "platform/art/image.h"
#include "platform/audio/sound_bank.h"

// A picture that fades in once with a sound (the trophy of the award dialog), at the
// absolute screen place (dx, dy); the anchor has no effect. It draws straight onto the
// screen.
class StampImage : public Widget {
  public:
    // picture is not owned and must outlive the widget.
    StampImage(Dialog* parent, Image* picture, int dx, int dy, int anchor, int id);
    ~StampImage() override;

    void Update(float dt) override;
    void Draw(Surface* target) override;

    Image* picture = nullptr;
    std::unique_ptr<Image> background;
    float alpha = 0;  // 0..1
    int32_t drawX = 0;
    int32_t drawY = 0;
    SoundId sound = 0;
    uint8_t finalDrawPending = 0;
    uint8_t soundPlayed = 0;
    uint8_t finished = 0;
};

#pragma once
#include <memory>

#include "gui/widgets/widget.h"
#include "platform/art/image.h"

// A vertical slider (the profile list's scroll thumb): the knob over a track 214 pixels
// high saved where it was built. Hidden until its dialog sets visible; takes input only
// while visible. The knob's y stays within top + minOffset .. top + maxOffset.
class VSlider : public Widget {
  public:
    VSlider(int minOffset, int dx, int dy, Dialog* parent, int anchor, int id, int maxOffset);

    void Draw(Surface* target) override;
    bool HandleInput(const InputEvent& event) override;

    int32_t minOffset = 0;
    uint8_t visible = 0;
    int32_t maxOffset = 0;
    std::unique_ptr<Image> knob;
    std::unique_ptr<Image> activeKnob;
    std::unique_ptr<Image> track;

  private:
    int32_t trackX_ = 0;
    int32_t trackY_ = 0;
};

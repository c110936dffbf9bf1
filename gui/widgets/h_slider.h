#pragma once
#include <memory>

#include "gui/widgets/widget.h"
#include "platform/art/image.h"

// A horizontal slider: a 30 x 30 knob over a track of the dialog image. The knob's x stays
// within left + minOffset .. left + maxOffset of its dialog.
class HSlider : public Widget {
  public:
    // The overlays (may be null) are drawn onto the knob and the lit knob at (0, 0) once;
    // dx is the knob's starting offset.
    HSlider(int minOffset, Image* normalOverlay, Image* activeOverlay, int dx, int dy,
            Dialog* parent, int anchor, int id, int maxOffset);

    void Draw(Surface* target) override;
    bool HandleInput(const InputEvent& event) override;

    int32_t minOffset = 0;
    int32_t maxOffset = 0;
    std::unique_ptr<Image> knob;
    std::unique_ptr<Image> activeKnob;
    std::unique_ptr<Image> track;  // 210 x 30 of the dialog image

  private:
    int32_t trackX_ = 0;
};

#pragma once
#include <memory>

#include "gui/widgets/widget.h"
#include "platform/art/image.h"

// A check box, or a radio box (which never unchecks itself: its dialog unchecks the others
// of the group). 33 x 34. It takes input in every dialog state.
class CheckBox : public Widget {
  public:
    CheckBox(bool radio, int dx, int dy, Dialog* parent, int anchor, int id, bool checked);

    void Draw(Surface* target) override;
    bool HandleInput(const InputEvent& event) override;

    uint8_t checked = 0;
    uint8_t radio = 0;
    std::unique_ptr<Image> checkedImage;
    std::unique_ptr<Image> uncheckedImage;
    std::unique_ptr<Image> background;
};

#pragma once
#include "gui/widgets/button.h"

// A button that steps through three captions, one step per press (0, 1, 2, then 0). The
// dialog reads value when it receives NotifyClicked.
class CycleButton : public Button {
  public:
    CycleButton(int initialValue, int tiles, const char* caption0, const char* caption1,
                const char* caption2, int dx, int dy, Dialog* parent, int anchor, int id,
                bool isPicture, const char* alphaPath);

    void Draw(Surface* target) override;

    const char* captions[3] = {nullptr, nullptr, nullptr};  // not copied
    uint8_t value = 0;
    std::unique_ptr<BitmapFont> outlineFont;

  protected:
    void OnPress() override;
};

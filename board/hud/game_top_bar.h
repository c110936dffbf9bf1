#pragma once
#include <cstdint>
#include <memory>

#include "board/hud/hud_element.h"
#include "platform/art/image.h"

// The Menu and Rules buttons and the sound icon at the top right of a play screen.
class GameTopBar : public HudElement {
  public:
    // Captures the background under the bar from the screen surface, composes both strips
    // and draws the bar (with the muted icon when the sound is muted).
    explicit GameTopBar(PlayScreen* owner);
    void Update(float dt) override;
    void Draw() override;
    bool HandleInput(const InputEvent& event) override;

    // Both strips are 272 x 42: the normal one holds the unpressed buttons over the
    // background, so that drawing it whole also wipes the pressed look's extra edge.
    std::unique_ptr<Image> normalStrip;
    std::unique_ptr<Image> pressedStrip;
    std::unique_ptr<Image> soundIcons;  // 34 x 68: sound on above muted
    uint8_t menuPressed = 0;
    uint8_t rulesPressed = 0;
    uint8_t iconMuted = 0;
    uint8_t dirty = 0;
};

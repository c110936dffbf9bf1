#pragma once
#include "board/hud/hud_element.h"
#include "platform/audio/sound_bank.h"

// The helper imp as the board sees it: the board only sends it back to idle. It draws
// nothing until the imp itself comes.
class HelperImp : public HudElement {
  public:
    explicit HelperImp(PlayScreen* owner) { this->owner = owner; }
    void Update(float) override {}
    bool HandleInput(const InputEvent&) override { return false; }
    void ResetToIdle() { ++idleResets; }

    int idleResets = 0;
    SoundId ohOhSound = 0;  // "o-oh", also the potion meter's warning
};

#pragma once
#include <cstdint>

#include "board/hud/hud_element.h"

enum CollectButtonState : int32_t {
    CollectInactive = 1,
    CollectActive = 2,
    CollectDeactivating = 3,
    CollectActivating = 4,
};

// The button right of the board that collects the chain being built. Until the HUD's art
// comes this keeps only the state the board reads and writes; it draws nothing.
class CollectButton : public HudElement {
  public:
    explicit CollectButton(PlayScreen* owner);
    void Update(float dt) override;
    bool HandleInput(const InputEvent& event) override;

    void Activate();    // only from CollectInactive
    void Deactivate();  // only from CollectActive
    void Toggle();      // nothing in the transitional states

    int32_t state = CollectInactive;
    uint8_t dirty = 0;
    float timer = 0;  // seconds in the current transitional state
};

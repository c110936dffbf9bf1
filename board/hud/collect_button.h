#pragma once
#include <cstdint>
#include <memory>

#include "board/hud/hud_element.h"
#include "platform/art/image.h"

enum CollectButtonState : int32_t {
    CollectInactive = 1,
    CollectActive = 2,
    CollectDeactivating = 3,
    CollectActivating = 4,
};

// The button right of the board that collects the chain being built. Each state draws a
// fixed look: the picture under the button while inactive, "col_but_trans" in both
// transitions, "col_but_act" while active.
class CollectButton : public HudElement {
  public:
    static constexpr int kX = 617;
    static constexpr int kY = 167;
    static constexpr int kW = 88;
    static constexpr int kH = 87;
    static constexpr float kTransitionSeconds = 0.1f;

    explicit CollectButton(PlayScreen* owner);
    void Update(float dt) override;
    void Draw() override;
    bool HandleInput(const InputEvent& event) override;

    // A call during a transition is carried out when the transition ends, so the button
    // ends up showing what the last call asked for.
    void Activate();
    void Deactivate();
    void Toggle();  // nothing in the transitional states

    std::unique_ptr<Image> transitionImage;
    std::unique_ptr<Image> activeImage;
    int32_t state = CollectInactive;
    uint8_t dirty = 0;
    float timer = 0;  // seconds in the current transitional state
    // The back image's picture under the button, kept before the first draw.
    std::unique_ptr<Image> inactiveImage;
    uint8_t wantActive = 0;  // what the last Activate or Deactivate asked for

  private:
    void Start(int32_t transition);
};

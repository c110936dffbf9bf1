#pragma once

class PlayScreen;
struct InputEvent;

// The ten places of a play screen's HUD, in the order they are updated, drawn and offered
// input.
enum HudSlot : int {
    HudTopBar = 0,
    HudScoreCounter = 1,
    HudMagicStaff = 2,
    HudCollectButton = 3,
    HudSpellBook = 4,  // or the first sand glass
    HudGoalScroll = 5,
    HudPotionMeter = 6,  // or the second sand glass
    HudHelperImp = 7,
    kHudSlotCount = 10,  // 8 and 9 stay empty
};

// One element of a play screen's HUD. Each frame the owner calls Update after its mode
// update, Draw before it copies the dirty rectangles of the back image to the screen
// surface and DrawOverlay after that copy; input goes to the first element that takes it.
class HudElement {
  public:
    virtual ~HudElement() = default;
    virtual void Update(float dt) = 0;
    // Into the owner's back image, recording dirty rectangles with PlayScreen::AddDirtyRect.
    virtual void Draw() {}
    // Straight onto the screen surface.
    virtual void DrawOverlay() {}
    // True consumes the event.
    virtual bool HandleInput(const InputEvent& event) = 0;

    PlayScreen* owner = nullptr;  // not owned
};

#pragma once
#include <cstdint>
#include <memory>

#include "board/hud/hud_element.h"
#include "platform/art/image.h"

enum MagicStaffState : int32_t {
    StaffIdle = 0,
    StaffFadingIn = 1,
    StaffFadingOut = 2,
    StaffFlashIn = 3,
    StaffFlashOut = 4,
};

// The staff with the magic points (one number, or one per player in the duel). It flashes
// when the points change and cross-fades between its looks when the spell book opens and
// closes.
class MagicStaff : public HudElement {
  public:
    static constexpr int kX = 614;
    static constexpr int kY = 334;
    static constexpr int kW = 111;
    static constexpr int kH = 113;

    explicit MagicStaff(PlayScreen* owner);
    void Update(float dt) override;
    void DrawOverlay() override;
    bool HandleInput(const InputEvent&) override { return false; }

    // A negative second value selects one number. Drawn at once on the screen surface.
    void SetValues(int32_t first, int32_t second);
    // Changes the current player's points; flashes the staff when it is idle.
    void AddPoints(int32_t n);
    int32_t CurrentPoints() const { return values[currentPlayer & 1]; }
    void FadeIn(float rate);
    void CrossFadeToOpenLook();
    void CrossFadeToClosedLook();

    // Keys out the top-left corner of the staff image.
    void CutCorner();
    // Digits 16 pixels apart, centred on centreX; a negative value shows as 0.
    void DrawNumber(int centreX, int32_t value, int y, Surface* target) const;

    std::unique_ptr<Image> digits[10];
    std::unique_ptr<Image> staffImage;
    int32_t state = StaffIdle;
    float opacity = 0;
    uint8_t twoNumbers = 0;
    int32_t values[2] = {0, 0};
    int32_t shownValues[2] = {0, 0};
    float fadeRate = 0;
    int32_t currentPlayer = 0;

  private:
    void DrawNumbers(const int32_t* shown, Surface* target) const;
    void DrawDuelBall();
};

#pragma once
#include <cstdint>

#include "board/hud/hud_element.h"

struct Surface;

// The score at the top right: one number, or one per player in the duel, with thousands
// separators in the owner's score font.
class ScoreCounter : public HudElement {
  public:
    // A negative second value selects one number. Drawn at once on the screen surface.
    ScoreCounter(PlayScreen* owner, int32_t first, int32_t second);
    void Update(float) override {}
    void Draw() override;
    void DrawOverlay() override;
    bool HandleInput(const InputEvent&) override { return false; }

    void Add(int32_t n);
    void Set(int32_t value);
    // Where a number's text starts for its centre: 15 pixels a character.
    static int TextLeft(int centreX, int characters) { return centreX - characters * 15 / 2; }

    int32_t values[2] = {0, 0};
    uint8_t dirty[2] = {0, 0};
    uint8_t twoNumbers = 0;
    int32_t current = 0;

  private:
    void DrawValue(int which, Surface* target) const;
};

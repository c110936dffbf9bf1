#pragma once
#include <cstdint>
#include <memory>

#include "board/hud/hud_element.h"
#include "platform/art/image.h"
#include "platform/audio/sound_bank.h"

// The potion column of a story level: it drains with time, rises with chains, and below
// 20 % blinks two warning orbs while the imp says "o-oh". The story level writes level,
// rate, freezeSeconds and running directly.
class PotionMeter : public HudElement {
  public:
    explicit PotionMeter(PlayScreen* owner);
    ~PotionMeter() override;
    void Update(float dt) override;
    void Draw() override;
    void DrawOverlay() override;
    bool HandleInput(const InputEvent&) override { return false; }

    // The liquid's height in pixels for a level: 0, or 8 to 369.
    static int HeightOf(float level);
    // Draws the column texture between two heights (from < to) on the screen surface,
    // in pieces that follow the texture's tiling, recording each.
    void DrawColumn(int from, int to);

    std::unique_ptr<Image> columnImage;
    std::unique_ptr<Image> surfaceImage;
    std::unique_ptr<Image> topOverlay;
    std::unique_ptr<Image> upperOrb;
    std::unique_ptr<Image> lowerOrb;
    float level = 0;
    float shownLevel = 0;
    float rate = 0;
    float freezeSeconds = -1;
    float bubbleTimer = 0;
    uint8_t running = 0;
    uint8_t orbsDirty = 0;
    float blinkTimer = 0;
    uint8_t orbsLit = 0;
    uint8_t warned = 0;
    SoundId orbSound = 0;
};

#pragma once
#include <cstdint>

#include "board/hud/hud_element.h"
#include "platform/audio/sound_bank.h"

class Image;

enum SandGlassState : int32_t {
    GlassIdle = 1,
    GlassFadingIn = 2,
    GlassFilling = 3,
    GlassDraining = 4,
    GlassEmpty = 5,  // the time is up
};

// The hour-glass of the bonus maze: it fades in, fills with sand and drains at the rate
// the maze sets. The duel shows it as a still, greyed picture.
class SandGlass : public HudElement {
  public:
    static constexpr int kX = 725;
    static constexpr int kY = 78;
    static constexpr int kW = 63;
    static constexpr int kH = 493;
    static constexpr int kTopRow = 88;      // the sand column's first row
    static constexpr int kBottomRow = 557;  // and its last
    static constexpr int kColumnRows = kBottomRow - kTopRow;

    // Without private copies the shared full and empty pictures are used. With private
    // copies and drawNow (the duel) the greyed glass is drawn at once and the glass stays
    // idle.
    SandGlass(PlayScreen* owner, bool drawNow, bool privateCopies);
    ~SandGlass() override;
    void Update(float dt) override;
    void DrawOverlay() override;
    bool HandleInput(const InputEvent&) override { return false; }

    void StartFadeIn();
    // A negative rate is refused. A rate of 0 stops the glass and records the level as a
    // whole percentage in stoppedPercent.
    void SetRate(float rate);
    // Exchanges the glass's columns of rows [min, max) between the back image and the
    // screen surface, kept to the sand column.
    void SwapRows(int a, int b);

    Image* fullImage = nullptr;  // not owned unless private copies were made
    Image* emptyImage = nullptr;
    int32_t stoppedPercent = 0;
    int32_t state = GlassIdle;
    float rate = 0;
    float level = 0;
    int32_t drainedRow = kTopRow;
    SoundId fillSound = 0;

  private:
    void BuildStillGlass();
    void StartFilling();
    void StartDraining();
    bool ownsImages_ = false;
};

// The percentage of a level read as it prints with three decimals: 0.4567 gives 45.
int StoppedPercentOf(float level);

#pragma once
#include <cstdint>
#include <memory>

#include "board/hud/hud_element.h"
#include "platform/art/image.h"
#include "platform/art/shared_images.h"
#include "platform/audio/sound_bank.h"

enum SpellBookState : int32_t {
    BookClosed = 1,
    BookOpening = 2,
    BookOpen = 3,
    BookClosing = 4,
    BookOpenRequested = 5,   // the staff fades in before the book opens
    BookCloseRequested = 6,  // the staff fades in before the book closes
    BookShowingLabels = 7,
};

// The book below the staff with the two spells, Swap on the left page and Reshuffle on
// the right. While open, pointing at a spell lights its glow and a click (or S or R)
// casts it through the owner.
class SpellBook : public HudElement {
  public:
    static constexpr float kFrameSeconds = 0.05f;

    SpellBook(PlayScreen* owner, bool isDuel);
    ~SpellBook() override;
    void Update(float dt) override;
    void Draw() override;
    void DrawOverlay() override;
    bool HandleInput(const InputEvent& event) override;

    void Open();
    // While the book is still opening the close is kept and carried out once it is open.
    void Close();
    void OnStaffShown();
    void Highlight(int spell, bool on);
    void ClearHighlights();

    // 1 Swap, 2 Reshuffle, 0 none, for a pointer position.
    static int SpellAt(int x, int y);

    Image* frames[SharedImages::kSpellBookFrameCount] = {};  // shared, not owned
    std::unique_ptr<Image> pageImage;
    std::unique_ptr<Image> glows[2];
    std::unique_ptr<Image> swapCostImage;
    std::unique_ptr<Image> swapSpeedImage;
    std::unique_ptr<Image> reshuffleCostImage;
    std::unique_ptr<Image> reshuffleSpeedImage;
    int32_t swapSpeedPos[2] = {0, 0};
    int32_t reshuffleSpeedPos[2] = {0, 0};
    int32_t state = BookClosed;
    float timer = 0;
    int32_t frameIndex = 0;
    float glowLevel[2] = {0, 0};
    uint8_t glowDirty[2] = {0, 0};
    uint8_t hovered = 0;
    uint8_t castingEnabled = 0;
    uint8_t highlight[2] = {0, 0};
    SoundId openSound = 0;
    SoundId closeSound = 0;
    SoundId hoverSound = 0;
    uint8_t closePending = 0;  // a close asked for while the book was opening

  private:
    struct Label {
        Image* image;
        int x;
        int y;
    };
    int Labels(Label* out) const;
    void DrawLabels(Surface* target, int alpha);
    void Play(SoundId id);
    void BeginClose();
};

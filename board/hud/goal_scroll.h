#pragma once
#include <cstdint>
#include <memory>

#include "board/hud/hud_element.h"
#include "platform/art/image.h"

class GameScreen;
struct ItemKind;

// One requirement of the goal scroll.
struct GoalEntry {
    uint16_t need = 0;
    uint16_t have = 0;  // never above need
    uint16_t dirty = 0;
};

// The list of the level's components at the top left: picture, count still needed, an
// underline that fills, and a tick with a "done" stamp once complete. In the duel it holds
// one side per player, the second drawn from the bottom up.
class GoalScroll : public HudElement {
  public:
    static constexpr int kMaxEntries = 6;

    explicit GoalScroll(GameScreen* game);
    void Update(float) override {}
    void DrawOverlay() override;
    bool HandleInput(const InputEvent&) override { return false; }

    void SetEntry(int entry, int need, int have = 0);
    void SetSecondEntry(int entry, int need, int have = 0);
    // On the current side: true when the entry has just been completed. Refused (false)
    // for an entry outside the used ones and for a complete entry.
    bool Add(int entry, int n);
    bool IsComplete() const;
    bool IsEntryDone(int entry) const;
    bool IsOtherEntryDone(int entry) const;
    int CountDone() const;
    int CountNotDone() const;
    int CountRemaining() const;
    int CountRemainingOther() const;
    int GetHave(int entry) const;  // first side
    // Over the first side; 100 when nothing is needed.
    int PercentDone() const;
    // Draws one entry into the back image and onto the screen. Each entry keeps what lay
    // under its box when first drawn and starts from that, so restoring is always done.
    void DrawEntry(int entry, bool restoreFirst);
    void DrawSecondEntry(int entry, bool restoreFirst);
    // Marks an entry of both sides for redraw at the next overlay.
    void MarkEntryDirty(int entry);

    // Where an entry's 90 x 58 box starts (its top-left is (x0 + 3, y0 + 3)).
    static int ColumnX(int entry);
    static int FirstRowY(int entry, bool duel);
    static int SecondRowY(int entry);

    GoalEntry entries[kMaxEntries];
    GoalEntry secondEntries[kMaxEntries];
    std::unique_ptr<Image> underline;
    std::unique_ptr<Image> progressUnderline;
    std::unique_ptr<Image> digits[10];
    std::unique_ptr<Image> doneStamp;
    std::unique_ptr<Image> tick;
    GameScreen* game = nullptr;
    int32_t otherSide = 0;
    int8_t lastCompleted = -1;

  private:
    int UsedCount() const;
    bool Used(int entry) const { return entry >= 0 && entry < UsedCount(); }
    const GoalEntry* Current() const { return otherSide ? secondEntries : entries; }
    const GoalEntry* Other() const { return otherSide ? entries : secondEntries; }
    const ItemKind* KindOf(int entry) const;
    void DrawOne(const GoalEntry& e, int entry, int x0, int y0, bool second);
    void DrawNumber(int centreX, int value, int y, Surface* target) const;

    static constexpr int kBoxW = 90;
    static constexpr int kBoxH = 58;
    // What lay under each entry's box before it was first drawn, per side.
    std::unique_ptr<Image> cleanBoxes_[2][kMaxEntries];
};

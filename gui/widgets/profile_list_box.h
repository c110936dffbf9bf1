#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/widgets/widget.h"
#include "platform/art/bitmap_font.h"
#include "platform/art/image.h"

class VSlider;

// The scrolling eight-row list of the profile manager. Row k stands for profiles[k] of the
// store: its name, its difficulty, stage and level and (with scores) its score text. Up and
// Down (keys or the arrow buttons) move the selection, a click selects a row and a click on
// the selected row (or Enter) activates it. From nine rows on, the dialog's scroll thumb
// (its widget kThumbId) scrolls the list and follows it.
//
// The selection always names a row that exists or none: it is drawn highlighted only in its
// own row, and when the thumb scrolls it out of view it stays on its profile.
class ProfileListBox : public Widget {
  public:
    static constexpr int kRows = 8;
    static constexpr int kThumbId = 18;

    ProfileListBox(Dialog* parent, bool hasScores, int anchor, int dx, int dy, int id, int count);

    void Draw(Surface* target) override;
    bool HandleInput(const InputEvent& event) override;

    // Texts of at most 63 characters.
    void SetRow(int k, const char* name, const char* scoreText);
    void Select(int k);
    void AddRow(const char* name, const char* scoreText);
    void RemoveSelected();
    void RenameRow(const char* name, int k);
    // The list follows the thumb: the thumb's place picks the first row shown.
    void ScrollFromThumb();

    // Whether the selection names a row of the list.
    bool HasSelection() const { return selected >= 0 && selected < count; }

    int32_t visibleRows = 0;
    int32_t first = 0;
    int32_t selected = 0;
    // The row the selection is drawn in; -1 above the view (or no selection), 8 below it.
    int32_t selectedRow = 0;
    std::unique_ptr<BitmapFont> rowFont;  // the dialog font in grey (120, 120, 120)
    int32_t thumbIndex = 0;               // the first row last set from or for the thumb
    int32_t thumbSteps = 0;               // how many first rows the list can show
    uint8_t hasScores = 0;
    uint8_t upPressed = 0;
    uint8_t downPressed = 0;
    int32_t count = 0;
    std::vector<std::string> names;
    std::vector<std::string> scores;

  private:
    void StepUp();
    void StepDown();
    // After the selection moved: redraw, sound, tell the dialog, move the thumb.
    void SelectionMoved(int sound);
    // selectedRow from selected and first, with first kept within the rows that exist.
    void SyncRow();
    // The thumb's visibility and place from the list.
    void UpdateThumb();
    VSlider* Thumb();
    bool DialogIsOpen() const;

    std::unique_ptr<Image> topCorner_, bottomCorner_;  // pf0 and pf5
    std::unique_ptr<Image> cornerBackgrounds_[2];
    std::unique_ptr<Image> upLooks_[3];  // normal, pressed, disabled
    std::unique_ptr<Image> downLooks_[3];
    std::unique_ptr<Image> rowSelected_[kRows];
    std::unique_ptr<Image> rowPlain_[kRows];  // the other rows: black
    VSlider* thumb_ = nullptr;
};

#pragma once
// The effects recorder with the spells' calls: a staff with magic points, the spell book's
// highlights, the helper, the cursor and the profile's count of spells cast.
#include <vector>

#include "tests/board/board_fixture.h"

class SpellEffects : public RecordingEffects {
  public:
    int32_t MagicPoints() override { return staff; }
    void AddMagicPoints(int32_t points) override {
        RecordingEffects::AddMagicPoints(points);
        staff += points;
    }
    void HighlightSpell(int spell, bool on) override { highlights.push_back(on ? spell : -1); }
    void ClearSpellHighlights() override { ++clearedHighlights; }
    void ResetHelperToIdle() override { ++helperResets; }
    void SwapCursor() override { ++cursorSwaps; }
    void CountSpellCast() override { ++spellsCast; }
    void SetSelectImageLoaded(bool loaded) override { selectImage = loaded; }
    void DrawPickGradient(int i, int j) override { gradients.push_back({i, j}); }

    int32_t staff = 100;
    std::vector<int> highlights;
    int clearedHighlights = 0;
    int helperResets = 0;
    int cursorSwaps = 0;
    int spellsCast = 0;
    bool selectImage = false;
    std::vector<CellIndex> gradients;
};

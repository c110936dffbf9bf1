#pragma once
#include <memory>

#include "gui/dialog.h"
#include "platform/art/image.h"

// One trophy as the award dialog shows it: its texts and its picture, and where the
// picture stands on the screen (its place on the study's shelf, moved with the strip).
struct TrophyAwardEntry {
    const char* title = nullptr;  // fixed texts, not copied
    const char* line1 = nullptr;
    const char* line2 = nullptr;
    std::unique_ptr<Image> picture;
    int left = 0;
    int top = 0;
};

// "A new TROPHY!!!": a strip of the player's study with the trophies already owned, the new
// one fading in at its own place with a sound, its name and what earned it. The award is
// already recorded in the profile when it is queued; the dialog only shows it.
class TrophyAwardDialog : public Dialog {
  public:
    static constexpr int kTrophyCount = 10;

    // trophy 0..9; the layout belongs to the centred place (x, y) = (-1, -1).
    TrophyAwardDialog(Application* app, int x, int y, int trophy);
    ~TrophyAwardDialog() override;
    void OnNotify(int code, int id) override;

    std::unique_ptr<TrophyAwardEntry> entries[kTrophyCount];
};

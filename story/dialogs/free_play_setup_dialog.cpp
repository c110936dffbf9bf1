/*
 * Builds the form that sets up a free-play level and passes the player's choice to the journey
 * map. The constructor paints the captions and adds the check boxes, whose initial ticks agree
 * with the field defaults in the header. OnNotify then keeps the fields in step with each press,
 * so PLAY sends the fields without reading the boxes back. CANCEL closes without a request.
 */
#include "story/dialogs/free_play_setup_dialog.h"

#include <cstdio>

#include "gui/widgets/button.h"
#include "gui/widgets/check_box.h"
#include "platform/audio/sound_bank.h"
#include "shell/application.h"
#include "story/journey_map_screen.h"

namespace {
// Entry n belongs to the id n above the row's first id, and to the nth number in the painted
// caption.
constexpr int kGoals[4] = {120, 240, 480, 960};
constexpr int kMagic[4] = {0, 50, 100, 200};
constexpr int kRadioX[4] = {103, 212, 325, 433};
}  // namespace

FreePlaySetupDialog::FreePlaySetupDialog(Application* application, int x, int y, int stage,
                                         int difficulty, JourneyMapScreen* map)
    : Dialog(5, 7, x, y, application->display, application->font, "Free-Play Setup",
             application->cursor, -1),
      stage(stage),
      difficulty(difficulty),
      map(map) {
    app = application;
    PlayDefaultSound(kFadeSound);
    char heading[96];
    std::snprintf(heading, sizeof heading, "Setup for a level on stage %d and difficulty level %d",
                  stage, difficulty);
    DrawTextLine(1, TextCentred, heading, 0, DialogFont::kGold);
    DrawTextLine(3, TextCentred, "Number of desired goal components on level", 0);
    // One string holds all four numbers, so its spacing and kRadioX have to change together.
    DrawTextLine(4, TextCentred, "120             240             480             960", 0);
    DrawTextLine(7, TextCentred, "Select the desired number of Magic Points.", 0);
    DrawTextLine(8, TextCentred, " 0                50              100             200", 0);
    DrawTextLine(235, TextCentred | TextPixelOffset, "Split requirements evenly.", 0);
    DrawTextLine(265, TextCentred | TextPixelOffset, "Grant Magic Orb", 0);
    // Index 1 starts ticked in both rows: 240 goals and 50 magic, the defaults of goalTotal and
    // startMagic.
    for (int i = 0; i < 4; ++i) {
        AddWidget(new CheckBox(true, kRadioX[i], 135, this, AnchorNone, kFirstGoalId + i, i == 1));
        AddWidget(new CheckBox(true, kRadioX[i], 215, this, AnchorNone, kFirstMagicId + i, i == 1));
    }
    // Each of these boxes sits 30 below its text's offset: 265 goes with the text at 235, 295 with
    // 265.
    AddWidget(new CheckBox(false, 50, 265, this, AnchorNone, kSplitEvenlyId, false));
    AddWidget(new CheckBox(false, 50, 295, this, AnchorNone, kGrantOrbId, true));
    AddWidget(
        new Button(1, "PLAY", -10, -10, this, AnchorRight | AnchorBottom, kPlayId, false, nullptr));
    AddWidget(new Button(1, "CANCEL", 10, -10, this, AnchorIndent | AnchorBottom, kCancelId, false,
                         nullptr));
}

void FreePlaySetupDialog::OnNotify(int code, int id) {
    if (code == NotifyCheckPressed) {
        const bool goalRow = id >= kFirstGoalId && id < kFirstGoalId + 4;
        const bool magicRow = id >= kFirstMagicId && id < kFirstMagicId + 4;
        if (goalRow || magicRow) {
            const int first = goalRow ? kFirstGoalId : kFirstMagicId;
            if (goalRow) goalTotal = kGoals[id - first];
            if (magicRow) startMagic = kMagic[id - first];
            // Makes the row exclusive. Id 614, for example, gives goalTotal kGoals[2] = 480 and
            // clears 612, 613 and 615.
            for (int other = first; other < first + 4; ++other) {
                if (other == id) continue;
                if (auto* box = static_cast<CheckBox*>(FindWidget(other))) {
                    box->checked = 0;
                    box->dirty = 1;
                }
            }
        } else if (id == kGrantOrbId) {
            // The field is flipped, not read from the box, so it must start equal to the box's
            // initial tick.
            grantOrb = !grantOrb;
        } else if (id == kSplitEvenlyId) {
            splitEvenly = !splitEvenly;
        }
        return;
    }
    if (code != NotifyClicked) return;
    if (id == kPlayId) {
        PlayDefaultSound(kFadeSound);
        closeRequest = 1;
        RequestFreePlay(map, stage, goalTotal, grantOrb, splitEvenly, startMagic, difficulty);
    } else if (id == kCancelId) {
        PlayDefaultSound(kFadeSound);
        closeRequest = 1;
    }
}

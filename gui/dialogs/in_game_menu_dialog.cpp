/*
 * Runs the pause menu of a level or duel and the one child dialog it may have open. Input goes to
 * a live child first and reaches the menu's own buttons only without one. Leaving takes a longer
 * path: the confirmation dialog gets the menu as its parent, reports YES to OnNotify, and that
 * raises the leaving flag of the current screen. Closing is only requested here, through
 * closeRequest; a false from HandleInput then tells the owner.
 */
#include "gui/dialogs/in_game_menu_dialog.h"

#include "gui/dialogs/duel_rules_dialog.h"
#include "gui/dialogs/leave_level_dialog.h"
#include "gui/dialogs/options_dialog.h"
#include "gui/dialogs/rules_dialog.h"
#include "gui/widgets/button.h"
#include "platform/audio/sound_bank.h"
#include "platform/display/events.h"
#include "platform/input/mouse_position.h"
#include "shell/application.h"
#include "shell/screen.h"

namespace {
constexpr int kOptionsId = 610;
constexpr int kRulesId = 612;
constexpr int kLeaveId = 613;
constexpr int kReturnId = 614;
}  // namespace

InGameMenuDialog::InGameMenuDialog(Application* application, int x, int y, bool duel)
    : Dialog(3, 3, x, y, application->display, application->font, "In-Game Menu",
             application->cursor, -1),
      isDuel(duel ? 1 : 0) {
    app = application;
    PlayDefaultSound(kFadeSound);
    AddWidget(new Button(3, "data//buttons//opt.bmp", 5, 10, this, AnchorCentreX | AnchorUpper,
                         kOptionsId, true, "data//buttons//opt_a.bmp"));
    AddWidget(new Button(3, "data//buttons//rul.bmp", 5, 65, this, AnchorCentreX | AnchorUpper,
                         kRulesId, true, "data//buttons//rul_a.bmp"));
    AddWidget(new Button(3, "data//buttons//lg.bmp", 5, 120, this, AnchorCentreX | AnchorUpper,
                         kLeaveId, true, "data//buttons//lg_a.bmp"));
    AddWidget(new Button(4, "data//buttons//rtg.bmp", 5, -10, this, AnchorCentreX | AnchorBottom,
                         kReturnId, true, "data//buttons//rtg_a.bmp"));
}

// Returns false when the menu wants to be closed and true otherwise.
bool InGameMenuDialog::HandleInput(const InputEvent& event) {
    // A live child takes every event. When it returns false it is faded out, but the menu still
    // returns true, since only the child is to go.
    if (childDialog && !childDialog->IsDead()) {
        if (!childDialog->HandleInput(event)) childDialog->StartFade(kChildFadeOut, false);
        return true;
    }
    if (event.kind == EventMouseMotion) {
        mouseX = event.motion.x;
        mouseY = event.motion.y;
    }
    for (Widget* w = widgets; w; w = w->next) {
        // Widgets answer the other way round from dialogs: false means the event was used up, so
        // the rest of the list and the keys below are skipped.
        if (!w->HandleInput(event)) return true;
    }
    // The request stays: the menu keeps refusing until its owner has faded it out.
    if (closeRequest) return false;
    // Keys are ignored during the menu's own fades, so a key press then cannot request a close.
    // The request made here still returns true; the refusal comes with a later event, at the test
    // above.
    if (event.kind == EventKeyDown && state != DialogOpening && state != DialogClosing) {
        const uint8_t key = event.key.key;
        if (key == VkEscape || key == VkSpace || key == 'P') {
            PlayDefaultSound(kFadeSound);
            PlayDefaultSound(kClickSound);
            closeRequest = 1;
        }
    }
    return true;
}

void InGameMenuDialog::OnNotify(int code, int id) {
    // Has to come before the childDialog test below: the confirmation dialog sends this while it
    // is still the open child, and the test would drop it.
    if (code == NotifyLeaveConfirmed && id == kChildNotifyId) {
        // The screen replaces itself at its next update, and its destructor deletes the menu.
        if (app && app->currentScreen) app->currentScreen->leaving = 1;
        return;
    }
    // A child blocks the buttons until its pointer is cleared, even when it is already dead.
    if (code != NotifyClicked || childDialog) return;
    switch (id) {
        case kOptionsId:
            childDialog = std::make_unique<OptionsDialog>(app, -1, -1);
            break;
        case kRulesId:
            if (isDuel) {
                childDialog = std::make_unique<DuelRulesDialog>(app, -1, -1);
            } else {
                childDialog = std::make_unique<RulesDialog>(app, -1, -1);
            }
            break;
        case kLeaveId:
            if (isDuel) {
                // Passing this as the parent is what brings the YES back to OnNotify above.
                childDialog = std::make_unique<LeaveDuelDialog>(app, -1, -1, this);
            } else {
                childDialog = std::make_unique<LeaveLevelDialog>(app, -1, -1, this);
            }
            break;
        case kReturnId:
            PlayDefaultSound(kFadeSound);
            closeRequest = 1;
            break;
        default:
            break;
    }
}

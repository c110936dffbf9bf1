/*
 * Asks for confirmation before a level or a duel is left. Both public constructors end in the
 * protected one, whose flag picks the text; the buttons and OnNotify are shared. A YES goes to the
 * parent if there is one and straight to the current screen if not, so the leaving flag is raised
 * in one place or the other.
 */
#include "gui/dialogs/leave_level_dialog.h"

#include <memory>

#include "gui/widgets/button.h"
#include "platform/audio/sound_bank.h"
#include "shell/application.h"
#include "shell/screen.h"

namespace {
constexpr int kYesId = 23;
constexpr int kNoId = 24;
}  // namespace

// The parent is kept as a plain pointer and not owned, so it must stay alive as long as this
// dialog can still be clicked.
LeaveLevelDialog::LeaveLevelDialog(Application* application, int x, int y, Dialog* parentDialog,
                                   bool duel)
    : Dialog(3, 5, x, y, application->display, application->font, "Leave Game", application->cursor,
             -1),
      parent(parentDialog) {
    app = application;
    PlayDefaultSound(kFadeSound);
    if (duel) {
        DrawTextLine(25, TextCentred | TextPixelOffset, "Do you wish to", 0);
        DrawTextLine(45, TextCentred | TextPixelOffset, "retreat from the duel?", 0);
    } else {
        DrawTextLine(15, TextCentred | TextPixelOffset, "If you exit now, the game will be", 0);
        DrawTextLine(35, TextCentred | TextPixelOffset, "saved and you will be able to", 0);
        DrawTextLine(55, TextCentred | TextPixelOffset, "resume it from this level.", 0);
    }
    // Stands at the same height for both texts, below the three lines of the longer one, which end
    // at offset 55.
    DrawTextLine(165, TextCentred | TextPixelOffset, "Do you wish to exit ?", 0);
    std::unique_ptr<Image> mark(
        Image::LoadWithAlpha("data\\frame\\qmark.bmp", "data\\frame\\qmark_a.bmp"));
    DrawAnchoredImage(mark.get(), 0, -16, AnchorCentreX | AnchorLowMiddle);
    AddWidget(
        new Button(0, "YES", 35, -5, this, AnchorIndent | AnchorBottom, kYesId, false, nullptr));
    AddWidget(
        new Button(0, "NO", -35, -5, this, AnchorRight | AnchorBottom, kNoId, false, nullptr));
}

LeaveLevelDialog::LeaveLevelDialog(Application* application, int x, int y, Dialog* parentDialog)
    : LeaveLevelDialog(application, x, y, parentDialog, false) {}

LeaveDuelDialog::LeaveDuelDialog(Application* application, int x, int y, Dialog* parentDialog)
    : LeaveLevelDialog(application, x, y, parentDialog, true) {}

void LeaveLevelDialog::OnNotify(int code, int id) {
    if (code != NotifyClicked) return;
    if (id == kYesId) {
        PlayDefaultSound(kFadeSound);
        // With a parent the flag is left to it: the in-game menu sets leaving when it gets this
        // code.
        if (parent) {
            parent->OnNotify(NotifyLeaveConfirmed, kChildNotifyId);
        } else if (app && app->currentScreen) {
            app->currentScreen->leaving = 1;
        }
        // Written after the call to the parent, so a parent must not destroy this dialog while
        // handling the notification.
        closeRequest = 1;
    } else if (id == kNoId) {
        PlayDefaultSound(kFadeSound);
        closeRequest = 1;
    }
}

/*
 * Asks for confirmation, naming the current profile, and acts on the answer in OnNotify. The
 * profile is looked up once for the text and again on YES, so no pointer to it is kept in between.
 * Both buttons end by setting closeRequest, which the base's HandleInput picks up.
 */
#include "gui/dialogs/delete_profile_dialog.h"

#include "gui/widgets/button.h"
#include "platform/audio/sound_bank.h"
#include "shell/application.h"
#include "shell/profile/profile_store.h"
#include "shell/profile/settings_file.h"

namespace {
constexpr int kYesId = 11;
constexpr int kNoId = 12;
}  // namespace

DeleteProfileDialog::DeleteProfileDialog(Application* application, int x, int y,
                                         Dialog* parentDialog)
    : Dialog(1, 3, x, y, application->display, application->font, "Delete Profile",
             application->cursor, -1),
      parent(parentDialog) {
    app = application;
    PlayDefaultSound(kFadeSound);
    DrawTextLine(0, TextCentred, "Deleting: ", 0);
    if (const PlayerProfile* profile = CurrentProfile()) {
        // The three texts sit at top + 80, top + 104 and top + 130; without a profile the middle
        // one stays empty.
        DrawTextLine(24, TextCentred | TextPixelOffset, profile->name, 0, DialogFont::kGold);
    }
    DrawTextLine(50, TextCentred | TextPixelOffset, "Are you sure ?", 0);
    AddWidget(
        new Button(0, "YES", 15, -8, this, AnchorIndent | AnchorBottom, kYesId, false, nullptr));
    AddWidget(
        new Button(0, "NO", -15, -8, this, AnchorRight | AnchorBottom, kNoId, false, nullptr));
}

void DeleteProfileDialog::OnNotify(int code, int id) {
    if (code != NotifyClicked) return;
    if (id == kYesId) {
        PlayDefaultSound(kFadeSound);
        // Without a current profile there is nothing to delete, and nothing to report.
        if (CurrentProfile()) {
            // Deleted first, then saved, then reported, so the files and the parent both see the
            // state without the profile.
            DeleteCurrentProfile();
            SaveSettingsAndProfiles();
            if (parent) parent->OnNotify(NotifyProfileDeleted, kChildNotifyId);
        }
        closeRequest = 1;
    } else if (id == kNoId) {
        PlayDefaultSound(kFadeSound);
        closeRequest = 1;
    }
}

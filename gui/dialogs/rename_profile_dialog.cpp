/*
 * Edits the current profile's name. The text field reports each change through OnNotify, which
 * copies its text into name and nameLength; Rename works from that copy, whether it was started by
 * the button or by Return. Leaving without renaming goes through MayLeave instead. Both ways out
 * set closeRequest, and HandleInput ends the dialog when it next gets past the widgets.
 */
#include "gui/dialogs/rename_profile_dialog.h"

#include <cstring>

#include "gui/dialogs/profile_name_rules.h"
#include "gui/widgets/button.h"
#include "gui/widgets/text_field.h"
#include "platform/art/floating_text.h"
#include "platform/audio/sound_bank.h"
#include "platform/display/events.h"
#include "platform/input/mouse_position.h"
#include "shell/application.h"
#include "shell/profile/profile_store.h"
#include "shell/profile/settings_file.h"

namespace {
constexpr int kCancelId = 15;
constexpr int kRenameId = 16;
constexpr int kNameId = 17;
}  // namespace

RenameProfileDialog::RenameProfileDialog(Application* application, int x, int y,
                                         Dialog* parentDialog)
    : Dialog(2, 4, x, y, application->display, application->font, "Rename Profile",
             application->cursor, -1),
      parent(parentDialog) {
    app = application;
    PlayDefaultSound(kFadeSound);
    DrawTextLine(1, TextCentred, "Enter New name", 0);
    DrawTextLine(4, TextCentred, "Enter from 1 to 14 characters.", 0, DialogFont::kGrey);
    AddWidget(new Button(1, "RENAME", -5, -5, this, AnchorRight | AnchorBottom, kRenameId, false,
                         nullptr));
    AddWidget(new Button(1, "CANCEL", 5, -5, this, AnchorIndent | AnchorBottom, kCancelId, false,
                         nullptr));
    field_ = new TextField(kNameId, this, 50, 87, AnchorIndent, kMaxProfileNameLength);
    AddWidget(field_);
    if (const PlayerProfile* p = CurrentProfile()) {
        char current[sizeof p->name] = {};
        // Copies one byte less than the buffer holds, so the zeroed last byte ends the string even
        // if the stored name fills its array.
        std::memcpy(current, p->name, sizeof current - 1);
        field_->SetText(current);
        // Reads the text back from the field, so that name and nameLength match what it shows
        // before anything is typed.
        field_->GetText(&nameLength, name, sizeof name);
    }
}

bool RenameProfileDialog::MayLeave() {
    if (CurrentProfile()) return true;
    RefuseName(this, NameRefusal::kFirstProfile);
    return false;
}

// Nothing in the profile changes until both checks have passed. The parent is told after the save,
// when the new name is already in the profile.
bool RenameProfileDialog::Rename() {
    NameRefusal why;
    if (IsNameRefused(name, nameLength, &why)) {
        RefuseName(this, why);
        return false;
    }
    PlayerProfile* p = CurrentProfile();
    if (!p) {
        RefuseName(this, NameRefusal::kFirstProfile);
        return false;
    }
    EraseFloatingTexts();
    // Clears the whole array first, so a shorter name leaves no tail: "Bob" over "Alexander" would
    // otherwise be followed by "xander".
    std::memset(p->name, 0, sizeof p->name);
    std::memcpy(p->name, name, size_t(nameLength));
    p->nameLength = nameLength;
    SaveSettingsAndProfiles();
    if (field_) field_->SyncDialogImage();
    if (parent) parent->OnNotify(NotifyProfileNameChanged, kChildNotifyId);
    closeRequest = 1;
    return true;
}

void RenameProfileDialog::OnNotify(int code, int id) {
    if (id == kNameId && code == NotifyTextChanged) {
        field_->GetText(&nameLength, name, sizeof name);
    } else if (id == kNameId && code == NotifyTextRefused) {
        RefuseName(this, NameRefusal::kTooLong);
    } else if (id == kRenameId && code == NotifyClicked) {
        Rename();
    } else if (id == kCancelId && code == NotifyClicked) {
        if (MayLeave()) {
            PlayDefaultSound(kFadeSound);
            EraseFloatingTexts();
            closeRequest = 1;
        }
    }
}

bool RenameProfileDialog::HandleInput(const InputEvent& event) {
    if (event.kind == EventMouseMotion) {
        mouseX = event.motion.x;
        mouseY = event.motion.y;
    }
    // A widget that returns false has used up the event, and the dialog stays open. If that same
    // event set closeRequest, the request waits for a later call.
    for (Widget* w = widgets; w; w = w->next) {
        if (!w->HandleInput(event)) return true;
    }
    // Returning false is what ends the dialog here; the request is cleared so that it counts once.
    if (closeRequest) {
        closeRequest = 0;
        if (field_) field_->SyncDialogImage();
        return false;
    }
    if (event.kind != EventKeyDown || state == DialogOpening || state == DialogClosing) return true;
    // Escape leaves under the same condition as CANCEL, but it also plays the click and saves the
    // settings and profiles.
    if (event.key.key == VkEscape) {
        if (MayLeave()) {
            PlayDefaultSound(kClickSound);
            EraseFloatingTexts();
            SaveSettingsAndProfiles();
            PlayDefaultSound(kFadeSound);
            closeRequest = 1;
        }
    } else if (event.key.key == VkReturn) {
        NameRefusal why;
        // Checks the conditions ahead of Rename so that the click sounds before the rename is
        // carried out. Rename repeats the checks itself and gives the error sound and message on a
        // refusal, so nothing is reported here.
        if (!IsNameRefused(name, nameLength, &why) && CurrentProfile())
            PlayDefaultSound(kClickSound);
        if (Rename()) PlayDefaultSound(kFadeSound);
    }
    return true;
}

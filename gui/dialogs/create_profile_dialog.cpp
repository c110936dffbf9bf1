/*
 * Collects a name and a tutorial choice and turns them into a profile. The widgets report to
 * OnNotify, which keeps the text in name and nameLength and the choice in showTutorials; APPLY and
 * Return both end in Confirm, which works from these copies. CANCEL and Escape must pass MayLeave.
 * Each way out sets closeRequest, which HandleInput turns into a false return once an event gets
 * past the widgets.
 */
#include "gui/dialogs/create_profile_dialog.h"

#include <string_view>

#include "gui/dialogs/profile_name_rules.h"
#include "gui/widgets/button.h"
#include "gui/widgets/check_box.h"
#include "gui/widgets/text_field.h"
#include "platform/art/floating_text.h"
#include "platform/audio/sound_bank.h"
#include "platform/display/events.h"
#include "platform/input/mouse_position.h"
#include "shell/application.h"
#include "shell/profile/profile_store.h"
#include "shell/profile/settings_file.h"

namespace {
constexpr int kCancelId = 5;
constexpr int kApplyId = 6;
constexpr int kNameId = 7;
constexpr int kTutorialsId = 123098;
}  // namespace

CreateProfileDialog::CreateProfileDialog(Application* application, int x, int y,
                                         Dialog* parentDialog)
    : Dialog(3, 4, x, y, application->display, application->font, "Create New Profile",
             application->cursor, -1),
      parent(parentDialog) {
    app = application;
    PlayDefaultSound(kFadeSound);
    DrawTextLine(1, TextCentred, "Enter Your Name", 0);
    DrawTextLine(4, TextCentred, "Enter from 1-14 characters.", 0, DialogFont::kGrey);
    AddWidget(new Button(1, "APPLY", -5, -61, this, AnchorRight | AnchorBottom, kApplyId, false,
                         nullptr));
    AddWidget(new Button(1, "CANCEL", 5, -61, this, AnchorIndent | AnchorBottom, kCancelId, false,
                         nullptr));
    field_ = new TextField(kNameId, this, 50, 87, AnchorIndent, kMaxProfileNameLength);
    // The widget list owns the field; field_ is only a second pointer to it and must not be
    // deleted.
    AddWidget(field_);
    AddWidget(new CheckBox(false, 57, -6, this, AnchorIndent | AnchorBottom, kTutorialsId, true));
    // Pixel offsets count from top + 80, so the two caption lines sit at top + 270 and top + 290.
    DrawTextLine(190, TextCentred | TextPixelOffset, "Show tutorials    ", 26, DialogFont::kGrey);
    DrawTextLine(210, TextCentred | TextPixelOffset, "with this profile.", 26, DialogFont::kGrey);
}

bool CreateProfileDialog::MayLeave() {
    if (CurrentProfile()) return true;
    RefuseName(this, NameRefusal::kFirstProfile);
    return false;
}

void CreateProfileDialog::Confirm() {
    NameRefusal why;
    if (IsNameRefused(name, nameLength, &why)) {
        RefuseName(this, why);
        return;
    }
    PlayDefaultSound(kFadeSound);
    EraseFloatingTexts();
    // A failed creation leaves the dialog open, with nothing saved and the parent not told.
    if (!CreateProfile(std::string_view(name, size_t(nameLength)), showTutorials != 0)) return;
    if (field_) field_->SyncDialogImage();
    SaveSettingsAndProfiles();
    // Told after the profile exists and is saved, so the parent can already read it.
    if (parent) parent->OnNotify(NotifyProfileCreated, kChildNotifyId);
    closeRequest = 1;
}

void CreateProfileDialog::OnNotify(int code, int id) {
    if (id == kNameId && code == NotifyTextChanged) {
        field_->GetText(&nameLength, name, sizeof name);
    } else if (id == kNameId && code == NotifyTextRefused) {
        RefuseName(this, NameRefusal::kTooLong);
    } else if (id == kTutorialsId && code == NotifyCheckReleased) {
        // Flipped, not read from the box, so the two agree only if they start alike: 1, then 0,
        // then 1.
        showTutorials = showTutorials ? 0 : 1;
    } else if (id == kApplyId && code == NotifyClicked) {
        Confirm();
    } else if (id == kCancelId && code == NotifyClicked) {
        if (MayLeave()) {
            EraseFloatingTexts();
            PlayDefaultSound(kFadeSound);
            closeRequest = 1;
        }
    }
}

bool CreateProfileDialog::HandleInput(const InputEvent& event) {
    if (event.kind == EventMouseMotion) {
        mouseX = event.motion.x;
        mouseY = event.motion.y;
    }
    for (Widget* w = widgets; w; w = w->next) {
        if (!w->HandleInput(event)) return true;
    }
    if (closeRequest) {
        closeRequest = 0;
        // Replaces the base's copy of the whole screen into the image before the fade-out.
        if (field_) field_->SyncDialogImage();
        return false;
    }
    if (event.kind != EventKeyDown || state == DialogOpening || state == DialogClosing) return true;
    if (event.key.key == VkEscape) {
        PlayDefaultSound(kClickSound);
        if (MayLeave()) {
            EraseFloatingTexts();
            SaveSettingsAndProfiles();
            PlayDefaultSound(kFadeSound);
            closeRequest = 1;
        }
    } else if (event.key.key == VkReturn) {
        NameRefusal why;
        // Checked here only to choose the sound; Confirm checks again and reports a refusal.
        if (!IsNameRefused(name, nameLength, &why)) PlayDefaultSound(kClickSound);
        Confirm();
    }
    return true;
}

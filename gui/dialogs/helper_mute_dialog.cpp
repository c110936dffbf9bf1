/*
 * Asks whether the helper should be quiet and turns the answer into helperMutedSetting. The
 * constructor draws the question and adds the two buttons; OnNotify closes on either, but only the
 * yes button touches the setting and the disk.
 */
#include "gui/dialogs/helper_mute_dialog.h"

#include <memory>

#include "gui/surface_ops.h"
#include "gui/widgets/button.h"
#include "platform/audio/sound_bank.h"
#include "shell/application.h"
#include "shell/profile/settings_file.h"

namespace {
constexpr int kNoId = 12985;
constexpr int kYesId = 12986;
}  // namespace

HelperMuteDialog::HelperMuteDialog(Application* application, int x, int y)
    : Dialog(3, 6, x, y, application->display, application->font, "Am I distracting ?",
             application->cursor, -1) {
    app = application;
    PlayDefaultSound(kFadeSound);
    Surface* into = image->GetSurface();
    // Needed only until it has been drawn into the dialog's image, so it is freed when the
    // constructor ends.
    std::unique_ptr<Image> head(
        Image::LoadWithAlpha("data\\frame\\gig_head.bmp", "data\\frame\\gig_head_a.bmp"));
    DrawImage(head.get(), into, 187, 200);
    DrawText(font, "I hope that my squeaky voice didn't", into, 287, 221);
    DrawText(font, "distract you during the game...", into, 287, 247);
    DrawText(font, "Should I be quiet from now on ?", into, 249, 301);
    DrawText(GreyFont(), "( you can always change this in the options )", into, 191, 403);
    AddWidget(new Button(3, "No! Not at all !", -10, -30, this, AnchorRight | AnchorBottom, kNoId,
                         false, nullptr));
    AddWidget(new Button(3, "Yes... be quiet...", 10, -30, this, AnchorIndent | AnchorBottom,
                         kYesId, false, nullptr));
}

void HelperMuteDialog::OnNotify(int code, int id) {
    if (code != NotifyClicked) return;
    if (id == kYesId) {
        PlayDefaultSound(kFadeSound);
        closeRequest = 1;
        // Set before the save, or the file would still get the old value.
        helperMutedSetting = 1;
        SaveSettingsAndProfiles();
    } else if (id == kNoId) {
        PlayDefaultSound(kFadeSound);
        closeRequest = 1;
    }
}

/*
 * Offers a duel for 50 or 200 magic points and leaves the answer in shared flags that outlive the
 * dialog. The constructor resets the flags and draws the whole picture; OnNotify then records the
 * stake as soon as a box is pressed, and the acceptance only when a button is clicked. Two
 * ordinary check boxes serve as the radio pair, so OnNotify itself keeps them exclusive.
 */
#include "gui/dialogs/guardian_challenge_dialog.h"

#include <memory>

#include "shell/play_flags.h"
#include "gui/surface_ops.h"
#include "gui/widgets/button.h"
#include "gui/widgets/check_box.h"
#include "platform/art/bitmap_font.h"
#include "platform/audio/sound_bank.h"
#include "shell/application.h"

namespace {

// Loads, draws and frees the picture in one go, as nothing needs it once it is in the dialog's
// image.
void DrawPicture(Surface* into, const char* file, const char* alpha, int x, int y) {
    std::unique_ptr<Image> picture(Image::LoadWithAlpha(file, alpha));
    DrawImage(picture.get(), into, x, y);
}

}  // namespace

GuardianChallengeDialog::GuardianChallengeDialog(Application* application, int x, int y)
    : Dialog(5, 8, x, y, application->display, application->font, kTitle, application->cursor,
             130) {
    app = application;
    PlayDefaultSound(kFadeSound);
    // These defaults must agree with the boxes added below, where the low one starts ticked:
    // pressing DUEL THE GUARDIAN ! at once means a duel for 50. Clearing guardianAccepted also
    // drops the answer of an earlier challenge, so a close without either button counts as
    // declined.
    stake = 50;
    guardianHighStake = 0;
    guardianAccepted = 0;

    Surface* into = image->GetSurface();
    if (font) {
        font->DrawFormatCentered(into, 152, "You have failed to complete a level due to lack of");
        font->DrawFormatCentered(into, 194, "If you want you can duel The Guardian of Magic");
        font->DrawFormatCentered(into, 210, "to gain some extra magic points");
        font->DrawFormatCentered(into, 236,
                                 "Select the desired number of Magic Points. Be careful! The");
        font->DrawFormatCentered(into, 252,
                                 "more you duel for, the more skilled The Guardian will be.");
        font->DrawFormatCentered(into, 370, "VS.");
    }
    if (GoldFont()) GoldFont()->DrawFormatCentered(into, 166, "Magic Points ");
    DrawPicture(into, "data\\duel\\ic_hum.bmp", "data\\duel\\ic_hum_a.bmp", 270, 364);
    DrawPicture(into, "data\\duel\\ic_comp.bmp", "data\\duel\\ic_comp_a.bmp", 505, 363);
    for (int dotX : {449, 555}) {
        DrawPicture(into, "data//duel//dot_b.bmp", "data//duel//dot_a.bmp", dotX, 389);
    }
    for (int dotX : {211, 310}) {
        DrawPicture(into, "data//duel//dot_w.bmp", "data//duel//dot_a.bmp", dotX, 389);
    }
    DrawPicture(into, "data//duel//white.bmp", "data//duel//white_a.bmp", 245, 398);
    DrawPicture(into, "data//duel//black.bmp", "data//duel//black_a.bmp", 485, 398);
    DrawText(GreyFont(), "Duel for", into, 215, 297);
    DrawText(GreyFont(), "or", into, 379, 297);
    DrawText(GreyFont(), "Magic Points", into, 484, 297);
    DrawText(GoldFont(), "50", into, 326, 324);
    DrawText(GoldFont(), "200", into, 424, 324);

    // The last argument is the initial tick, true for the low stake only.
    AddWidget(new CheckBox(true, 239, 194, this, AnchorNone, kLowStakeBox, true));
    AddWidget(new CheckBox(true, 342, 194, this, AnchorNone, kHighStakeBox, false));
    AddWidget(new Button(3, "NO, THANKS...", 10, -10, this, AnchorIndent | AnchorBottom,
                         kDeclineButton, false, nullptr));
    AddWidget(new Button(5, "DUEL THE GUARDIAN !", -10, -10, this, AnchorRight | AnchorBottom,
                         kAcceptButton, false, nullptr));
}

void GuardianChallengeDialog::OnNotify(int code, int id) {
    // Pressing the 200 box sets stake to 200 and guardianHighStake to 1, then unticks the 50 box;
    // pressing the 50 box does the reverse.
    if (code == NotifyCheckPressed && (id == kLowStakeBox || id == kHighStakeBox)) {
        const bool high = id == kHighStakeBox;
        stake = high ? 200 : 50;
        guardianHighStake = high ? 1 : 0;
        if (auto* other = static_cast<CheckBox*>(FindWidget(high ? kLowStakeBox : kHighStakeBox))) {
            other->checked = 0;
            other->dirty = 1;
        }
        return;
    }
    if (code != NotifyClicked) return;
    if (id == kDeclineButton || id == kAcceptButton) {
        PlayDefaultSound(kFadeSound);
        // Declining leaves guardianHighStake as the boxes last set it, so that flag means
        // something only while guardianAccepted is 1.
        guardianAccepted = id == kAcceptButton ? 1 : 0;
        closeRequest = 1;
    }
}

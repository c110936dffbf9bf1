/*
 * Shows a fixed help text on playing with two mice, drawn once into the dialog's image by the
 * constructor. It reads and changes no setting; OK merely raises closeRequest.
 */
#include "gui/dialogs/duo_cursor_info_dialog.h"

#include "gui/widgets/button.h"
#include "platform/art/bitmap_font.h"
#include "platform/audio/sound_bank.h"
#include "shell/application.h"

namespace {
// Zero is a real id here, so OnNotify has to test the notification code as well as the id.
constexpr int kOkId = 0;
}  // namespace

DuoCursorInfoDialog::DuoCursorInfoDialog(Application* application, int x, int y)
    : Dialog(4, 8, x, y, application->display, application->font, "DuoCursor^ info",
             application->cursor, -1) {
    app = application;
    PlayDefaultSound(kFadeSound);
    Surface* into = image->GetSurface();
    // Each line is placed by its own y, with no wrapping, so a longer text needs a new call and a
    // shift of the lines below. The text is itself the format argument: a percent sign in it would
    // have to be doubled.
    if (font) {
        font->DrawFormatCentered(into, 199, "DuoCursor^ is a cool feature that allows you to");
        font->DrawFormatCentered(into, 213, "play a human vs. human game with two USB mice!");
        font->DrawFormatCentered(into, 249, "It requires you to run Quillora on Windows XP");
        font->DrawFormatCentered(into, 260, "(or later) and use a USB mouse as your input device.");
        font->DrawFormatCentered(into, 284, "Just before running the game plug the second mouse");
        font->DrawFormatCentered(into, 300,
                                 "in a free USB port on your computer and start enjoying");
        font->DrawFormatCentered(into, 316,
                                 "the new face of multiplayer competition with your friend!");
    }
    if (GreyFont()) {
        GreyFont()->DrawFormatCentered(into, 354,
                                       "If you have any problems just contact the customer");
        GreyFont()->DrawFormatCentered(into, 370, "support on the site where you bought the game.");
    }
    AddWidget(new Button(1, "OK", 0, 0, this, AnchorCentreX | AnchorBottom, kOkId, false, nullptr));
}

void DuoCursorInfoDialog::OnNotify(int code, int id) {
    if (code != NotifyClicked || id != kOkId) return;
    PlayDefaultSound(kFadeSound);
    closeRequest = 1;
}

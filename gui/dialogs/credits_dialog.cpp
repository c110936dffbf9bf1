/*
 * Paints the credits once into the dialog image while being built; after that only the OK button
 * is live, and its click sets closeRequest for the base's HandleInput.
 */
#include "gui/dialogs/credits_dialog.h"

#include <memory>

#include "gui/widgets/button.h"
#include "platform/audio/sound_bank.h"
#include "shell/application.h"

namespace {
constexpr int kOkId = 610;
}  // namespace

CreditsDialog::CreditsDialog(Application* application, int x, int y)
    : Dialog(5, 4, x, y, application->display, application->font, "Quillora Credits",
             application->cursor, -1) {
    app = application;
    PlayDefaultSound(kFadeSound);
    // Needed only until it is painted into the image, so it is freed when the constructor ends. A
    // logo that fails to load is skipped by DrawAnchoredImage.
    std::unique_ptr<Image> logo(Image::Load("data\\mainmenu\\logo.bmp"));
    DrawAnchoredImage(logo.get(), 0, 0, AnchorCentreX | AnchorUpper);
    DrawTextLine(1, TextCentred, "Developed by:", 0, DialogFont::kGold);
    DrawTextLine(11, TextCentred, "The Quillora team", 0);
    DrawTextLine(12, TextCentred, "at Brightfen Games", 0);
    DrawTextLine(327, TextLeft | TextPixelOffset, "Ver: 1.21", 10, DialogFont::kGrey);
    AddWidget(
        new Button(1, "OK", -10, -10, this, AnchorRight | AnchorBottom, kOkId, false, nullptr));
}

void CreditsDialog::OnNotify(int code, int id) {
    if (code == NotifyClicked && id == kOkId) {
        PlayDefaultSound(kFadeSound);
        closeRequest = 1;
    }
}

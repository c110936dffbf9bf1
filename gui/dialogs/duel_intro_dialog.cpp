/*
 * Paints a greeting and a few hints for the duel mode into the dialog image while being built,
 * then waits for OK, which sets closeRequest; Escape is left to the base.
 */
#include "gui/dialogs/duel_intro_dialog.h"

#include <memory>

#include "gui/surface_ops.h"
#include "gui/widgets/button.h"
#include "platform/art/bitmap_font.h"
#include "platform/audio/sound_bank.h"
#include "shell/application.h"

namespace {
constexpr int kOkId = 3445;
}  // namespace

DuelIntroDialog::DuelIntroDialog(Application* application, int x, int y)
    : Dialog(4, 7, x, y, application->display, application->font, "Welocme to the Duel mode !",
             application->cursor, -1) {
    app = application;
    PlayDefaultSound(kFadeSound);
    Surface* into = image->GetSurface();
    std::unique_ptr<Image> head(
        Image::LoadWithAlpha("data\\frame\\gig_head.bmp", "data\\frame\\gig_head_a.bmp"));
    // The head and the texts use fixed coordinates in the 800 x 600 image, not offsets from left
    // and top, so they do not follow another x, y or frame size.
    DrawImage(head.get(), into, 187, 182);
    DrawText(GoldFont(), "Welcome to the Duel Mode !!", into, 278, 216);
    DrawText(font, "Just a quick tour!", into, 278, 232);
    // font may be null, and these are calls on the object itself.
    if (font) {
        font->DrawFormatCentered(into, 279, "This is a mode for experienced players so");
        font->DrawFormatCentered(into, 295, "be sure you played the story mode first !!");
        font->DrawFormatCentered(into, 329, "The Rules for the duel are a bit different so");
        font->DrawFormatCentered(into, 345, "also be sure to check them out before you play!");
    }
    DrawText(font, "I wish you good luck Master !", into, 200, 409);
    AddWidget(
        new Button(1, "OK", -10, -13, this, AnchorRight | AnchorBottom, kOkId, false, nullptr));
}

void DuelIntroDialog::OnNotify(int code, int id) {
    if (code != NotifyClicked || id != kOkId) return;
    PlayDefaultSound(kFadeSound);
    closeRequest = 1;
}

/*
 * Keeps two font pointers and a user count: acquiring fills whichever pointer is still null, and
 * releasing deletes both at zero.
 */
#include "gui/dialog_fonts.h"

#include <utility>

#include "platform/art/bitmap_font.h"

namespace {
BitmapFont* greyFont = nullptr;
BitmapFont* goldFont = nullptr;
int32_t users = 0;
}  // namespace

BitmapFont* GreyFont() {
    return greyFont;
}

BitmapFont* GoldFont() {
    return goldFont;
}

int32_t DialogFontUsers() {
    return users;
}

void AcquireDialogFonts(const BitmapFont* base) {
    if (base) {
        if (!greyFont) greyFont = base->CreateTinted(190, 190, 190);
        if (!goldFont) goldFont = base->CreateTinted(244, 206, 131);
    }
    ++users;
}

void ReleaseDialogFonts() {
    if (users > 0) --users;
    if (users == 0) {
        // The pointer is nulled along with the delete, so a later acquire makes the font anew.
        delete std::exchange(greyFont, nullptr);
        delete std::exchange(goldFont, nullptr);
    }
}

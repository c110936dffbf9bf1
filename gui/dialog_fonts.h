#pragma once
#include <cstdint>

class BitmapFont;

// The two tinted copies of the dialog font that every live dialog shares: grey
// (190, 190, 190) for notes and disabled captions, gold (244, 206, 131) for titles and
// names. The first dialog makes them, the last one to go frees them; a font that cannot be
// made stays null and draws nothing.

// Null while no dialog lives or when the font could not be made.
BitmapFont* GreyFont();
BitmapFont* GoldFont();
// How many dialogs hold the fonts.
int32_t DialogFontUsers();

// A dialog's constructor: makes a missing font from base (null base makes nothing) and
// counts the dialog.
void AcquireDialogFonts(const BitmapFont* base);
// A dialog's destructor: the fonts are freed when the last user goes.
void ReleaseDialogFonts();

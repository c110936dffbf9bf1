#pragma once
#include "platform/art/image.h"

// Fixed art that several screens draw, loaded once by the logo screen and freed by the
// application. A slot is null until loaded, and an Image that failed to load is empty.
namespace SharedImages {
constexpr int kSpellBookFrameCount = 24;
constexpr int kImpFrameCount = 17;

extern Image* spellBookFrames[kSpellBookFrameCount];
extern Image* gameScreen;
extern Image* statWellDone;
extern Image* statNewReward;
extern Image* statFailed;
extern Image* statRecord;
// hand, tup, turn, swing1, swing2, scared_face, ear1, ear2, blink1, blink2, talk, zez,
// scared, joy, g_joy, hello, hello_hand.
extern Image* impFrames[kImpFrameCount];
extern Image* sandGlassFull;
extern Image* sandGlass;
}  // namespace SharedImages

// Loads every slot (art already loaded is freed first). Needs the screen for the format.
void LoadSharedImages();
// Deletes every loaded slot and sets it back to null.
void FreeSharedImages();

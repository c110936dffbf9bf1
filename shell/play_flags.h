#pragma once
#include <cstdint>

class SpriteAnimation;

// Process-wide flags the play screens honour; each is set by the part of the game named.
// A helper tutorial is running (the helper imp).
extern uint8_t tutorialRunning;
// The bonus maze has put a direction arrow in place of the application's cursor; the
// cursor to put back is replacedCursor.
extern uint8_t cursorReplaced;
extern SpriteAnimation* replacedCursor;
// The game screen shows the wand cursor while the Swap spell picks.
extern uint8_t pickingCursorActive;
// What the Guardian's challenge was answered with: the story level reads guardianAccepted
// when the dialog closes, the Guardian duel built afterwards reads guardianHighStake.
// The challenge dialog clears both when it opens.
extern uint8_t guardianAccepted;   // 1 = the challenge was accepted
extern uint8_t guardianHighStake;  // 1 = the 200-point stake, 0 = 50

// Back to the start-up values (for tests).
void ResetPlayFlags();

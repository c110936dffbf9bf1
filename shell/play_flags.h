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
// The Guardian challenge was accepted at the high stake.
extern uint8_t guardianHighStake;

// Back to the start-up values (for tests).
void ResetPlayFlags();

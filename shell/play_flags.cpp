/*
 * Defines the flags shared by the play screens, all initially zero or null.
 */
#include "shell/play_flags.h"

uint8_t tutorialRunning = 0;
uint8_t cursorReplaced = 0;
SpriteAnimation* replacedCursor = nullptr;
uint8_t pickingCursorActive = 0;
uint8_t guardianAccepted = 0;
uint8_t guardianHighStake = 0;

void ResetPlayFlags() {
    tutorialRunning = 0;
    cursorReplaced = 0;
    // Only forgets the pointer; the cursor is not deleted.
    replacedCursor = nullptr;
    pickingCursorActive = 0;
    guardianAccepted = 0;
    guardianHighStake = 0;
}

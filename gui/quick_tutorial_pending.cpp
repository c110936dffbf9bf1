/*
 * Defines the flag, which is set from the start.
 */
#include "gui/quick_tutorial_pending.h"

uint8_t quickTutorialPending = 1;

/*
 * Gives the challenge's answer a home that outlives the dialog.
 */
#include "gui/dialogs/guardian_choice.h"

uint8_t guardianAccepted = 0;

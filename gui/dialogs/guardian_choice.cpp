#include "gui/dialogs/guardian_choice.h"

uint8_t guardianAccepted = 0;
uint8_t guardianHighStake = 0;

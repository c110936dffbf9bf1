#pragma once
#include <cstdint>

#include "shell/play_flags.h"

// What the Guardian's challenge was answered with: the story level reads guardianAccepted
// when the dialog closes; the Guardian duel built afterwards reads guardianHighStake (one of
// the play flags, since the play screen base builds that duel). The challenge dialog clears
// both when it opens.
extern uint8_t guardianAccepted;  // 1 = the challenge was accepted

#pragma once
#include <cstdint>

// What the Guardian's challenge was answered with: the story level reads guardianAccepted
// when the dialog closes, the Guardian duel built afterwards reads guardianHighStake.
// The challenge dialog clears both when it opens.
extern uint8_t guardianAccepted;   // 1 = the challenge was accepted
extern uint8_t guardianHighStake;  // 1 = the 200-point stake, 0 = 50

#pragma once
#include <cstdint>

// 1 at start and again whenever the main menu is built; the quick tutorial clears it. While
// it is set, the journey map's Play goes through the quick tutorial for a profile with
// tutorials on.
extern uint8_t quickTutorialPending;

#pragma once
#include <cstdint>

// 1 while the journey map's Play should show the quick tutorial first: set at program start
// and by every visit of the main menu, cleared when the quick tutorial is shown.
extern uint8_t quickTutorialPending;

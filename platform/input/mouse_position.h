#pragma once

// The process-wide pointer position in 800 x 600 screen pixels that screens, dialogs and
// HUD elements read. The application's input handling writes it from motion events; in a
// two-mouse duel the two-mouse layer writes the active player's cursor instead.
extern int mouseX;
extern int mouseY;

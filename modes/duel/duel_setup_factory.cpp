/*
 * Builds the duel setup screen, which deletes itself when left.
 */
#include "modes/duel/duel_setup_screen.h"
#include "shell/factories.h"

Screen* MakeDuelSetupScreen(Application* app) {
    return new DuelSetupScreen(app);
}

/*
 * Builds a duel screen from its setup, null without an application.
 */
#include "modes/duel/duel_screen.h"
#include "shell/factories.h"

Screen* MakeDuelScreen(Application* app, const DuelScreenSetup& setup) {
    if (!app) return nullptr;
    return new DuelScreen(app, setup);
}

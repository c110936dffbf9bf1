#include <string>

#include "shell/factories.h"
#include "shell/placeholder_screen.h"

Screen* MakeDuelScreen(Application* app, const DuelScreenSetup& setup) {
    return new PlaceholderScreen(app, "Duel, stake " + std::to_string(setup.stake));
}

#include "shell/factories.h"
#include "shell/placeholder_screen.h"

Screen* MakeDuelSetupScreen(Application* app) {
    return new PlaceholderScreen(app, "Duel setup");
}

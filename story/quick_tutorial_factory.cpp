#include "shell/factories.h"
#include "shell/placeholder_screen.h"

Screen* MakeQuickTutorialScreen(Application* app) {
    return new PlaceholderScreen(app, "Quick tutorial");
}

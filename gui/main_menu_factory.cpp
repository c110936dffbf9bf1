#include "shell/factories.h"
#include "shell/placeholder_screen.h"

Screen* MakeMainMenuScreen(Application* app) {
    return new PlaceholderScreen(app, "Main menu", true);
}

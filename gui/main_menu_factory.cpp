/*
 * Builds the main menu, or gives null without an application.
 */
#include "gui/main_menu_screen.h"
#include "shell/factories.h"

Screen* MakeMainMenuScreen(Application* app) {
    return app ? new MainMenuScreen(app) : nullptr;
}

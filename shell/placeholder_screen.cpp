/*
 * Paints a caption once, in the constructor, and then waits for input. HandleInput only records
 * the click; the next Update that no modal dialog holds back fades out, installs the main menu and
 * deletes the screen.
 */
#include "shell/placeholder_screen.h"

#include <utility>

#include "platform/art/bitmap_font.h"
#include "platform/display/display.h"
#include "platform/display/events.h"
#include "platform/graphics/surface.h"
#include "platform/host/virtual_key.h"
#include "shell/application.h"
#include "shell/factories.h"

PlaceholderScreen::PlaceholderScreen(Application* app, std::string caption, bool isMainMenu)
    : Screen(app), caption(std::move(caption)), isMainMenu(isMainMenu) {
    Surface* screen = GetScreenSurface();
    if (screen) {
        FillRect(screen, nullptr, 0);
        if (app && app->font) {
            // The member is meant here: the parameter of the same name has already been moved
            // from.
            app->font->DrawCentered(screen, 270, this->caption.c_str());
            app->font->DrawCentered(
                screen, 310, isMainMenu ? "Escape ends the game" : "Click to go back to the menu");
        }
    }
    if (app) app->FadeScreen(false, 500);
}

PlaceholderScreen::~PlaceholderScreen() = default;

void PlaceholderScreen::Render() {
    if (app) app->DrawOverlays();
}

void PlaceholderScreen::Update(float dt) {
    // A click made earlier stays recorded while this returns early.
    if (UpdateModalDialog(dt)) return;
    if (!clicked || isMainMenu) return;
    Application* application = app;
    application->FadeScreen(true, 500);
    Screen* menu = MakeMainMenuScreen(application);
    application->currentScreen = menu;
    // The object is gone after this, so no member may be touched and the caller must not use its
    // old pointer.
    delete this;
}

bool PlaceholderScreen::HandleInput(const InputEvent& event) {
    // False ends the program, so as the main menu only Escape returns it.
    if (isMainMenu) return !(event.kind == EventKeyDown && event.key.key == VkEscape);
    if (event.kind == EventMouseButtonDown ||
        (event.kind == EventKeyDown && event.key.key == VkEscape))
        clicked = true;
    return true;
}

#pragma once
#include <string>

#include "shell/screen.h"

// Stands in for a screen that is not built yet: it shows the screen's name on black and
// goes back to the main menu on a click. As the main menu itself, Escape ends the game.
class PlaceholderScreen : public Screen {
  public:
    PlaceholderScreen(Application* app, std::string caption, bool isMainMenu = false);
    ~PlaceholderScreen() override;

    void Render() override;
    void Update(float dt) override;
    bool HandleInput(const InputEvent& event) override;

    std::string caption;
    bool isMainMenu = false;
    bool clicked = false;
};

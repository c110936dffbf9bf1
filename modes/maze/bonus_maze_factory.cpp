#include <string>

#include "shell/factories.h"
#include "shell/placeholder_screen.h"

Screen* MakeBonusMazeScreen(Application* app, int bonusNumber) {
    return new PlaceholderScreen(app, "Bonus maze " + std::to_string(bonusNumber));
}

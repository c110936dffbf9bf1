#include <string>

#include "shell/factories.h"
#include "shell/placeholder_screen.h"

Screen* MakeCutsceneScreen(Application* app, int cutscene) {
    return new PlaceholderScreen(app, "Cut-scene " + std::to_string(cutscene));
}

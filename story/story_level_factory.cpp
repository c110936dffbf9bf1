#include <string>

#include "shell/factories.h"
#include "shell/placeholder_screen.h"

Screen* MakeStoryLevelScreen(Application* app, int level, int stage, int difficulty,
                             const FreePlaySettings* freePlay) {
    std::string caption = "Story level " + std::to_string(stage) + "-" + std::to_string(level) +
                          ", difficulty " + std::to_string(difficulty);
    if (freePlay)
        caption += ", free play " + std::to_string(freePlay->goalTotal) + "/" +
                   std::to_string(freePlay->startMagic) + (freePlay->grantOrb ? "/orb" : "");
    return new PlaceholderScreen(app, caption);
}

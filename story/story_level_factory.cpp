#include "shell/factories.h"
#include "story/story_level_screen.h"

Screen* MakeStoryLevelScreen(Application* app, int level, int stage, int difficulty,
                             const FreePlaySettings* freePlay) {
    // A finished profile stands on level 8; the caller then falls back to the main menu.
    if (!app || !StoryLevelScreen::IsBuildable(level, stage, difficulty, freePlay)) return nullptr;
    return new StoryLevelScreen(app, level, stage, difficulty, freePlay);
}

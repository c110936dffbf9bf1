#include "modes/maze/bonus_maze_screen.h"
#include "shell/factories.h"
#include "shell/profile/profile_store.h"

Screen* MakeBonusMazeScreen(Application* app, int bonusNumber) {
    // Only the seven mazes exist, and a round is always played for a profile.
    if (bonusNumber < 1 || bonusNumber > 7 || !CurrentProfile()) return nullptr;
    return new BonusMazeScreen(app, bonusNumber);
}

// The helper's teaching on a story level: the first level's tutorial with its scripted
// demonstration chain, and the first-time hints that stop play when something new shows up.
//
// For now the tutorial is always refused (its Yes acts as No) and no first-time hint is
// due; the introductions of a level's start end through command 9. Filled in next.
#include "story/story_level_screen.h"

void StoryLevelScreen::TutorialCommand(int command) {
    switch (command) {
        case 0:
        case 5:
            RefuseTutorial();
            break;
        case 8:
            EndTutorialAndStart();
            break;
        case 9:
            EndIntroduction();
            break;
        default:
            break;
    }
}

bool StoryLevelScreen::ShowFirstTimeHint() {
    return false;
}

void StoryLevelScreen::LoadTutorialBoard() {}

void StoryLevelScreen::UpdateTutorial(float /*dt*/) {}

void StoryLevelScreen::RenderTutorialUnder() {}

void StoryLevelScreen::RenderTutorialOver() {}

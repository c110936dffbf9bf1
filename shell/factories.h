#pragma once
#include <cstdint>

class Application;
class ModalDialog;
class Screen;

// Screens and dialogs that a lower folder builds although a higher folder defines them.
// Each factory is defined in a source file of its own by the folder that owns the screen;
// until that screen exists the definition returns a PlaceholderScreen. Tests of a lower
// folder link stand-ins of their own. A factory that cannot build its screen answers null,
// and the caller then falls back to the main menu.

// The choices of a free-play level (handed to the story level screen, which copies them).
struct FreePlaySettings {
    int32_t goalTotal = 0;
    int32_t startMagic = 0;
    uint8_t grantOrb = 0;     // nonzero: one magic orb on the board
    uint8_t splitEvenly = 0;  // nonzero: keep the even split of the goal total over the kinds
};

// One component row of a duel: the picture with its alpha file and how many each side
// must collect. The sixth row is used only when both counts are above 0.
struct DuelComponent {
    const char* imageFile = nullptr;
    const char* alphaFile = nullptr;
    int32_t whiteCount = 0;
    int32_t blackCount = 0;
};

// Everything a duel screen is built with.
struct DuelScreenSetup {
    int32_t speedType = 0;
    uint8_t whiteIsComputer = 0;
    uint8_t blackIsComputer = 0;
    int32_t whiteMagic = 0;
    int32_t blackMagic = 0;
    uint8_t duoCursor = 0;
    int32_t whiteAiLevel = 0;  // 0 Adept, 1 Master
    int32_t blackAiLevel = 0;
    DuelComponent components[6];
    int32_t stake = 0;
};

// gui/
Screen* MakeMainMenuScreen(Application* app);
// trophy 0..9; null (no dialog) for another index or without a current profile.
ModalDialog* MakeTrophyAwardDialog(Application* app, int trophy);

// story/
Screen* MakeJourneyMapScreen(Application* app);
// cut-scene 0..6
Screen* MakeCutsceneScreen(Application* app, int cutscene);
Screen* MakeQuickTutorialScreen(Application* app);
// level 0..7 (0 with a free-play record), stage 1..6, difficulty 1..3.
Screen* MakeStoryLevelScreen(Application* app, int level, int stage, int difficulty,
                             const FreePlaySettings* freePlay);

// modes/
Screen* MakeDuelSetupScreen(Application* app);
// A duel as the play screens start it (the Guardian duel after a lost level).
Screen* MakeDuelScreen(Application* app, const DuelScreenSetup& setup);
// bonusNumber 1..6 (the stage; 7 is a maze no stage leads to). Null without a current
// profile or for any other number.
Screen* MakeBonusMazeScreen(Application* app, int bonusNumber);

// Weak stand-ins for every factory of shell/factories.h. A test program links only its own
// folder and those below it, so the factories of the folders above are missing; these fill
// the gap with "no screen". A real definition in a linked folder, or a test's own stand-in,
// takes precedence.
#include "shell/factories.h"

#define QUILLORA_FALLBACK __attribute__((weak))

QUILLORA_FALLBACK Screen* MakeMainMenuScreen(Application*) {
    return nullptr;
}
QUILLORA_FALLBACK ModalDialog* MakeTrophyAwardDialog(Application*, int) {
    return nullptr;
}
QUILLORA_FALLBACK Screen* MakeJourneyMapScreen(Application*) {
    return nullptr;
}
QUILLORA_FALLBACK Screen* MakeCutsceneScreen(Application*, int) {
    return nullptr;
}
QUILLORA_FALLBACK Screen* MakeQuickTutorialScreen(Application*) {
    return nullptr;
}
QUILLORA_FALLBACK Screen* MakeStoryLevelScreen(Application*, int, int, int,
                                               const FreePlaySettings*) {
    return nullptr;
}
QUILLORA_FALLBACK Screen* MakeDuelSetupScreen(Application*) {
    return nullptr;
}
QUILLORA_FALLBACK Screen* MakeDuelScreen(Application*, const DuelScreenSetup&) {
    return nullptr;
}
QUILLORA_FALLBACK Screen* MakeBonusMazeScreen(Application*, int) {
    return nullptr;
}

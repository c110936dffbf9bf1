/*
 * Creates the quick tutorial on the heap; it deletes itself on leaving.
 */
#include "shell/factories.h"
#include "story/quick_tutorial_screen.h"

Screen* MakeQuickTutorialScreen(Application* app) {
    return new QuickTutorialScreen(app);
}

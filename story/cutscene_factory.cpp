/*
 * Builds the heap-allocated cut-scene screen, which deletes itself in Leave.
 */
#include "shell/factories.h"
#include "story/cutscene_screen.h"

Screen* MakeCutsceneScreen(Application* app, int cutscene) {
    return new CutsceneScreen(app, cutscene);
}

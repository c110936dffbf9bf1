#include "shell/factories.h"
#include "shell/placeholder_screen.h"

Screen* MakeJourneyMapScreen(Application* app) {
    return new PlaceholderScreen(app, "Journey map");
}

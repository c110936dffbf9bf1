#include "shell/factories.h"
#include "shell/profile/profile_store.h"
#include "story/journey_map_screen.h"

Screen* MakeJourneyMapScreen(Application* app) {
    // The map shows a profile's journey: without one there is nothing to show.
    if (!CurrentProfile()) return nullptr;
    return new JourneyMapScreen(app);
}

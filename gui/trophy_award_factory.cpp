#include "gui/dialogs/trophy_award_dialog.h"
#include "shell/factories.h"
#include "shell/profile/profile_store.h"

ModalDialog* MakeTrophyAwardDialog(Application* app, int trophy) {
    // Without a profile to show, or for an unknown trophy, the notification just leaves the
    // queue.
    if (!app || trophy < 0 || trophy >= TrophyAwardDialog::kTrophyCount || !CurrentProfile())
        return nullptr;
    return new TrophyAwardDialog(app, -1, -1, trophy);
}

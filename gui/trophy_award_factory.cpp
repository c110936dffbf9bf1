#include "shell/factories.h"

// No award dialog yet: the notification leaves the queue at once (the trophy is already
// recorded in the profile when it is queued).
ModalDialog* MakeTrophyAwardDialog(Application*, int) {
    return nullptr;
}

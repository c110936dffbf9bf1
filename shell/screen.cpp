/*
 * Runs the single modal dialog of a screen and the process-wide linked list of notifications that
 * feeds it. UpdateModalDialog builds a dialog from the head entry, updates it until it is dead,
 * then frees both. The entry stays linked while its dialog shows, and the two shown pointers mark
 * it so that it is neither shown twice nor lost when the screen goes away.
 */
#include "shell/screen.h"

#include "platform/display/display.h"
#include "shell/factories.h"
#include "shell/profile/profile_store.h"
#include "shell/profile/settings_file.h"

Notification* notificationQueueHead = nullptr;
Notification* shownNotification = nullptr;

namespace {

// The dialog built for shownNotification, so that a screen that goes away with it still
// open leaves the entry queued for the next screen instead of blocking the queue.
ModalDialog* shownNotificationDialog = nullptr;

// Joins the neighbours and leaves freeing to the caller. The head moves only if this entry is the
// head, so an entry that was never queued leaves the list alone.
void Unlink(Notification* n) {
    if (n->next) n->next->prev = n->prev;
    if (n->prev)
        n->prev->next = n->next;
    else if (notificationQueueHead == n)
        notificationQueueHead = n->next;
    n->next = n->prev = nullptr;
}

// Runs after any dialog dies; for one that did not come from the queue shownNotification is null
// and nothing happens.
void RetireShownNotification() {
    if (!shownNotification) return;
    Unlink(shownNotification);
    delete shownNotification;
    shownNotification = nullptr;
    shownNotificationDialog = nullptr;
}

}  // namespace

Screen::~Screen() {
    if (modalDialog) {
        if (modalDialog == shownNotificationDialog) {
            shownNotification = nullptr;
            shownNotificationDialog = nullptr;
        }
        // The derived part of the screen is already destroyed here, so the dialog must not call
        // back into it.
        modalDialog->ClearOwner();
        delete modalDialog;
        modalDialog = nullptr;
    }
    SaveSettingsAndProfiles();
}

void Screen::Present() {
    PresentRect(GetScreenSurface(), 0, 0, 800, 600);
}

bool Screen::UpdateModalDialog(float dt) {
    // An entry whose dialog cannot be built leaves the queue, so it cannot hold up the rest.
    while (!modalDialog && notificationQueueHead && !shownNotification) {
        Notification* head = notificationQueueHead;
        modalDialog = CreateNotificationDialog(head);
        if (modalDialog) {
            shownNotification = head;
            shownNotificationDialog = modalDialog;
        } else {
            Unlink(head);
            delete head;
        }
    }
    if (!modalDialog) return false;
    if (!modalDialog->IsDead()) modalDialog->Update(dt);
    // Checked again because the update above may have finished the dialog; it is then deleted in
    // this same call, and the next notification waits for the next one.
    if (!modalDialog->IsDead()) return true;

    RetireShownNotification();
    delete modalDialog;
    modalDialog = nullptr;
    return false;
}

void QueueNotification(Notification* notification) {
    if (!notification) return;
    if (notification->kind == NotificationTrophy && notification->trophy >= 0 &&
        notification->trophy < 10) {
        if (PlayerProfile* profile = CurrentProfile()) profile->trophies[notification->trophy] = 1;
    }
    notification->next = nullptr;
    notification->prev = nullptr;
    if (!notificationQueueHead) {
        notificationQueueHead = notification;
        return;
    }
    Notification* tail = notificationQueueHead;
    while (tail->next) tail = tail->next;
    tail->next = notification;
    notification->prev = tail;
}

bool IsNotificationQueueEmpty() {
    return notificationQueueHead == nullptr;
}

void ClearNotificationQueue() {
    while (notificationQueueHead) {
        Notification* next = notificationQueueHead->next;
        delete notificationQueueHead;
        notificationQueueHead = next;
    }
    // A dialog still open stays with its screen. With both marks cleared, its end finds nothing to
    // retire and does not free the entry a second time.
    shownNotification = nullptr;
    shownNotificationDialog = nullptr;
}

ModalDialog* CreateNotificationDialog(Notification* notification) {
    if (!notification || notification->kind != NotificationTrophy) return nullptr;
    return MakeTrophyAwardDialog(notification->app, notification->trophy);
}

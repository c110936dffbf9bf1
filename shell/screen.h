#pragma once
#include <cstdint>

#include "platform/graphics/rect.h"

class Application;
struct InputEvent;
struct Surface;

// What a screen needs of its modal dialog. The dialog base implements it; the screen only
// routes input, update and render to it and deletes it once it is dead.
class ModalDialog {
  public:
    virtual ~ModalDialog() = default;
    // False asks the owner to close the dialog (the owner then fades it out).
    virtual bool HandleInput(const InputEvent& event) = 0;
    virtual void Update(float dt) = 0;
    // Draws onto the target (the screen surface) and presents what changed.
    virtual void Render(Surface* target) = 0;
    // Only while the dialog is open; otherwise nothing happens.
    virtual void StartFade(float duration, bool fadeIn) = 0;
    // The dialog has closed and faded out: its owner deletes it.
    virtual bool IsDead() const = 0;
    // Forgets the screen it was attached to, so its destructor calls nothing on it.
    virtual void ClearOwner() = 0;
};

// Everything the game shows full-screen. The application holds one current screen and
// forwards input, update and render to it. A screen leaves from inside its own update or
// input: it fades out (Application::FadeScreen(true, 500)), builds its successor, stores it
// in app->currentScreen, deletes itself and returns at once without touching its fields
// (keep app in a local first). A constructor must not rely on the previous screen still
// existing.
class Screen {
  public:
    explicit Screen(Application* app) : app(app) {}
    // Deletes the modal dialog (detached first) and writes the settings file, so every
    // screen switch and the shutdown save the settings and profiles.
    virtual ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // Draws the frame into the screen surface and ends with Application::DrawOverlays,
    // which calls Present between drawing the overlays and removing them. With a modal
    // dialog, renders the dialog instead.
    virtual void Render() = 0;
    // dt in seconds. A screen that shows dialogs calls UpdateModalDialog first and does
    // nothing else while it answers true.
    virtual void Update(float dt) = 0;
    // Reached only while no live modal dialog exists. False ends the program.
    virtual bool HandleInput(const InputEvent& event) = 0;
    // Copies the frame to the window: the whole 800 x 600 screen here; screens with
    // dirty-rectangle lists present those with Application::CollectOverlayRects.
    virtual void Present();
    // After the display mode changed.
    virtual void RedrawAll() {}
    // Around a dialog attached to the screen (the dialog base calls them).
    virtual void OnDialogOpened() {}
    virtual void OnDialogClosed(const char* title) { (void)title; }

    // The modal pump: shows the next queued notification when no dialog is open, updates a
    // live dialog (true while it lives), and deletes a dead one (false).
    bool UpdateModalDialog(float dt);

    Application* app = nullptr;
    // At most one, owned. Opened only while null.
    ModalDialog* modalDialog = nullptr;
    // Set by result buttons, dialogs and keys: the screen switches at its next update.
    uint8_t leaving = 0;
};

// Something to tell the player between screens; shown as the modal dialog of the next
// screen that runs the modal pump.
enum NotificationKind : uint8_t { NotificationTrophy = 1 };

// Allocated with new by the caller; owned by the queue once queued.
struct Notification {
    uint8_t kind = NotificationTrophy;
    int32_t trophy = 0;  // 0..9
    Application* app = nullptr;
    Notification* next = nullptr;
    Notification* prev = nullptr;
};

// The process-wide queue: its first entry, and the entry whose dialog is showing (null when
// none).
extern Notification* notificationQueueHead;
extern Notification* shownNotification;

// Appends at the tail. A trophy is recorded as owned in the current profile at once, so it
// is kept even when its dialog is never shown.
void QueueNotification(Notification* notification);
bool IsNotificationQueueEmpty();
// Frees every queued entry (the journey map drops what is still pending).
void ClearNotificationQueue();
// The dialog of a notification, or null when none can be built for it.
ModalDialog* CreateNotificationDialog(Notification* notification);

// x and y as signed 16-bit, w and h as unsigned 16-bit.
inline Rect MakeRect(int x, int y, int w, int h) {
    Rect r;
    r.x = static_cast<int16_t>(x);
    r.y = static_cast<int16_t>(y);
    r.w = static_cast<uint16_t>(w);
    r.h = static_cast<uint16_t>(h);
    return r;
}

// 0xffRRGGBB; each channel taken modulo 256.
inline uint32_t MakeOpaqueColor(int r, int g, int b) {
    return 0xff000000u | (uint32_t(r & 0xff) << 16) | (uint32_t(g & 0xff) << 8) |
           uint32_t(b & 0xff);
}

/*
 * Pulls messages from the host and turns them into queued input events, focus changes and
 * repaints. PollEvent pumps first; each message then goes through Dispatch to the procedure in
 * front, which is MainWindowProc unless another was installed. MainWindowProc posts to the event
 * queue and keeps pointer tracking and a count of held buttons between messages.
 * ResetWindowProcState clears those two when a window is opened or closed.
 */
#include "platform/display/window_proc.h"

#include "platform/display/display.h"
#include "platform/display/events.h"

int windowButtonEvents = 1;

namespace {
WindowProc frontProc = nullptr;
bool trackingPointer = false;
int captureCount = 0;

void Dispatch(const WindowMessage& message) {
    DispatchWindowMessage(message);
}
}  // namespace

WindowProc SetWindowProc(WindowProc proc) {
    WindowProc previous = GetWindowProc();
    // MainWindowProc is stored as null, and GetWindowProc turns null back into it. The returned
    // previous procedure is thus never null and can be called or put back as it is.
    frontProc = proc == MainWindowProc ? nullptr : proc;
    return previous;
}

WindowProc GetWindowProc() {
    return frontProc ? frontProc : MainWindowProc;
}

int CallWindowProc(WindowProc proc, const WindowMessage& message) {
    return proc ? proc(message) : DefaultWindowProc(message);
}

int DefaultWindowProc(const WindowMessage&) {
    return 0;
}

void DispatchWindowMessage(const WindowMessage& message) {
    GetWindowProc()(message);
}

void PumpWindowMessages() {
    if (MessagePumpHook hook = GetMessagePumpHook()) hook();
    GetDisplayHost()->PumpMessages(Dispatch);
}

int PollEvent(InputEvent* event) {
    PumpWindowMessages();
    // The wait for the refresh happens only once the queue is empty, so a backlog drains without a
    // pause for each event.
    if (TakeQueuedEvent(event)) return 1;
    GetDisplayHost()->WaitForRefresh();
    return 0;
}

int MainWindowProc(const WindowMessage& m) {
    DisplayHost* host = GetDisplayHost();
    switch (m.kind) {
        case WindowMessage::Activate: {
            // Read before PostAppState changes it: the mode is restored or left only on a real
            // change of focus, not on a repeated notice.
            const bool hadFocus = GetAppState() & AppInputFocus;
            if (m.active && !m.minimized) {
                if (IsDisplayFullscreen() && !hadFocus) RestoreFullscreen();
                PostAppState(1, AppActive | AppInputFocus);
            } else {
                if (IsDisplayFullscreen() && hadFocus) LeaveFullscreen();
                // Minimising also clears AppActive: bits 7 become 2, with only the mouse focus
                // left. Losing focus while still visible gives 3.
                PostAppState(0, AppInputFocus | (m.minimized ? AppActive : 0));
            }
            return 0;
        }
        case WindowMessage::Paint:
            if (Surface* screen = GetScreenSurface()) PresentRect(screen, 0, 0, 0, 0);
            return 0;
        case WindowMessage::Close:
            PostQuitEvent();
            return 0;
        case WindowMessage::Destroy:
            return 0;
        case WindowMessage::SetCursor:
            // The game draws its own pointer; the host keeps the system one hidden.
            return DefaultWindowProc(m);
        case WindowMessage::KeyDown:
            // The system's own repeats are dropped here because TakeQueuedEvent produces them with
            // the queue's delay and interval.
            if (!m.repeat) PostKey(KeyPressed, m.key);
            return 0;
        case WindowMessage::KeyUp:
            PostKey(KeyReleased, m.key);
            return 0;
        case WindowMessage::SysCommand:
            if (m.command == WindowMessage::CommandScreenSave ||
                m.command == WindowMessage::CommandMonitorPower)
                return 0;
            return DefaultWindowProc(m);
        case WindowMessage::MouseMove:
            // The first move after a leave stands for the pointer entering the window.
            if (!trackingPointer) {
                trackingPointer = true;
                PostAppState(1, AppMouseFocus);
            }
            PostMouseMotion(0, m.x, m.y);
            return 0;
        case WindowMessage::ButtonDown:
            host->TakeKeyboardFocus();
            // Counts presses so that capture lasts until the last button is up: with two buttons
            // down, the first release takes the count to 1 and keeps it.
            if (++captureCount > 0) host->CaptureMouse(true);
            if (windowButtonEvents == 1) PostMouseButton(m.button, ButtonPressed);
            return 0;
        case WindowMessage::ButtonUp:
            host->TakeKeyboardFocus();
            if (--captureCount <= 0) {
                host->CaptureMouse(false);
                // A release whose press was not seen here would take the count below 0, and the
                // next press would then fail to capture the mouse.
                captureCount = 0;
            }
            if (windowButtonEvents == 1) PostMouseButton(m.button, ButtonReleased);
            return 0;
        case WindowMessage::MouseLeave:
            PostAppState(0, AppMouseFocus);
            trackingPointer = false;
            return 0;
        case WindowMessage::RawInput:
            return DefaultWindowProc(m);
    }
    return DefaultWindowProc(m);
}

// Forgets the pointer tracking and the capture count of a window that is gone.
void ResetWindowProcState() {
    trackingPointer = false;
    captureCount = 0;
}

#include "platform/input/dual_mouse.h"

#include <algorithm>

#include "platform/art/sprite_animation.h"
#include "platform/display/events.h"
#include "platform/display/window_proc.h"
#include "platform/input/mouse_position.h"
#include "platform/input/player_cursors.h"
#include "platform/input/raw_mouse.h"

namespace {

constexpr int kScreenW = 800;
constexpr int kScreenH = 600;
// Reports taken in one pass of the message pump, so that a flood cannot hold the frame.
constexpr int kMaxPacketsPerPump = 4096;

struct PointerClip {
    bool on = false;
    HostRect rect;
};

struct DualMouseState {
    PlayerCursors* owner = nullptr;
    WindowProc previousProc = nullptr;
    MessagePumpHook previousHook = nullptr;
    PointerClip savedClip;
    PointerClip windowClip;
    int32_t activeMouse = -1;
    uint8_t enabled = 0;
};

DualMouseState dual;

void ApplyClip(const PointerClip& clip) {
    GetDisplayHost()->ClipPointer(clip.on ? &clip.rect : nullptr);
}

// The window's outer rectangle without its frame and caption.
PointerClip WindowClip() {
    PointerClip clip;
    HostRect outer;
    if (!GetDisplayHost()->GetWindowRect(&outer)) return clip;
    clip.on = true;
    clip.rect =
        HostRect{outer.x + 3, outer.y + 30, std::max(1, outer.w - 6), std::max(1, outer.h - 33)};
    return clip;
}

int32_t Clamp(int64_t v, int32_t lo, int32_t hi) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, lo, hi));
}

// Each waiting report becomes one raw-input message, as the window system would send it.
void PumpRawInput() {
    if (MessagePumpHook hook = dual.previousHook) hook();
    for (int n = 0; n < kMaxPacketsPerPump; ++n) {
        RawMousePacket packet;
        RawMouseRead read = RawMouseTakePacket(&packet);
        if (read == RawMouseRead::kEmpty) break;
        // Mice feed a window only while it has the keyboard, as on the desktop.
        if (!(GetAppState() & AppInputFocus)) continue;
        WindowMessage message;
        message.kind = WindowMessage::RawInput;
        message.rawHandle =
            read == RawMouseRead::kPacket ? reinterpret_cast<uintptr_t>(&packet) : 0;
        DispatchWindowMessage(message);
    }
}

void HandleRawInput(const WindowMessage& message) {
    int mouse = -1;
    if (!RawMouseReadInput(message.rawHandle, &mouse)) return;
    PlayerCursors* owner = dual.owner;
    for (int i = 0; i < 2; ++i) {
        owner->playerCursorX[i] =
            Clamp(int64_t{owner->playerCursorX[i]} + RawMouseTakeDeltaX(i), 0, kScreenW - 1);
        owner->playerCursorY[i] =
            Clamp(int64_t{owner->playerCursorY[i]} + RawMouseTakeDeltaY(i), 0, kScreenH - 1);
    }
    const int active = dual.activeMouse;
    if (active != 0 && active != 1) return;
    mouseX = owner->playerCursorX[active];
    mouseY = owner->playerCursorY[active];
    // A packet carries the transitions of its own device only, and each transition is
    // acted on once, for the packet that reported it: the idle player's mouse must not
    // repeat the active player's click.
    if (mouse != active) return;
    const int flags = RawMouseButtonFlags(active);
    if (flags & RawMouseLeftDown) {
        // The cursors exist only while a duel has made them.
        if (SpriteAnimation* cursor = owner->playerCursors[active]) cursor->Play(1, 0.02f);
        PostMouseButton(1, ButtonPressed);
    }
    if (flags & RawMouseLeftUp) PostMouseButton(1, ButtonReleased);
    if (flags & RawMouseRightDown) PostMouseButton(3, ButtonPressed);
    if (flags & RawMouseRightUp) PostMouseButton(3, ButtonReleased);
}

}  // namespace

int DualMouseWindowProc(const WindowMessage& message) {
    if (!dual.enabled || !dual.owner) return CallWindowProc(dual.previousProc, message);
    switch (message.kind) {
        case WindowMessage::Activate:
            if (message.active && !message.minimized) {
                dual.windowClip = WindowClip();
                ApplyClip(dual.windowClip);
            } else {
                ApplyClip(dual.savedClip);
            }
            return CallWindowProc(dual.previousProc, message);
        case WindowMessage::RawInput:
            HandleRawInput(message);
            return DefaultWindowProc(message);
        case WindowMessage::ButtonDown:
        case WindowMessage::ButtonUp: {
            // The main procedure still does its capture handling, but the click itself
            // comes from the active player's mouse.
            windowButtonEvents = 0;
            GetDisplayHost()->TakeKeyboardFocus();
            int result = CallWindowProc(dual.previousProc, message);
            windowButtonEvents = 1;
            return result;
        }
        case WindowMessage::MouseMove: {
            // The system pointer still makes motion events, but the pointer position is the
            // active player's cursor and stays so.
            const int x = mouseX, y = mouseY;
            int result = CallWindowProc(dual.previousProc, message);
            mouseX = x;
            mouseY = y;
            return result;
        }
        default:
            return CallWindowProc(dual.previousProc, message);
    }
}

bool DualMouse::Install(PlayerCursors* owner) {
    // Chaining our procedure a second time would make it its own predecessor.
    if (dual.owner) return true;
    DisplayHost* host = GetDisplayHost();
    if (!owner || !host->HasWindow()) return false;

    dual.previousProc = SetWindowProc(DualMouseWindowProc);
    dual.savedClip = PointerClip{};
    dual.savedClip.on = host->GetPointerClip(&dual.savedClip.rect);
    dual.windowClip = WindowClip();
    ApplyClip(dual.windowClip);

    if (RawMouseInit(false, false, true) && RawMouseCount() > 1) {
        dual.owner = owner;
        dual.previousHook = GetMessagePumpHook();
        SetMessagePumpHook(PumpRawInput);
        ApplyClip(dual.savedClip);
        return true;
    }
    RawMouseFree();
    ApplyClip(dual.savedClip);
    SetWindowProc(dual.previousProc);
    dual.previousProc = nullptr;
    return false;
}

void DualMouse::Uninstall() {
    if (!dual.owner) return;
    if (dual.enabled) dual.owner->trackMouse = 1;
    SetWindowProc(dual.previousProc);
    SetMessagePumpHook(dual.previousHook);
    RawMouseFree();
    ApplyClip(dual.savedClip);
    dual = DualMouseState{};
}

bool DualMouse::IsInstalled() {
    return dual.owner != nullptr;
}

void DualMouse::Enable(bool on) {
    if (!dual.owner) return;
    dual.enabled = on ? 1 : 0;
    dual.owner->trackMouse = on ? 0 : 1;
    // The window may have moved or gone full screen since installation.
    if (on) dual.windowClip = WindowClip();
    ApplyClip(on ? dual.windowClip : dual.savedClip);
    if (!on) ReleaseAllInput();
}

bool DualMouse::IsEnabled() {
    return dual.enabled != 0;
}

void DualMouse::SetActiveMouse(int index) {
    dual.activeMouse = index == 0 || index == 1 ? index : -1;
}

int DualMouse::ActiveMouse() {
    return dual.activeMouse;
}

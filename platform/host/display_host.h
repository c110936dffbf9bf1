#pragma once
#include <cstdint>

// The window system as the display code sees it: one window with an 800 x 600 client
// image, its placement on the monitors, the pointer, and the messages the window receives.
// The SDL host drives a real window; the null host records what it is asked to do so that
// screens can be tested without one.

// A rectangle in desktop pixels (window and monitor geometry, pointer clips) or in client
// pixels (presentation); right = x + w, bottom = y + h.
struct HostRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

// What the window procedure receives. The hosts turn their own events into these; the
// fields used depend on the kind.
struct WindowMessage {
    enum Kind : uint8_t {
        Activate,    // active, minimized
        Paint,       // the client area must be redrawn from the screen surface
        Close,       // the user asked to close the window
        Destroy,     // the window is going away
        SetCursor,   // the pointer is over the window: choose its shape
        KeyDown,     // key (Windows virtual-key code), repeat (the key was already down)
        KeyUp,       // key
        SysCommand,  // command
        MouseMove,   // x, y in client pixels (800 x 600 whatever the window's real size)
        ButtonDown,  // button 1 left, 2 middle, 3 right; x, y
        ButtonUp,    // button; x, y
        MouseLeave,  // the pointer left the client area
        RawInput,    // rawHandle: a packet of the two-mouse layer's own device source
    };
    enum Command : uint8_t { CommandOther, CommandScreenSave, CommandMonitorPower };

    Kind kind = Paint;
    bool active = false;
    bool minimized = false;
    uint8_t key = 0;
    bool repeat = false;
    uint8_t button = 0;
    uint8_t command = CommandOther;
    int x = 0;
    int y = 0;
    uintptr_t rawHandle = 0;
};

class DisplayHost {
  public:
    virtual ~DisplayHost() = default;

    // Creates the window hidden, with the title. False when there is no window system.
    virtual bool CreateWindow(const char* title) = 0;
    virtual void DestroyWindow() = 0;
    virtual bool HasWindow() = 0;

    // Gives the client area w x h, as a captioned window or filling the display, shows the
    // window centred on the primary monitor and raises it. On failure the window keeps its
    // previous mode and false is returned.
    virtual bool SetMode(int w, int h, bool fullscreen) = 0;

    // Shows the given rectangles of a 32-bit image (rows pitch bytes apart, w x h pixels) at
    // the same places in the client area. The rectangles lie inside the image.
    virtual void Present(const uint8_t* pixels, int pitch, int w, int h, const HostRect* rects,
                         int count) = 0;

    virtual void SetTitle(const char* title) = 0;
    // A 32-bit image, 0xAARRGGBB per pixel, row by row.
    virtual void SetIcon(const uint32_t* argb, int w, int h) = 0;
    virtual void Minimize() = 0;
    virtual void Restore() = 0;
    // Gives the window keyboard focus when another window has it.
    virtual void TakeKeyboardFocus() = 0;

    // The window's outer rectangle (frame included) in desktop pixels.
    virtual bool GetWindowRect(HostRect* outer) = 0;
    // Moves the window's outer top-left corner, without resizing, activating or reordering.
    virtual void MoveWindow(int x, int y) = 0;
    // The whole area and the usable area (without task bars and panels) of the monitor
    // nearest to rect.
    virtual bool GetMonitorAreas(const HostRect& rect, HostRect* whole, HostRect* usable) = 0;

    // The pointer: moved to client coordinates, confined to a desktop rectangle (null frees
    // it), the confinement in force (false when there is none), and mouse capture while a
    // button is held.
    virtual void WarpPointer(int x, int y) = 0;
    virtual void ClipPointer(const HostRect* rect) = 0;
    virtual bool GetPointerClip(HostRect* rect) = 0;
    virtual void CaptureMouse(bool on) = 0;

    // The live state of the two shift keys, not the queued one.
    virtual void GetShiftKeys(bool* left, bool* right) = 0;

    // Hands every waiting window message to dispatch, in order.
    virtual void PumpMessages(void (*dispatch)(const WindowMessage&)) = 0;

    // Called once the waiting events are all taken, once per pass of the main loop. A host
    // with a real display waits there until the display's next refresh, as a presentation
    // synchronised to the refresh would, so that a game rendering faster than the display
    // sleeps instead of spinning; a slower game never waits. The default waits for nothing.
    virtual void WaitForRefresh() {}
};

// The host in use: the SDL host unless a test installed another. SetDisplayHost (null)
// returns to the SDL host. The caller keeps ownership.
DisplayHost* GetDisplayHost();
void SetDisplayHost(DisplayHost* host);

// Called at the start of every message pump, before the host's own messages; the
// two-mouse layer reads its device packets there and dispatches them as RawInput
// messages. Null removes it.
using MessagePumpHook = void (*)();
void SetMessagePumpHook(MessagePumpHook hook);
MessagePumpHook GetMessagePumpHook();

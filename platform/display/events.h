#pragma once
#include <cstdint>

#include "platform/host/virtual_key.h"

// The input event queue: the window procedure and the two-mouse layer post events through
// the producers below, which keep the state of every key, button and application-state bit
// and drop notices of an unchanged state; the main loop takes events out with PollEvent
// (platform/display/window_proc.h), which pumps the window's messages first.

enum EventKind : uint8_t {
    EventMouseMotion = 0,
    EventMouseButtonDown = 1,
    EventMouseButtonUp = 2,
    EventKeyDown = 3,
    EventKeyUp = 4,
    EventQuit = 5,
    EventAppState = 6,
};

enum AppStateBits : uint8_t {
    AppActive = 1,      // window shown and not minimised
    AppMouseFocus = 2,  // pointer inside the window
    AppInputFocus = 4,  // keyboard focus
};

enum : uint8_t { KeyPressed = 1, KeyReleased = 2 };
enum : uint8_t { ButtonPressed = 1, ButtonReleased = 2 };

struct InputEvent {
    uint8_t kind;
    uint8_t zero;
    union {
        struct {
            int16_t x;
            int16_t y;
        } motion;
        struct {
            uint8_t button;  // 1 left, 2 middle, 3 right
            uint8_t state;   // ButtonPressed or ButtonReleased
        } button;
        struct {
            uint8_t key;  // Windows virtual-key code
        } key;
        struct {
            uint8_t gain;  // 1 gained, 0 lost
        } app;
    };
};
static_assert(sizeof(InputEvent) == 6);

inline constexpr int kEventQueueSlots = 128;
// Below this many free slots, a new motion event replaces a motion event at the tail
// instead of taking a slot, so that presses and releases still find room.
inline constexpr int kMotionMergeReserve = 16;

struct EventQueue {
    InputEvent ring[kEventQueueSlots];
    int head;  // oldest
    int tail;  // next free
    uint8_t enabled;
    uint8_t keyState[256];  // KeyPressed or KeyReleased per virtual-key code
    uint32_t buttons;       // bit n - 1 for button n
    uint8_t appState;
    uint32_t repeatDelay;
    uint32_t repeatInterval;
    uint32_t repeatTimestamp;
    uint8_t repeatPending;  // its own flag, so that a press at clock 0 still repeats
    uint8_t firstWait;
    InputEvent repeatEvent;
};

// The process-wide queue (exposed for tests and for the two-mouse layer's own checks).
extern EventQueue eventQueue;

void InitEventQueue();
void ClearEventQueue();
// 1 when the event was queued, 0 when the ring was full. A release is queued even then, in
// place of the newest event that is not a release.
int PushEvent(const InputEvent& event);
void RemoveEventAt(int index);
// Adds a due key repeat and takes the oldest event out: 1 with *event filled (event may be
// null), 0 when the queue is empty or disabled. PollEvent pumps the window first.
int TakeQueuedEvent(InputEvent* event);
// The screen's size as the video mode set it: motion is clamped into it, and none is
// queued while it is 0 x 0.
void SetMotionBounds(int w, int h);
int EventCount();
void SetKeyRepeat(uint32_t delay, uint32_t interval);
void ReleaseAllInput();
uint8_t GetAppState();
int GetShiftState();
void WarpMouse(int x, int y);

int PostQuitEvent();
int PostMouseButton(uint8_t button, uint8_t state);
int PostAppState(uint8_t gain, uint8_t bits);
int PostMouseMotion(uint32_t buttonMask, int x, int y);
int PostKey(uint8_t state, uint8_t key);

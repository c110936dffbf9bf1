/*
 * Keeps input events in a ring between the producers, which window messages drive, and
 * TakeQueuedEvent, which hands out the oldest. The Post functions for keys, buttons and
 * application state update the recorded state first and then queue the event, so the state stays
 * right even when the ring refuses it. Key repeats are not timed by the producers: they are added
 * when an event is taken. InitEventQueue must run before the others, because it sets the key
 * states and enables the queue.
 */
#include "platform/display/events.h"

#include <cstring>

#include "platform/host/clock.h"
#include "platform/host/display_host.h"

EventQueue eventQueue;

namespace {
EventQueue& q = eventQueue;
int motionW = 0, motionH = 0;

int Count() {
    // Equal head and tail mean empty, so at most 127 of the 128 slots are filled. With head 126
    // and tail 3 the result is (3 - 126 + 128) % 128 = 5.
    return (q.tail - q.head + kEventQueueSlots) % kEventQueueSlots;
}

bool IsRelease(const InputEvent& e) {
    return e.kind == EventMouseButtonUp || e.kind == EventKeyUp;
}

// The index of the ring entry that is n places after the head.
int At(int n) {
    return (q.head + n) % kEventQueueSlots;
}

void CancelRepeat() {
    q.repeatPending = 0;
    q.repeatTimestamp = 0;
    q.firstWait = 0;
}
}  // namespace

void InitEventQueue() {
    std::memset(&q, 0, sizeof q);
    q.appState = AppActive | AppMouseFocus | AppInputFocus;
    SetKeyRepeat(0, 0);
    // Zero is neither KeyPressed nor KeyReleased, so the cleared table needs real values for
    // PostKey's comparison with the old state.
    std::memset(q.keyState, KeyReleased, sizeof q.keyState);
    q.buttons = 0;
    q.enabled = 1;
}

void SetMotionBounds(int w, int h) {
    motionW = w;
    motionH = h;
}

void ClearEventQueue() {
    q.head = q.tail = 0;
}

int EventCount() {
    return Count();
}

int PushEvent(const InputEvent& event) {
    const int count = Count();
    // The merging starts at 128 - 1 - 16 = 111 waiting events. Only the very newest entry may be
    // overwritten, so motion never moves across a press or release.
    if (event.kind == EventMouseMotion && count >= kEventQueueSlots - 1 - kMotionMergeReserve &&
        count > 0) {
        InputEvent& newest = q.ring[At(count - 1)];
        if (newest.kind == EventMouseMotion) {
            newest = event;
            return 1;
        }
    }
    if (count == kEventQueueSlots - 1) {
        if (!IsRelease(event)) return 0;
        // A lost release would leave a key or button held for good: make room by dropping
        // the newest motion, else the newest event that is not a release or a quit.
        int victim = -1;
        for (int n = count - 1; n >= 0 && victim < 0; --n)
            if (q.ring[At(n)].kind == EventMouseMotion) victim = n;
        for (int n = count - 1; n >= 0 && victim < 0; --n) {
            const InputEvent& e = q.ring[At(n)];
            if (!IsRelease(e) && e.kind != EventQuit) victim = n;
        }
        if (victim < 0) return 0;
        RemoveEventAt(victim);
    }
    q.ring[q.tail] = event;
    q.ring[q.tail].zero = 0;
    q.tail = (q.tail + 1) % kEventQueueSlots;
    return 1;
}

// index counts from the oldest waiting event.
void RemoveEventAt(int index) {
    const int count = Count();
    if (index < 0 || index >= count) return;
    if (index == 0) {
        q.head = (q.head + 1) % kEventQueueSlots;
        return;
    }
    // Later events move one place towards the head, which closes the gap and keeps their order.
    for (int n = index; n < count - 1; ++n) q.ring[At(n)] = q.ring[At(n + 1)];
    q.tail = (q.tail - 1 + kEventQueueSlots) % kEventQueueSlots;
}

int TakeQueuedEvent(InputEvent* event) {
    if (!q.enabled) return 0;
    if (q.repeatPending) {
        const uint32_t now = GetTicks();
        if (q.firstWait) {
            // The end of the first wait queues nothing and only restarts the timer. With a delay
            // of 490 and an interval of 32, the first repeat comes after more than 522 ms in all.
            if (now - q.repeatTimestamp > q.repeatDelay) {
                q.repeatTimestamp = now;
                q.firstWait = 0;
            }
        } else if (now - q.repeatTimestamp > q.repeatInterval) {
            q.repeatTimestamp = now;
            // Goes straight to PushEvent, since PostKey would drop a press of a key already
            // recorded as down. The repeat lines up behind the events already waiting.
            PushEvent(q.repeatEvent);
        }
    }
    if (Count() == 0) return 0;
    if (event) *event = q.ring[q.head];
    RemoveEventAt(0);
    return 1;
}

void SetKeyRepeat(uint32_t delay, uint32_t interval) {
    q.repeatDelay = delay;
    q.repeatInterval = interval;
    CancelRepeat();
}

void ReleaseAllInput() {
    for (int key = 0; key < 256; ++key)
        if (q.keyState[key] == KeyPressed) PostKey(KeyReleased, uint8_t(key));
    CancelRepeat();
    for (uint8_t button = 1; button <= 7; ++button)
        if (q.buttons & (1u << (button - 1))) PostMouseButton(button, ButtonReleased);
}

uint8_t GetAppState() {
    return q.appState;
}

int GetShiftState() {
    bool left = false, right = false;
    GetDisplayHost()->GetShiftKeys(&left, &right);
    return right ? 2 : left ? 1 : 0;
}

void WarpMouse(int x, int y) {
    GetDisplayHost()->WarpPointer(x, y);
}

int PostQuitEvent() {
    InputEvent e{};
    e.kind = EventQuit;
    return PushEvent(e);
}

int PostMouseButton(uint8_t button, uint8_t state) {
    InputEvent e{};
    // Numbers outside 1 to 32 get no bit, which avoids an undefined shift; their event is still
    // queued.
    const uint32_t bit = button >= 1 && button <= 32 ? 1u << (button - 1) : 0;
    if (state == ButtonPressed) {
        q.buttons |= bit;
        e.kind = EventMouseButtonDown;
    } else if (state == ButtonReleased) {
        q.buttons &= ~bit;
        e.kind = EventMouseButtonUp;
    } else {
        return 0;
    }
    e.button.button = button;
    e.button.state = state;
    return PushEvent(e);
}

int PostAppState(uint8_t gain, uint8_t bits) {
    const uint8_t old = q.appState;
    const uint8_t now = gain ? uint8_t(old | bits) : uint8_t(old & ~bits);
    if (now == old) return 0;
    q.appState = now;
    InputEvent e{};
    e.kind = EventAppState;
    e.app.gain = gain ? 1 : 0;
    const int pushed = PushEvent(e);
    // Runs after the new state is stored and its event pushed, so the releases follow the focus
    // notice. Without them, a key let go while another window has the focus would stay recorded as
    // held.
    if ((old & AppInputFocus) && !(now & AppInputFocus)) ReleaseAllInput();
    return pushed;
}

int PostMouseMotion(uint32_t buttonMask, int x, int y) {
    if (motionW <= 0 || motionH <= 0) return 0;
    int16_t sx = int16_t(x), sy = int16_t(y);
    if (sx < 0) sx = 0;
    if (sx >= motionW) sx = int16_t(motionW - 1);
    if (sy < 0) sy = 0;
    if (sy >= motionH) sy = int16_t(motionH - 1);
    // A mask of 0 leaves the recorded buttons alone, so plain moves from MainWindowProc do not
    // clear a held button.
    if (buttonMask) q.buttons = buttonMask;
    InputEvent e{};
    e.kind = EventMouseMotion;
    e.motion.x = sx;
    e.motion.y = sy;
    return PushEvent(e);
}

int PostKey(uint8_t state, uint8_t key) {
    InputEvent e{};
    if (state == KeyPressed) {
        e.kind = EventKeyDown;
    } else if (state == KeyReleased) {
        e.kind = EventKeyUp;
        // The release of any key stops the repeat, even when a different key was repeating.
        CancelRepeat();
    } else {
        return 0;
    }
    if (q.keyState[key] == state) return 0;
    q.keyState[key] = state;
    e.key.key = key;
    if (state == KeyPressed && q.repeatDelay != 0) {
        // The latest press takes over the single repeat slot, so only one key repeats at a time. A
        // delay of 0 turns repeating off.
        q.repeatEvent = e;
        q.firstWait = 1;
        q.repeatPending = 1;
        q.repeatTimestamp = GetTicks();
    }
    return PushEvent(e);
}

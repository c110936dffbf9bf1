/*
 * Keeps a window's state in plain fields instead of on a screen: requests are recorded, and the
 * fail flags make chosen ones fail. SetMode sizes the front buffer, Present copies rectangles into
 * it and Shown reads single pixels back. Input runs the other way: the Push helpers queue messages
 * and PumpMessages hands them to the caller's dispatch function. SetMode refuses to work until a
 * window has been created.
 */
#include "platform/host/null/null_display_host.h"

#include <climits>
#include <cstring>

NullDisplayHost::NullDisplayHost() {
    monitors.push_back({HostRect{0, 0, 1920, 1080}, HostRect{0, 0, 1920, 1040}});
}

bool NullDisplayHost::CreateWindow(const char* text) {
    if (failCreate) return false;
    windowExists = true;
    shown = false;
    title = text ? text : "";
    // A zero size makes the next SetMode see a change and allocate a cleared front buffer.
    clientW = clientH = 0;
    outer = HostRect{};
    return true;
}

void NullDisplayHost::DestroyWindow() {
    windowExists = false;
    shown = false;
    fullscreen = false;
    pending.clear();
}

bool NullDisplayHost::SetMode(int w, int h, bool full) {
    if (!windowExists || w <= 0 || h <= 0) return false;
    // Tested before any field changes, so a refused mode leaves the previous one in place.
    if (full ? failFullscreen : failWindowed) return false;
    ++modeChanges;
    fullscreen = full;
    shown = true;
    minimized = false;
    // Setting the same size again keeps the old pixels; a new size starts black.
    if (clientW != w || clientH != h) front.assign(size_t(w) * h, 0);
    clientW = w;
    clientH = h;
    const HostRect primary = monitors.empty() ? HostRect{0, 0, w, h} : monitors[0].whole;
    if (full) {
        outer = primary;
    } else {
        const int ow = w + frameLeft + frameRight, oh = h + frameTop + frameBottom;
        // With the default frame a 640x480 client becomes a 646x509 outer rectangle at (637, 285)
        // on the 1920x1080 monitor.
        outer =
            HostRect{primary.x + (primary.w - ow) / 2, primary.y + (primary.h - oh) / 2, ow, oh};
    }
    return true;
}

void NullDisplayHost::Present(const uint8_t* pixels, int pitch, int w, int h, const HostRect* rects,
                              int count) {
    ++presentCalls;
    for (int i = 0; i < count; ++i) {
        const HostRect& r = rects[i];
        presented.push_back(r);
        // A rectangle reaching outside the source or the client area stays in the record but
        // copies nothing; it is not trimmed.
        if (r.x < 0 || r.y < 0 || r.x + r.w > w || r.y + r.h > h || r.x + r.w > clientW ||
            r.y + r.h > clientH)
            continue;
        for (int y = r.y; y < r.y + r.h; ++y)
            std::memcpy(&front[size_t(y) * clientW + r.x], pixels + size_t(y) * pitch + r.x * 4,
                        size_t(r.w) * 4);
    }
}

void NullDisplayHost::SetIcon(const uint32_t* argb, int w, int h) {
    if (!argb || w <= 0 || h <= 0) return;
    icon.assign(argb, argb + size_t(w) * h);
    iconW = w;
    iconH = h;
}

bool NullDisplayHost::GetWindowRect(HostRect* rect) {
    if (!windowExists || !rect) return false;
    *rect = outer;
    return true;
}

void NullDisplayHost::MoveWindow(int x, int y) {
    outer.x = x;
    outer.y = y;
}

bool NullDisplayHost::GetMonitorAreas(const HostRect& rect, HostRect* whole, HostRect* usable) {
    if (monitors.empty()) return false;
    const long long cx = rect.x + rect.w / 2, cy = rect.y + rect.h / 2;
    size_t best = 0;
    long long bestDistance = LLONG_MAX;
    for (size_t i = 0; i < monitors.size(); ++i) {
        const HostRect& m = monitors[i].whole;
        // The right edge is exclusive, so the distance runs to the last pixel inside: on a monitor
        // covering 0 to 1919, a centre at 1920 is 1 away.
        const long long dx = cx < m.x ? m.x - cx : cx >= m.x + m.w ? cx - (m.x + m.w - 1) : 0;
        const long long dy = cy < m.y ? m.y - cy : cy >= m.y + m.h ? cy - (m.y + m.h - 1) : 0;
        // The strict comparison lets the earlier monitor win a tie.
        if (dx * dx + dy * dy < bestDistance) {
            bestDistance = dx * dx + dy * dy;
            best = i;
        }
    }
    if (whole) *whole = monitors[best].whole;
    if (usable) *usable = monitors[best].usable;
    return true;
}

void NullDisplayHost::ClipPointer(const HostRect* rect) {
    clipped = rect != nullptr;
    if (rect) clip = *rect;
}

bool NullDisplayHost::GetPointerClip(HostRect* rect) {
    if (clipped && rect) *rect = clip;
    return clipped;
}

void NullDisplayHost::GetShiftKeys(bool* left, bool* right) {
    if (left) *left = leftShift;
    if (right) *right = rightShift;
}

void NullDisplayHost::PumpMessages(void (*dispatch)(const WindowMessage&)) {
    // Messages queued while dispatching wait for the next pump.
    std::deque<WindowMessage> now;
    now.swap(pending);
    for (const WindowMessage& m : now) dispatch(m);
}

void NullDisplayHost::PushKey(uint8_t key, bool down, bool repeat) {
    WindowMessage m;
    m.kind = down ? WindowMessage::KeyDown : WindowMessage::KeyUp;
    m.key = key;
    m.repeat = repeat;
    Push(m);
}

void NullDisplayHost::PushMove(int x, int y) {
    WindowMessage m;
    m.kind = WindowMessage::MouseMove;
    m.x = x;
    m.y = y;
    Push(m);
}

void NullDisplayHost::PushButton(uint8_t button, bool down, int x, int y) {
    WindowMessage m;
    m.kind = down ? WindowMessage::ButtonDown : WindowMessage::ButtonUp;
    m.button = button;
    m.x = x;
    m.y = y;
    Push(m);
}

void NullDisplayHost::PushActivate(bool active, bool minimizedNow) {
    WindowMessage m;
    m.kind = WindowMessage::Activate;
    m.active = active;
    m.minimized = minimizedNow;
    Push(m);
}

uint32_t NullDisplayHost::Shown(int x, int y) const {
    // Outside the client area the answer is 0, the same as for a black pixel.
    if (x < 0 || y < 0 || x >= clientW || y >= clientH) return 0;
    // The top byte is dropped, so whatever a source pixel carries there does not affect the
    // colour.
    return front[size_t(y) * clientW + x] & 0xffffff;
}

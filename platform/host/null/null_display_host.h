#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/host/display_host.h"

// A window that is only memory: what it was asked to show, where it was placed and which
// messages a test has queued for it. Screens run on it in tests exactly as on the real one.
class NullDisplayHost final : public DisplayHost {
  public:
    NullDisplayHost();

    bool CreateWindow(const char* title) override;
    void DestroyWindow() override;
    bool HasWindow() override { return windowExists; }
    bool SetMode(int w, int h, bool fullscreen) override;
    void Present(const uint8_t* pixels, int pitch, int w, int h, const HostRect* rects,
                 int count) override;
    void SetTitle(const char* text) override { title = text ? text : ""; }
    void SetIcon(const uint32_t* argb, int w, int h) override;
    void Minimize() override { minimized = true; }
    void Restore() override { minimized = false; }
    void TakeKeyboardFocus() override { ++focusRequests; }
    bool GetWindowRect(HostRect* rect) override;
    void MoveWindow(int x, int y) override;
    bool GetMonitorAreas(const HostRect& rect, HostRect* whole, HostRect* usable) override;
    void WarpPointer(int x, int y) override { warps.push_back({x, y, 0, 0}); }
    void ClipPointer(const HostRect* rect) override;
    bool GetPointerClip(HostRect* rect) override;
    void CaptureMouse(bool on) override { captured = on; }
    void GetShiftKeys(bool* left, bool* right) override;
    void PumpMessages(void (*dispatch)(const WindowMessage&)) override;
    void WaitForRefresh() override { ++refreshWaits; }

    // Queues messages for the next pump.
    void Push(const WindowMessage& message) { pending.push_back(message); }
    void PushKey(uint8_t key, bool down, bool repeat = false);
    void PushMove(int x, int y);
    void PushButton(uint8_t button, bool down, int x = 0, int y = 0);
    void PushActivate(bool active, bool minimized = false);

    // The pixel the window shows at client (x, y), 0xRRGGBB.
    uint32_t Shown(int x, int y) const;

    struct Monitor {
        HostRect whole;
        HostRect usable;
    };

    // Set by the test.
    std::vector<Monitor> monitors;  // the first one is the primary monitor
    bool failCreate = false;
    bool failFullscreen = false;
    bool failWindowed = false;
    bool leftShift = false;
    bool rightShift = false;
    // The frame around the client area of a captioned window.
    int frameLeft = 3, frameTop = 26, frameRight = 3, frameBottom = 3;

    // Recorded.
    bool windowExists = false;
    bool shown = false;
    bool fullscreen = false;
    bool minimized = false;
    bool captured = false;
    int clientW = 0;
    int clientH = 0;
    HostRect outer;
    std::string title;
    std::vector<uint32_t> icon;
    int iconW = 0;
    int iconH = 0;
    int focusRequests = 0;
    int modeChanges = 0;
    std::vector<uint32_t> front;      // clientW x clientH, what the window shows
    std::vector<HostRect> presented;  // every rectangle presented, in order
    int presentCalls = 0;
    int refreshWaits = 0;  // never waits, only counts
    std::vector<HostRect> warps;  // x, y of each warp
    bool clipped = false;
    HostRect clip;
    std::deque<WindowMessage> pending;
};

// Installs a null display host for the lifetime of the object.
class ScopedNullDisplayHost {
  public:
    ScopedNullDisplayHost() { SetDisplayHost(&host_); }
    ~ScopedNullDisplayHost() { SetDisplayHost(nullptr); }
    ScopedNullDisplayHost(const ScopedNullDisplayHost&) = delete;
    ScopedNullDisplayHost& operator=(const ScopedNullDisplayHost&) = delete;
    NullDisplayHost& host() { return host_; }
    NullDisplayHost* operator->() { return &host_; }

  private:
    NullDisplayHost host_;
};

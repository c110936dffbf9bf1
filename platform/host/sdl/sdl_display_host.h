#pragma once
#include "platform/host/display_host.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_KeyboardEvent;

// The real window: an SDL window with a streaming texture of the client image. In full
// screen the window covers the desktop and the texture is scaled to fit with its aspect
// kept, so no display mode is ever changed and pointer positions stay in client pixels.
class SdlDisplayHost final : public DisplayHost {
  public:
    ~SdlDisplayHost() override;

    bool CreateWindow(const char* title) override;
    void DestroyWindow() override;
    bool HasWindow() override { return window_ != nullptr; }
    bool SetMode(int w, int h, bool fullscreen) override;
    void Present(const uint8_t* pixels, int pitch, int w, int h, const HostRect* rects,
                 int count) override;
    void SetTitle(const char* title) override;
    void SetIcon(const uint32_t* argb, int w, int h) override;
    void Minimize() override;
    void Restore() override;
    void TakeKeyboardFocus() override;
    bool GetWindowRect(HostRect* outer) override;
    void MoveWindow(int x, int y) override;
    bool GetMonitorAreas(const HostRect& rect, HostRect* whole, HostRect* usable) override;
    void WarpPointer(int x, int y) override;
    void ClipPointer(const HostRect* rect) override;
    bool GetPointerClip(HostRect* rect) override;
    void CaptureMouse(bool on) override;
    void GetShiftKeys(bool* left, bool* right) override;
    void PumpMessages(void (*dispatch)(const WindowMessage&)) override;
    void WaitForRefresh() override;

    SDL_Window* window() { return window_; }

  private:
    void ApplyClip();
    bool HasWindowManager();
    // Where the texture lies in the renderer's output, and the factor from window
    // coordinates (where the pointer is reported) to output pixels.
    HostRect ShownRect(double* outputPerWindowX, double* outputPerWindowY);
    void WindowToClient(int wx, int wy, int* x, int* y);
    uint8_t HeldKeyCode(const SDL_KeyboardEvent& key);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    // The refresh pacing: the performance counter's ticks per refresh, and when the next
    // refresh is due (0: not yet started).
    uint64_t refreshTicks_ = 0;
    uint64_t nextRefresh_ = 0;
    int textureW_ = 0;
    int textureH_ = 0;
    bool fullscreen_ = false;
    bool covering_ = false;  // full screen as a borderless window over the monitor
    bool clipped_ = false;
    HostRect clip_;
    // The code each held key went down with, by scancode, so that its release says the
    // same even when num lock changed meanwhile.
    uint8_t heldKeys_[512] = {};
};

// The rectangle of an output of outputW x outputH pixels that shows a picture of pictureW x
// pictureH: as large as fits with the picture's aspect, centred.
HostRect FitPicture(int pictureW, int pictureH, int outputW, int outputH);

// The picture pixel shown at output pixel p, along one axis, when the picture is scaled to
// `shown` pixels starting at `offset`: the scaled picture samples each output pixel at its
// centre, so the pointer's pixel is found the same way. Outside the picture (a captured
// pointer beyond the window, the bars beside the picture) the count goes on past its edges.
int PicturePixelAt(int p, int offset, int shown, int picture);

// Maps an SDL key to the Windows virtual-key code it has there: by its meaning where that
// does not depend on the layout, else by the character the layout gives it, else (a
// layout's own letters) by its place on the keyboard. The keypad follows num lock
// (`sdlModifiers` are SDL's). 0 for keys without a virtual-key code.
uint8_t VirtualKeyFromSdl(int sdlKey, int sdlScancode, int sdlModifiers);

// The X11 connection and window of the SDL window, for code that talks to the X server
// itself (the two-mouse layer). False without a window or when SDL does not run on X11.
bool GetSdlX11Handles(void** display, unsigned long* window);

/*
 * Shows the game's picture in an SDL window and turns SDL events into window messages. SetMode
 * sizes a streaming texture and the window, Present copies changed rectangles into that texture,
 * and ShownRect decides where the scaled picture lies in the output. The same rectangle drives the
 * conversion between window and picture coordinates, so pointer positions agree with what is
 * drawn. The pointer clip is kept in desktop coordinates and applied again after a move or a mode
 * change. CreateWindow must succeed before SetMode, and SetMode before Present has a texture to
 * draw.
 */
#include "platform/host/sdl/sdl_display_host.h"

#include <SDL.h>
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

namespace {
// The host that last created a window, not owned; GetSdlX11Handles reads it, and it is null once
// that window is destroyed.
SdlDisplayHost* liveHost = nullptr;

#if defined(SDL_VIDEO_DRIVER_X11)
// The X server went away (shut down, or the connection broke). Xlib's own handler would call
// exit, whose static destructors then close the hosts on the dead connection and wait for
// replies that never come, spinning for ever. Nothing can be shown through it any more and
// the settings are already on disk (every save is whole), so the game ends at once.
int EndOnLostXServer(Display*) {
    static const char kLine[] = "quillora: the connection to the X server was lost\n";
    (void)!write(2, kLine, sizeof kLine - 1);
    _exit(1);
}
#endif

void EndOnLostWindowSystem() {
#if defined(SDL_VIDEO_DRIVER_X11)
    // A build with X11 support may still run on another driver such as Wayland, so the handler is
    // installed only when X11 is in use.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && SDL_strcmp(driver, "x11") == 0) XSetIOErrorHandler(&EndOnLostXServer);
#endif
}

// Whether the renderer draws through a GL that rasterises on the processor, as under a
// virtual X server: the plain software renderer does the same work for a fraction of the
// processor time there (a third of a core against several cores while idle on the menu).
bool DrawsThroughProcessorGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    // Comparing six characters accepts opengl as well as opengles2; a renderer of another kind has
    // no GL name to ask for.
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
        SDL_strncmp(info.name, "opengl", 6) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned);
    // Looked up through SDL, so nothing here calls a GL library directly; it answers for the
    // context of the renderer just created.
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return false;
    constexpr unsigned kGlRenderer = 0x1F01;
    const char* name = reinterpret_cast<const char*>(getString(kGlRenderer));
    if (!name) return false;
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (SDL_strstr(name, soft)) return true;
    return false;
}

HostRect FromSdl(const SDL_Rect& r) {
    return HostRect{r.x, r.y, r.w, r.h};
}

// Squared distance from a point to a rectangle (0 inside it).
long long DistanceSq(const HostRect& r, int px, int py) {
    // The right edge is exclusive, hence the -1: for a rectangle covering 0 to 1919, px 1920 is at
    // distance 1.
    const long long dx = px < r.x ? r.x - px : px >= r.x + r.w ? px - (r.x + r.w - 1) : 0;
    const long long dy = py < r.y ? r.y - py : py >= r.y + r.h ? py - (r.y + r.h - 1) : 0;
    return dx * dx + dy * dy;
}
}  // namespace

// Gives the largest centred rectangle with the picture's proportions. A 640x480 picture in a
// 1920x1080 output becomes 1440x1080 at (240, 0), with bars left and right. Any size of zero or
// less gives an empty rectangle.
HostRect FitPicture(int pictureW, int pictureH, int outputW, int outputH) {
    if (pictureW <= 0 || pictureH <= 0 || outputW <= 0 || outputH <= 0) return HostRect{};
    // Cross products compare the proportions without rounding, in 64 bits so that large sizes
    // cannot overflow.
    if (int64_t(outputW) * pictureH > int64_t(outputH) * pictureW) {
        const int w = int(int64_t(pictureW) * outputH / pictureH);
        return HostRect{(outputW - w) / 2, 0, w, outputH};
    }
    const int h = int(int64_t(pictureH) * outputW / pictureW);
    return HostRect{0, (outputH - h) / 2, outputW, h};
}

// Finds the picture pixel under the middle of an output pixel. With 640 pixels shown 1440 wide
// from 240, output 241 gives 1920 / 2880 = 0 and 242 gives 3200 / 2880 = 1. Positions over the
// bars give results below 0 or past the last pixel; they are not clamped.
int PicturePixelAt(int p, int offset, int shown, int picture) {
    if (shown <= 0 || picture <= 0) return p - offset;
    // floor((p - offset + 0.5) x picture / shown), in integers
    const int64_t q = (2 * int64_t(p - offset) + 1) * picture, d = 2 * int64_t(shown);
    // Integer division rounds toward zero, so negative values are rounded down by hand: one pixel
    // left of the picture must give -1, not 0.
    return int(q >= 0 ? q / d : -((-q + d - 1) / d));
}

SdlDisplayHost::~SdlDisplayHost() {
    DestroyWindow();
}

// Makes a hidden 1x1 window; SetMode gives it a size and shows it. With a window already open it
// returns true and leaves the title alone.
bool SdlDisplayHost::CreateWindow(const char* title) {
    if (window_) return true;
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // Closing already arrives as a window event; SDL's additional quit event would send the game a
    // second Close.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The click that brings the window forward also reaches the game as a button press.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // DestroyWindow leaves video running, so a later window finds it initialised and skips this.
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return false;
    window_ = SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                               1, 1, SDL_WINDOW_HIDDEN);
    if (window_) {
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
        // A renderer the player named (SDL_RENDER_DRIVER) is kept as it is.
        const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
        if (renderer_ && !(asked && *asked) && DrawsThroughProcessorGl(renderer_)) {
            // A window can have only one renderer, so the first must go before the software one is
            // made.
            SDL_DestroyRenderer(renderer_);
            renderer_ = nullptr;
        }
        // Reached after a rejected GL renderer and also when no default renderer could be created.
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!window_ || !renderer_) {
        // Removes whichever half was made, so a later attempt starts from nothing.
        DestroyWindow();
        return false;
    }
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StopTextInput();  // no character messages: keys come as virtual-key codes only
    SDL_DisableScreenSaver();
    EndOnLostWindowSystem();
    liveHost = this;
    return true;
}

// The order matters: destroying a renderer frees its textures, so the texture goes first and the
// window last. The final flush drops queued events, which would otherwise reach the next window.
void SdlDisplayHost::DestroyWindow() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    textureW_ = textureH_ = 0;
    fullscreen_ = false;
    covering_ = false;
    clipped_ = false;
    // Another host may have opened a window since, and its registration must stay.
    if (liveHost == this) liveHost = nullptr;
    // SDL's video stays initialised for the next window: quitting it unloads the X
    // libraries, and they keep a few blocks that would then show up as lost.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

// Sets the picture size and the kind of window. A new texture stays in a local until the window
// change has succeeded, and the failing paths free it, so texture_, its size and fullscreen_ still
// describe the old mode after a failure. In full screen the picture is scaled to the monitor; w
// and h do not change the monitor's mode.
bool SdlDisplayHost::SetMode(int w, int h, bool fullscreen) {
    if (!window_ || w <= 0 || h <= 0) return false;
    SDL_Texture* texture = texture_;
    if (!texture || w != textureW_ || h != textureH_) {
        texture =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (!texture) return false;
        void* bytes = nullptr;
        int pitch = 0;
        // A new streaming texture has undefined contents, so it is blackened row by row; pitch may
        // be larger than w * 4.
        if (SDL_LockTexture(texture, nullptr, &bytes, &pitch) == 0) {
            for (int y = 0; y < h; ++y)
                SDL_memset(static_cast<uint8_t*>(bytes) + y * pitch, 0, w * 4);
            SDL_UnlockTexture(texture);
        }
    }
    const bool wasFullscreen = fullscreen_;
    if (fullscreen) {
        if (!HasWindowManager()) {
            // Nobody would act on a full-screen request: cover the monitor ourselves.
            SDL_Rect bounds;
            int index = SDL_GetWindowDisplayIndex(window_);
            if (index < 0 || SDL_GetDisplayBounds(index, &bounds) != 0) {
                if (texture != texture_) SDL_DestroyTexture(texture);
                return false;
            }
            SDL_SetWindowBordered(window_, SDL_FALSE);
            SDL_SetWindowSize(window_, bounds.w, bounds.h);
            SDL_SetWindowPosition(window_, bounds.x, bounds.y);
            SDL_SetWindowAlwaysOnTop(window_, SDL_TRUE);
            // Remembers that full screen was made by hand, so that leaving it undoes the
            // always-on-top setting instead of asking SDL to end a full-screen state it never
            // entered.
            covering_ = true;
        } else if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
            if (texture != texture_) SDL_DestroyTexture(texture);
            return false;
        }
    } else {
        if (covering_) {
            SDL_SetWindowAlwaysOnTop(window_, SDL_FALSE);
            covering_ = false;
        } else if (wasFullscreen && SDL_SetWindowFullscreen(window_, 0) != 0) {
            if (texture != texture_) SDL_DestroyTexture(texture);
            return false;
        }
        // Covering the monitor took the border away, so it is put back here.
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowResizable(window_, SDL_FALSE);
        SDL_SetWindowSize(window_, w, h);
        // Centres on the first display, wherever the window was before.
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED_DISPLAY(0),
                              SDL_WINDOWPOS_CENTERED_DISPLAY(0));
    }
    // No later step returns false, so the old texture can be given up now.
    if (texture != texture_) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = texture;
        textureW_ = w;
        textureH_ = h;
    }
    fullscreen_ = fullscreen;
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    // Draws once at the new size, so black or the kept picture is visible before the next Present.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const HostRect shown = ShownRect(nullptr, nullptr);
    const SDL_Rect target{shown.x, shown.y, shown.w, shown.h};
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    SDL_RenderPresent(renderer_);
    // The client area has moved or changed size, and the confined rectangle depends on both.
    ApplyClip();
    return true;
}

void SdlDisplayHost::Present(const uint8_t* pixels, int pitch, int w, int h, const HostRect* rects,
                             int count) {
    // Without rectangles nothing is redrawn, not even the existing texture.
    if (!texture_ || !pixels || count <= 0) return;
    for (int i = 0; i < count; ++i) {
        const HostRect& r = rects[i];
        // A rectangle leaving the source or the texture is skipped whole: in a 640-wide texture, x
        // 600 with width 50 ends at 650 and is not copied. The others still go through.
        if (r.w <= 0 || r.h <= 0 || r.x < 0 || r.y < 0 || r.x + r.w > std::min(w, textureW_) ||
            r.y + r.h > std::min(h, textureH_))
            continue;
        const SDL_Rect sr{r.x, r.y, r.w, r.h};
        // The pointer is moved to the rectangle's top left pixel, at four bytes a pixel; SDL then
        // steps by pitch from row to row.
        SDL_UpdateTexture(texture_, &sr, pixels + size_t(r.y) * pitch + size_t(r.x) * 4, pitch);
    }
    // The back buffer holds nothing reliable after a present, so the whole texture is drawn.
    SDL_RenderClear(renderer_);
    const HostRect shown = ShownRect(nullptr, nullptr);
    const SDL_Rect target{shown.x, shown.y, shown.w, shown.h};
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    SDL_RenderPresent(renderer_);
}

// The texture is placed by hand rather than through a logical size: SDL would then map the
// pointer by flooring, one pixel left of or above what the scaled picture shows there for
// about a third of the positions.
HostRect SdlDisplayHost::ShownRect(double* outputPerWindowX, double* outputPerWindowY) {
    int ow = 0, oh = 0, ww = 0, wh = 0;
    // On a high-density display the output can have more pixels than the window has units: 1600
    // over 800 gives a ratio of 2. If the output size is unknown, the window size stands in and
    // the ratio is 1.
    if (SDL_GetRendererOutputSize(renderer_, &ow, &oh) != 0) ow = oh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    if (ow <= 0 || oh <= 0) ow = ww, oh = wh;
    if (outputPerWindowX) *outputPerWindowX = ww > 0 ? double(ow) / ww : 1;
    if (outputPerWindowY) *outputPerWindowY = wh > 0 ? double(oh) / wh : 1;
    return FitPicture(textureW_, textureH_, ow, oh);
}

// Scales window units to output pixels, then maps those into the picture. For 640x480 shown in
// 1920x1080 at ratio 1, window (960, 540) becomes (320, 240).
void SdlDisplayHost::WindowToClient(int wx, int wy, int* x, int* y) {
    double sx = 1, sy = 1;
    const HostRect shown = ShownRect(&sx, &sy);
    *x = PicturePixelAt(int(wx * sx), shown.x, shown.w, textureW_);
    *y = PicturePixelAt(int(wy * sy), shown.y, shown.h, textureH_);
}

void SdlDisplayHost::SetTitle(const char* title) {
    if (window_) SDL_SetWindowTitle(window_, title ? title : "");
}

void SdlDisplayHost::SetIcon(const uint32_t* argb, int w, int h) {
    if (!window_ || !argb || w <= 0 || h <= 0) return;
    // The surface borrows the caller's pixels, tightly packed as 0xAARRGGBB, and SDL only reads
    // them. SDL_SetWindowIcon keeps its own copy, so the surface can be freed at once.
    SDL_Surface* icon = SDL_CreateRGBSurfaceFrom(const_cast<uint32_t*>(argb), w, h, 32, w * 4,
                                                 0xff0000, 0xff00, 0xff, 0xff000000);
    if (!icon) return;
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

void SdlDisplayHost::Minimize() {
    if (window_) SDL_MinimizeWindow(window_);
}

void SdlDisplayHost::Restore() {
    if (window_) SDL_RestoreWindow(window_);
}

void SdlDisplayHost::TakeKeyboardFocus() {
    // Focus is requested only when the window lacks it.
    if (window_ && !(SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS))
        SDL_SetWindowInputFocus(window_);
}

bool SdlDisplayHost::GetWindowRect(HostRect* outer) {
    if (!window_ || !outer) return false;
    int x = 0, y = 0, w = 0, h = 0, top = 0, left = 0, bottom = 0, right = 0;
    // SDL reports the client area, so the borders are added around it: a 640x480 client at (100,
    // 100) with borders of 3, and 26 on top, gives (97, 74, 646, 509).
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &w, &h);
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0)
        top = left = bottom = right = 0;
    *outer = HostRect{x - left, y - top, w + left + right, h + top + bottom};
    return true;
}

void SdlDisplayHost::MoveWindow(int x, int y) {
    if (!window_) return;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) top = left = 0;
    // The inverse of GetWindowRect: an outer corner at (97, 74) with those borders puts the client
    // back at (100, 100).
    SDL_SetWindowPosition(window_, x + left, y + top);
    ApplyClip();
}

// Picks the display nearest the middle of rect, so a window partly or wholly off every screen
// still gets one. On a tie the lower index wins.
bool SdlDisplayHost::GetMonitorAreas(const HostRect& rect, HostRect* whole, HostRect* usable) {
    const int count = SDL_GetNumVideoDisplays();
    if (count <= 0) return false;
    const int cx = rect.x + rect.w / 2, cy = rect.y + rect.h / 2;
    int best = 0;
    long long bestDistance = LLONG_MAX;
    for (int i = 0; i < count; ++i) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(i, &bounds) != 0) continue;
        const long long d = DistanceSq(FromSdl(bounds), cx, cy);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    SDL_Rect bounds, work;
    // If no display gave its bounds in the loop, best is still 0 and this query decides whether
    // the call fails.
    if (SDL_GetDisplayBounds(best, &bounds) != 0) return false;
    // An unknown work area counts as the whole display.
    if (SDL_GetDisplayUsableBounds(best, &work) != 0) work = bounds;
    if (whole) *whole = FromSdl(bounds);
    if (usable) *usable = FromSdl(work);
    return true;
}

void SdlDisplayHost::WarpPointer(int x, int y) {
    if (!window_) return;
    int wx = x, wy = y;
    if (renderer_ && textureW_ > 0 && textureH_ > 0) {
        // The output pixel nearest the middle of the client pixel, which maps back to it.
        double sx = 1, sy = 1;
        const HostRect shown = ShownRect(&sx, &sy);
        // With 640 pixels shown 1440 wide from 240, x = 1 gives 240 + 3 * 1440 / 1280 = 243, and
        // PicturePixelAt turns 243 back into 1.
        wx = int((shown.x + (2 * int64_t(x) + 1) * shown.w / (2 * textureW_)) / sx);
        wy = int((shown.y + (2 * int64_t(y) + 1) * shown.h / (2 * textureH_)) / sy);
    }
    SDL_WarpMouseInWindow(window_, wx, wy);
}

// The rectangle is in desktop coordinates and null frees the pointer. It is stored even without a
// window, and SetMode then applies it.
void SdlDisplayHost::ClipPointer(const HostRect* rect) {
    clipped_ = rect != nullptr;
    if (rect) clip_ = *rect;
    ApplyClip();
}

bool SdlDisplayHost::GetPointerClip(HostRect* rect) {
    // Returns the rectangle as it was requested, not the part ApplyClip cut to the window.
    if (clipped_ && rect) *rect = clip_;
    return clipped_;
}

// SDL confines the pointer to a rectangle of the window's client area, so the desktop
// rectangle is cut to the client area first.
void SdlDisplayHost::ApplyClip() {
    if (!window_) return;
    if (!clipped_) {
        SDL_SetWindowMouseRect(window_, nullptr);
        SDL_SetWindowGrab(window_, SDL_FALSE);
        return;
    }
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &w, &h);
    const int left = std::max(clip_.x, x), top = std::max(clip_.y, y);
    const int right = std::min(clip_.x + clip_.w, x + w),
              bottom = std::min(clip_.y + clip_.h, y + h);
    // Without any overlap the pointer is set free, since there is no area left to hold it in.
    if (right <= left || bottom <= top) {
        SDL_SetWindowMouseRect(window_, nullptr);
        SDL_SetWindowGrab(window_, SDL_FALSE);
        return;
    }
    // Back to window coordinates: a clip from 200 to 300 over a window at 100 becomes x 100, width
    // 100.
    const SDL_Rect r{left - x, top - y, right - left, bottom - top};
    SDL_SetWindowMouseRect(window_, &r);
    SDL_SetWindowGrab(window_, SDL_TRUE);
}

void SdlDisplayHost::CaptureMouse(bool on) {
    if (window_) SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
}

void SdlDisplayHost::GetShiftKeys(bool* left, bool* right) {
    int count = 0;
    // The array belongs to SDL and is only as recent as the last time events were pumped.
    const Uint8* keys = SDL_GetKeyboardState(&count);
    if (left) *left = keys && SDL_SCANCODE_LSHIFT < count && keys[SDL_SCANCODE_LSHIFT];
    if (right) *right = keys && SDL_SCANCODE_RSHIFT < count && keys[SDL_SCANCODE_RSHIFT];
}

void SdlDisplayHost::PumpMessages(void (*dispatch)(const WindowMessage&)) {
    if (!window_) return;
    // SDL releases every held key itself when the window loses the keyboard, before it
    // reports the focus change; those releases are handed on after the focus message, so
    // that the game sees the loss first and then the releases, in key-code order.
    std::vector<WindowMessage> heldReleases;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        WindowMessage m;
        switch (e.type) {
            case SDL_QUIT:
                m.kind = WindowMessage::Close;
                dispatch(m);
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        m.kind = WindowMessage::Activate;
                        m.active = true;
                        dispatch(m);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        m.kind = WindowMessage::Activate;
                        // Tells a minimised window from one that merely lost the keyboard.
                        m.minimized = SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED;
                        dispatch(m);
                        for (const WindowMessage& release : heldReleases) dispatch(release);
                        heldReleases.clear();
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        m.kind = WindowMessage::Activate;
                        m.minimized = true;
                        dispatch(m);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        // A window restored without the keyboard is not reported as active; a
                        // later focus gain does that.
                        if (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) {
                            m.kind = WindowMessage::Activate;
                            m.active = true;
                            dispatch(m);
                        }
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                        m.kind = WindowMessage::Paint;
                        dispatch(m);
                        break;
                    case SDL_WINDOWEVENT_MOVED:
                        // The clip is fixed to the desktop, so its place within the window has
                        // shifted.
                        ApplyClip();
                        break;
                    case SDL_WINDOWEVENT_ENTER:
                        m.kind = WindowMessage::SetCursor;
                        dispatch(m);
                        break;
                    case SDL_WINDOWEVENT_LEAVE:
                        m.kind = WindowMessage::MouseLeave;
                        dispatch(m);
                        break;
                    case SDL_WINDOWEVENT_CLOSE:
                        m.kind = WindowMessage::Close;
                        dispatch(m);
                        break;
                    default:
                        break;
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                m.key = HeldKeyCode(e.key);
                // Keys without a virtual-key code produce no message.
                if (!m.key) break;
                m.kind = e.type == SDL_KEYDOWN ? WindowMessage::KeyDown : WindowMessage::KeyUp;
                m.repeat = e.key.repeat != 0;
                // The focus is read when the event leaves the queue, so a release seen while this
                // window lacks the keyboard is held back.
                if (m.kind == WindowMessage::KeyUp && SDL_GetKeyboardFocus() != window_)
                    heldReleases.push_back(m);
                else
                    dispatch(m);
                break;
            case SDL_MOUSEMOTION:
                m.kind = WindowMessage::MouseMove;
                WindowToClient(e.motion.x, e.motion.y, &m.x, &m.y);
                dispatch(m);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // The side buttons, 4 and 5, are ignored.
                if (e.button.button < SDL_BUTTON_LEFT || e.button.button > SDL_BUTTON_RIGHT) break;
                m.kind = e.type == SDL_MOUSEBUTTONDOWN ? WindowMessage::ButtonDown
                                                       : WindowMessage::ButtonUp;
                m.button = e.button.button;  // SDL numbers them 1 left, 2 middle, 3 right too
                WindowToClient(e.button.x, e.button.y, &m.x, &m.y);
                dispatch(m);
                break;
            default:
                break;
        }
        // A dispatched message may have destroyed the window, and the cases above use it.
        // Returning here also drops releases still held.
        if (!window_) return;
    }
    // No focus loss followed these releases in this pump, so they go out now rather than leave
    // keys stuck down.
    for (const WindowMessage& release : heldReleases) dispatch(release);
}

// Makes a release report the same code as its press. The translation depends on the modifiers,
// which may change while a key is down, so each press stores its code by scancode and the release
// takes it back.
uint8_t SdlDisplayHost::HeldKeyCode(const SDL_KeyboardEvent& key) {
    const int scancode = key.keysym.scancode;
    const bool known = scancode >= 0 && scancode < int(sizeof heldKeys_);
    if (key.type == SDL_KEYUP && known && heldKeys_[scancode]) {
        const uint8_t vk = heldKeys_[scancode];
        heldKeys_[scancode] = 0;
        return vk;
    }
    // Presses are translated here, as are releases with no stored press and scancodes beyond the
    // table.
    const uint8_t vk = VirtualKeyFromSdl(key.keysym.sym, scancode, key.keysym.mod);
    if (key.type == SDL_KEYDOWN && known) heldKeys_[scancode] = vk;
    return vk;
}

// A window manager on X11 announces itself on the root window; without one (a bare X
// server) full-screen requests go unanswered. Other video drivers always have one.
bool SdlDisplayHost::HasWindowManager() {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    // SDL checks this version before it fills the structure, so it must be set first.
    SDL_VERSION(&info.version);
    if (!window_ || !SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11)
        return true;
    Display* display = info.info.x11.display;
    // True means the atom is looked up but not created; 0 says nobody on this server has named it.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == 0) return false;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                          XA_WINDOW, &type, &format, &count, &after, &data);
    // Success is also returned for a property that is absent, so one item must really have
    // arrived.
    const bool found = status == Success && data && count == 1;
    if (data) XFree(data);
    return found;
#else
    return true;
#endif
}

// Either pointer may be null. On false both outputs stay untouched; on true the handles still
// belong to SDL and hold only while the window exists.
bool GetSdlX11Handles(void** display, unsigned long* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (!liveHost || !liveHost->window()) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(liveHost->window(), &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    if (display) *display = info.info.x11.display;
    if (window) *window = info.info.x11.window;
    return true;
#else
    (void)display;
    (void)window;
    return false;
#endif
}

// Paces the caller by the performance counter rather than by the display itself: each call waits
// until one refresh period after the previous due time.
void SdlDisplayHost::WaitForRefresh() {
    if (!window_) return;
    const uint64_t perSecond = SDL_GetPerformanceFrequency();
    if (refreshTicks_ == 0) {
        // The monitor's own rate where it tells one, else 60 a second.
        int hz = 60;
        SDL_DisplayMode mode;
        const int index = SDL_GetWindowDisplayIndex(window_);
        if (index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0 &&
            mode.refresh_rate >= 24 && mode.refresh_rate <= 500)
            hz = mode.refresh_rate;
        // Worked out once and then reused: at 60 a second and 1000000000 ticks per second, a
        // period is 16666666 ticks.
        refreshTicks_ = std::max<uint64_t>(1, perSecond / uint64_t(hz));
    }
    uint64_t now = SDL_GetPerformanceCounter();
    if (nextRefresh_ == 0 || now >= nextRefresh_) {
        // Late (or the first pass): no wait, the next refresh counts from now.
        nextRefresh_ = now + refreshTicks_;
        return;
    }
    while (now < nextRefresh_) {
        const uint64_t us = (nextRefresh_ - now) * 1000000 / perSecond;
        // usleep may end early, so the loop reads the counter again; the last fraction of a
        // microsecond passes without sleeping.
        if (us > 0) usleep(useconds_t(us));
        now = SDL_GetPerformanceCounter();
    }
    // Counts from the due time, not from now, so oversleeping does not add up: due at 100, awake
    // at 103, period 16, the next is 116.
    nextRefresh_ += refreshTicks_;
}

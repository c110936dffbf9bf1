/*
 * Fades a picture in and out over the screen. FromImage or FromFile sets the position and saves
 * the screen pixels beneath, so the screen must already show the backdrop, without the overlay,
 * when they are called. Each frame Update moves level between 0 and 255, and Draw puts the saved
 * backdrop back before blending the picture at that level.
 */
#include "platform/art/fading_overlay.h"

#include <algorithm>

#include "platform/art/image.h"
#include "platform/display/display.h"
#include "platform/graphics/surface.h"

namespace {
bool HasPixels(const Image* image) {
    return image && image->GetSurface() && image->GetSurface()->pixels;
}

// A blank screen-format image holding the screen's pixels at (x, y).
std::unique_ptr<Image> GrabScreen(int x, int y, int w, int h) {
    std::unique_ptr<Image> grab(Image::CreateBlank(w, h, false));
    Surface* screen = GetScreenSurface();
    // Without a screen the image stays blank, and it may lack pixels altogether, so callers test
    // the result with HasPixels.
    if (HasPixels(grab.get()) && screen) {
        const Rect from{int16_t(x), int16_t(y), uint16_t(w), uint16_t(h)};
        BlitSurface(screen, &from, grab->GetSurface(), nullptr);
    }
    return grab;
}
}  // namespace

void FadingOverlay::FromImage(int atX, int atY, const Image* source, int perSecond) {
    x = atX;
    y = atY;
    rate = perSecond;
    level = 0;
    drawn = 1;
    // Dropped before the source is tested, so a source without pixels leaves an empty overlay and
    // not the previous picture.
    image.reset();
    background.reset();
    if (!HasPixels(source)) return;
    const Surface* s = source->GetSurface();
    // The picture starts as a copy of the screen with the source laid over it, so whatever the
    // source leaves transparent shows the backdrop. The source itself is not kept.
    image = GrabScreen(x, y, s->w, s->h);
    background = GrabScreen(x, y, s->w, s->h);
    if (HasPixels(image.get()))
        BlitSurface(source->GetSurface(), nullptr, image->GetSurface(), nullptr);
}

void FadingOverlay::FromFile(int atX, int atY, std::string_view path, int perSecond) {
    x = atX;
    y = atY;
    rate = perSecond;
    level = 0;
    drawn = 1;
    image.reset(Image::Load(path));
    background.reset();
    if (HasPixels(image.get()))
        background = GrabScreen(x, y, image->GetSurface()->w, image->GetSurface()->h);
}

void FadingOverlay::Update(float dt, bool fadeIn) {
    // rate is in levels per second: at 510 a full fade takes half a second. The clamp keeps the
    // later cast to 8 bits in range.
    level += (fadeIn ? 1.0f : -1.0f) * float(rate) * dt;
    level = std::clamp(level, 0.0f, 255.0f);
}

void FadingOverlay::Draw(Surface* target) {
    // Written as a negated range so that a level that is not a number also counts as undrawable.
    if (!target || !HasPixels(image.get()) || !(level >= 0 && level <= 255)) {
        drawn = 0;
        return;
    }
    drawn = 1;
    // Without the restored backdrop, each frame would blend over the last one and a fade-out would
    // never uncover the screen.
    if (HasPixels(background.get())) {
        Rect at{int16_t(x), int16_t(y), 0, 0};
        BlitSurface(background->GetSurface(), nullptr, target, &at);
    }
    SetSurfaceAlpha(image->GetSurface(), true, uint8_t(level));
    Rect at{int16_t(x), int16_t(y), 0, 0};
    BlitSurface(image->GetSurface(), nullptr, target, &at);
}

void FadingOverlay::Free() {
    image.reset();
    background.reset();
}

void GetFadingOverlayRect(const FadingOverlay* overlay, int32_t* left, int32_t* top, int32_t* right,
                          int32_t* bottom) {
    int32_t l = 0, t = 0, w = 0, h = 0;
    if (overlay) {
        l = overlay->x;
        t = overlay->y;
        if (HasPixels(overlay->image.get())) {
            w = overlay->image->GetSurface()->w;
            h = overlay->image->GetSurface()->h;
        }
    }
    // Right and bottom lie one past the picture: x 10 and width 100 give 110. A null overlay gives
    // four zeros, one without pixels an empty rectangle at its position.
    if (left) *left = l;
    if (top) *top = t;
    if (right) *right = l + w;
    if (bottom) *bottom = t + h;
}

// Only for overlays made with new; null is accepted.
void DeleteFadingOverlay(FadingOverlay* overlay) {
    if (!overlay) return;
    overlay->Free();
    delete overlay;
}

void GetFadingOverlayRect(const FadingOverlay* overlay, Rect* out) {
    if (!out) return;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    GetFadingOverlayRect(overlay, &left, &top, &right, &bottom);
    *out = Rect{int16_t(left), int16_t(top), uint16_t(right - left), uint16_t(bottom - top)};
}

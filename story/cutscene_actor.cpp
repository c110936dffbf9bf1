/*
 * Animates one cutscene picture that fades in and then either stands still or bobs on a sine wave.
 * Update advances the timer, alpha and mode; DrawFaded paints from them and keeps the covered
 * pixels in background; Erase puts those pixels back where needed. Erase has to run after
 * DrawFaded and before the next Update, because it recomputes the drawn position from the same
 * timer.
 */
#include "story/cutscene_actor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/display/display.h"
#include "platform/graphics/pixel_effects.h"
#include "platform/graphics/surface.h"
#include "shell/screen.h"

namespace {
void CopyFromScreen(Surface* screen, int x, int y, Image* into) {
    if (!screen || !into || !into->GetSurface()) return;
    Surface* s = into->GetSurface();
    const Rect from = MakeRect(x, y, s->w, s->h);
    BlitSurface(screen, &from, s, nullptr);
}

void PutOnScreen(Image* what, Surface* screen, int x, int y) {
    if (!screen || !what || !what->GetSurface()) return;
    Rect at = MakeRect(x, y, 0, 0);
    BlitSurface(what->GetSurface(), nullptr, screen, &at);
}
}  // namespace

CutsceneActor::CutsceneActor(Image* picture, int atX, int atY, float fade, float freq, float amp)
    : x(atX),
      y(atY),
      lastX(atX),
      lastY(atY),
      amplitude(amp),
      frequency(freq),
      fadeSeconds(fade),
      image(picture) {}

bool CutsceneActor::HasPicture() const {
    return image && image->GetSurface() && image->GetSurface()->pixels;
}

Rect CutsceneActor::GetRect() const {
    if (!HasPicture()) return MakeRect(x, y, 0, 0);
    return MakeRect(x, y, image->GetSurface()->w, image->GetSurface()->h);
}

// The cast drops the fraction: y 100, amplitude 5 and a sine of -0.5 give 97.5, drawn at 97.
int CutsceneActor::BobY() const {
    return static_cast<int>(float(y) + amplitude * std::sin(frequency * timer));
}

bool CutsceneActor::Update(float dt) {
    switch (mode) {
        case Mode::kFadingIn:
            timer += dt;
            alpha = timer / fadeSeconds;
            if (timer > fadeSeconds) {
                mode = amplitude != 0 ? Mode::kBobbing : Mode::kStatic;
                // Bobbing starts with a sine of zero, so the picture leaves its fade position
                // without a jump.
                timer = 0;
                alpha = 0;
            }
            break;
        case Mode::kBobbing:
            lastX = x;
            lastY = BobY();
            timer += dt;
            break;
        case Mode::kStatic:
            // The pass that ends the fade still draws the picture at full opacity; from the next
            // update on DrawFaded skips it.
            redraw = 0;
            break;
    }
    return true;
}

void CutsceneActor::DrawFaded(Surface* screen) {
    if (!HasPicture() || !screen) return;
    Surface* picture = image->GetSurface();
    const int w = picture->w;
    const int h = picture->h;
    if (!background) {
        background.reset(Image::CreateBlank(w, h, false));
        CopyFromScreen(screen, x, y, background.get());
    }

    if (mode == Mode::kBobbing) {
        const int drawY = BobY();
        redraw = 0;
        // Saved before the picture is drawn; if the previous one had not been erased, it would be
        // captured as background.
        CopyFromScreen(screen, x, drawY, background.get());
        PutOnScreen(image.get(), screen, x, drawY);
        // The rectangle spans the old and new positions: moving from 100 to 97 presents from 97
        // with three extra rows.
        PresentRect(screen, x, std::min(lastY, drawY), w, h + std::abs(drawY - lastY));
        return;
    }
    if (!redraw) return;
    const uint8_t level = static_cast<uint8_t>(std::clamp(alpha, 0.0f, 1.0f) * 255);
    if (mode == Mode::kStatic) {
        SetSurfaceAlpha(picture, true, 255);
        PutOnScreen(image.get(), screen, x, y);
    } else if (amplitude == 0) {
        redraw = 1;
        // Restoring the background first keeps translucent copies from piling up: two half-opaque
        // layers would already cover 75 percent.
        PutOnScreen(background.get(), screen, x, y);
        SetSurfaceAlpha(picture, true, level);
        PutOnScreen(image.get(), screen, x, y);
    } else {
        redraw = 1;
        CopyFromScreen(screen, x, y, background.get());
        BlitAlphaScaled(screen, picture, x, y, level);
        PresentRect(screen, x, y, w, h);
    }
}

void CutsceneActor::Erase(Surface* screen) {
    if (!HasPicture() || !background) return;
    // A picture fading in without amplitude needs nothing here, since DrawFaded restores its
    // background itself, and a static one stays on screen.
    if (mode == Mode::kBobbing)
        PutOnScreen(background.get(), screen, x, BobY());
    else if (mode == Mode::kFadingIn && amplitude != 0)
        PutOnScreen(background.get(), screen, x, y);
}

/*
 * Fades a picture in over the dialog background and plays a sound as the fade begins. Update waits
 * for the dialog to be open, then raises alpha to 1 and marks the widget dirty; Draw turns alpha
 * into a paint on the screen surface. When the fade ends, finalDrawPending asks Draw for one more
 * paint at full strength.
 */
#include "gui/widgets/stamp_image.h"

#include "gui/dialog.h"
#include "gui/surface_ops.h"
#include "platform/graphics/pixel_effects.h"
#include "shell/application.h"

namespace {

SoundBank* BankOf(const Dialog* dialog) {
    return dialog && dialog->app ? dialog->app->uiSounds : nullptr;
}

// The picture at alpha (0..255) of its own alpha or, without one, as a whole.
void DrawFaded(Image* picture, Surface* target, int x, int y, int alpha) {
    Surface* p = picture ? picture->GetSurface() : nullptr;
    if (!p || !target) return;
    if (alpha >= 255) {
        DrawSurface(p, target, x, y);
    } else if (p->format && p->format->aMask) {
        BlitAlphaScaled(target, p, x, y, alpha);
    } else {
        // The picture is not owned, so its surface alpha is put back to full after the draw; other
        // users would otherwise see it faded.
        SetSurfaceAlpha(p, true, uint8_t(alpha));
        DrawSurface(p, target, x, y);
        SetSurfaceAlpha(p, false, 255);
    }
}

}  // namespace

StampImage::StampImage(Dialog* owner, Image* art, int dx, int dy, int anchorFlags, int widgetId) {
    id = widgetId;
    parent = owner;
    anchor = uint8_t(anchorFlags);
    picture = art;
    const Surface* p = art ? art->GetSurface() : nullptr;
    w = p ? p->w : 0;
    h = p ? p->h : 0;
    // An absolute place: the anchor is not used.
    x = drawX = dx;
    y = drawY = dy;
    dirty = 1;
    shownRect = {x, y, w, h};
    background =
        CopyArea(parent && parent->image ? parent->image->GetSurface() : nullptr, x, y, w, h);
    if (SoundBank* bank = BankOf(parent)) sound = bank->Load("data\\sounds\\done.ogg");
}

StampImage::~StampImage() {
    // The bank is reached through the dialog and its app, so both must still exist when the widget
    // is destroyed.
    if (SoundBank* bank = BankOf(parent)) bank->Release(sound);
}

void StampImage::Update(float dt) {
    if (!parent || parent->state != DialogOpen) return;
    if (!soundPlayed) {
        soundPlayed = 1;
        if (SoundBank* bank = BankOf(parent)) bank->Play(sound);
    }
    if (alpha < 1) {
        alpha += dt;
        // A long frame can overshoot: 0.9 + 0.25 is cut to 1.
        if (alpha > 1) alpha = 1;
        dirty = 1;
        if (alpha >= 1 && !finished) {
            finished = 1;
            finalDrawPending = 1;
        }
    }
}

void StampImage::Draw(Surface* target) {
    (void)target;
    Surface* screen = ScreenSurface();
    if (parent && parent->state == DialogOpen && dirty) {
        // The background is restored before each blend; without it the translucent copies would
        // add up and the fade would run too fast.
        DrawImage(background.get(), screen, drawX, drawY);
        DrawFaded(picture, screen, drawX, drawY, int(alpha * 255));
    }
    // This paint depends on neither dirty nor the dialog's state, so the finished picture appears
    // even if one of them has changed since Update.
    if (finalDrawPending) {
        finalDrawPending = 0;
        DrawImage(background.get(), screen, drawX, drawY);
        DrawFaded(picture, screen, drawX, drawY, 255);
    }
}

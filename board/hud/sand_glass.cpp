/*
 * Runs a sand timer that moves by trading pixel rows between the back image and the screen instead
 * of drawing sand. When the fade-in ends, the full picture goes into the back image while the
 * screen shows the empty one. Filling then swaps rows from the bottom up, which brings the sand
 * onto the screen, and draining swaps them back from the top down. Update advances state and
 * level, and DrawOverlay reads both. The level restarts for each phase: seconds of fade, share
 * filled, share drained.
 */
#include "board/hud/sand_glass.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "board/hud/hud_drawing.h"
#include "board/play_screen.h"
#include "platform/art/shared_images.h"
#include "platform/display/display.h"
#include "shell/application.h"

namespace {
SoundBank* BankOf(PlayScreen* owner) {
    return owner->app ? owner->app->uiSounds : nullptr;
}

Image* CopyOf(const Image* image) {
    Surface* s = SurfaceOf(image);
    if (!s) return nullptr;
    return Image::Wrap(ConvertSurface(s, s->format, s->flags));
}

uint8_t RedOf(uint32_t p) {
    return static_cast<uint8_t>(p >> 16);
}

bool Is32Bit(const Surface* s) {
    return s && s->format && s->format->bytesPerPixel == 4;
}
}  // namespace

int StoppedPercentOf(float level) {
    // Whole thousandths first, so that 0.29 (stored a little below) still gives 29.
    const long thousandths = std::lround(double(level) * 1000.0);
    return static_cast<int>(thousandths / 10);
}

SandGlass::SandGlass(PlayScreen* owner, bool drawNow, bool privateCopies) {
    this->owner = owner;
    if (privateCopies) {
        // Both copies start from the same empty picture: BuildStillGlass turns one into a scratch
        // map of marks and greys the other.
        fullImage = CopyOf(SharedImages::sandGlass);
        emptyImage = CopyOf(SharedImages::sandGlass);
        ownsImages_ = true;
        if (drawNow) BuildStillGlass();
    } else {
        fullImage = SharedImages::sandGlassFull;
        emptyImage = SharedImages::sandGlass;
    }
    if (SoundBank* bank = BankOf(owner)) fillSound = bank->Load("data\\sounds\\sandfill.ogg");
}

SandGlass::~SandGlass() {
    if (ownsImages_) {
        delete fullImage;
        delete emptyImage;
    }
    if (SoundBank* bank = BankOf(owner)) bank->Release(fillSound);
}

// The duel's glass: a grey copy with the sand's marks outlined, drawn on the screen and
// kept in the back image.
void SandGlass::BuildStillGlass() {
    Surface* m = SurfaceOf(fullImage);   // the mark copy
    Surface* g = SurfaceOf(emptyImage);  // the grey copy
    if (Is32Bit(m) && Is32Bit(g)) {
        // First pass: the red channel of the mark copy is overwritten with a flag, 255 for a pixel
        // bright enough in some channel and 0 otherwise, which marked() reads back below.
        for (int y = 6; y <= 481 && y < m->h; ++y)
            for (int x = 10; x <= 56 && x < m->w; ++x) {
                const uint32_t p = GetSurfacePixel(m, x, y);
                const bool mark = RedOf(p) > 80 || (p & 0xff) > 50 || ((p >> 8) & 0xff) > 70;
                PutSurfacePixel(m, (p & ~0xff0000u) | (mark ? 0xff0000u : 0), x, y);
            }
        auto marked = [m](int x, int y) {
            return x >= 0 && y >= 0 && x < m->w && y < m->h &&
                   RedOf(GetSurfacePixel(m, x, y)) == 255;
        };
        // A picture pixel looks at the mark one pixel up and left, and a mark reaches one pixel
        // further, hence bounds two larger than in the first pass: 56 + 1 + 1 = 58 and 481 + 1 + 1
        // = 483.
        for (int y = 6; y <= 483 && y < g->h; ++y)
            for (int x = 10; x <= 58 && x < g->w; ++x) {
                const int cx = x - 1;
                const int cy = y - 1;
                const bool near = marked(cx, cy) || marked(cx - 1, cy) || marked(cx + 1, cy) ||
                                  marked(cx, cy - 1) || marked(cx, cy + 1);
                const bool diagonal = !near && (marked(cx - 1, cy - 1) || marked(cx + 1, cy - 1) ||
                                                marked(cx - 1, cy + 1) || marked(cx + 1, cy + 1));
                if (!near && !diagonal) continue;
                const uint32_t p = GetSurfacePixel(g, x, y);
                const int r = (p >> 16) & 0xff, gr = (p >> 8) & 0xff, b = p & 0xff;
                // Pixels on or beside a mark turn fully grey, and those touching one just at a
                // corner go halfway. For (90, 60, 30) grey is 60 and the halfway colour is (75,
                // 60, 45).
                const int grey = static_cast<int>((r + gr + b) * 0.33333334f);
                int out[3] = {grey, grey, grey};
                if (!near) {
                    out[0] = static_cast<int>((r + grey) * 0.5f);
                    out[1] = static_cast<int>((gr + grey) * 0.5f);
                    out[2] = static_cast<int>((b + grey) * 0.5f);
                }
                PutSurfacePixel(g,
                                (p & 0xff000000u) | uint32_t(out[0]) << 16 | uint32_t(out[1]) << 8 |
                                    uint32_t(out[2]),
                                x, y);
            }
    }
    // The still glass is the grey one, on the screen and in the back image alike.
    CopyArea(g, 0, 0, 0, 0, GetScreenSurface(), kX, kY);
    CopyArea(g, 0, 0, 0, 0, SurfaceOf(owner->backImage), kX, kY);
    delete fullImage;
    delete emptyImage;
    fullImage = emptyImage = nullptr;
    ownsImages_ = false;
}

void SandGlass::StartFadeIn() {
    state = GlassFadingIn;
    level = 0;
}

void SandGlass::StartFilling() {
    state = GlassFilling;
    level = 0;
}

void SandGlass::StartDraining() {
    state = GlassDraining;
    level = 0;
}

// The negated comparison refuses NaN too. Draining alone uses the rate, so a 0 during the fade or
// the fill records that phase's level but does not halt it.
void SandGlass::SetRate(float newRate) {
    if (!(newRate >= 0)) return;
    rate = newRate;
    if (newRate == 0) stoppedPercent = StoppedPercentOf(level);
}

// Swapping the same rows twice restores both surfaces, which is how draining undoes the fill.
// Surfaces that are not 32-bit, or are too narrow, stay untouched.
void SandGlass::SwapRows(int a, int b) {
    Surface* back = SurfaceOf(owner->backImage);
    Surface* screen = GetScreenSurface();
    if (!Is32Bit(back) || !Is32Bit(screen)) return;
    const int first = std::max({std::min(a, b), kTopRow, 0});
    const int end = std::min({std::max(a, b), kBottomRow + 1, back->h, screen->h});
    if (back->w < kX + kW || screen->w < kX + kW) return;
    uint32_t row[kW];
    for (int y = first; y < end; ++y) {
        uint8_t* p = back->pixels + y * back->pitch + kX * 4;
        uint8_t* q = screen->pixels + y * screen->pitch + kX * 4;
        std::memcpy(row, p, sizeof row);
        std::memcpy(p, q, sizeof row);
        std::memcpy(q, row, sizeof row);
    }
}

void SandGlass::Update(float dt) {
    switch (state) {
        case GlassFadingIn:
            level += dt;
            if (level > 1) {
                BlitAt(SurfaceOf(fullImage), SurfaceOf(owner->backImage), kX, kY);
                if (ownsImages_) {
                    delete fullImage;
                    delete emptyImage;
                    ownsImages_ = false;
                }
                fullImage = emptyImage = nullptr;
                StartFilling();
                if (SoundBank* bank = BankOf(owner)) bank->Play(fillSound);
            } else {
                // The area is repainted from the back image, or the translucent empty glass would
                // build up over its own earlier frames.
                owner->AddDirtyRect(kX, kY, kW, kH);
            }
            break;
        case GlassFilling: {
            const float old = level;
            // The fill takes about 2.2 seconds. Going from 0.10 to 0.11 swaps rows 505 to 509;
            // both ends use the same formula, so successive ranges neither overlap nor leave a
            // gap.
            level += 0.45f * dt;
            if (level > 1)
                StartDraining();
            else
                SwapRows(static_cast<int>(kBottomRow - level * kColumnRows),
                         static_cast<int>(kBottomRow - old * kColumnRows));
            break;
        }
        case GlassDraining:
            level += rate * dt;
            if (level > 1) state = GlassEmpty;
            break;
        default:
            break;
    }
}

void SandGlass::DrawOverlay() {
    if (state == GlassFadingIn) {
        Surface* empty = SurfaceOf(emptyImage);
        if (!empty) return;
        SetSurfaceAlpha(empty, true, static_cast<uint8_t>(level * 255));
        BlitAt(empty, GetScreenSurface(), kX, kY);
    } else if (state == GlassFilling) {
        // Every row the fill has swapped so far, down to the column's foot.
        const int top = static_cast<int>(kBottomRow - level * kColumnRows);
        owner->AddDirtyRect(kX, top, kW, kBottomRow - top);
    } else if (state == GlassDraining) {
        const float y = level * kColumnRows + kTopRow;
        const int row = static_cast<int>(y);
        // drainedRow is the boundary reached so far, so nothing happens until the level has
        // crossed into another row; at 0.5 the row is 322.
        if (row != drainedRow) {
            SwapRows(row, drainedRow);
            const int top = std::min(row, drainedRow);
            owner->AddDirtyRect(kX, top, kW, std::abs(row - drainedRow));
            drainedRow = row;
        }
    }
}

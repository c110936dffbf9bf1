/*
 * Draws the point numbers on the screen and lays a staff picture of varying opacity over them.
 * Update moves the opacity along, and DrawOverlay ends the fades and paints, so a fade needs both
 * calls each frame. For a cross-fade staffImage is overwritten with a snapshot of the screen,
 * which then fades out over whatever the back image holds.
 */
#include "board/hud/magic_staff.h"

#include <cstdio>
#include <cstring>

#include "board/hud/hud_drawing.h"
#include "board/hud/spell_book.h"
#include "board/play_screen.h"
#include "platform/display/display.h"

namespace {
constexpr uint32_t kMagenta = 0xff00ff;

void DrawDuelBallInto(Surface* back) {
    std::unique_ptr<Image> ball = LoadHudImage("data//duel//mball.bmp");
    BlitAt(SurfaceOf(ball), back, 633, 359);
}
}  // namespace

MagicStaff::MagicStaff(PlayScreen* owner) {
    this->owner = owner;
    staffImage = LoadHudImage("data//gamescreen//staff_1.bmp");
    CutCorner();
    char path[64];
    for (int d = 0; d < 10; ++d) {
        std::snprintf(path, sizeof path, "data//fonts//mana_font//%d.png", d);
        digits[d] = LoadHudImage(path);
    }
}

void MagicStaff::CutCorner() {
    Surface* s = SurfaceOf(staffImage);
    // PutSurfacePixel is used for 32-bit surfaces only; other depths keep their corner and get no
    // key.
    if (!s || !s->format || s->format->bytesPerPixel != 4) return;
    // Cuts a triangle: 15 pixels in row 0, one fewer per row, a single one in row 14.
    for (int row = 0; row < 15 && row < s->h; ++row)
        for (int x = 0; x < 15 - row && x < s->w; ++x) PutSurfacePixel(s, kMagenta, x, row);
    SetColorKey(s, true, kMagenta);
}

void MagicStaff::DrawNumber(int centreX, int32_t value, int y, Surface* target) const {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value < 0 ? 0 : value);
    const int count = static_cast<int>(std::strlen(text));
    // Two digits around 663 start at 647 and 663.
    int x = centreX - 8 * count;
    for (int k = 0; k < count; ++k, x += 16) BlitAt(SurfaceOf(digits[text[k] - '0']), target, x, y);
}

void MagicStaff::DrawNumbers(const int32_t* shown, Surface* target) const {
    if (twoNumbers) {
        DrawNumber(658, shown[0], 364, target);
        DrawNumber(668, shown[1], 392, target);
    } else {
        DrawNumber(663, shown[0], 375, target);
    }
}

void MagicStaff::SetValues(int32_t first, int32_t second) {
    if (second < 0) {
        twoNumbers = 0;
        values[0] = first;
    } else {
        twoNumbers = 1;
        values[0] = shownValues[0] = first;
        values[1] = shownValues[1] = second;
    }
    DrawNumbers(values, GetScreenSurface());
}

void MagicStaff::AddPoints(int32_t n) {
    const int p = currentPlayer & 1;
    // The old value is kept just when a flash starts. Points added while one is running go into
    // values and appear together at its peak.
    if (state == StaffIdle) {
        shownValues[p] = values[p];
        opacity = 0;
        state = StaffFlashIn;
    }
    values[p] += n;
}

void MagicStaff::FadeIn(float rate) {
    state = StaffFadingIn;
    // The first overlay lifts any negative opacity to 0, so a long first frame cannot skip part of
    // the fade.
    opacity = -100;
    fadeRate = rate;
}

void MagicStaff::Update(float dt) {
    switch (state) {
        case StaffFadingIn:
            opacity += dt * fadeRate;
            break;
        case StaffFadingOut:
            // From full opacity this lasts half a second; the flash takes about 0.1 s in and 0.17
            // s out.
            opacity -= 2 * dt;
            break;
        case StaffFlashIn:
            opacity += 10 * dt;
            // The digits are swapped at the peak, when the opaque staff hides the change.
            if (opacity > 1) {
                shownValues[0] = values[0];
                shownValues[1] = values[1];
                opacity = 1;
                state = StaffFlashOut;
            }
            break;
        case StaffFlashOut:
            opacity -= 6 * dt;
            break;
        default:
            // Idle returns before the dirty rectangle, so a resting staff costs no copying.
            return;
    }
    owner->AddDirtyRect(kX, kY, kW, kH);
}

void MagicStaff::DrawOverlay() {
    if (state == StaffIdle) return;
    if (state == StaffFadingIn) {
        if (opacity < 0) opacity = 0;
        if (opacity > 1) {
            // Settled before OnStaffShown, so that a state set during that call is not overwritten
            // here.
            state = StaffIdle;
            opacity = 1;
            SpellBook* book = owner->GetSpellBook();
            // Only a closing book leads to the end-of-play hold that the closed look's
            // cross-fade releases again.
            const bool closing = book && book->state == BookCloseRequested;
            if (book) book->OnStaffShown();
            if (closing && owner->endBackground) owner->HoldTransition();
        }
    } else if ((state == StaffFadingOut || state == StaffFlashOut) && opacity < 0) {
        state = StaffIdle;
        opacity = 0;
    }
    Surface* screen = GetScreenSurface();
    // Numbers first, staff on top: its opacity decides how much of them shows through.
    DrawNumbers(state == StaffFlashIn ? shownValues : values, screen);
    float a = opacity < 0 ? 0 : opacity > 1 ? 1 : opacity;
    Surface* staff = SurfaceOf(staffImage);
    if (!staff) return;
    SetSurfaceAlpha(staff, true, static_cast<uint8_t>(a * 255));
    BlitAt(staff, screen, kX, kY);
}

void MagicStaff::CrossFadeToOpenLook() {
    opacity = 1;
    state = StaffFadingOut;
    Surface* back = SurfaceOf(owner->backImage);
    {
        std::unique_ptr<Image> open = LoadHudImage("data//gamescreen//staff_2.bmp");
        BlitAt(SurfaceOf(open), back, kX, kY);
    }
    Surface* staff = SurfaceOf(staffImage);
    if (staff) {
        SetColorKey(staff, false, 0);
        // The snapshot is what the player sees now, so at opacity 1 the fade starts without a
        // jump.
        CopyArea(GetScreenSurface(), kX, kY, kW, kH, staff, 0, 0);
    }
    if (owner->IsDuel()) DrawDuelBallInto(back);
    // The snapshot overwrote the key-coloured corner, so it is cut again.
    CutCorner();
}

void MagicStaff::CrossFadeToClosedLook() {
    opacity = 1;
    state = StaffFadingOut;
    Surface* staff = SurfaceOf(staffImage);
    if (staff) {
        SetColorKey(staff, false, 0);
        CopyArea(GetScreenSurface(), kX, kY, kW, kH, staff, 0, 0);
    }
    CutCorner();
    if (owner->endBackground) {
        // The wipe is about to run: the staff's area goes back to the plain picture.
        Surface* back = SurfaceOf(owner->backImage);
        // The back image is restored before ReleaseTransition, so that the transition finds the
        // plain picture there.
        CopyArea(SurfaceOf(owner->endBackground), kX, kY, kW, kH, back, kX, kY);
        if (owner->IsDuel()) DrawDuelBallInto(back);
        owner->ReleaseTransition();
    }
}

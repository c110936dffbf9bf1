/*
 * Plays a book that opens and closes frame by frame and, while open, lets the player pick one of
 * two spells. Open and Close just make a request: the staff is told to fade in, and the frames
 * start when OnStaffShown is called. Update advances the timer and the glows, while DrawOverlay
 * steps through the frames and moves from opening to fading labels to open, and from closing to
 * closed. When an animation ends, the finished book is copied into the back image, so that areas
 * repainted from there show the right book.
 */
#include "board/hud/spell_book.h"

#include <cstdio>
#include <cstdlib>

#include "board/hud/hud_drawing.h"
#include "board/hud/magic_staff.h"
#include "board/play_screen.h"
#include "platform/display/display.h"
#include "platform/display/events.h"
#include "platform/input/mouse_position.h"
#include "shell/application.h"
#include "shell/profile/profile_store.h"

namespace {
constexpr int kFrameX = 468;
constexpr int kFrameY = 389;
constexpr int kFrameW = 257;
constexpr int kFrameH = 204;
constexpr int kGlowX[2] = {519, 607};
constexpr int kGlowY[2] = {454, 455};

struct SpeedLabel {
    const char* swapPath;
    int swapX, swapY;
    const char* reshufflePath;
    int reshuffleX, reshuffleY;
};
constexpr SpeedLabel kSpeedLabels[4] = {
    {"data//sbook//slow_l.png", 561, 543, "data//sbook//slow_r.png", 668, 546},
    {"data//sbook//normal_l.png", 545, 545, "data//sbook//normal_r.png", 654, 547},
    {"data//sbook//fast_l.png", 567, 544, "data//sbook//fast_r.png", 670, 547},
    {"data//sbook//fastest_l.png", 549, 545, "data//sbook//fastest_r.png", 656, 549},
};
// Indexed by spell level. The number is also part of the label's file name, so swap level 2 loads
// 26_l.png.
constexpr int kCosts[4] = {30, 28, 26, 25};

// Clamps a profile value to the four table rows, so -1 reads row 0 and 7 reads row 3.
int Level(int value) {
    return value < 0 ? 0 : value > 3 ? 3 : value;
}

SoundBank* BankOf(PlayScreen* owner) {
    return owner->app ? owner->app->uiSounds : nullptr;
}

MagicStaff* StaffOf(PlayScreen* owner) {
    return static_cast<MagicStaff*>(owner->hud[HudMagicStaff]);
}
}  // namespace

SpellBook::SpellBook(PlayScreen* owner, bool isDuel) {
    this->owner = owner;
    glows[0] = LoadHudImage("data//sbook//sp1_glow.bmp");
    glows[1] = LoadHudImage("data//sbook//sp2_glow.bmp");
    // A duel ignores the profile and shows the top level for both spells; without a current
    // profile the lowest is shown.
    int swapLevel = 3, reshuffleLevel = 3, swapSpeed = 3, reshuffleSpeed = 3;
    if (!isDuel) {
        const PlayerProfile* p = CurrentProfile();
        swapLevel = p ? p->swapSpellLevel : 0;
        reshuffleLevel = p ? p->reshuffleSpellLevel : 0;
        swapSpeed = p ? p->swapSpellSpeed : 0;
        reshuffleSpeed = p ? p->reshuffleSpellSpeed : 0;
    }
    char path[48];
    std::snprintf(path, sizeof path, "data//sbook//%d_l.png", kCosts[Level(swapLevel)]);
    swapCostImage = LoadHudImage(path);
    std::snprintf(path, sizeof path, "data//sbook//%d_r.png", kCosts[Level(reshuffleLevel)]);
    reshuffleCostImage = LoadHudImage(path);
    const SpeedLabel& s = kSpeedLabels[Level(swapSpeed)];
    swapSpeedImage = LoadHudImage(s.swapPath);
    swapSpeedPos[0] = s.swapX;
    swapSpeedPos[1] = s.swapY;
    const SpeedLabel& r = kSpeedLabels[Level(reshuffleSpeed)];
    reshuffleSpeedImage = LoadHudImage(r.reshufflePath);
    reshuffleSpeedPos[0] = r.reshuffleX;
    reshuffleSpeedPos[1] = r.reshuffleY;
    for (int k = 0; k < SharedImages::kSpellBookFrameCount; ++k)
        frames[k] = SharedImages::spellBookFrames[k];
    if (SoundBank* bank = BankOf(owner)) {
        openSound = bank->Load("data\\sounds\\sbook1.ogg");
        closeSound = bank->Load("data\\sounds\\sbook2.ogg");
        hoverSound = bank->Load("data\\sounds\\spell_hoov.ogg");
    }
}

SpellBook::~SpellBook() {
    if (SoundBank* bank = BankOf(owner)) {
        bank->Release(openSound);
        bank->Release(closeSound);
        bank->Release(hoverSound);
    }
}

void SpellBook::Play(SoundId id) {
    if (SoundBank* bank = BankOf(owner)) bank->Play(id);
}

// The edges are exclusive: x 510 to 596 is the left spell and 601 to 689 the right, so the strip
// between them belongs to neither. The result counts from 1, unlike the indexes that Highlight and
// CastSpell take.
int SpellBook::SpellAt(int x, int y) {
    if (x > 509 && x < 597 && y > 452 && y < 559) return 1;
    if (x > 600 && x < 690 && y > 455 && y < 559) return 2;
    return 0;
}

int SpellBook::Labels(Label* out) const {
    out[0] = {swapCostImage.get(), 579, 526};
    out[1] = {reshuffleCostImage.get(), 679, 528};
    out[2] = {swapSpeedImage.get(), swapSpeedPos[0], swapSpeedPos[1]};
    out[3] = {reshuffleSpeedImage.get(), reshuffleSpeedPos[0], reshuffleSpeedPos[1]};
    return 4;
}

void SpellBook::DrawLabels(Surface* target, int alpha) {
    Label labels[4];
    const int n = Labels(labels);
    for (int k = 0; k < n; ++k) {
        Surface* s = SurfaceOf(labels[k].image);
        if (!s) continue;
        SetSurfaceAlpha(s, true, static_cast<uint8_t>(alpha));
        BlitAt(s, target, labels[k].x, labels[k].y);
    }
}

// Ignored unless the book is fully closed, so a request made during closing is dropped.
void SpellBook::Open() {
    if (state != BookClosed) return;
    // The first step increments this to frame 0, and a timer of 100 is far beyond kFrameSeconds,
    // so that frame appears without delay once the staff is shown.
    frameIndex = -1;
    state = BookOpenRequested;
    timer = 100;
    pageImage = LoadHudImage("data//sbook//sbook_open.bmp");
    if (MagicStaff* staff = StaffOf(owner)) staff->FadeIn(4);
}

void SpellBook::BeginClose() {
    closePending = 0;
    state = BookCloseRequested;
    timer = 100;
    // One past the last frame played, since closing decrements before it draws and so starts with
    // frame 23.
    frameIndex = 24;
    pageImage = LoadHudImage("data//sbook//sbook_closed.bmp");
    if (MagicStaff* staff = StaffOf(owner)) staff->FadeIn(0.6f);
}

void SpellBook::Close() {
    if (state == BookOpen)
        BeginClose();
    else if (state == BookOpenRequested || state == BookOpening || state == BookShowingLabels)
        closePending = 1;
}

// Moves a request on to its animation; in other states the call does nothing. Until it comes, the
// book waits in the requested state.
void SpellBook::OnStaffShown() {
    if (state == BookOpenRequested) {
        Play(openSound);
        state = BookOpening;
    } else if (state == BookCloseRequested) {
        Play(openSound);
        state = BookClosing;
    }
}

void SpellBook::Highlight(int spell, bool on) {
    if (spell < 0 || spell > 1) return;
    highlight[spell] = on;
    // While the book is open the timer serves as the particle clock, restarted here.
    timer = 0;
}

void SpellBook::ClearHighlights() {
    highlight[0] = highlight[1] = 0;
}

void SpellBook::Update(float dt) {
    if (state == BookOpening || state == BookClosing) {
        timer += dt;
        return;
    }
    if (state == BookShowingLabels) {
        timer += 2.1f * dt;
        return;
    }
    if (state != BookOpen) return;
    // A highlighted spell overrides the pointer, and the first one wins when both are set. It
    // glows even while casting is disabled.
    const int forced = highlight[0] ? 0 : highlight[1] ? 1 : -1;
    if (forced >= 0) {
        glowLevel[forced] += 6 * dt;
        if (glowLevel[forced] > 1) glowLevel[forced] = 1;
        glowDirty[forced] = 1;
        timer += dt;
        if (timer > 0.1f) {
            // At most about ten particles a second appear over the spell, for the first one at x
            // 517 to 591 and y 450 to 490.
            const int x = forced == 0 ? 517 + std::rand() % 75 : 602 + std::rand() % 76;
            const int y = forced == 0 ? 450 + std::rand() % 41 : 454 + std::rand() % 38;
            if (owner->app)
                owner->app->SpawnParticle(x, y, std::rand() % 10 - 5, std::rand() % 10 - 5, 1);
            timer = 0;
        }
    }
    // Glows rise in about a sixth of a second and fade in half a second. The step that reaches 0
    // still marks the glow dirty, so its last trace is removed.
    for (int s = 0; s < 2; ++s) {
        if (s == forced) continue;
        if (hovered == s + 1 && castingEnabled && forced < 0) {
            glowLevel[s] += 6 * dt;
            if (glowLevel[s] > 1) glowLevel[s] = 1;
            glowDirty[s] = 1;
        } else if (glowLevel[s] > 0 || !castingEnabled) {
            glowLevel[s] -= 2 * dt;
            if (glowLevel[s] < 0) glowLevel[s] = 0;
            glowDirty[s] = 1;
        }
    }
    // The area is repainted because DrawOverlay blends the glow again at its new strength; on top
    // of the old glow it would add up.
    for (int s = 0; s < 2; ++s) {
        Surface* g = SurfaceOf(glows[s]);
        if (glowDirty[s] && g) owner->AddDirtyRect(kGlowX[s], kGlowY[s], g->w, g->h);
    }
}

void SpellBook::Draw() {
    if (state != BookShowingLabels) return;
    Label labels[4];
    const int n = Labels(labels);
    for (int k = 0; k < n; ++k)
        if (Surface* s = SurfaceOf(labels[k].image))
            owner->AddDirtyRect(labels[k].x, labels[k].y, s->w, s->h);
}

void SpellBook::DrawOverlay() {
    Surface* screen = GetScreenSurface();
    Surface* back = SurfaceOf(owner->backImage);
    switch (state) {
        case BookOpening:
            // At most one frame is shown per call, and time beyond the limit is dropped when the
            // timer returns to 0.
            if (timer <= kFrameSeconds) break;
            ++frameIndex;
            if (frameIndex <= 23) {
                BlitPart(SurfaceOf(frames[frameIndex]), 0, 1, kFrameW, kFrameH, screen, kFrameX,
                         kFrameY);
                owner->AddDirtyRect(kFrameX, kFrameY - 1, kFrameW, kFrameH + 1);
                timer = 0;
            } else {
                // Past frame 23 the open page is drawn first and the area then copied to the back
                // image; copying first would store the last animation frame without the page.
                BlitAt(SurfaceOf(pageImage), screen, 476, 444);
                CopyArea(screen, kFrameX, kFrameY, kFrameW, kFrameH, back, kFrameX, kFrameY);
                owner->AddDirtyRect(476, 444, 240, 149);
                if (MagicStaff* staff = StaffOf(owner)) staff->CrossFadeToOpenLook();
                pageImage.reset();
                state = BookShowingLabels;
                timer = 0;
            }
            break;
        case BookClosing:
            if (timer <= kFrameSeconds) break;
            --frameIndex;
            if (frameIndex >= 0) {
                BlitPart(SurfaceOf(frames[frameIndex]), 0, 1, kFrameW, kFrameH, screen, kFrameX,
                         kFrameY);
                owner->AddDirtyRect(kFrameX, kFrameY - 1, kFrameW, kFrameH + 1);
                if (frameIndex == 1) Play(closeSound);
                timer = 0;
            } else {
                BlitAt(SurfaceOf(pageImage), screen, 532, 423);
                // The closed book replaces the open one and its labels in the back image.
                CopyArea(screen, kFrameX, kFrameY, kFrameW, kFrameH, back, kFrameX, kFrameY);
                owner->AddDirtyRect(kFrameX, kFrameY, kFrameW, kFrameH);
                if (MagicStaff* staff = StaffOf(owner)) staff->CrossFadeToClosedLook();
                pageImage.reset();
                state = BookClosed;
                timer = 0;
            }
            break;
        case BookOpen:
            for (int s = 0; s < 2; ++s) {
                Surface* g = SurfaceOf(glows[s]);
                if (!glowDirty[s]) continue;
                glowDirty[s] = 0;
                if (!g) continue;
                SetSurfaceAlpha(g, true, static_cast<uint8_t>(glowLevel[s] * 255));
                BlitAt(g, screen, kGlowX[s], kGlowY[s]);
            }
            break;
        case BookShowingLabels:
            if (timer > 1) {
                timer = 1;
                state = BookOpen;
                glowLevel[0] = glowLevel[1] = 0;
                // Pointer movements were ignored until now, so the spell under the mouse is looked
                // up afresh.
                hovered = static_cast<uint8_t>(SpellAt(mouseX, mouseY));
                // Fully shown, the labels belong to the open book in the back image.
                DrawLabels(back, 255);
                DrawLabels(screen, 255);
                // A close asked for during opening starts here, once the labels are in both
                // surfaces.
                if (closePending) BeginClose();
                break;
            }
            DrawLabels(screen, static_cast<int>(timer * 255));
            break;
        default:
            break;
    }
}

bool SpellBook::HandleInput(const InputEvent& event) {
    if (state != BookOpen) return false;
    // A cast by key still returns false, so the event is not reported as handled, whereas a click
    // that casts returns true.
    if (event.kind == EventKeyDown) {
        if (castingEnabled && (event.key.key == 0x53 || event.key.key == 0x52))
            owner->CastSpell(event.key.key == 0x53 ? 0 : 1);
        return false;
    }
    if (event.kind == EventMouseMotion) {
        // Tracked even while casting is disabled, so that hovered is right when it is enabled
        // again.
        const uint8_t now = static_cast<uint8_t>(SpellAt(event.motion.x, event.motion.y));
        if (now != hovered && now != 0 && castingEnabled) Play(hoverSound);
        hovered = now;
        return false;
    }
    if (event.kind == EventMouseButtonDown && event.button.button == 1 && hovered &&
        castingEnabled) {
        owner->CastSpell(hovered - 1);
        return true;
    }
    return false;
}

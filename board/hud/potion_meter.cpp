/*
 * Runs a liquid column whose level falls with time, and blinks two orbs when it runs low. Update
 * changes level and the orb flags; DrawOverlay compares the heights of level and shownLevel and
 * repaints just the difference on the screen. Lit orbs are painted by DrawOverlay, while Draw
 * removes them by having the back image copied over them.
 */
#include "board/hud/potion_meter.h"

#include <cstdlib>

#include "board/game_screen.h"
#include "board/hud/hud_drawing.h"
#include "board/imp/helper_imp.h"
#include "board/play_screen.h"
#include "platform/display/display.h"
#include "shell/application.h"

namespace {
constexpr int kColumnX = 742;
constexpr int kColumnW = 33;
constexpr int kFloorY = 513;  // the row below the liquid
constexpr float kWarnLevel = 0.2f;
constexpr float kBlinkSeconds = 0.5f;

SoundBank* BankOf(PlayScreen* owner) {
    return owner->app ? owner->app->uiSounds : nullptr;
}
}  // namespace

PotionMeter::PotionMeter(PlayScreen* owner) {
    this->owner = owner;
    columnImage = LoadHudImage("data\\gamescreen\\pm_main.bmp");
    surfaceImage = LoadHudImage("data\\gamescreen\\pm_tafla.png");
    topOverlay = LoadHudImage("data\\gamescreen\\pm_topovl.png");
    upperOrb = LoadHudImage("data\\gamescreen\\pm_uo.bmp");
    lowerOrb = LoadHudImage("data\\gamescreen\\pm_lo.bmp");
    if (SoundBank* bank = BankOf(owner)) orbSound = bank->Load("data\\sounds\\orb.ogg");
}

// The bank is reached through owner, so the owner and its app must still exist here.
PotionMeter::~PotionMeter() {
    if (SoundBank* bank = BankOf(owner)) bank->Release(orbSound);
}

int PotionMeter::HeightOf(float level) {
    const int h = static_cast<int>(level * 362);
    // The 7 extra rows appear with the first full row: level 0.5 gives 188, 1 gives 369, and
    // anything under 1/362 gives 0.
    return h > 0 ? h + 7 : 0;
}

// Paints the rows between two heights, lower pieces first by recursion. From 100 to 200 the base
// is 163: the inner call paints 100 to 163 from texture row 1, then this one paints the other 37
// rows from texture row 41 at y 313.
void PotionMeter::DrawColumn(int from, int to) {
    if (from >= to) return;
    // The texture repeats every 77 rows; pieces start at these heights.
    static constexpr int kPieceTops[] = {86, 163, 240, 317};
    int base = 0;
    for (int top : kPieceTops) {
        if (to <= top) break;
        base = top;
    }
    if (base > 0 && from < base) DrawColumn(from, base);
    const int start = (base ? base + 78 : 87) - to;
    const int height = to - (base > from ? base : from);
    const int y = kFloorY - to;
    BlitPart(SurfaceOf(columnImage), 0, start, kColumnW, height, GetScreenSurface(), kColumnX, y);
    owner->AddDirtyRect(kColumnX, y, kColumnW, height);
}

void PotionMeter::DrawOverlay() {
    const int a = HeightOf(level);
    const int b = HeightOf(shownLevel);
    Surface* screen = GetScreenSurface();
    if (a != b && screen) {
        // Limits the liquid to rows 144 to 510; a full column's surface would start at 139.
        Rect clip{kColumnX, 144, kColumnW, 367};
        SetClipRect(screen, &clip);
        if (a > b) {
            // Starts 4 rows below the old height to paint over the old surface picture, which
            // reaches into the column.
            DrawColumn(b - 4 > 0 ? b - 4 : 0, a);
            BlitAt(SurfaceOf(surfaceImage), screen, kColumnX, 508 - a);
            owner->AddDirtyRect(kColumnX, 508 - a, kColumnW, 5);
        } else {
            // Wipes from the old surface down to row 511 - a; the new surface picture then covers
            // the join.
            CopyArea(SurfaceOf(owner->backImage), kColumnX, 508 - b, kColumnW, b - a + 4, screen,
                     kColumnX, 508 - b);
            owner->AddDirtyRect(kColumnX, 508 - b, kColumnW, b - a + 4);
            if (a > 0) {
                BlitAt(SurfaceOf(surfaceImage), screen, kColumnX, 508 - a);
                owner->AddDirtyRect(kColumnX, 508 - a, kColumnW, 9);
            }
        }
        // Lifted again, or later drawing on the screen would stay confined to the column.
        SetClipRect(screen, nullptr);
        BlitAt(SurfaceOf(topOverlay), screen, kColumnX, 144);
        shownLevel = level;
    }
    if (orbsDirty && orbsLit) {
        BlitAt(SurfaceOf(upperOrb), screen, 735, 85);
        BlitAt(SurfaceOf(lowerOrb), screen, 737, 521);
        owner->AddDirtyRect(735, 85, 44, 44);
        owner->AddDirtyRect(737, 521, 39, 39);
        orbsDirty = 0;
    }
}

void PotionMeter::Draw() {
    // Draw precedes the owner's copy, so marking the two areas is enough to erase the orbs.
    if (orbsDirty && !orbsLit) {
        owner->AddDirtyRect(735, 85, 44, 44);
        owner->AddDirtyRect(737, 521, 39, 39);
        orbsDirty = 0;
    }
}

void PotionMeter::Update(float dt) {
    // A freeze holds the level and counts down only while the rate is not negative; a refill
    // (negative rate) goes through and leaves the freeze time untouched.
    if (freezeSeconds > 0 && rate >= 0) {
        freezeSeconds -= dt;
        bubbleTimer += dt;
        if (bubbleTimer > 0.3f) {
            if (owner->app)
                owner->app->SpawnParticle(737 + std::rand() % 34,
                                          static_cast<int>(507 - level * 362) + std::rand() % 8, 0,
                                          -10, 1);
            // Keeps the remainder, so the bubbles hold their pace over uneven frames.
            bubbleTimer -= 0.3f;
        }
    } else {
        level -= rate * dt;
    }
    if (level < 0) level = 0;
    if (level > 1) level = 1;

    // Rearms the warning once the level has risen above the threshold again.
    if (level > kWarnLevel && running && warned) warned = 0;
    SoundBank* bank = BankOf(owner);
    if (level < kWarnLevel && running) {
        auto* imp = static_cast<HelperImp*>(owner->hud[HudHelperImp]);
        if (!warned && imp) {
            // A gameplay warning: it sounds even when the imp's voice is muted.
            if (bank) bank->Play(imp->ohOhSound);
            warned = 1;
            // The cast requires the owner to be a GameScreen whenever the imp slot is filled.
            static_cast<GameScreen*>(owner)->potionWarned = 1;
        }
        blinkTimer += dt;
        if (blinkTimer > kBlinkSeconds) {
            orbsLit = !orbsLit;
            // Sounds on the lit half of the blink only, so once a second.
            if (orbsLit && bank) bank->Play(orbSound);
            orbsDirty = 1;
            blinkTimer = 0;
        }
    } else if (orbsLit) {
        blinkTimer += dt;
        if (blinkTimer > kBlinkSeconds) {
            orbsLit = 0;
            orbsDirty = 1;
            blinkTimer = 0;
        }
    }
}

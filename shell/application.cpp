/*
 * Ties the game together: it loads settings and shared art, hands input, updates and rendering to
 * the current screen, and lays cursors and short-lived effects over the picture. DrawOverlays
 * saves the background under the visible overlays, draws them, presents the screen and puts the
 * background back, so the next frame starts without them. CollectOverlayRects reports the areas
 * they touched, based on positions kept from its previous call. Particles, popups and ice chunks
 * live in fixed pools whose first entries, up to the count, are alive.
 */
#include "shell/application.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "platform/art/bitmap_font.h"
#include "platform/art/floating_text.h"
#include "platform/art/image.h"
#include "platform/art/shared_images.h"
#include "platform/art/sprite_animation.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/sound_bank.h"
#include "platform/data/datastream.h"
#include "platform/display/display.h"
#include "platform/display/events.h"
#include "platform/graphics/pixel_effects.h"
#include "platform/graphics/surface.h"
#include "platform/host/clock.h"
#include "platform/host/random.h"
#include "platform/input/dual_mouse.h"
#include "platform/input/mouse_position.h"
#include "shell/frame_art.h"
#include "shell/profile/profile_store.h"
#include "shell/profile/settings_file.h"
#include "shell/screen.h"
#include "shell/screens/logo_screen.h"

// Borrowed: it points at the application's own font from construction until destruction and is
// never freed through this pointer.
BitmapFont* tooltipFont = nullptr;

namespace {

constexpr const char* kCursorSheet = "data\\cursor_anim.bmp";
constexpr const char* kCursorAlpha = "data\\cursor_anim_a.bmp";

// Overlay places far off the screen are pulled in to where a Rect can still hold them;
// they stay off the screen, so nothing is drawn there.
int16_t Coord(int v) {
    return static_cast<int16_t>(std::clamp(v, -4096, 4096));
}
uint16_t Extent(int v) {
    // Negative sizes become 0; cast directly, -1 would turn into 65535.
    return static_cast<uint16_t>(std::clamp(v, 0, 8192));
}

Rect Area(int x, int y, int w, int h) {
    Rect r;
    r.x = Coord(x);
    r.y = Coord(y);
    r.w = Extent(w);
    r.h = Extent(h);
    return r;
}

// Folds a null image and an image without a surface into one null result, so the two size helpers
// give 0 for both.
Surface* SurfaceOf(Image* image) {
    return image ? image->surface : nullptr;
}
int WidthOf(Image* image) {
    return SurfaceOf(image) ? image->surface->w : 0;
}
int HeightOf(Image* image) {
    return SurfaceOf(image) ? image->surface->h : 0;
}

// Copies the screen's w x h area at (x, y) into the save-under at row offset. Parts of the
// area outside the screen are skipped, at the same offsets the restore skips them.
void Save(Surface* screen, Image* saveUnder, int x, int y, int w, int h, int offset = 0) {
    if (!screen || !SurfaceOf(saveUnder)) return;
    Rect from = Area(x, y, w, h);
    Rect to = Area(0, offset, 0, 0);
    if (from.x != x || from.y != y) return;  // far off the screen
    BlitSurface(screen, &from, saveUnder->surface, &to);
}

// Counterpart of Save. It needs the same place, size and offset as the matching Save, or
// background lands in the wrong spot.
void Restore(Surface* screen, Image* saveUnder, int x, int y, int w, int h, int offset = 0) {
    if (!screen || !SurfaceOf(saveUnder)) return;
    Rect from = Area(0, offset, w, h);
    Rect to = Area(x, y, 0, 0);
    // A coordinate changed by clamping means that Save skipped this place too, so the save-under
    // holds nothing for it.
    if (to.x != x || to.y != y) return;
    BlitSurface(saveUnder->surface, &from, screen, &to);
}

// Rects beyond the capacity are dropped, so the caller's array is not overrun.
void Append(Rect* out, int capacity, int* count, const Rect& r) {
    if (*count < capacity) out[(*count)++] = r;
}

// The box around two places of a w x h box, cut to the screen.
Rect Spanning(int x0, int y0, int x1, int y1, int w, int h) {
    // A 20 x 20 box that moved from (10, 10) to (30, 15) gives left 10, top 10, right 50, bottom
    // 35, which is a rect of 40 x 25.
    Bounds b{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + w, std::max(y0, y1) + h};
    ClampBoundsToScreen(&b);
    b.left = std::max(b.left, 0);
    b.top = std::max(b.top, 0);
    Rect r;
    RectFromBounds(b, &r);
    // A box wholly off the screen has its edges crossed by the clamping and is given size 0.
    if (b.right <= b.left || b.bottom <= b.top) r.w = r.h = 0;
    return r;
}

void DrawCursor(SpriteAnimation* cursor, uint8_t mode, Surface* screen, int x, int y) {
    // The duel cursors are null outside a duel. A mode other than the two below draws nothing,
    // which is how a hidden cursor stays hidden.
    if (!cursor) return;
    if (mode == Application::CursorNormal)
        cursor->Draw(screen, x, y);
    else if (mode == Application::CursorHalfAlpha)
        cursor->DrawHalfAlpha(screen, x, y);
}

}  // namespace

Application::Application(AppDisplay* display) {
    LoadFrameArt();
    wandCursorActive = 0;
    // The result is not needed: without two mice the game goes on with the ordinary pointer. The
    // layer keeps the address of duelCursors, so that member has to outlive it.
    DualMouse::Install(&duelCursors);
    frameCount = framesPerSecond = fpsClock = 0;
    duelCursors.trackMouse = 1;
    cursorModes[0] = cursorModes[1] = cursorModes[2] = CursorNormal;
    this->display = display;
    RemoveLeftoverSaveFiles();
    // Has to come before the full-screen and volume lines below, which use the loaded settings.
    LoadSettingsAndProfiles();
    duelCursors.playerCursors[0] = duelCursors.playerCursors[1] = nullptr;
    playerCursorSaveUnders[0] = playerCursorSaveUnders[1] = nullptr;

    // A stored byte of 7 means full screen as much as 1 does.
    if (display && (fullscreenSetting != 0) != (display->fullscreen != 0))
        display->ToggleFullscreen();
    SetMusicVolume(musicVolumeSetting);
    SetEffectsVolume(soundVolumeSetting);
    if (fullscreenSetting) SleepMs(3500);

    cursor = new SpriteAnimation(10, kCursorSheet, kCursorW, kCursorH, kCursorAlpha);
    wandCursor = new SpriteAnimation(1, "data\\wand_cursor.png", 28, 38);
    cursorSaveUnder = Image::CreateBlank(kCursorW, kCursorH, false);
    {
        DataStream stream = OpenDataStream("data\\fonts\\font.png", true);
        font = BitmapFont::Load(&stream);
    }
    uiSounds = new SoundBank;
    // The screen is built while this constructor is still running. Cursors, font and sounds exist
    // by now, but the overlay pools are filled further down, so a screen's constructor must not
    // spawn overlays.
    currentScreen = new LogoScreen(this);
    tooltipFont = font;

    particleStrip = Image::Load("data\\particles.bmp");
    // One tall image serves all particles: slot 3 begins at row 3 * kParticleSize.
    particleSaveUnder = Image::CreateBlank(kParticleSize, kParticleSize * kMaxParticles, false);
    particleCount = 0;
    for (int i = 0; i < kMaxParticles; ++i) {
        particles[i] = new Particle;
        // The slot belongs to the object, not to its place in the array. Expiry swaps array
        // entries around, and each particle still keeps its own part of the save-under.
        particles[i]->slot = static_cast<uint8_t>(i);
    }

    popupImage = Image::Load("data\\gamescreen\\plus5.png");
    popupSaveUnder = Image::CreateBlank(kPopupW, kPopupH * kMaxPopups, false);
    popupCount = 0;
    for (int i = 0; i < kMaxPopups; ++i) {
        popups[i] = new ScorePopup;
        popups[i]->slot = static_cast<uint8_t>(i);
    }

    iceChunkImages[0] = Image::Load("data\\ice_chunks\\ic1.png");
    iceChunkImages[1] = Image::Load("data\\ice_chunks\\ic2.png");
    iceChunkImages[2] = Image::Load("data\\ice_chunks\\ic3.png");
    iceChunkImages[3] = Image::Load("data\\ice_chunks\\ic4.png");
    iceChunkCount = 0;
    for (int i = 0; i < kMaxIceChunks; ++i) {
        IceChunk* chunk = new IceChunk;
        // If Random() % 100 is spread evenly, picture 3 comes up in 49 of 100 cases (51 to 99),
        // picture 2 in about 22, picture 1 in about 13 and picture 0 in the remaining 16.
        int picture = 0;
        if (Random() % 100 > 50)
            picture = 3;
        else if (Random() % 100 > 55)
            picture = 2;
        else if (Random() % 100 > 55)
            picture = 1;
        // Chosen once for the pool entry, so a chunk that is reused later keeps its picture and
        // the save-under that fits it.
        chunk->picture = iceChunkImages[picture];
        const int w = WidthOf(chunk->picture), h = HeightOf(chunk->picture);
        // A picture without a surface measures 0 x 0; a plain Image then takes the place, so no
        // blank of size zero is requested.
        chunk->saveUnder = w > 0 && h > 0 ? Image::CreateBlank(w, h, false) : new Image;
        iceChunks[i] = chunk;
    }

    badgeSaveUnder = Image::CreateBlank(kBadgeW, kBadgeH, false);
    badgeValue = 0;
}

Application::~Application() {
    // Fades while the screen and its art still exist.
    FadeScreen(true, 500);
    // The screen goes first: its destructor may still use the shared art or switch
    // two-mouse input off.
    delete currentScreen;
    currentScreen = nullptr;
    ClearNotificationQueue();
    FreeSharedImages();
    // The layer holds a pointer to duelCursors and has taken over the window procedure, so it must
    // be out before this object is gone.
    DualMouse::Uninstall();

    if (font) font->Free();
    font = nullptr;
    ClearFloatingTexts();
    // The same object as font, which has just been freed, so it is only cleared.
    tooltipFont = nullptr;

    // SwapCursor may have exchanged these two; both are deleted, so it does not matter which is
    // which.
    DeleteSpriteAnimation(cursor);
    DeleteSpriteAnimation(wandCursor);
    cursor = wandCursor = nullptr;
    delete cursorSaveUnder;
    delete badgeSaveUnder;
    cursorSaveUnder = badgeSaveUnder = nullptr;
    DestroyPlayerCursors();

    FreeFrameArt();
    FreeProfiles();
    DeleteSoundBank(uiSounds);
    uiSounds = nullptr;

    for (Particle*& p : particles) delete std::exchange(p, nullptr);
    for (ScorePopup*& p : popups) delete std::exchange(p, nullptr);
    for (IceChunk*& chunk : iceChunks) {
        if (!chunk) continue;
        // The save-under is the chunk's own. The picture is shared between chunks and is deleted
        // with iceChunkImages below.
        delete chunk->saveUnder;
        delete std::exchange(chunk, nullptr);
    }
    for (Image*& image : iceChunkImages) delete std::exchange(image, nullptr);
    delete popupSaveUnder;
    delete popupImage;
    delete particleSaveUnder;
    delete particleStrip;
    popupSaveUnder = popupImage = particleSaveUnder = particleStrip = nullptr;
}

// The click animation is started first, so it plays even when a dialog takes the event. A modal
// dialog that takes the event ends the method, and so does a screen that returns false; the
// pointer position is then left as it was.
bool Application::HandleInput(const InputEvent& event) {
    if (event.kind == EventMouseButtonDown && event.button.button == 1 && cursor)
        cursor->Play(1, 0.02f);
    if (currentScreen) {
        if (RouteToModalDialog(currentScreen, event)) return true;
        if (!currentScreen->HandleInput(event)) return false;
    }
    // Comes after the screen's handler, so during a motion event that handler still finds the
    // previous position in mouseX and mouseY.
    if (event.kind == EventMouseMotion && duelCursors.trackMouse == 1) {
        mouseX = event.motion.x;
        mouseY = event.motion.y;
    }
    return true;
}

bool Application::RouteToModalDialog(Screen* screen, const InputEvent& event) {
    if (!screen || !screen->modalDialog) return false;
    // A dialog dies on the render that shows its last fade step and is deleted by the next
    // update; input in between goes to the screen, which may open a new dialog in its place.
    // The dead one goes first, so that nothing overwrites it.
    if (screen->modalDialog->IsDead()) {
        // The update lets the screen delete the dead dialog; returning false then passes the event
        // on to the screen itself.
        screen->UpdateModalDialog(0);
        return false;
    }
    // A dialog that returns false is faded out, yet the event still counts as taken and does not
    // reach the screen beneath.
    if (!screen->modalDialog->HandleInput(event)) screen->modalDialog->StartFade(0.5f, false);
    return true;
}

void Application::Update(float dt) {
    frameCount += 1;
    fpsClock += dt;
    // The number of updates is published once a full second has gathered. The clock restarts at 0,
    // so the extra 0.02 of a 1.02 second span is dropped.
    if (fpsClock >= 1.0f) {
        framesPerSecond = frameCount;
        frameCount = 0;
        fpsClock = 0;
    }
    // Life runs from 0 to 1, and DrawOverlays retires what has reached 1. A particle with lifeRate
    // 2 lasts half a second, a popup 1 / 1.5 or about 0.67 seconds, an ice chunk 1 / 1.2 or about
    // 0.83.
    for (int i = 0; i < particleCount; ++i) particles[i]->life += dt * particles[i]->lifeRate;
    for (int i = 0; i < popupCount; ++i) popups[i]->life += dt * 1.5f;
    for (int i = 0; i < iceChunkCount; ++i) {
        IceChunk* c = iceChunks[i];
        c->life += dt * 1.2f;
        c->x += dt * c->vx;
        // Gravity of 130 pixels per second squared: a chunk thrown up at -80 stops rising after
        // about 0.6 seconds.
        c->vy += dt * 130;
        c->y += dt * c->vy;
    }
    // Runs after the ageing above, so whatever the screen spawns here is first drawn with life 0.
    if (currentScreen) currentScreen->Update(dt);
    if (cursor) cursor->Update(dt);
    UpdateFloatingTexts(dt);
    for (SpriteAnimation* playerCursor : duelCursors.playerCursors)
        if (playerCursor) playerCursor->Update(dt);
}

void Application::Render() {
    if (currentScreen) currentScreen->Render();
}

void Application::DrawOverlays() {
    Surface* screen = GetScreenSurface();
    if (!screen) return;
    const bool badgeShown = badgeValue >= 1;
    // The picture is drawn three pixels above the pointer position. Save, draw and restore have to
    // use the same place, so mouseX must not change before this method ends.
    const int cursorY = mouseY - 3;

    // Every save-under is taken before anything is drawn, so each holds clean background.
    if (badgeShown) Save(screen, badgeSaveUnder, badgeX, badgeY, kBadgeW, kBadgeH);
    if (cursorModes[0] != CursorHidden)
        Save(screen, cursorSaveUnder, mouseX, cursorY, kCursorW, kCursorH);
    // Entry 0 of cursorModes belongs to the main cursor and entries 1 and 2 to the players, hence
    // i + 1.
    for (int i = 0; i < 2; ++i) {
        if (!duelCursors.playerCursors[i] || cursorModes[i + 1] == CursorHidden) continue;
        Save(screen, playerCursorSaveUnders[i], duelCursors.playerCursorX[i],
             duelCursors.playerCursorY[i] - 3, kCursorW, kCursorH);
    }
    for (int i = 0; i < particleCount; ++i) {
        Particle* p = particles[i];
        // Velocity is multiplied by life, not by seconds, so vx is the whole distance covered in
        // one lifetime: origin 100 and vx 40 at life 0.5 give 120.
        const float x = std::clamp(p->originX + p->vx * p->life, 0.0f, 785.0f);
        const float y = std::clamp(p->originY + p->vy * p->life, 0.0f, 585.0f);
        // Stored in whole pixels because drawing, restoring, CollectOverlayRects and
        // FlushParticles all work from this place.
        p->x = static_cast<int32_t>(x);
        p->y = static_cast<int32_t>(y);
        if (p->life < 1)
            Save(screen, particleSaveUnder, p->x, p->y, kParticleSize, kParticleSize,
                 kParticleSize * p->slot);
    }
    for (int i = 0; i < popupCount; ++i) {
        ScorePopup* p = popups[i];
        if (p->life < 1)
            Save(screen, popupSaveUnder, p->x, static_cast<int>(p->y - 20 * p->life), kPopupW,
                 kPopupH, kPopupH * p->slot);
    }
    for (int i = 0; i < iceChunkCount; ++i) {
        IceChunk* c = iceChunks[i];
        if (c->life < 1)
            Save(screen, c->saveUnder, static_cast<int>(c->x), static_cast<int>(c->y),
                 WidthOf(c->saveUnder), HeightOf(c->saveUnder));
    }

    // The order decides what covers what: ice chunks lowest, then popups, particles, the badge and
    // finally the cursors.
    for (int i = 0; i < iceChunkCount; ++i) {
        IceChunk* c = iceChunks[i];
        if (c->life >= 1 || !SurfaceOf(c->picture)) continue;
        const int x = static_cast<int>(c->x), y = static_cast<int>(c->y);
        // Save skipped such a place, so drawing there would leave pixels that nothing restores.
        if (Coord(x) != x || Coord(y) != y) continue;
        if (c->life < 0.5f) {
            Rect to = Area(x, y, 0, 0);
            BlitSurface(c->picture->surface, nullptr, screen, &to);
        } else if (c->y < 583) {
            // Solid for the first half of its life, then fading: life 0.75 gives 255 - 128 = 127.
            // The factor 512 brings the alpha down to 0 just as life reaches 1.
            BlitAlphaScaled(screen, c->picture->surface, x, y,
                            255 - static_cast<int>((c->life - 0.5f) * 512));
        }
    }
    if (SurfaceOf(popupImage)) {
        for (int i = 0; i < popupCount; ++i) {
            ScorePopup* p = popups[i];
            if (p->life >= 1) continue;
            // Rises 20 pixels over its life and fades all the while: a popup spawned at y 300 is
            // at 290 with alpha 128 when life is 0.5.
            BlitAlphaScaled(screen, popupImage->surface, p->x,
                            static_cast<int>(p->y - 20 * p->life),
                            255 - static_cast<int>(p->life * 255));
        }
    }
    if (SurfaceOf(particleStrip)) {
        constexpr int kFramePixels = kParticleSize * kParticleSize;
        // Frames are stacked in one column, so frame f begins f * kFramePixels pixels into the
        // strip.
        const int frames = HeightOf(particleStrip) / kParticleSize;
        for (int i = 0; i < particleCount; ++i) {
            Particle* p = particles[i];
            if (p->life >= 1) continue;
            const int f = static_cast<int>(p->life * 14);
            // Life 0.5 picks frame 7. If the strip has fewer frames than that, the particle is not
            // drawn but stays alive until its life runs out.
            if (f < 0 || f >= frames) continue;
            BlitAdditivePartial(screen, particleStrip->surface, p->x, p->y, f * kFramePixels,
                                kFramePixels);
        }
    }
    if (badgeShown) {
        // Pixels are written directly here, without a blit to clip them, so the loops themselves
        // are cut to the surface.
        for (int y = std::max(badgeY, 0); y < std::min(badgeY + kBadgeH, screen->h); ++y) {
            for (int x = std::max(badgeX, 0); x < std::min(badgeX + kBadgeW, screen->w); ++x) {
                uint8_t* px = screen->pixels + y * screen->pitch + x * 4;
                // Shifting by two leaves a quarter of the brightness: 200 becomes 50.
                px[0] >>= 2;
                px[1] >>= 2;
                px[2] >>= 2;
            }
        }
        if (font) {
            // The number is kept inside the box, so that restoring the box removes all of it.
            const Rect oldClip = screen->clipRect;
            Rect box = Area(badgeX, badgeY, kBadgeW, kBadgeH);
            SetClipRect(screen, &box);
            // Longer numbers start further left to stay roughly centred: 7 starts at 20, 42 at 15
            // and 128 at 9.
            const int dx = badgeValue < 10 ? 20 : badgeValue < 100 ? 15 : 9;
            font->DrawFormat(screen, badgeX + dx, badgeY - 1, "%d", badgeValue);
            SetClipRect(screen, &oldClip);
        }
    }
    if (cursorModes[0] != CursorHidden) DrawCursor(cursor, cursorModes[0], screen, mouseX, cursorY);
    for (int i = 0; i < 2; ++i)
        DrawCursor(duelCursors.playerCursors[i], cursorModes[i + 1], screen,
                   duelCursors.playerCursorX[i], duelCursors.playerCursorY[i] - 3);

    // Has to stand between drawing and restoring; once the background is back, the overlays are
    // gone from the surface.
    if (currentScreen) currentScreen->Present();

    // Restoring may go in any order, even where overlays overlap, since each save-under was taken
    // before the first one was drawn.
    for (int i = 0; i < particleCount;) {
        Particle* p = particles[i];
        if (p->life < 1) {
            Restore(screen, particleSaveUnder, p->x, p->y, kParticleSize, kParticleSize,
                    kParticleSize * p->slot);
            ++i;
        } else {
            // The dead particle lands just past the live range, ready for reuse. The index stays
            // put because the entry swapped in has not been looked at yet.
            std::swap(particles[i], particles[--particleCount]);
        }
    }
    for (int i = 0; i < popupCount;) {
        ScorePopup* p = popups[i];
        if (p->life < 1) {
            Restore(screen, popupSaveUnder, p->x, static_cast<int>(p->y - 20 * p->life), kPopupW,
                    kPopupH, kPopupH * p->slot);
            ++i;
        } else {
            std::swap(popups[i], popups[--popupCount]);
        }
    }
    for (int i = 0; i < iceChunkCount;) {
        IceChunk* c = iceChunks[i];
        if (c->life < 1) {
            Restore(screen, c->saveUnder, static_cast<int>(c->x), static_cast<int>(c->y),
                    WidthOf(c->saveUnder), HeightOf(c->saveUnder));
            ++i;
        } else {
            std::swap(iceChunks[i], iceChunks[--iceChunkCount]);
        }
    }
    for (int i = 0; i < 2; ++i) {
        // The same test as for saving; if the two differed, an old save-under would be copied onto
        // the screen.
        if (!duelCursors.playerCursors[i] || cursorModes[i + 1] == CursorHidden) continue;
        Restore(screen, playerCursorSaveUnders[i], duelCursors.playerCursorX[i],
                duelCursors.playerCursorY[i] - 3, kCursorW, kCursorH);
    }
    if (cursorModes[0] != CursorHidden)
        Restore(screen, cursorSaveUnder, mouseX, cursorY, kCursorW, kCursorH);
    if (badgeShown) Restore(screen, badgeSaveUnder, badgeX, badgeY, kBadgeW, kBadgeH);
}

// Stores boxes that cover where the overlays were at the last call and where they are now, and
// returns how many were stored. It also moves the remembered places forward, so a second call in
// the same frame would lose the old ones.
int Application::CollectOverlayRects(Rect* out, int capacity) {
    int count = 0;
    for (int i = 0; i < iceChunkCount; ++i) {
        IceChunk* c = iceChunks[i];
        const int x = static_cast<int>(c->x), y = static_cast<int>(c->y);
        // A chunk 20 wide that went from x 100 to 110 gives a box at 100 that is 30 wide, which
        // covers both the place to clear and the place to show.
        Append(out, capacity, &count,
               Area(std::min(c->prevX, x), std::min(c->prevY, y),
                    std::abs(x - c->prevX) + WidthOf(c->saveUnder),
                    std::abs(y - c->prevY) + HeightOf(c->saveUnder)));
        c->prevX = x;
        c->prevY = y;
    }
    for (int i = 0; i < particleCount; ++i) {
        Particle* p = particles[i];
        Append(out, capacity, &count,
               Area(std::min(p->prevX, p->x), std::min(p->prevY, p->y),
                    std::abs(p->x - p->prevX) + kParticleSize,
                    std::abs(p->y - p->prevY) + kParticleSize));
        p->prevX = p->x;
        p->prevY = p->y;
    }
    for (int i = 0; i < popupCount; ++i) {
        ScorePopup* p = popups[i];
        // Needs no previous place, because the box reaches from the current top back down over the
        // path: y 300 at life 0.5 gives top 290 and height 27, so the bottom stays at 317.
        Append(out, capacity, &count,
               Area(p->x, static_cast<int>(p->y - 20 * p->life), kPopupW,
                    static_cast<int>(20 * p->life + 17)));
    }
    if (badgeValue != 0) {
        Append(out, capacity, &count,
               Spanning(badgePrevX, badgePrevY, badgeX, badgeY, kBadgeW, kBadgeH));
        badgePrevX = badgeX;
        badgePrevY = badgeY;
        // A value of -1 marks a badge that was just removed. Its box is reported this one time, so
        // the restored background can reach the display, and then the badge is fully off.
        if (badgeValue < 0) badgeValue = 0;
    }
    if (duelCursors.playerCursors[0] || duelCursors.playerCursors[1]) {
        for (int i = 0; i < 2; ++i) {
            const int x = duelCursors.playerCursorX[i], y = duelCursors.playerCursorY[i];
            // The top goes three pixels higher to match where the cursors are drawn; the bottom is
            // not moved up, which leaves three spare rows.
            Bounds b{std::min(playerCursorPrevX[i], x), std::min(playerCursorPrevY[i], y) - 3,
                     std::max(playerCursorPrevX[i], x) + kCursorW,
                     std::max(playerCursorPrevY[i], y) + kCursorH};
            ClampBoundsToScreen(&b);
            b.left = std::max(b.left, 0);
            b.top = std::max(b.top, 0);
            Rect r;
            RectFromBounds(b, &r);
            if (b.right > b.left && b.bottom > b.top) Append(out, capacity, &count, r);
            playerCursorPrevX[i] = x;
            playerCursorPrevY[i] = y;
        }
    }
    return count;
}

// The global function takes the time first and the opposite flag, hence the negation.
void Application::FadeScreen(bool fadeOut, uint32_t ms) {
    ::FadeScreen(ms, !fadeOut);
    // Ends a running click animation, so the cursor is back on frame 0 after the fade.
    if (cursor) {
        cursor->stopped = 1;
        cursor->current = 0;
    }
}

// Does nothing when the pool is full. The previous place is set to the spawn point; otherwise the
// first reported box would stretch from where the reused object last was.
void Application::SpawnParticle(int x, int y, int vx, int vy, float lifeRate) {
    if (particleCount >= kMaxParticles) return;
    Particle* p = particles[particleCount++];
    p->originX = p->prevX = p->x = x;
    p->originY = p->prevY = p->y = y;
    p->vx = vx;
    p->vy = vy;
    p->lifeRate = lifeRate;
    p->life = 0;
}

void Application::SpawnScorePopup(int x, int y) {
    if (popupCount >= kMaxPopups) return;
    ScorePopup* p = popups[popupCount++];
    p->x = x;
    p->y = y;
    p->life = 0;
}

void Application::SpawnIceChunk(float x, float y) {
    if (iceChunkCount >= kMaxIceChunks) return;
    IceChunk* c = iceChunks[iceChunkCount++];
    c->x = x;
    c->y = y;
    // Limited before the cast because converting a float outside the int32_t range is undefined.
    c->prevX = static_cast<int32_t>(std::clamp(x, -1e6f, 1e6f));
    c->prevY = static_cast<int32_t>(std::clamp(y, -1e6f, 1e6f));
    c->life = 0;
    const int rx = Random() % 1000;
    const int ry = Random() % 1000;
    // Sideways speed runs from -40 (rx 0) to 39.92 (rx 999), and vertical speed from -80 to 39.88.
    // Negative is upwards, so about two thirds of the chunks start by rising.
    c->vx = rx * 0.001f * 80 - 40;
    c->vy = ry * 0.001f * 120 - 80;
}

// DrawOverlays has already put the background back, so presenting these areas wipes the particles
// from the display. The array is large enough because SpawnParticle keeps the count within
// kMaxParticles.
void Application::FlushParticles() {
    Rect rects[kMaxParticles];
    for (int i = 0; i < particleCount; ++i)
        rects[i] = Area(particles[i]->x, particles[i]->y, kParticleSize, kParticleSize);
    if (particleCount > 0) PresentRects(particleCount, rects);
    particleCount = 0;
}

// Input, update and drawing use only cursor, so they follow the exchange without a test of their
// own. A second call undoes it.
void Application::SwapCursor() {
    std::swap(cursor, wandCursor);
    wandCursorActive = !wandCursorActive;
}

void Application::CreatePlayerCursors() {
    // A repeated call would otherwise leak the earlier pair and their save-unders.
    DestroyPlayerCursors();
    auto* first = new SpriteAnimation(10, kCursorSheet, kCursorW, kCursorH, kCursorAlpha);
    // The two sheets get different grey treatments, which is what tells the players' cursors
    // apart.
    if (Surface* sheet = first->GetImage()) GreyscaleDoubled(sheet);
    auto* second = new SpriteAnimation(10, kCursorSheet, kCursorW, kCursorH, kCursorAlpha);
    if (Surface* sheet = second->GetImage()) GreyscaleToneCurve(sheet);
    duelCursors.playerCursors[0] = first;
    duelCursors.playerCursors[1] = second;
    playerCursorSaveUnders[0] = Image::CreateBlank(kCursorW, kCursorH, false);
    playerCursorSaveUnders[1] = Image::CreateBlank(kCursorW, kCursorH, false);
    // Half-way down the 800 x 600 screen, a quarter and three quarters of the way across.
    duelCursors.playerCursorX[0] = 200;
    duelCursors.playerCursorY[0] = 300;
    duelCursors.playerCursorX[1] = 600;
    duelCursors.playerCursorY[1] = 300;
}

void Application::DestroyPlayerCursors() {
    for (int i = 0; i < 2; ++i) {
        // Cleared as it is deleted, because the two-mouse layer tests this pointer before it plays
        // a click animation.
        DeleteSpriteAnimation(std::exchange(duelCursors.playerCursors[i], nullptr));
        delete std::exchange(playerCursorSaveUnders[i], nullptr);
    }
}

void Application::SetCounterBadge(int value, int x, int y) {
    if (value <= 0) {
        // The badge is not dropped at once: -1 asks CollectOverlayRects to report its box one last
        // time and then set 0.
        if (badgeValue > 0) badgeValue = -1;
        // An erase already pending stays pending.
        if (badgeValue != 0) return;
        value = 0;
    }
    // A badge that is shown or awaiting its erase keeps its previous place, so after several moves
    // between two reports the box still begins where the display last showed it.
    if (badgeValue == 0) {
        badgePrevX = badgeX;
        badgePrevY = badgeY;
    }
    badgeValue = value;
    badgeX = x;
    badgeY = y;
}

void ShowTooltip(const char* text, int x, int y, float seconds, float riseSpeed, bool fadeIn,
                 bool rise) {
    // The rise speed loses its fraction here: 12.7 becomes 12.
    AddFloatingText(text, tooltipFont, x, y, seconds, static_cast<int>(riseSpeed), fadeIn, rise);
}

// Right and bottom lie just outside the area, so left 10 and right 50 give width 40. Crossed edges
// give 0 through Extent.
void RectFromBounds(const Bounds& bounds, Rect* out) {
    out->x = Coord(bounds.left);
    out->y = Coord(bounds.top);
    out->w = Extent(bounds.right - bounds.left);
    out->h = Extent(bounds.bottom - bounds.top);
}

// Limits only the right and bottom edges; callers that need left and top to be at least 0 raise
// them themselves, as Spanning does.
void ClampBoundsToScreen(Bounds* bounds) {
    bounds->right = std::min(bounds->right, 800);
    bounds->bottom = std::min(bounds->bottom, 600);
}

// Null is allowed, since delete ignores it; DestroyPlayerCursors relies on that when no duel
// cursors were made.
void DeleteSpriteAnimation(SpriteAnimation* animation) {
    delete animation;
}

void DeleteSoundBank(SoundBank* bank) {
    delete bank;
}

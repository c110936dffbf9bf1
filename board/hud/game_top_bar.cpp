/*
 * Composes the top bar once, then switches between ready pictures. The constructor copies the bare
 * background from the screen into two strips, lays the buttons over it, and draws the result into
 * the owner's back image and onto the screen. After that, input and mute changes set flags and
 * dirty, and Draw turns those flags into copies into the back image. The bar has to be built while
 * the screen shows the background without the buttons, since both strips keep what they capture.
 */
#include "board/hud/game_top_bar.h"

#include "board/hud/hud_drawing.h"
#include "board/play_screen.h"
#include "platform/audio/audio_device.h"
#include "platform/display/display.h"
#include "platform/display/events.h"
#include "platform/input/mouse_position.h"
#include "shell/application.h"
#include "shell/frame_art.h"

namespace {
constexpr int kBarX = 452;
constexpr int kBarY = 7;
constexpr int kStripW = 272;
constexpr int kStripH = 42;
constexpr int kIconX = 718;
constexpr int kIconY = 11;
constexpr int kIconSide = 34;

// The two button plates and their captions, shifted by (d, d).
void ComposeStrip(Surface* strip, const Surface* menu, const Surface* rules, int d) {
    Surface* left = SurfaceOf(FrameArt::buttonLeft);
    Surface* tile = SurfaceOf(FrameArt::buttonTile);
    Surface* right = SurfaceOf(FrameArt::buttonRight);
    // The left cap takes 29 columns and each tile step 39, so the second tile starts at 68 and the
    // right cap at 107. The second plate repeats this 132 pixels further on.
    for (int x0 : {0, 132}) {
        BlitAt(left, strip, x0 + d, d);
        BlitAt(tile, strip, x0 + 29 + d, d);
        BlitAt(tile, strip, x0 + 68 + d, d);
        BlitAt(right, strip, x0 + 107 + d, d);
    }
    BlitAt(const_cast<Surface*>(menu), strip, 30 + d, 7 + d);
    BlitAt(const_cast<Surface*>(rules), strip, 158 + d, 7 + d);
}

// Both limits are exclusive: x 453 to 586 and y 8 to 46 hit. At x = 587 neither button reacts.
bool InMenu(int x, int y) {
    return x > 452 && x < 587 && y > 7 && y < 47;
}
bool InRules(int x, int y) {
    return x > 587 && x < 722 && y > 7 && y < 47;
}
// Columns 719 to 721 also satisfy InRules, which HandleInput tests first, so there the Rules
// button gets the press.
bool InIcon(int x, int y) {
    return x > 718 && x < 752 && y > 11 && y < 45;
}
}  // namespace

GameTopBar::GameTopBar(PlayScreen* owner) {
    this->owner = owner;
    normalStrip.reset(Image::CreateBlank(kStripW, kStripH, false));
    pressedStrip.reset(Image::CreateBlank(kStripW, kStripH, false));
    soundIcons.reset(Image::CreateBlank(kIconSide, 2 * kIconSide, false));
    Surface* screen = GetScreenSurface();
    // The background goes in before the plates, so the two pixels that the shifted pressed plates
    // uncover at the top and left show background.
    CopyArea(screen, kBarX, kBarY, kStripW, kStripH, SurfaceOf(normalStrip), 0, 0);
    CopyArea(screen, kBarX, kBarY, kStripW, kStripH, SurfaceOf(pressedStrip), 0, 0);
    // The upper half takes the icon straight from the screen as the sound-on look; the lower half
    // is filled from the mute picture.
    CopyArea(screen, kIconX, kIconY, kIconSide, kIconSide, SurfaceOf(soundIcons), 0, 0);
    {
        std::unique_ptr<Image> mute = LoadHudImage("data\\buttons\\mute.bmp");
        BlitAt(SurfaceOf(mute), SurfaceOf(soundIcons), 0, kIconSide);
    }
    std::unique_ptr<Image> menu =
        LoadHudImage("data\\buttons\\menu.bmp", "data\\buttons\\menu_a.bmp");
    std::unique_ptr<Image> rules =
        LoadHudImage("data\\buttons\\rules.bmp", "data\\buttons\\rules_a.bmp");
    ComposeStrip(SurfaceOf(normalStrip), SurfaceOf(menu), SurfaceOf(rules), 0);
    ComposeStrip(SurfaceOf(pressedStrip), SurfaceOf(menu), SurfaceOf(rules), 2);

    // Written to both surfaces here because dirty starts at 0, so Draw does nothing until
    // something changes.
    Surface* back = SurfaceOf(owner->backImage);
    CopyArea(SurfaceOf(normalStrip), 0, 0, kStripW, kStripH, back, kBarX, kBarY);
    CopyArea(SurfaceOf(normalStrip), 0, 0, kStripW, kStripH, screen, kBarX, kBarY);
    if (GetAudioDevice()->IsMuted()) {
        CopyArea(SurfaceOf(soundIcons), 0, kIconSide, kIconSide, kIconSide, back, kIconX, kIconY);
        CopyArea(SurfaceOf(soundIcons), 0, kIconSide, kIconSide, kIconSide, screen, kIconX, kIconY);
        iconMuted = 1;
    } else {
        // The strip reaches under the icon's left edge: put the icon's background back.
        CopyArea(SurfaceOf(soundIcons), 0, 0, kIconSide, kIconSide, back, kIconX, kIconY);
        CopyArea(SurfaceOf(soundIcons), 0, 0, kIconSide, kIconSide, screen, kIconX, kIconY);
    }
}

void GameTopBar::Update(float) {
    // Catches the sound being switched on from elsewhere; a click on the icon changes iconMuted
    // itself.
    if (iconMuted && !GetAudioDevice()->IsMuted()) {
        iconMuted = 0;
        dirty = 1;
    }
}

void GameTopBar::Draw() {
    if (!dirty) return;
    dirty = 0;
    Surface* back = SurfaceOf(owner->backImage);
    Surface* normal = SurfaceOf(normalStrip);
    Surface* pressed = SurfaceOf(pressedStrip);
    // The strip is split at 136, so one half can look pressed while the other comes from the
    // normal strip.
    const int half = kStripW / 2;
    if (menuPressed) {
        CopyArea(pressed, 0, 0, half, kStripH, back, kBarX, kBarY);
        CopyArea(normal, half, 0, half, kStripH, back, kBarX + half, kBarY);
    } else if (rulesPressed) {
        CopyArea(normal, 0, 0, half, kStripH, back, kBarX, kBarY);
        CopyArea(pressed, half, 0, half, kStripH, back, kBarX + half, kBarY);
    } else {
        CopyArea(normal, 0, 0, kStripW, kStripH, back, kBarX, kBarY);
    }
    // Every strip reaches under the icon, so the icon is always drawn after it.
    CopyArea(SurfaceOf(soundIcons), 0, iconMuted ? kIconSide : 0, kIconSide, kIconSide, back,
             kIconX, kIconY);
    // 300 columns from 452 end at 752, which is also the icon's right edge (718 + 34), so one
    // rectangle covers strip and icon.
    owner->AddDirtyRect(kBarX, kBarY, 300, kStripH);
}

bool GameTopBar::HandleInput(const InputEvent& event) {
    const int x = mouseX;
    const int y = mouseY;
    if (event.kind == EventMouseButtonDown) {
        if (InMenu(x, y)) {
            menuPressed = 1;
            rulesPressed = 0;
        } else if (InRules(x, y)) {
            rulesPressed = 1;
            menuPressed = 0;
        } else if (InIcon(x, y)) {
            // The icon acts on the press, not the release, and drops a pending button press.
            menuPressed = rulesPressed = 0;
            iconMuted = !iconMuted;
            GetAudioDevice()->ToggleMute();
            if (owner->app && owner->app->uiSounds) owner->app->uiSounds->ApplyVolume();
        } else {
            return false;
        }
        dirty = 1;
        return true;
    }
    if (event.kind == EventMouseButtonUp && (menuPressed || rulesPressed)) {
        // A button fires only if the release is over the one that was pressed. Both results are
        // taken before the flags are cleared; a release elsewhere just restores the normal look
        // and is still consumed.
        const bool menu = menuPressed && InMenu(x, y);
        const bool rules = rulesPressed && InRules(x, y);
        menuPressed = rulesPressed = 0;
        dirty = 1;
        if (menu || rules) {
            // The dialog copies the screen when it opens: show the released bar first.
            Surface* screen = GetScreenSurface();
            CopyArea(SurfaceOf(normalStrip), 0, 0, kStripW, kStripH, screen, kBarX, kBarY);
            CopyArea(SurfaceOf(soundIcons), 0, iconMuted ? kIconSide : 0, kIconSide, kIconSide,
                     screen, kIconX, kIconY);
            if (menu)
                owner->OpenGameMenu();
            else
                owner->OpenRules();
        }
        return true;
    }
    return false;
}

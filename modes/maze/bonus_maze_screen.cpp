/*
 * Plays one bonus maze round from intro to end wipe, as a chain of states in roundState that share
 * one timer. Each frame UpdatePlay moves the state on, RenderUnder repairs the back image and
 * marks the places to copy from it, and RenderOver paints the moving pieces and fades straight
 * onto the screen. The constructor therefore has to snapshot the old level before it draws the
 * maze. During play the grid's cell flags carry the news: CollectDiamond swaps a diamond flag for
 * a taken flag, and RedrawTakenCells later repaints that cell. Once InTally holds, the tally takes
 * over and the round stands still.
 */
#include "modes/maze/bonus_maze_screen.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "board/hud/game_top_bar.h"
#include "board/hud/hud_drawing.h"
#include "board/hud/magic_staff.h"
#include "board/hud/sand_glass.h"
#include "board/hud/score_counter.h"
#include "board/imp/helper_imp.h"
#include "gui/surface_ops.h"
#include "modes/maze/maze_layouts.h"
#include "platform/art/bitmap_font.h"
#include "platform/audio/audio_device.h"
#include "platform/display/display.h"
#include "platform/display/events.h"
#include "platform/graphics/pixel_effects.h"
#include "platform/graphics/surface.h"
#include "platform/host/random.h"
#include "platform/host/virtual_key.h"
#include "platform/input/mouse_position.h"
#include "shell/application.h"
#include "shell/play_flags.h"
#include "shell/profile/profile_store.h"
#include "shell/profile/settings_file.h"

namespace {

constexpr uint32_t kMagenta = 0xff00ff;
constexpr int kIntroX = 200, kIntroY = 100;
// Where the intro panel draws: its stamp, and its lines and buttons, which may reach past
// the panel's sides.
constexpr Rect kIntroAreas[2] = {{303, 87, 200, 113}, {140, 200, 520, 367}};
constexpr int kStartX = 314, kStartY = 467;
// The index matches leftPanels: the same four rectangles are used to snapshot the old panels, to
// draw them again and to fade them out.
constexpr Rect kPanelRects[4] = {{22, 43, 259, 99}, {22, 142, 221, 51}, {22, 193, 143, 77},
                                 {22, 270, 104, 37}};
constexpr int kGhostFrames[4][2] = {{4, 6}, {2, 4}, {0, 2}, {6, 8}};
constexpr int kImpFrames[4][2] = {{1, 3}, {4, 6}, {7, 9}, {10, 13}};
constexpr int kImpRest[4] = {0, 3, 6, 9};
constexpr int kImpFrameCount = 13;
constexpr float kUntilClosed = -1;

// Both ends count. The area is smaller than the 172 by 38 picture drawn at 314, 467, so a click on
// the picture's outer margin does not press the button.
bool InStartButton(int x, int y) {
    return x >= 335 && x <= 458 && y >= 471 && y <= 501;
}

// The area blended over target at the given opacity (0..255), from the same place of src.
void BlendArea(Surface* src, const Rect& r, Surface* target, int alpha, int atX, int atY) {
    if (!src || !target || alpha <= 0) return;
    // The opacity is set on the source surface itself, so its flag and value are saved here and
    // put back after the blit. Without that, a later plain draw of the same picture would come out
    // faded.
    const uint32_t flags = src->flags;
    const uint8_t oldAlpha = src->format ? src->format->alpha : 255;
    SetSurfaceAlpha(src, true, uint8_t(std::min(alpha, 255)));
    Rect from = r;
    Rect to = MakeRect(atX, atY, 0, 0);
    BlitSurface(src, &from, target, &to);
    SetSurfaceAlpha(src, (flags & kSurfaceAlpha) != 0, oldAlpha);
}

void BlendImage(const Image* image, Surface* target, int x, int y, int alpha) {
    Surface* s = SurfaceOf(image);
    if (!s) return;
    BlendArea(s, MakeRect(0, 0, s->w, s->h), target, alpha, x, y);
}

// The caller owns the picture. The constructor relies on it as a snapshot: the source is drawn
// over soon after.
std::unique_ptr<Image> Take(Surface* from, int x, int y, int w, int h) {
    return CopyArea(from, x, y, w, h);
}

std::unique_ptr<Image> LoadPicture(const std::string& path, const char* alpha = nullptr) {
    std::unique_ptr<Image> image(alpha ? Image::LoadWithAlpha(path, alpha) : Image::Load(path));
    // An image object without a surface counts as a failed load, so the holders of these pictures
    // have a single failure value, null.
    if (!image || !image->GetSurface()) return nullptr;
    return image;
}

}  // namespace

BonusMazeScreen::BonusMazeScreen(Application* app, int number) : PlayScreen(app) {
    bonusNumber = number;
    // Without a sound device the ids are left alone, and PlaySound and the destructor both skip an
    // id of zero.
    if (app && app->uiSounds) {
        static const char* const kSounds[kSoundCount] = {
            "data\\sounds\\ting.ogg",     "data\\sounds\\puff.ogg",     "data\\sounds\\diamapp.ogg",
            "data\\sounds\\arrow.ogg",    "data\\sounds\\diamond.ogg",  "data\\sounds\\flash.ogg",
            "data\\sounds\\longfade.ogg", "data\\sounds\\shortfade.ogg", "data\\sounds\\score.ogg",
            "data\\sounds\\tile.ogg"};
        for (int k = 0; k < kSoundCount; ++k) sounds[k] = app->uiSounds->Load(kSounds[k]);
    }
    PlayMusic("data\\music\\bonus.ogg", 0);
    timer = 0;
    firstFrame = 1;

    // The screen still shows the level before; the maze is built over it.
    Surface* screen = GetScreenSurface();
    Surface* back = SurfaceOf(backImage);
    // These pieces still belong to the level before, so they must be taken before the back image
    // is blitted over the screen.
    introBackground = Take(screen, 0, 0, 800, 600);
    startBackground = Take(screen, kIntroX, kIntroY, 81, 93);
    for (int k = 0; k < 4; ++k) {
        const Rect& r = kPanelRects[k];
        leftPanels[k] = Take(screen, r.x, r.y, r.w, r.h);
    }
    std::unique_ptr<Image> strip = Take(screen, 27, 13, 259, 27);
    std::unique_ptr<Image> glassArea = Take(screen, SandGlass::kX, SandGlass::kY, SandGlass::kW,
                                            SandGlass::kH);
    // From here on the screen holds the maze's background. The old panels are then drawn back on
    // the screen alone, because they are to fade out later.
    if (back && screen) BlitSurface(back, nullptr, screen, nullptr);
    // The bare ground behind the count of diamonds. It is taken before a number is drawn, so that
    // CollectDiamond can wipe the old number with it.
    toGoPatch = Take(back, 162, 79, 41, 30);
    blankPatch.reset(Image::CreateBlank(28, 38, true));
    // Taken before DrawIntroPanel marks the back image. StartRound copies the intro areas back
    // from here.
    introUnder = Take(back, 0, 0, 800, 600);
    for (int k = 0; k < 4; ++k)
        DrawImage(leftPanels[k].get(), screen, kPanelRects[k].x, kPanelRects[k].y);
    // The strip and the glass area go on both surfaces, because a dirty rectangle copied from the
    // back image would otherwise erase them from the screen.
    for (Surface* s : {screen, back}) {
        DrawImage(strip.get(), s, 27, 13);
        DrawImage(glassArea.get(), s, SandGlass::kX, SandGlass::kY);
    }

    PlayerProfile* profile = CurrentProfile();
    hud[HudTopBar] = new GameTopBar(this);
    hud[HudScoreCounter] = new ScoreCounter(this, profile ? profile->score : 0, -1);
    if (MagicStaff* staff = static_cast<MagicStaff*>(hud[HudMagicStaff]))
        staff->SetValues(profile ? profile->magicPoints : 0, -1);
    // The sand glass sits in the spell book's slot, since this mode has a glass there instead.
    // Glass() casts that slot back, so nothing else may be put in it.
    hud[HudSpellBook] = new SandGlass(this, false, false);
    auto* helper = new HelperImp(this);
    hud[HudHelperImp] = helper;
    helper->ShowNowWithGreeting();
    roundState = MazeIntro;

    DrawIntroPanel(back);
    // The intro fades in over the level's last look, so the screen keeps that look for now.
    for (const Rect& r : kIntroAreas) CopyArea(SurfaceOf(introBackground), r.x, r.y, r.w, r.h, screen, r.x, r.y);

    DrawImage(std::unique_ptr<Image>(Image::Load("data//scroll//bonus.bmp")).get(), back, 31, 42);
    DrawImage(std::unique_ptr<Image>(Image::Load("data//scroll//diam_to_go.bmp")).get(), back, 28,
              86);
    // The art comes before the layout: SetUpLayout hands ghostImage to the ghosts, and DrawNumber
    // below needs the digit pictures.
    LoadArt();
    savedCursor = app ? app->cursor : nullptr;

    if (const MazeLayout* layout = MazeLayoutFor(bonusNumber)) SetUpLayout(*layout);
    // The start cell has floor but no diamond, hence the minus one: 50 floor cells show 49 to go.
    DrawNumber(175, diamondTotal - 1, 80, back);

    for (int k = 0; k < 2; ++k) {
        // The ghosts exist only if a layout was found for the number.
        if (!ghosts[k]) continue;
        ghosts[k]->ChooseDirection(3, 0.2f, kGhostFrames);
    }
    // Built after SetUpLayout, which fills in the start cell.
    imp = std::make_unique<MazeImp>(380, impStartCol, impStartRow, 39, 40, 50, kImpFrameCount,
                                    this);
    imp->SetDirectionFrames(3, 0.2f, kImpFrames, kImpRest);

    // The tutorial is due once per profile: TutorialCommand sets this bit when the last page is
    // closed. With no profile it is skipped.
    tutorialPending = profile && !(profile->hintFlags2 & 0x40);
    replacedCursor = savedCursor;
    Rect all = MakeRect(0, 0, 800, 600);
    PresentRects(1, &all);
}

BonusMazeScreen::~BonusMazeScreen() {
    // This must happen while directionCursors still exist. The application would otherwise keep a
    // pointer to a cursor that is freed with this screen.
    RestoreOwnCursor();
    if (app && app->uiSounds)
        for (SoundId id : sounds)
            if (id) app->uiSounds->Release(id);
}

void BonusMazeScreen::LoadArt() {
    char path[64];
    for (int k = 0; k < 10; ++k) {
        std::snprintf(path, sizeof path, "data//fonts//req_font//%d.png", k);
        digitImages[k] = LoadPicture(path);
    }
    for (int k = 0; k < 24; ++k) {
        char alpha[64];
        // The files count from 1 and the frames from 0, so frame 0 is puff0001 and frame 23 is
        // puff0024.
        std::snprintf(path, sizeof path, "data\\puff_anim\\puff00%02d.bmp", k + 1);
        std::snprintf(alpha, sizeof alpha, "data\\puff_anim\\puff00%02d_a.bmp", k + 1);
        puffFrames[k] = LoadPicture(path, alpha);
    }
    emptyTile.reset(LoadTileShapedImage("data\\tiles\\empty.bmp"));
    blockTile.reset(Image::LoadKeyed("data\\tiles\\block_s1.png", kMagenta));
    // The same rule as in LoadPicture, which has no variant for a colour key.
    if (blockTile && !blockTile->GetSurface()) blockTile.reset();
    ghostImage = LoadPicture("data\\bonus\\ghost.bmp", "data\\bonus\\ghost_a.bmp");
    for (int k = 0; k < 3; ++k) {
        std::snprintf(path, sizeof path, "data\\comp\\bonus_%d.png", k + 1);
        diamondImages[k] = LoadPicture(path);
    }
    for (int k = 0; k < 17; ++k) {
        // The file numbers go up in fives: frame 0 reads flash0010 and frame 16 reads flash0090.
        std::snprintf(path, sizeof path, "data\\flash_anim\\flash00%d.bmp", 10 + 5 * k);
        flashFrames[k] = LoadPicture(path);
    }
    for (int k = 0; k < 10; ++k) {
        // The file numbers go up in fours, from hl0030 for frame 0 to hl0066 for frame 9.
        std::snprintf(path, sizeof path, "data\\highlight_anim\\hl00%d.png", 30 + 4 * k);
        highlightFrames[k] = LoadPicture(path);
    }
    for (int k = 0; k < 4; ++k) {
        char alpha[64];
        std::snprintf(path, sizeof path, "data\\arrows\\dir_%d.bmp", k);
        std::snprintf(alpha, sizeof alpha, "data\\arrows\\dir_%d_a.bmp", k);
        directionCursors[k] = std::make_unique<SpriteAnimation>(1, path, 33, 33, alpha);
    }
}

// Fills in what the rest of the constructor reads: the grid, the start cell, the counts and the
// ghosts. The ghosts borrow ghostImage, so it has to be loaded already and stay alive as long as
// they do.
void BonusMazeScreen::SetUpLayout(const MazeLayout& layout) {
    glassRate = layout.glassRate;
    impStartRow = layout.impRow;
    impStartCol = layout.impCol;
    clearBonusValue = 1000;
    grid = layout.grid;
    diamondTotal = layout.FloorCount();
    // Starts at 1 because the start cell counts as collected. With 50 floor cells there are 49
    // diamonds, and the 49th brings the count to 50, which ends the round as cleared.
    diamondsCollected = 1;
    for (int k = 0; k < 2; ++k)
        ghosts[k] = std::make_unique<MazeGhost>(380, layout.ghostCol[k], layout.ghostRow[k],
                                                ghostImage.get(), 45, 28, 30, 8, this, 0.8f,
                                                layout.ghostDelay[k]);
}

void BonusMazeScreen::DrawIntroPanel(Surface* back) {
    Surface* screen = GetScreenSurface();
    std::unique_ptr<Image> stamp(Image::Load("data//stat//stat_bonus_round.bmp"));
    std::unique_ptr<Image> label(
        Image::LoadWithAlpha("data//buttons//stat_start.bmp", "data//buttons//stat_start_a.bmp"));
    std::unique_ptr<Image> up(
        Image::LoadWithAlpha("data//buttons//stat_up.bmp", "data//buttons//stat_up_a.bmp"));
    std::unique_ptr<Image> down(
        Image::LoadWithAlpha("data//buttons//stat_down.bmp", "data//buttons//stat_down_a.bmp"));
    if (SurfaceOf(down)) DesaturateSurface(SurfaceOf(down), 0);
    // The ground is 174 by 40, two pixels more each way than the raised button, so it also covers
    // the pressed picture, which is shifted by 2, 2.
    startUnder = Take(back, kStartX, kStartY, 174, 40);
    startRaised = Take(back, kStartX, kStartY, 172, 38);
    startPressed = Take(back, kStartX, kStartY, 174, 40);
    DrawImage(up.get(), SurfaceOf(startRaised), 0, 0);
    DrawImage(up.get(), SurfaceOf(startPressed), 2, 2);
    // 86, 19 is the middle of the 172 by 38 button, and 88, 21 is the same point after the pressed
    // shift. A label of 100 by 20 goes to 36, 9 and to 38, 11.
    if (Surface* l = SurfaceOf(label)) {
        DrawImage(label.get(), SurfaceOf(startRaised), 86 - l->w / 2, 19 - l->h / 2);
        DrawImage(label.get(), SurfaceOf(startPressed), 88 - l->w / 2, 21 - l->h / 2);
    }
    // The back image needs the panel for later dirty rectangles and for the button's redraws. The
    // screen's copy is covered again by the constructor until the fade reveals it.
    for (Surface* s : {screen, back}) {
        if (!s) continue;
        DrawImage(stamp.get(), s, 303, 87);
        if (scoreFont) {
            scoreFont->DrawCentered(s, 230, "Starring:");
            scoreFont->DrawCentered(s, 260, "Vuvazev The Helper Imp");
            scoreFont->DrawCentered(s, 330, "Try to collect all diamonds in the");
            scoreFont->DrawCentered(s, 360, "Maze of Wonders!");
        }
        DrawImage(startRaised.get(), s, kStartX, kStartY);
        DrawImage(down.get(), s, 349, 505);
    }
}

HelperImp* BonusMazeScreen::Helper() const {
    return static_cast<HelperImp*>(hud[HudHelperImp]);
}
SandGlass* BonusMazeScreen::Glass() const {
    return static_cast<SandGlass*>(hud[HudSpellBook]);
}
ScoreCounter* BonusMazeScreen::Counter() const {
    return static_cast<ScoreCounter*>(hud[HudScoreCounter]);
}

void BonusMazeScreen::PlaySound(int which) {
    if (app && app->uiSounds && sounds[which]) app->uiSounds->Play(sounds[which]);
}

uint8_t BonusMazeScreen::CellAt(int row, int col) {
    return grid.At(row, col);
}

// Compares pointers, so it recognises exactly the cursors this screen owns.
bool BonusMazeScreen::IsDirectionCursor(const SpriteAnimation* cursor) const {
    if (!cursor) return false;
    for (const auto& c : directionCursors)
        if (c.get() == cursor) return true;
    return false;
}

void BonusMazeScreen::SetDirectionCursor(int direction) {
    // Takes effect only during play: cursorReplaced is set when play starts and cleared in the end
    // flash, so a late call cannot bring an arrow back.
    if (!app || !cursorReplaced || direction < 0 || direction > 3) return;
    if (directionCursors[direction]) app->cursor = directionCursors[direction].get();
}

// Whatever way the screen goes, the application is left with its own cursor and the pause
// handling with nothing to put back.
void BonusMazeScreen::RestoreOwnCursor() {
    // A cursor that somebody else has set in the meantime is left as it is.
    if (app && IsDirectionCursor(app->cursor)) app->cursor = savedCursor;
    cursorReplaced = 0;
    replacedCursor = nullptr;
}

void BonusMazeScreen::OnLeave() {
    RestoreOwnCursor();
}

// Gives the place on the scroll for count k. Diamonds lie 9 pixels apart in six rows, and every
// row starts at x 30. The first diamond has k 2, because the count starts at 1: 9 * 2 + 12 = 30.
// Count 21 ends the first row at 201, and count 22 opens the second at 9 * 22 - 168 = 30.
void BonusMazeScreen::ScrollPlace(int k, int* x, int* y) {
    if (k <= 21) {
        *x = 9 * k + 12, *y = 118;
    } else if (k <= 40) {
        *x = 9 * k - 168, *y = 143;
    } else if (k <= 54) {
        *x = 9 * k - 339, *y = 168;
    } else if (k <= 67) {
        *x = 9 * k - 465, *y = 193;
    } else if (k <= 78) {
        *x = 9 * k - 582, *y = 218;
    } else {
        *x = 9 * k - 681, *y = 241;
    }
}

// Spreads 17 frames over the 0.7 seconds of the end flash: 0.35 gives 8 and 0.7 gives 16. Later
// times hold the last frame.
int BonusMazeScreen::FlashFrameAt(float t) {
    return std::clamp(int(t * 24.285f), 0, 16);
}
// Ten frames a second; from 0.9 on, the last one is held.
int BonusMazeScreen::GlintFrameAt(float t) {
    return std::clamp(int(10 * t), 0, 9);
}
// Spreads 24 frames over 0.7 seconds. Unlike the two above it does not clamp: past the end it
// returns -1, and the caller then draws no puff.
int BonusMazeScreen::PuffFrameAt(float t) {
    const int frame = int(t * 34.285f);
    return frame < 0 || frame > 23 ? -1 : frame;
}

void BonusMazeScreen::DrawNumber(int centreX, int value, int y, Surface* target) {
    const std::string digits = std::to_string(std::max(value, 0));
    // A digit takes 14 pixels, so half the width is 7 per digit: a single digit centred on 175
    // starts at 168. Negative values are shown as 0.
    int x = centreX - 7 * int(digits.size());
    for (char c : digits) {
        DrawImage(digitImages[c - '0'].get(), target, x, y);
        x += 14;
    }
}

// Builds an arrow out of 29 particles with its tip at x, y. Unflipped, the body lies to the right
// and below, and the particles get a push towards the tip. A flip mirrors both: the point {9, 6}
// lies at x + 54, y + 36, or at x - 54 with flipX.
void BonusMazeScreen::EmitPointerArrow(int x, int y, bool flipX, bool flipY, bool withSound) {
    static const int kFigure[29][2] = {
        {0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {0, 1}, {0, 2},
        {0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7}, {1, 6}, {2, 5}, {6, 1}, {5, 2}, {3, 6},
        {4, 7}, {5, 8}, {6, 9}, {6, 3}, {7, 4}, {8, 5}, {9, 6}, {8, 7}, {7, 8}};
    if (!app) return;
    for (const auto& p : kFigure) {
        const int px = flipX ? -p[0] : p[0], py = flipY ? -p[1] : p[1];
        app->SpawnParticle(x + 6 * px, y + 6 * py, flipX ? 12 : -12, flipY ? 12 : -12, 1.5f);
    }
    if (withSound) PlaySound(SoundArrow);
}

void BonusMazeScreen::TutorialCommand(int command) {
    HelperImp* helper = Helper();
    if (command == 10 || command == 11) {
        // A full interval, so that UpdateTutorial draws the new page's arrow on its next call. The
        // flush below removes the arrow of the page before.
        arrowTimer = 1.5f;
        if (app) app->FlushParticles();
        if (helper) helper->SetTutorialStep(command == 10 ? 121 : 122, ButtonContinue);
    } else if (command == 12) {
        if (PlayerProfile* profile = CurrentProfile()) profile->hintFlags2 |= 0x40;
        if (helper) {
            helper->ResetToIdle();
            helper->SlideOut();
        }
        // The same state is entered again with the tutorial no longer pending, so UpdateRound now
        // waits at least half a second and for the helper to have slid out.
        roundState = MazeHelperLeaves;
        timer = 0;
        tutorialPending = 0;
    }
}

// --- input ---------------------------------------------------------------------------------

bool BonusMazeScreen::HandleBoardInput(const InputEvent& event) {
    if ((event.kind == EventKeyDown || event.kind == EventKeyUp) && event.key.key == 32)
        return true;
    // Only the intro's button starts the round: later the same place is the maze's bottom
    // cells and the result buttons.
    if (roundState == MazeWaitStart) HandleStartButton(event);
    // Every event is reported as handled, including those that did nothing here.
    return true;
}

bool BonusMazeScreen::HandleStartButton(const InputEvent& event) {
    Surface* back = SurfaceOf(backImage);
    // The press changes the picture and nothing else. The round starts on release.
    if (event.kind == EventMouseButtonDown && InStartButton(mouseX, mouseY)) {
        if (app && app->uiSounds) app->uiSounds->Play(app->uiSounds->defaultSounds[kClickSound]);
        DrawImage(startUnder.get(), back, kStartX, kStartY);
        DrawImage(startPressed.get(), back, kStartX, kStartY);
        AddDirtyRect(kStartX, kStartY, 174, 40);
        startButtonState = 1;
        return true;
    }
    // A release counts only if the press began on the button, which is what bit 1 records.
    if (event.kind == EventMouseButtonUp && (startButtonState & 1)) {
        // The ground goes first: the raised picture is two pixels smaller each way, and the right
        // and lower edge of the pressed one would stay visible.
        DrawImage(startUnder.get(), back, kStartX, kStartY);
        DrawImage(startRaised.get(), back, kStartX, kStartY);
        AddDirtyRect(kStartX, kStartY, 174, 40);
        startButtonState = InStartButton(mouseX, mouseY) ? 2 : 0;
        // Wherever the button is let go, the round starts and the patch goes with it.
        startBackground.reset();
        StartRound();
        return true;
    }
    return false;
}

// --- the round -----------------------------------------------------------------------------

void BonusMazeScreen::StartRound() {
    if (HelperImp* helper = Helper()) helper->ResetToIdle();
    // Fills cellOrder, which WipeStep reads from its first step, so this has to come before the
    // state change takes effect.
    BuildCellOrder(CellOrderSpiral);
    wipeStep = 0;
    timer = 0;
    roundState = MazeTileWipe;
    SetSparkles(false);
    // The intro leaves the back image now; the screen loses it as the tiles come in.
    for (const Rect& r : kIntroAreas)
        CopyArea(SurfaceOf(introUnder), r.x, r.y, r.w, r.h, SurfaceOf(backImage), r.x, r.y);
    introUnder.reset();
}

void BonusMazeScreen::StartSandGlass() {
    // The first panel is taken again, so that the fade starts from what the screen shows now and
    // not from what it showed in the constructor.
    leftPanels[0] = Take(GetScreenSurface(), kPanelRects[0].x, kPanelRects[0].y,
                         kPanelRects[0].w, kPanelRects[0].h);
    PlaySound(SoundLongFade);
    // This state counts down, from 1 to 0, because the timer is also the opacity of the old
    // panels.
    timer = 1.0f;
    if (SandGlass* glass = Glass()) glass->StartFadeIn();
    roundState = MazePanelsFade;
}

// Draws the bare tile without its diamond. Callers that want a diamond or a highlight put it on
// top afterwards.
void BonusMazeScreen::DrawCell(int row, int col) {
    Surface* back = SurfaceOf(backImage);
    const int x = MazeTileX(row, col), y = MazeTileY(row, col);
    const uint8_t cell = grid.At(row, col);
    if (cell & MazeBlock)
        DrawImage(blockTile.get(), back, x, y);
    else
        DrawImage(emptyTile.get(), back, x, y);
    AddDirtyRect(x, y, 51, 52);
}

void BonusMazeScreen::WipeStep() {
    Surface* back = SurfaceOf(backImage);
    // A cell is redrawn on eleven steps in a row: ages 0 to 9 show the highlight frames, and age
    // 10 leaves the plain tile. Step 5 treats positions 0 to 5, step 105 treats 95 to 99. The last
    // position, 99, becomes plain at step 109. Each time the tile is drawn first, because additive
    // highlights would pile up.
    for (int p = std::max(wipeStep - 10, 0); p <= std::min(wipeStep, 99); ++p) {
        const int v = cellOrder[p];
        // An order entry packs the cell as row times ten plus column: 47 is row 4, column 7.
        const int row = v / 10, col = v % 10;
        DrawCell(row, col);
        const int age = wipeStep - p;
        if (age >= 0 && age <= 9 && SurfaceOf(highlightFrames[age]))
            BlitAdditive(back, SurfaceOf(highlightFrames[age]), MazeTileX(row, col),
                         MazeTileY(row, col));
    }
    // Sounds on steps 0, 16, 32 and so on up to 96, seven times in all.
    if (wipeStep % 16 == 0 && wipeStep <= 96) PlaySound(SoundTile);
    ++wipeStep;
    timer = 0;
}

void BonusMazeScreen::DrawDiamondLook(int look) {
    Surface* back = SurfaceOf(backImage);
    for (int row = 0; row < 10; ++row)
        for (int col = 0; col < 10; ++col) {
            // The start cell gets no diamond, which is why diamondsCollected begins at 1.
            if (!(grid.At(row, col) & MazeFloor) || (row == impStartRow && col == impStartCol))
                continue;
            // Setting the flag again on the second and third look changes nothing. The tile is
            // redrawn so that the earlier look does not show through.
            grid.Cell(row, col) |= MazeDiamond;
            DrawCell(row, col);
            DrawImage(diamondImages[look].get(), back, MazeTileX(row, col) + 15,
                      MazeTileY(row, col) + 15);
        }
}

void BonusMazeScreen::CollectDiamond(int row, int col) {
    if (!MazeGrid::Inside(row, col)) return;
    uint8_t& cell = grid.Cell(row, col);
    // A second call for the same cell ends here, so a diamond cannot score twice.
    if (!(cell & MazeDiamond)) return;
    // The taken flag asks RedrawTakenCells to repaint the cell.
    cell = uint8_t((cell & ~MazeDiamond) | MazeTaken);
    Surface* back = SurfaceOf(backImage);
    if (ScoreCounter* counter = Counter()) counter->Add(10);
    levelScore += 10;
    // One diamond at a time can be on its way to the scroll: flashState runs 3, 2, 1, and 4 means
    // none. If one is still under way, its final look is drawn at once and its cell is marked, so
    // that the next repaint clears the flash there.
    if (flashState != 4) {
        // The earlier diamond lands on the scroll at once.
        int x, y;
        ScrollPlace(diamondsCollected, &x, &y);
        DrawImage(diamondImages[2].get(), back, x, y);
        AddDirtyRect(x, y, 21, 21);
        if (MazeGrid::Inside(flashRow, flashCol)) grid.Cell(flashRow, flashCol) |= MazeTaken;
    }
    DrawImage(toGoPatch.get(), back, 162, 79);
    // The count is right only if this runs before PlayDiamondSound adds the new diamond. With 50
    // floor cells and a count of 1, the first diamond shows 50 - 1 - 1 = 48.
    DrawNumber(175, diamondTotal - diamondsCollected - 1, 80, back);
    AddDirtyRect(162, 79, 41, 30);
    flashRow = row;
    flashCol = col;
    flashState = 3;
    flashTimer = 0;
}

// Advances the count as well as playing the sound. ScrollPlace depends on that count, so the new
// diamond's place on the scroll is known only after this call.
void BonusMazeScreen::PlayDiamondSound() {
    ++diamondsCollected;
    PlaySound(SoundDiamond);
}

void BonusMazeScreen::RedrawTakenCells() {
    Surface* back = SurfaceOf(backImage);
    for (int row = 0; row < 10; ++row)
        for (int col = 0; col < 10; ++col) {
            uint8_t& cell = grid.Cell(row, col);
            if (!(cell & MazeTaken)) continue;
            // Cleared before drawing, so a cell is repainted once per request. The flash timers
            // set the flag again when the look has to change.
            cell &= uint8_t(~MazeTaken);
            DrawCell(row, col);
            // Cells without a running flash are finished with the bare tile.
            if (row != flashRow || col != flashCol || flashState == 4) continue;
            const int tx = MazeTileX(row, col) + 15, ty = MazeTileY(row, col) + 15;
            int sx, sy;
            ScrollPlace(diamondsCollected, &sx, &sy);
            // The diamond runs backwards through its looks in the cell, 1 then 0 then gone, and
            // forwards on the scroll, 0 then 1 then 2.
            if (flashState == 3) {
                DrawImage(diamondImages[1].get(), back, tx, ty);
                DrawImage(diamondImages[0].get(), back, sx, sy);
            } else if (flashState == 2) {
                DrawImage(diamondImages[0].get(), back, tx, ty);
                DrawImage(diamondImages[1].get(), back, sx, sy);
            } else if (flashState == 1) {
                DrawImage(diamondImages[2].get(), back, sx, sy);
                // The flash ends here, after the final look is on the scroll, and not in the
                // timers, which stop at 1.
                flashState = 4;
            }
            AddDirtyRect(sx, sy, 21, 21);
        }
}

// The pieces are drawn on the screen surface only, so each frame their places are taken
// back from the back image first.
void BonusMazeScreen::AddSpriteRects() {
    // Marks one rectangle around the old and the new place, so the piece leaves no trail. A piece
    // 45 wide that moves from x 100 to 104 gives left 100 and width 49.
    auto add = [this](int x, int y, int oldX, int oldY, int w, int h) {
        const int left = std::min(x, oldX), top = std::min(y, oldY);
        AddDirtyRect(left, top, std::max(x, oldX) - left + w, std::max(y, oldY) - top + h);
    };
    // The range tests here and in RenderOver depend on the order of the state values, and must
    // match each other: a piece drawn without its rectangle would smear.
    if (roundState >= MazeGhostsPuff && roundState <= MazeEndPause) {
        for (const auto& g : ghosts)
            if (g) add(g->x, g->y, g->oldX, g->oldY, g->width, g->height);
    }
    if (roundState >= MazeReady && roundState <= MazeEndPause && imp)
        add(imp->x, imp->y, imp->oldX, imp->oldY, imp->width, imp->height);
}

void BonusMazeScreen::RenderUnder() {
    switch (roundState) {
        case MazeIntro:
            for (const Rect& r : kIntroAreas) AddDirtyRect(r.x, r.y, r.w, r.h);
            break;
        case MazeWaitStart:
            if (startBackground) AddDirtyRect(kIntroX, kIntroY, 81, 93);
            break;
        case MazeTileWipe:
            // At most one step per frame, and none within 0.01 seconds of the last. WipeStep
            // itself resets the timer.
            if (timer >= 0.01f && wipeStep < 111) WipeStep();
            break;
        case MazePanelsFade:
            for (const Rect& r : kPanelRects) AddDirtyRect(r.x, r.y, r.w, r.h);
            break;
        case MazeGhostsPuff:
            for (const auto& g : ghosts)
                if (g) AddDirtyRect(g->x - 10, g->y - 10, 59, 60);
            break;
        case MazePlay:
        case MazeEndFlash:
            RedrawTakenCells();
            // The flash reaches 20 pixels beyond the imp's corner, more than the imp's own
            // rectangle covers.
            if (roundState == MazeEndFlash && imp) AddDirtyRect(imp->x - 20, imp->y - 20, 80, 80);
            break;
        default:
            break;
    }
    AddSpriteRects();
    if (InTally()) RenderTallyRow();
}

void BonusMazeScreen::RenderOver() {
    Surface* screen = GetScreenSurface();
    if (!screen) return;
    switch (roundState) {
        case MazeIntro: {
            // The old look lies over the finished panel and thins out: at 0.25 seconds its opacity
            // is 191 of 255, at 1 second it is 0.
            const float t = std::min(timer, 1.0f);
            for (const Rect& r : kIntroAreas)
                BlendArea(SurfaceOf(introBackground), r, screen, int((1 - t) * 255), r.x, r.y);
            break;
        }
        case MazeWaitStart:
            DrawImage(startBackground.get(), screen, kIntroX, kIntroY);
            break;
        case MazePanelsFade:
            // The timer falls here, so the old panels fade: 0.4 gives an opacity of 102.
            for (int k = 0; k < 4; ++k)
                BlendImage(leftPanels[k].get(), screen, kPanelRects[k].x, kPanelRects[k].y,
                           int(std::max(timer, 0.0f) * 255));
            break;
        case MazeGhostsPuff: {
            const int frame = PuffFrameAt(timer);
            if (frame >= 0)
                for (const auto& g : ghosts)
                    if (g) DrawImage(puffFrames[frame].get(), screen, g->x - 10, g->y - 10);
            break;
        }
        default:
            break;
    }
    // The ghosts appear halfway through the 0.7 seconds of the puff, so that it hides the moment
    // they arrive.
    const bool ghostsShown = (roundState == MazeGhostsPuff && timer > 0.35f) ||
                             (roundState > MazeGhostsPuff && roundState <= MazeEndPause);
    if (ghostsShown)
        for (const auto& g : ghosts)
            if (g) g->Draw(screen);
    if (roundState >= MazeReady && roundState <= MazeEndPause && imp) imp->Draw(screen);
    if (roundState == MazeEndFlash && imp) {
        Surface* flash = SurfaceOf(flashFrames[FlashFrameAt(timer)]);
        if (flash) BlitAdditive(screen, flash, imp->x - 20, imp->y - 20);
    }
    if (InTally()) RenderFanfare();
}

// The usual way to change state, as most states measure their length from zero. StartSandGlass
// sets its state by hand, because its timer starts at 1.
void BonusMazeScreen::EnterState(int state) {
    roundState = state;
    timer = 0;
}

void BonusMazeScreen::UpdatePlay(float dt) {
    if (firstFrame) {
        firstFrame = 0;
        PlaySound(SoundLongFade);
    }
    if (InTally()) {
        tallyTick += dt;
        UpdateTally(dt);
        // Nothing of the round moves any more while the tally runs.
        return;
    }
    UpdateRound(dt);
}

void BonusMazeScreen::UpdateRound(float dt) {
    HelperImp* helper = Helper();
    Surface* screen = GetScreenSurface();
    Surface* back = SurfaceOf(backImage);
    switch (roundState) {
        case MazeIntro:
            timer += dt;
            if (timer > 1) {
                SetSparkles(true);
                // RenderOver uses this picture in the intro state alone, so it can go. The
                // rectangles below bring up the panel without the last trace of the fade.
                introBackground.reset();
                for (const Rect& r : kIntroAreas) AddDirtyRect(r.x, r.y, r.w, r.h);
                roundState = MazeWaitStart;
            }
            break;
        case MazeWaitStart:
            break;
        case MazeTileWipe:
            timer += dt;
            // 111 steps let the last cell run through its highlight and become plain before
            // diamonds are drawn on it.
            if (wipeStep >= 111) {
                PlaySound(SoundDiamondsAppear);
                // What the tiles left of the intro panel around the board goes too.
                for (const Rect& r : kIntroAreas) AddDirtyRect(r.x, r.y, r.w, r.h);
                EnterState(MazeDiamonds1);
                DrawDiamondLook(0);
            }
            break;
        case MazeDiamonds1:
        case MazeDiamonds2:
        case MazeDiamonds3:
            timer += dt;
            if (timer > 0.1f) {
                if (roundState == MazeDiamonds3) {
                    EnterState(MazePause);
                } else {
                    // The state changes first, so the look is computed from the new one: leaving
                    // MazeDiamonds1 gives look 1. The three states must keep consecutive values.
                    EnterState(roundState + 1);
                    DrawDiamondLook(roundState - MazeDiamonds1);
                }
            }
            break;
        case MazePause:
            timer += dt;
            if (timer > 0.6f) StartSandGlass();
            break;
        case MazePanelsFade:
            timer -= dt;
            if (timer < 0) {
                for (const Rect& r : kPanelRects) AddDirtyRect(r.x, r.y, r.w, r.h);
                // If the tutorial is pending, the helper stays quiet here, because the tutorial
                // pages are his next words.
                if (!tutorialPending && helper) helper->Say(200, kUntilClosed);
                EnterState(MazeGlassFill);
            }
            break;
        case MazeGlassFill:
            // The glass sets the pace: the ghosts come when it reports that it has begun to drain.
            if (Glass() && Glass()->state == GlassDraining) {
                PlaySound(SoundPuff);
                EnterState(MazeGhostsPuff);
            }
            break;
        case MazeGhostsPuff:
            timer += dt;
            if (timer > 0.7f) {
                for (const auto& g : ghosts)
                    if (g) AddDirtyRect(g->x - 10, g->y - 10, 59, 60);
                // Both surfaces get the patch, so that a copy from the back image does not undo
                // it.
                DrawImage(blankPatch.get(), screen, 141, 299);
                DrawImage(blankPatch.get(), back, 141, 299);
                AddDirtyRect(141, 299, 28, 38);
                if (!tutorialPending && helper) helper->SlideOut();
                EnterState(MazeHelperLeaves);
            }
            break;
        case MazeHelperLeaves:
            timer += dt;
            // A pending tutorial holds the round in this state until command 12 clears the flag.
            if (tutorialPending) {
                UpdateTutorial(dt);
            } else if (timer > 0.5f && (!helper || helper->behaviour == HelperSlidOut)) {
                PlaySound(SoundFlash);
                EnterState(MazeReady);
            }
            break;
        case MazeReady:
            timer += dt;
            if (timer > 0.7f) {
                if (app) {
                    // Sparkles fly off the four edges of the board, from the middle of
                    // each edge cell's outer side.
                    for (int k = 0; k < 10; ++k) {
                        const int d = 26 * k;
                        app->SpawnParticle(386 - d, 53 + d, -25, -25, 1);   // row 0
                        app->SpawnParticle(412 + d, 53 + d, 25, -25, 1);    // column 0
                        app->SpawnParticle(646 - d, 313 + d, 25, 25, 1);    // row 9
                        app->SpawnParticle(152 + d, 313 + d, -25, 25, 1);   // column 9
                    }
                    if (helper && app->uiSounds)
                        app->uiSounds->Play(helper->sounds[HelperImp::SoundStartJingle]);
                }
                // The layout's rate is applied when play begins. Each way of ending play sets the
                // rate to 0 again.
                if (SandGlass* glass = Glass()) glass->SetRate(glassRate);
                // If the first arrow did not get made, cursorReplaced stays 0 and the player keeps
                // the usual cursor for the whole round.
                if (app && directionCursors[0]) {
                    app->cursor = directionCursors[0].get();
                    cursorReplaced = 1;
                }
                EnterState(MazePlay);
            }
            break;
        case MazePlay:
            UpdatePlayState(dt);
            break;
        case MazeEndFlash:
            timer += dt;
            if (app && app->cursor != savedCursor && IsDirectionCursor(app->cursor))
                app->cursor = savedCursor;
            cursorReplaced = 0;
            // A ghost can end play while a diamond is still flashing, so the flash is carried on
            // here. Its two steps of 0.1 seconds fit well inside the 0.7 of this state.
            if (flashState == 3 || flashState == 2) {
                flashTimer += dt;
                if (flashTimer >= 0.1f) {
                    flashTimer = 0;
                    grid.Cell(flashRow, flashCol) |= MazeTaken;
                    --flashState;
                }
            }
            if (timer > 0.7f) {
                if (imp) AddDirtyRect(imp->x - 20, imp->y - 20, 80, 80);
                // A cleared maze gets no sound of dismay, and neither does a helper who is muted.
                if (endKind != MazeCleared && !helperMutedSetting && app && app->uiSounds &&
                    helper)
                    app->uiSounds->Play(helper->ohOhSound);
                if (helper) helper->SlideIn();
                EnterState(MazeEndPause);
            }
            break;
        case MazeEndPause:
            timer += dt;
            if (timer > 0.5f) {
                // After this state the pieces are no longer drawn, so their last places are marked
                // once more. Otherwise their pictures would stay on the screen.
                for (const auto& g : ghosts)
                    if (g) AddDirtyRect(g->x, g->y, g->width, g->height);
                if (imp) AddDirtyRect(imp->x, imp->y, imp->width, imp->height);
                EnterState(MazeBoardWipe);
                StartBoardTransition();
            }
            break;
        default:
            break;
    }
}

void BonusMazeScreen::ShowTutorialPage(int page) {
    HelperImp* helper = Helper();
    if (helper) helper->ShowTutorialStep(page, kUntilClosed);
    if (app) app->FlushParticles();
    arrowTimer = 1.5f;
}

void BonusMazeScreen::UpdateTutorial(float dt) {
    HelperImp* helper = Helper();
    if (!helper || timer < 0.5f) return;
    // The helper's current message is the only record of the page. TutorialCommand moves it to 121
    // and 122, and an unrelated message makes the tutorial begin at 120.
    const int page = helper->currentMessage;
    if (page != 120 && page != 121 && page != 122) {
        // Once: the helper's Continue leads on from here.
        ShowTutorialPage(120);
        return;
    }
    arrowTimer += dt;
    if (arrowTimer < 1.5f) return;
    arrowTimer = 0;
    if (page == 120)
        EmitPointerArrow(190, 112, false, false, true);  // the count of diamonds to go
    else if (page == 121 && imp)
        EmitPointerArrow(imp->x + imp->width, imp->y + 10, false, false, true);
    else if (page == 122)
        EmitPointerArrow(SandGlass::kX + 4, 320, true, false, true);
}

void BonusMazeScreen::UpdatePlayState(float dt) {
    // Sparkles on the diamonds.
    playSparkleTimer += dt;
    if (playSparkleTimer >= 0.1f) {
        playSparkleTimer = 0;
        // One random cell is tried every 0.1 seconds, and it sparkles only if it still has its
        // diamond, so sparkles get rarer as the maze empties. Row 3, column 5 gives x 333 and y
        // 263.
        const int row = Random() % 10, col = Random() % 10;
        if ((grid.At(row, col) & MazeDiamond) && app)
            app->SpawnParticle((row - col) * 26 + 385, (row + col) * 26 + 55, 0, 0, 1);
    }
    if (flashState == 3 || flashState == 2) {
        flashTimer += dt;
        if (flashTimer >= 0.1f) {
            flashTimer = 0;
            grid.Cell(flashRow, flashCol) |= MazeTaken;
            --flashState;
        }
    }
    // State 1 counts as finished, since the next repaint puts the final look on the scroll. A
    // time-out or a cleared maze waits for this, so the last diamond is seen to arrive.
    const bool flashRunning = flashState != 4 && flashState != 1;
    SandGlass* glass = Glass();
    // The order of the tests decides ties: an empty glass beats a cleared maze, and either beats a
    // ghost. While one of them waits for the flash, the pieces still move but a ghost can no
    // longer catch the imp.
    if (glass && glass->state == GlassEmpty) {
        // 3 stands for no ghost; 1 and 2 name the ghost that caught the imp.
        catcher = 3;
        glass->SetRate(0);
        if (!flashRunning) endKind = MazeTimeOut;
    } else if (diamondsCollected >= diamondTotal) {
        clearBonus = clearBonusValue;
        catcher = 3;
        if (glass) glass->SetRate(0);
        if (!flashRunning) endKind = MazeCleared;
    } else if (imp) {
        for (int k = 0; k < 2; ++k) {
            const MazeGhost* g = ghosts[k].get();
            // Compares the upper left corners, not the pictures' outlines: 19 pixels apart both
            // ways is a catch, 20 in either direction is not. This end does not wait for a flash.
            if (g && std::abs(g->x - imp->x) < 20 && std::abs(g->y - imp->y) < 20) {
                catcher = k + 1;
                if (glass) glass->SetRate(0);
                endKind = MazeCaught;
                break;
            }
        }
    }
    if (endKind != MazeNoEnd) {
        PlaySound(SoundFlash);
        EnterState(MazeEndFlash);
        // Leaves before the updates below, so the pieces stay where the round ended.
        return;
    }
    for (const auto& g : ghosts)
        if (g) g->Update(dt);
    if (imp) {
        imp->Update(dt);
        if (firstPlayFrame)
            AddDirtyRect(MazeTileX(impStartRow, impStartCol), MazeTileY(impStartRow, impStartCol),
                         51, 52);
    }
    firstPlayFrame = 0;
}

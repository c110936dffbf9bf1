/*
 * Puts the rules of a chain-drawing board game on the screen: `board` holds the cells, timers and
 * play state, and this class gives it input, time, art, sound and access to the HUD. `UpdatePlay`
 * advances the clocks for the current state, `RenderUnder` records the rectangles whose picture
 * has changed, and `RenderOver` draws effects and moving items. Two surfaces matter: settled tiles
 * and items are painted into the back image, while glows, puffs and sliding items go to the screen
 * surface alone, so that they can be wiped from the back image. Cell changes reach the display
 * through the `CellDirty` and `CellAnimated` flags, which `RecomputeBands` turns into boxes. Some
 * drawing methods also move the play on, such as the build and the goal presentation, so they are
 * not free of side effects.
 */
#include "board/game_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "board/hud/collect_button.h"
#include "board/hud/hud_stand_ins.h"
#include "board/imp/helper_imp.h"
#include "gui/surface_ops.h"
#include "platform/art/image.h"
#include "platform/display/display.h"
#include "platform/display/events.h"
#include "platform/graphics/pixel_effects.h"
#include "platform/graphics/surface.h"
#include "platform/host/clock.h"
#include "platform/host/random.h"
#include "platform/input/mouse_position.h"
#include "shell/application.h"
#include "shell/play_flags.h"
#include "shell/profile/profile_store.h"
#include "shell/profile/settings_file.h"

namespace {

constexpr uint32_t kMagenta = 0xff00ff;

// The pattern must hold exactly one int conversion. The result is cut at 127 characters, which is
// ample for the short art paths built with it.
std::string Format(const char* pattern, int a) {
    char text[128];
    std::snprintf(text, sizeof text, pattern, a);
    return text;
}
std::string Format(const char* pattern, int a, int b) {
    char text[128];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

// Takes ownership of the raw pointer and deletes an image that came without a surface. Art held
// through this helper is therefore either null or has a surface at that moment, and callers need
// test just the pointer.
std::unique_ptr<Image> Loaded(Image* image) {
    std::unique_ptr<Image> held(image);
    if (!held || !held->GetSurface()) held.reset();
    return held;
}

Surface* SurfaceOf(const Image* image) {
    return image ? image->GetSurface() : nullptr;
}

// Every pixel where the template is not black becomes transparent.
void MaskWithTemplate(Surface* image, const Surface* tileTemplate, int dx, int dy) {
    // Transparency is kept in the top byte of a pixel, so images of another depth are left as they
    // are.
    if (!image || !tileTemplate || image->format->bitsPerPixel != 32) return;
    for (int y = 0; y < image->h; ++y) {
        for (int x = 0; x < image->w; ++x) {
            int tx = x - dx, ty = y - dy;
            bool inside = tx >= 0 && ty >= 0 && tx < tileTemplate->w && ty < tileTemplate->h &&
                          (GetSurfacePixel(tileTemplate, tx, ty) & 0xffffff) == 0;
            // Clears the alpha byte and keeps the colour bits. Pixels beyond the template's own
            // edges count as outside too, so an image larger than the template loses its margin.
            if (!inside) PutSurfacePixel(image, GetSurfacePixel(image, x, y) & 0xffffff, x, y);
        }
    }
}

// Brings a computed frame number into 0 to count - 1, so a timer that runs past its animation
// holds the last frame: Clamped(12, 10) gives 9 and a negative frame gives 0. The count must be at
// least 1, since `std::clamp` needs its bounds in order.
int Clamped(int frame, int count) {
    return std::clamp(frame, 0, count - 1);
}

// An empty value means that the clock supplies the seed. Keeping it inside a function makes it
// exist from the first use, whichever caller comes first.
std::optional<uint32_t>& FixedSeed() {
    static std::optional<uint32_t> seed;
    return seed;
}

// For tests that drive the built game from outside: when QUILLORA_TEST_BOARD_DUMP names
// a file, every time the board comes to rest waiting for a chain the file is replaced
// (written beside it, then renamed) by ten lines, one per row j, of ten cell codes (column i):
// 0..9 an item of that kind, w and m wooden and metal shields, t a chest, s a star, o an
// orb, . anything else. Nothing is written when the variable is unset.
void DumpBoardForTests(const BoardRules& board) {
    // The environment is read once, at the first call, and the answer is kept for the life of the
    // process.
    static const char* const path = std::getenv("QUILLORA_TEST_BOARD_DUMP");
    if (!path || !*path) return;
    const std::string temporary = std::string(path) + ".new";
    FILE* file = std::fopen(temporary.c_str(), "w");
    if (!file) return;
    for (int j = 0; j < kBoardSize; ++j) {
        // Two extra places hold the newline and the terminating zero that `fputs` needs. The zero
        // comes from the initialiser, so the newline may overwrite nothing beyond index
        // `kBoardSize`.
        char row[kBoardSize + 2] = {};
        for (int i = 0; i < kBoardSize; ++i) {
            const BoardCell& c = board.cells[i][j];
            char code = '.';
            if (c.kind == CellItem) code = char('0' + c.colour % 10);
            if (c.kind == CellShield || c.kind == CellFallingShield) code = c.sub ? 'm' : 'w';
            if (c.kind == CellTreasure) code = 't';
            if (c.kind == CellPowerStar) code = 's';
            if (c.kind == CellMagicOrb) code = 'o';
            row[i] = code;
        }
        row[kBoardSize] = '\n';
        std::fputs(row, file);
    }
    // `fclose` writes out what is still buffered, so its result shows whether the text was
    // flushed. On failure the old dump stays in place.
    if (std::fclose(file) == 0) std::rename(temporary.c_str(), path);
}

}  // namespace

// Holds for one screen: the next `GameScreen` to be constructed uses the seed and clears it, and
// screens after that go back to the clock.
void FixNextBoardSeed(uint32_t seed) {
    FixedSeed() = seed;
}

// The base class is built first, which is why `backImage` can be used at once. The board is handed
// this screen, through whose HUD methods further down it plays sounds, adds score and swaps the
// cursor.
GameScreen::GameScreen(Application* app, bool duelRules)
    : PlayScreen(app), duelRules(duelRules), board(*this, duelRules) {
    board.manaTilesLeft = 100;
    board.useWandWhilePicking = 1;
    if (backImage && backImage->GetSurface() && GetScreenSurface())
        BlitSurface(backImage->GetSurface(), nullptr, GetScreenSurface(), nullptr);
    hud[HudTopBar] = new GameTopBar(this);
    hud[HudHelperImp] = new HelperImp(this);
    hud[HudSpellBook] = new SpellBook(this, duelRules);
    // The seed is set before any board content is made here, and then dropped at once so that a
    // fixed seed cannot leak into a later game.
    SeedRandom(FixedSeed().value_or(GetTicks()));
    FixedSeed().reset();
    LoadBoardArt();
    if (!duelRules) {
        std::unique_ptr<Image> scroll = Loaded(Image::Load("data\\scroll\\comps_to_go.bmp"));
        if (scroll && backImage) {
            // Drawn twice on purpose: the back image was already copied to the screen above, so
            // the scroll must go into both. If it were missing from the back image, the first
            // restore of that area would erase it.
            DrawImage(scroll.get(), backImage->GetSurface(), 62, 45);
            DrawImage(scroll.get(), GetScreenSurface(), 62, 45);
        }
    }
    WarpMouse(400, 370);
    // Without a current profile the spell levels and speeds keep whatever values the rules started
    // with.
    if (const PlayerProfile* profile = CurrentProfile()) {
        board.spellLevels.swapLevel = profile->swapSpellLevel;
        board.spellLevels.reshuffleLevel = profile->reshuffleSpellLevel;
        board.spellLevels.swapSpeed = profile->swapSpellSpeed;
        board.spellLevels.reshuffleSpeed = profile->reshuffleSpellSpeed;
    }
    for (auto& column : board.cells) {
        for (BoardCell& c : column) c = BoardCell{CellEmpty, 0, -1, -1, 0, 0, 0};
    }
}

// Ends a swap picking first, while `app` is still there to give the ordinary cursor back. Sounds
// are then released by the ids that `LoadBoardArt` stored; a zero id marks a slot with no sound.
GameScreen::~GameScreen() {
    EndPicking();
    if (app && app->uiSounds) {
        for (SoundId id : sounds) {
            if (id) app->uiSounds->Release(id);
        }
    }
}

void GameScreen::LoadBoardArt() {
    emptyTile.reset(LoadTileShapedImage("data\\tiles\\empty.bmp"));
    emptyTileHi.reset(LoadTileShapedImage("data\\tiles\\empty_hi.bmp"));
    manaTile.reset(LoadTileShapedImage("data\\tiles\\mana.bmp"));
    manaTileHi.reset(LoadTileShapedImage("data\\tiles\\mana_hi.bmp"));
    // The tile template is not loaded here and must be present beforehand. Without it no shade
    // image is made, and the spotlight then has nothing to darken cells with.
    const Surface* tmpl = SurfaceOf(tileTemplate.get());
    if (emptyTile && tmpl) {
        Surface* s = emptyTile->GetSurface();
        shadeImage = Loaded(Image::CreateBlank(s->w, s->h, true));
        if (shadeImage) {
            Surface* shade = shadeImage->GetSurface();
            for (int y = 0; y < shade->h; ++y) {
                for (int x = 0; x < shade->w; ++x) {
                    bool inside =
                        x < tmpl->w && y < tmpl->h && (GetSurfacePixel(tmpl, x, y) & 0xffffff) == 0;
                    // Black at alpha 100 of 255 inside the tile shape, fully transparent outside
                    // it. `DrawCellItem` lays this over cells to dim them while the spotlight is
                    // on.
                    PutSurfacePixel(shade, inside ? 100u << 24 : 0u, x, y);
                }
            }
        }
    }
    for (int k = 0; k < 4; ++k)
        arrows[k] = Loaded(Image::LoadKeyed(Format("data\\arrows\\arrow%d.png", k + 1), kMagenta));
    borders[0] = Loaded(Image::Load("data\\borders\\b4_1.png"));
    borders[1] = Loaded(Image::Load("data\\borders\\b4_2.png"));
    // Every third picture of the series is used: k = 33 gives number 99, the last one that fits
    // the two-digit name.
    for (int k = 0; k < 34; ++k)
        sparkleFrames[k] =
            Loaded(Image::Load(Format("data\\sparkle_anim\\spark00%02d.bmp", 3 * k)));
    for (int k = 0; k < 24; ++k) {
        std::string alpha = Format("data\\puff_anim\\puff00%02d_a.bmp", k + 1);
        puffFrames[k] = Loaded(
            Image::LoadWithAlpha(Format("data\\puff_anim\\puff00%02d.bmp", k + 1), alpha.c_str()));
        if (Surface* s = SurfaceOf(puffFrames[k].get()); s && s->format->bitsPerPixel == 32) {
            for (int y = 0; y < s->h; ++y) {
                for (int x = 0; x < s->w; ++x) {
                    uint32_t p = GetSurfacePixel(s, x, y);
                    // Pixels that are almost invisible, with alpha 4 or less, are made fully
                    // transparent, so the puff leaves no faint rectangle around itself.
                    if ((p >> 24) <= 4) PutSurfacePixel(s, p & 0xffffff, x, y);
                }
            }
        }
    }
    // The file numbers go from 10 in steps of 5, so the 17 frames end at 90. The drawing code
    // relies on the 17, both to clamp and to know when a flash is over.
    for (int k = 0; k < 17; ++k)
        flashFrames[k] = Loaded(Image::Load(Format("data\\flash_anim\\flash00%d.bmp", 10 + 5 * k)));
    for (int k = 0; k < 11; ++k)
        highlightFrames[k] =
            Loaded(Image::Load(Format("data\\highlight_anim\\hl00%d.png", 30 + 4 * k)));
    if (app && app->uiSounds) {
        for (int k = 0; k < kBoardSoundCount; ++k) {
            sounds[k] = app->uiSounds->Load(std::string("data\\sounds\\") +
                                            BoardSoundName(BoardSound(k)) + ".ogg");
        }
    }
}

// May be called again with another mask. The board's feature set is replaced each time, but art
// once loaded stays, and `loadedFeatures_` keeps it from being loaded twice.
void GameScreen::LoadFeatureImages(int32_t mask) {
    board.features = mask;
    const Surface* tmpl = SurfaceOf(tileTemplate.get());
    // Tests and marks in one step. The bit is set before the loading starts, so a picture that
    // fails to load is not tried again on a later call; its slot stays null and drawing skips it.
    auto once = [&](int32_t feature) {
        if (!(mask & feature) || (loadedFeatures_ & uint32_t(feature))) return false;
        loadedFeatures_ |= uint32_t(feature);
        return true;
    };
    // The template (keyed black) over a frame, which is then keyed magenta.
    auto templateOver = [&](std::unique_ptr<Image>& frame) {
        // A missing frame is left alone. The key colour is set after the template has been copied
        // over, because it must apply to the finished picture.
        Surface* s = SurfaceOf(frame.get());
        if (!s) return;
        if (tmpl) BlitSurface(const_cast<Surface*>(tmpl), nullptr, s, nullptr);
        SetColorKey(s, true, kMagenta);
    };
    if (once(FeatureTreasure)) {
        for (int k = 0; k < 20; ++k) {
            std::string alpha = Format("data\\tres_anim\\tres%d_a.bmp", k);
            chestFrames[k] = Loaded(
                Image::LoadWithAlpha(Format("data\\tres_anim\\tres%d.bmp", k), alpha.c_str()));
        }
    }
    if (once(FeaturePowerStar)) {
        for (int k = 0; k < 15; ++k) {
            // The two names differ in width: the alpha picture has three digits and the colour
            // picture four, so k = 7 reads magicstar014_a and magicstar0014.
            std::string alpha = Format("data\\powstar_anim\\magicstar%03d_a.bmp", 2 * k);
            starFrames[k] = Loaded(Image::LoadWithAlpha(
                Format("data\\powstar_anim\\magicstar%04d.bmp", 2 * k), alpha.c_str()));
            MaskWithTemplate(SurfaceOf(starFrames[k].get()), tmpl, 6, 6);
        }
    }
    if (once(FeatureWoodenShields)) {
        for (int k = 0; k < 5; ++k) {
            woodenShieldFrames[k] =
                Loaded(Image::Load(Format("data\\shields\\wooden_%d.png", k + 1)));
            Surface* s = SurfaceOf(woodenShieldFrames[k].get());
            // The first frame is the unbroken shield, and `RedrawCell` paints no tile beneath a
            // `CellShield`. It is therefore made opaque over the whole tile shape, or what was
            // drawn there before would show through.
            if (k == 0 && s && tmpl && s->format->bitsPerPixel == 32) {
                for (int y = 0; y < std::min(s->h, tmpl->h); ++y) {
                    for (int x = 0; x < std::min(s->w, tmpl->w); ++x) {
                        if ((GetSurfacePixel(tmpl, x, y) & 0xffffff) == 0)
                            PutSurfacePixel(s, GetSurfacePixel(s, x, y) | 0xff000000u, x, y);
                    }
                }
            }
            MaskWithTemplate(s, tmpl, 0, 0);
        }
    }
    if (once(FeatureMetalShields)) {
        for (int k = 0; k < 5; ++k) {
            metalShieldFrames[k] =
                Loaded(Image::Load(Format("data\\shields\\metal_%d.bmp", k + 1)));
            templateOver(metalShieldFrames[k]);
        }
    }
    if (once(FeatureIceTowers)) {
        for (int k = 0; k < 10; ++k) {
            towerFrames[k] = Loaded(Image::Load(Format("data\\ice_tower\\%d.bmp", k)));
            templateOver(towerFrames[k]);
        }
    }
    if (once(FeatureMagicOrb)) {
        for (int k = 0; k < 10; ++k)
            orbFrames[k] = Loaded(Image::LoadWithAlpha(Format("data\\magic_orb\\%d.bmp", k),
                                                       "data\\magic_orb\\a.bmp"));
    }
    if (once(FeatureCritter)) {
        // Stored as four groups of four, first by direction and then by step: d = 2 and f = 1 land
        // in slot 9 and come from f3_2. `DrawCellItem` computes the same index.
        for (int d = 0; d < 4; ++d) {
            for (int f = 0; f < 4; ++f)
                critterFrames[4 * d + f] =
                    Loaded(Image::Load(Format("data\\frog\\f%d_%d.png", d + 1, f + 1)));
        }
    }
    if (once(FeatureFrozenTiles)) {
        for (int k = 0; k < 7; ++k) {
            // All seven frames share one colour picture and differ in their alpha. Slot 6 takes
            // the finishing alpha and is the one shown over a fully frozen item, so the order of
            // the slots matters to freezing and thawing.
            std::string alpha = k < 6 ? Format("data\\frozen_tile\\a%d.bmp", k)
                                      : std::string("data\\frozen_tile\\a_fin.bmp");
            frozenTileFrames[k] =
                Loaded(Image::LoadWithAlpha("data\\frozen_tile\\ft.bmp", alpha.c_str()));
            MaskWithTemplate(SurfaceOf(frozenTileFrames[k].get()), tmpl, 0, 0);
        }
    }
    // The slots follow the order of the power values, since `DrawCellItem` picks an icon by `sub -
    // 1`.
    if (once(FeatureBoostPower)) powerIcons[0] = Loaded(Image::Load("data\\comp\\boost.png"));
    if (once(FeatureFreezePower)) powerIcons[1] = Loaded(Image::Load("data\\comp\\freeze.png"));
    if (once(FeaturePurgePower)) powerIcons[2] = Loaded(Image::Load("data\\comp\\purge.png"));
}

// A negative index means that the kind was not added, and the board's count is then left alone.
// Otherwise both counts must agree, because the board's count drives the presentation while the
// other one guards the item drawing.
int GameScreen::AddItemKind(const char* imageBase, const char* alphaBase) {
    int index = itemKinds.AddItemKind(imageBase, alphaBase);
    if (index >= 0) board.kindCount = itemKinds.kindCount;
    return index;
}

void GameScreen::BuildItemGlowImages() {
    itemKinds.BuildItemGlowImages();
}

// --- The HUD the board talks to ---

ScoreCounter* GameScreen::GetScoreCounter() const {
    // The cast is unchecked, so each HUD slot must hold exactly the type its getter names, or
    // null. The constructor above fills three slots but not this one, which is why users of these
    // getters test for null.
    return static_cast<ScoreCounter*>(hud[HudScoreCounter]);
}
MagicStaff* GameScreen::GetMagicStaff() const {
    return static_cast<MagicStaff*>(hud[HudMagicStaff]);
}
GoalScroll* GameScreen::GetGoalScroll() const {
    return static_cast<GoalScroll*>(hud[HudGoalScroll]);
}
HelperImp* GameScreen::GetHelperImp() const {
    return static_cast<HelperImp*>(hud[HudHelperImp]);
}
SpellBook* GameScreen::GetSpellBook() {
    return static_cast<SpellBook*>(hud[HudSpellBook]);
}

// Tick and error come from the sounds shared by the whole application; the others come from the
// board's own list. A sound that did not load is skipped silently.
void GameScreen::PlaySound(BoardSound sound) {
    if (!app || !app->uiSounds) return;
    if (sound == BoardSound::kTick) {
        app->uiSounds->Play(app->uiSounds->defaultSounds[kTickSound]);
    } else if (sound == BoardSound::kError) {
        app->uiSounds->Play(app->uiSounds->defaultSounds[kErrorSound]);
    } else if (int(sound) < kBoardSoundCount && sounds[int(sound)]) {
        app->uiSounds->Play(sounds[int(sound)]);
    }
}
void GameScreen::SpawnParticle(float x, float y, float vx, float vy, float lifeRate) {
    if (app) app->SpawnParticle(int(x), int(y), int(vx), int(vy), lifeRate);
}
void GameScreen::SpawnScorePopup(int x, int y) {
    if (app) app->SpawnScorePopup(x, y);
}
void GameScreen::SpawnIceChunk(float x, float y) {
    if (app) app->SpawnIceChunk(x, y);
}
void GameScreen::AddScore(int32_t points) {
    if (ScoreCounter* score = GetScoreCounter()) score->Add(points);
}
// Returns false when there is no scroll, so the board reads a missing scroll as a goal that was
// not counted.
bool GameScreen::AddGoal(int entry, int count) {
    GoalScroll* scroll = GetGoalScroll();
    return scroll && scroll->Add(entry, count);
}
void GameScreen::AddMagicPoints(int32_t points) {
    if (MagicStaff* staff = GetMagicStaff()) staff->AddPoints(points);
}
int32_t GameScreen::MagicPoints() {
    MagicStaff* staff = GetMagicStaff();
    return staff ? staff->CurrentPoints() : 0;
}
void GameScreen::ActivateCollectButton() {
    if (CollectButton* button = GetCollectButton()) button->Activate();
}
void GameScreen::DeactivateCollectButton() {
    if (CollectButton* button = GetCollectButton()) button->Deactivate();
}
void GameScreen::HighlightSpell(int spell, bool on) {
    if (SpellBook* book = GetSpellBook()) book->Highlight(spell, on);
}
void GameScreen::ClearSpellHighlights() {
    if (SpellBook* book = GetSpellBook()) book->ClearHighlights();
}
void GameScreen::ResetHelperToIdle() {
    if (HelperImp* imp = GetHelperImp()) imp->ResetToIdle();
}
void GameScreen::SwapCursor() {
    if (app) app->SwapCursor();
    // The rules flip their own flag after this call; the process-wide one follows it.
    pickingCursorActive = board.pickingCursorActive ? 0 : 1;
}
void GameScreen::CountSpellCast() {
    if (PlayerProfile* profile = CurrentProfile()) ++profile->spellsCast;
}
void GameScreen::SetSelectImageLoaded(bool loaded) {
    // `RenderSwapPicking` draws this image at the hovered cell. `EndPicking` drops it as well, so
    // an aborted picking does not leave it loaded.
    if (loaded)
        selectImage = Loaded(Image::Load("data//tiles//tile_sel.bmp"));
    else
        selectImage.reset();
}
// The gradient goes into the back image and so stays on the cell until `RedrawCell` paints the
// tile over it. The picture is loaded for each call and freed on return.
void GameScreen::DrawPickGradient(int i, int j) {
    std::unique_ptr<Image> gradient(LoadTileShapedImage("data//tiles//tile_gradient.bmp"));
    ScreenPoint p = TileOrigin(i, j);
    if (gradient && backImage) DrawImage(gradient.get(), backImage->GetSurface(), p.x, p.y);
    RecordCell(i, j);
}

// The cursor swap and its flag end with the picking, whatever ends it. A dialog opened
// during the picking has already put the other cursor back (and would bring the wand again
// on closing): then only the flags go.
void GameScreen::EndPicking() {
    // Both flags are cleared, so a second call, such as the destructor's after a board transition,
    // finds nothing to undo and does not swap the cursor back again.
    if (board.pickingCursorActive || pickingCursorActive) {
        if (app && board.useWandWhilePicking && !restoreWandCursor) app->SwapCursor();
        restoreWandCursor = 0;
        board.pickingCursorActive = 0;
        pickingCursorActive = 0;
    }
    selectImage.reset();
}

// --- Play ---

void GameScreen::StartBoardBuild(int pattern) {
    // Fills the order in which the cells appear, which `RenderBuild` then walks. `RenderBuild`
    // counts the steps and `UpdatePlay` ends the build once they reach 171.
    BuildCellOrder(pattern);
    board.timer = 0;
    board.step = 0;
    board.playState = PlayBoardBuild;
    PlaySound(BoardSound::kBrollIni);
}

// The spotlight must be off before the board is redrawn: `DrawCellItem` checks it for each cell
// and would bake the dimming into the back image again.
void GameScreen::ResumePlay() {
    spotlight = 0;
    InvalidateBoard();
    board.playState = PlayWaiting;
    if (SpellBook* book = GetSpellBook()) book->castingEnabled = 1;
}

void GameScreen::StartBoardTransition() {
    // This test has to come before the state is overwritten below. The chain flags left by a
    // picking are removed, as they would give those cells the highlighted tile and make other code
    // take them for part of a chain.
    if (board.playState == PlaySwapPicking) {
        for (auto& column : board.cells) {
            for (BoardCell& c : column) c.flags &= uint8_t(~CellInChain);
        }
    }
    EndPicking();
    board.playState = PlayInactive;
    DeactivateCollectButton();
    PlayScreen::StartBoardTransition();
}

// Repaints each cell in the back image and marks it for the next band pass. Animated cells need no
// dirty flag, since that pass takes them anyway.
void GameScreen::InvalidateBoard() {
    for (int i = 0; i < kBoardSize; ++i) {
        for (int j = 0; j < kBoardSize; ++j) {
            RedrawCell(i, j, true);
            if (!(board.cells[i][j].flags & CellAnimated)) board.cells[i][j].flags |= CellDirty;
        }
    }
    board.boardChanged = true;
}

// Paints into the back image and not the screen. The cell is copied later, and just if it is
// flagged dirty or animated, so callers that change a still cell must set `CellDirty` themselves.
// With `withItem` false a bare tile remains, for an item that is drawn elsewhere.
void GameScreen::RedrawCell(int i, int j, bool withItem) {
    if (!OnBoard(i, j) || !backImage) return;
    const BoardCell& c = board.cells[i][j];
    ScreenPoint p = TileOrigin(i, j);
    Surface* back = backImage->GetSurface();
    // The tile goes down first to cover the old item. An unbroken shield fills the tile shape by
    // itself and needs none.
    if (c.kind != CellShield) {
        const bool hi = c.flags & CellInChain;
        const Image* tile = (c.flags & CellManaTile) ? (hi ? manaTileHi : manaTile).get()
                                                     : (hi ? emptyTileHi : emptyTile).get();
        DrawAt(tile, back, p.x, p.y);
    }
    if (withItem) DrawCellItem(back, i, j, p.x, p.y);
    board.boardChanged = true;
}

void GameScreen::DrawAt(const Image* image, Surface* target, int x, int y) {
    if (image && target) DrawImage(image, target, x, y);
}

// Adding light to the same pixels again makes them ever brighter, so glows go to the screen
// surface and are kept out of the back image.
void GameScreen::DrawAdditive(const Image* image, int x, int y) {
    Surface* screen = GetScreenSurface();
    if (image && image->GetSurface() && screen) BlitAdditive(screen, image->GetSurface(), x, y);
}

// The content comes from cell (i, j), but the position is the caller's, so the same code serves
// resting, sliding and circling items. The target may be the back image or the screen.
void GameScreen::DrawCellItem(Surface* target, int i, int j, int x, int y) {
    if (!OnBoard(i, j)) return;
    const BoardCell& c = board.cells[i][j];
    switch (c.kind) {
        case CellFallingShield:
        case CellShield:
            DrawAt((c.sub ? metalShieldFrames : woodenShieldFrames)[0].get(), target, x, y);
            break;
        case CellItem:
        case CellFrozenItem:
        case CellFreezingItem:
        case CellThawingItem: {
            // A colour at or above the number of loaded kinds has no picture and draws nothing.
            if (c.colour < itemKinds.kindCount) {
                const ItemKind& kind = itemKinds.itemKinds[c.colour];
                DrawAt(kind.image.get(), target, x + kind.offX, y + kind.offY);
            }
            // The power icon is steady while at least two moves are left. Below that it shows just
            // in one blink phase, as a sign that it is about to run out.
            if (c.sub >= PowerBoost && c.sub <= PowerPurge &&
                (c.powerMoves >= 2 || board.blinkPhase)) {
                static const int kIconX[3] = {17, 17, 20}, kIconY[3] = {31, 30, 31};
                DrawAt(powerIcons[c.sub - 1].get(), target, x + kIconX[c.sub - 1],
                       y + kIconY[c.sub - 1]);
            }
            if (c.kind == CellFrozenItem) {
                DrawAt(frozenTileFrames[6].get(), target, x, y);
            } else if (c.kind == CellFreezingItem) {
                // Six frames a second: at 0.5 seconds frame 3 is shown, and from one second on the
                // last frame, 6, is held.
                DrawAt(frozenTileFrames[Clamped(int(board.timer * 6), 7)].get(), target, x, y);
            } else if (c.kind == CellThawingItem) {
                // Thawing runs the same frames backwards: thaw frame 0 gives the full ice of slot
                // 6, and thaw frame 5 gives slot 1.
                DrawAt(frozenTileFrames[Clamped(6 - board.thawFrame, 7)].get(), target, x, y);
            }
            break;
        }
        case CellMagicOrb:
            DrawAt(orbFrames[Clamped(board.orbFrame, 10)].get(), target, x - 1, y);
            break;
        case CellTreasure: {
            // The colour field serves as a starting offset, so that chests turn out of step with
            // each other: colour 15 with chest frame 8 gives frame 3. The power star does the same
            // with its 15 frames.
            int g = (c.colour + board.chestFrame) % 20;
            DrawAt(chestFrames[g].get(), target, x + kChestWobble[g] + 14, y + 14);
            break;
        }
        case CellCritter: {
            static const int kDx[4] = {7, 7, 5, 5}, kDy[4] = {7, 9, 9, 7};
            int d = c.sub & 3;
            DrawAt(critterFrames[4 * d + c.colour % 4].get(), target, x + kDx[d], y + kDy[d]);
            break;
        }
        case CellPowerStar:
            DrawAt(starFrames[(c.colour + board.starFrame) % 15].get(), target, x + 6, y + 6);
            break;
        case CellIceTower:
            DrawAt(towerFrames[Clamped(board.towerFrame, 10)].get(), target, x, y);
            break;
        case CellFiredIceTower:
            // Once the pass has stocked it, a fired tower holds its new item.
            if (board.towersStocked && c.colour < itemKinds.kindCount) {
                const ItemKind& kind = itemKinds.itemKinds[c.colour];
                DrawAt(kind.image.get(), target, x + kind.offX, y + kind.offY);
            }
            break;
        case CellBreakingShield: {
            // A breaking wooden shield uncovers its item, so the item is drawn first and the
            // shield frame over it. A metal one hides no item yet: once its five frames are done,
            // a whole wooden shield stands in its place.
            if (c.sub == 0 && c.colour < itemKinds.kindCount) {
                const ItemKind& kind = itemKinds.itemKinds[c.colour];
                DrawAt(kind.image.get(), target, x + kind.offX, y + kind.offY);
            }
            if (board.shieldBreakFrame < 5) {
                DrawAt((c.sub ? metalShieldFrames
                              : woodenShieldFrames)[Clamped(board.shieldBreakFrame, 5)]
                           .get(),
                       target, x, y);
            } else if (c.sub) {
                DrawAt(woodenShieldFrames[0].get(), target, x, y);
                board.shieldBreakFrame = 6;
            }
            break;
        }
        default:
            break;
    }
    // Dimming applies to the back image alone, so items drawn straight to the screen stay bright.
    // It comes after the item so as to darken both tile and item. The cell under the hint target
    // is left out; if that point is off the board, each cell drawn is dimmed.
    if (spotlight && backImage && target == backImage->GetSurface()) {
        std::optional<CellIndex> lit = CellAtPoint(hintTargetX, hintTargetY);
        if (!lit || lit->i != i || lit->j != j) DrawAt(shadeImage.get(), target, x, y);
    }
}

// Zero means no topic. It is also the answer in any state but `PlayWaiting`, and for cells in
// passing conditions such as falling shields or thawing items.
int GameScreen::HoveredCellTopic() {
    if (board.playState != PlayWaiting) return 0;
    std::optional<CellIndex> cell = CellAtPoint(mouseX, mouseY);
    if (!cell) return 0;
    const BoardCell& c = board.cells[cell->i][cell->j];
    switch (c.kind) {
        case CellShield:
            return c.sub ? 3 : 2;
        case CellItem:
            if (c.sub == PowerBoost) return 8;
            if (c.sub == PowerFreeze) return 7;
            if (c.sub == PowerPurge) return 6;
            return 0;
        case CellFrozenItem:
            return 5;
        case CellMagicOrb:
            return 9;
        case CellTreasure:
            return 1;
        case CellCritter:
            return 4;
        case CellPowerStar:
            return 10;
        case CellIceTower:
            return 11;
        default:
            return 0;
    }
}

bool GameScreen::OnResultButton(int /*which*/) {
    leaving = 1;
    return false;
}

void GameScreen::CastSpell(int spell) {
    board.CastSpell(spell, CellAtPoint(mouseX, mouseY));
    // The state after the call tells whether a spell is under way. A cast that was refused from
    // the waiting state leaves the helper undisturbed.
    if (board.playState == PlaySwapPicking || board.playState == PlayReshuffle) {
        if (board.helperBusy) ResetHelperToIdle();
    }
}

void GameScreen::OnCollectButton() {
    board.OnCollectButton();
}

std::optional<CellIndex> GameScreen::PointerCell(const InputEvent& event) const {
    // The event's own position while the application follows the one mouse: the process-wide
    // position has not taken it yet when the screen sees the event.
    if (event.kind == EventMouseMotion && app && app->duelCursors.trackMouse)
        return CellAtPoint(event.motion.x, event.motion.y);
    return CellAtPoint(mouseX, mouseY);
}

bool GameScreen::HandleBoardInput(const InputEvent& event) {
    // This leans on the order of the event kinds: those above the mouse button release are passed
    // over. The button field is read for press and release alone, and a motion gets button 0.
    if (event.kind > EventMouseButtonUp) return true;
    BoardMouseEvent mouse{event.kind,
                          event.kind == EventMouseMotion ? uint8_t(0) : event.button.button};
    // Chains may be drawn while towers are freezing items too. In the remaining states, apart from
    // the picking, mouse events are dropped.
    if (board.playState == PlayWaiting || board.playState == PlayFreezing) {
        board.HandleChainMouse(mouse, PointerCell(event));
    } else if (board.playState == PlaySwapPicking) {
        board.HandleSwapPicking(mouse, PointerCell(event));
    }
    return true;
}

void GameScreen::UpdatePlay(float dt) {
    switch (board.playState) {
        case PlayBoardBuild:
            board.timer += dt;
            // Both waves of `RenderBuild` are through by step 160, so the last steps are a short
            // rest before the presentation.
            if (board.step >= 171) UpdateBuild();
            break;
        case PlayGoalPresentation:
            board.timer += dt;
            // `board.Update` is not called during the presentation, so the chests and stars are
            // turned here. A clock restarts from zero after each frame, which means that a long
            // delay moves the animation by one frame and not by several.
            if (board.HasFeature(FeatureTreasure)) {
                board.chestClock += dt;
                if (board.chestClock > 0.1f) {
                    board.chestClock = 0;
                    board.chestFrame = (board.chestFrame + 1) % 20;
                }
            }
            board.starClock += dt;
            if (board.starClock > 0.076f) {
                board.starClock = 0;
                board.starFrame = (board.starFrame + 1) % 15;
            }
            break;
        case PlayHelperPause:
            board.Update(dt);
            if (hintTargetX >= 0) board.EmitHintArrow(hintTargetX, hintTargetY, false, false, true);
            break;
        case PlayPresented:
            board.timer += dt;
            break;
        case PlayInactive:
            break;
        default:
            board.Update(dt);
            break;
    }
    // Writes on entering the waiting state and not on every tick of it, by comparing with the
    // state seen at the end of the previous call.
    if (board.playState == PlayWaiting && dumpedState_ != PlayWaiting) DumpBoardForTests(board);
    dumpedState_ = board.playState;
    // The state is read again because the update above may have changed it; the feature animations
    // follow the new state.
    const int s = board.playState;
    if (s == PlaySwapPicking || s == PlaySwapAnimation || s == PlayReshuffle ||
        s == PlayOrbRefill || s == PlayPresented || s == PlayFreezing)
        board.UpdateFeatureAnimations(dt, false);
}

void GameScreen::UpdateBuild() {
    board.step = 0;
    // Starting at 1.0, beyond the 0.7 second limit of the presentation, makes the first goal
    // appear without a wait.
    board.timer = 1.0f;
    board.playState = PlayGoalPresentation;
    // The build drew its tiles on the screen alone. They are now painted into the back image,
    // still without items, because each kind is added when its turn in the presentation comes.
    Surface* back = backImage ? backImage->GetSurface() : nullptr;
    for (int i = 0; i < kBoardSize; ++i) {
        for (int j = 0; j < kBoardSize; ++j) {
            const BoardCell& c = board.cells[i][j];
            ScreenPoint p = TileOrigin(i, j);
            if (c.kind == CellShield || c.kind == CellFallingShield)
                DrawAt((c.sub ? metalShieldFrames : woodenShieldFrames)[0].get(), back, p.x, p.y);
            else
                DrawAt((c.flags & CellManaTile ? manaTile : emptyTile).get(), back, p.x, p.y);
        }
    }
}

// --- Drawing ---

void GameScreen::RecordCell(int i, int j) {
    ScreenPoint p = TileOrigin(i, j);
    AddDirtyRect(p.x, p.y, 51, 52);
}

// Flash frames are drawn 14 pixels up and left of the tile, so a box of 80 by 80 is needed where
// 51 by 52 covers a plain tile.
void GameScreen::RecordArea80(int i, int j) {
    ScreenPoint p = TileOrigin(i, j);
    AddDirtyRect(std::max(p.x - 14, 0), std::max(p.y - 14, 0), 80, 80);
}

void GameScreen::RecordCellArea(int i, int j) {
    if (!OnBoard(i, j)) return;
    RecordArea80(i, j);
    ScreenPoint p = TileOrigin(i, j);
    Surface* back = backImage ? backImage->GetSurface() : nullptr;
    Surface* screen = GetScreenSurface();
    // The area is copied back at once, besides being recorded, so that an effect drawn right
    // afterwards starts from a clean picture. Source and destination are the same rectangle, as
    // both surfaces share coordinates.
    if (back && screen) {
        Rect src = MakeRect(std::max(p.x - 14, 0), std::max(p.y - 14, 0), 80, 80);
        Rect dst = src;
        BlitSurface(back, &src, screen, &dst);
    }
}

void GameScreen::ResetBands() {
    for (BandBox& box : bands) box = BandBox{};
}

// Groups changed cells by diagonal, since cells with the same i + j lie at the same height. Each
// diagonal gives one span from its leftmost to its rightmost changed cell, so a few wide boxes
// replace up to a hundred small ones.
void GameScreen::RecomputeBands() {
    ResetBands();
    board.boardChanged = false;
    auto merge = [&](int k, int l, int t, int r, int b) {
        if (k < 0 || k >= kBandCount) return;
        BandBox& box = bands[k];
        box.left = std::min(box.left, l);
        box.top = std::min(box.top, t);
        box.right = std::max(box.right, r);
        box.bottom = std::max(box.bottom, b);
    };
    for (int k = 0; k <= 18; ++k) {
        int xl = 0, xr = 0;
        bool any = false;
        // Keeps both indices on the board: for k = 12, i runs from 3 to 9 while j falls from 9 to
        // 3.
        for (int i = std::max(0, k - 9); i <= std::min(9, k); ++i) {
            int j = k - i;
            BoardCell& c = board.cells[i][j];
            if (!(c.flags & (CellDirty | CellAnimated))) continue;
            // A dirty cell is taken by one pass, while an animated cell keeps its flag and comes
            // back each time.
            c.flags &= uint8_t(~CellDirty);
            int x = TileOrigin(i, j).x;
            if (!any) xl = xr = x;
            xl = std::min(xl, x);
            xr = std::max(xr, x);
            any = true;
        }
        if (!any) continue;
        // Leaves the flag set so that another pass follows. If that one finds no cell, the boxes
        // stay empty and the flag stays off, and the copying stops by itself.
        board.boardChanged = true;
        // The diagonal's span is cut into four strips, narrow at the tips of the tile and wide in
        // the middle. For k = 3, y is 118 and the strips are 106 to 132, 118 to 144, 144 to 170
        // and 170 to 182. The formula must agree with `TileOrigin`, which supplies x.
        const int y = 40 + 26 * k;
        merge(k, xl + 2, y - 12, xr + 49, y + 14);
        merge(k + 1, xl - 12, y, xr + 63, y + 26);
        merge(k + 2, xl - 12, y + 26, xr + 63, y + 52);
        merge(k + 3, xl + 2, y + 52, xr + 49, y + 64);
    }
}

void GameScreen::RenderUnder() {
    const int s = board.playState;
    auto recordBands = [&]() {
        for (const BandBox& box : bands) {
            // A box that took in no cell has its right edge left of its left edge and is skipped.
            // The others are cut to the 800 by 600 screen.
            if (box.right < box.left) continue;
            int l = std::clamp(box.left, 0, 800), t = std::clamp(box.top, 0, 600);
            int r = std::clamp(box.right, 0, 800), b = std::clamp(box.bottom, 0, 600);
            if (r > l && b > t) AddDirtyRect(l, t, r - l, b - t);
        }
    };
    // In these two states the boxes are recorded once per change. Clearing the flag means that
    // animated cells alone do not keep the pass going.
    if (s == PlayInactive || s == PlayPresented) {
        if (board.boardChanged) {
            RecomputeBands();
            recordBands();
            board.boardChanged = false;
        }
    } else if (s == PlayGoalPresentation) {
        RenderPresentationUnder();
    } else if (s == PlayWaiting || s == PlaySlide || s == PlaySwapPicking || s == PlayOrbPuff ||
               s == PlayCritterWalk || s == PlayFreezing || s == PlayHelperPause) {
        // Swap animation, reshuffle and orb refill are missing from this list because their
        // drawing restores its own areas with `RecordCellArea`.
        if (board.boardChanged) RecomputeBands();
        recordBands();
    }
    RecordChainBorders();
}

// The chain's sparkles and border pieces reach past the cells' bands at the corners: their
// boxes are put back and presented while the chain is drawn and once more after.
void GameScreen::RecordChainBorders() {
    const int s = board.playState;
    // These three states must stay the same as those in which `RenderOver` calls `DrawChainPath`.
    // A state added in one place alone would leave border pieces behind on the screen.
    const bool drawn =
        board.chain.startI >= 0 && (s == PlayWaiting || s == PlayFreezing || s == PlayHelperPause);
    for (int i = 0; i < kBoardSize; ++i) {
        for (int j = 0; j < kBoardSize; ++j) {
            const bool now = drawn && (board.cells[i][j].flags & CellInChain);
            if (now || chainBoxShown_[i][j]) {
                const ScreenPoint p = TileOrigin(i, j);
                AddDirtyRect(p.x - 2, p.y - 1, 55, 56);
            }
            chainBoxShown_[i][j] = now;
        }
    }
}

void GameScreen::RenderPresentationUnder() {
    const int step = board.step;
    // `last` is the kind whose flash is running, and `step` is the kind that comes next.
    const int last = step - 1;
    // The puffs over the last two entries' slots are put back from the back image.
    for (int k = std::max(last - 1, 0); k <= last && k < board.kindCount; ++k) {
        const Surface* puff = SurfaceOf(puffFrames[0].get());
        const int w = puff ? puff->w : 60, h = puff ? puff->h : 60;
        // The entries stand in two columns, with a place of its own for the sixth: k = 3 gives x
        // 129 and y 113. Under duel rules y becomes 108, and the second scroll's copy lies at 542
        // - 108 = 434. `RenderPresentation` uses the same numbers and has to change along with
        // them.
        int x = k == 5 ? 26 : 29 + (k % 2) * 100;
        int y = k == 5 ? 220 : 58 + (k / 2) * 55;
        if (duelRules) y -= 5;
        AddDirtyRect(x, y, w, h);
        if (duelRules) AddDirtyRect(x, 542 - y, w, h);
    }
    const bool specialsStep = step == board.kindCount + 1;
    Surface* back = backImage ? backImage->GetSurface() : nullptr;
    auto isSpecial = [](uint8_t kind) {
        return kind == CellMagicOrb || kind == CellTreasure || kind == CellPowerStar;
    };
    const bool due = board.timer > 0.7f;
    for (int i = 0; i < kBoardSize; ++i) {
        for (int j = 0; j < kBoardSize; ++j) {
            const BoardCell& c = board.cells[i][j];
            const bool item = c.kind == CellItem || c.kind == CellFrozenItem;
            if (item && c.colour == last) {
                RecordArea80(i, j);
                if (due && c.kind == CellFrozenItem) {
                    ScreenPoint p = TileOrigin(i, j);
                    DrawAt(frozenTileFrames[6].get(), back, p.x, p.y);
                    board.featureSeen[4] = 1;
                }
            }
            // Once the wait is over, the next kind is painted into the back image, just ahead of
            // `RenderPresentation` moving the step on and starting the flash above it.
            if (due && item && c.colour == step) {
                RecordCell(i, j);
                ScreenPoint p = TileOrigin(i, j);
                DrawCellItem(back, i, j, p.x, p.y);
            }
            if (specialsStep && isSpecial(c.kind)) RecordArea80(i, j);
        }
    }
}

// The chain path comes last and so lies above the hint glow. During the helper pause it is the one
// thing drawn here.
void GameScreen::RenderOver() {
    switch (board.playState) {
        case PlayBoardBuild:
            RenderBuild();
            break;
        case PlayGoalPresentation:
            RenderPresentation();
            break;
        case PlayWaiting:
            DrawHintGlow();
            break;
        case PlaySlide:
            RenderSlide(false);
            break;
        case PlayCritterWalk:
            RenderSlide(true);
            break;
        case PlaySwapPicking:
            RenderSwapPicking();
            break;
        case PlaySwapAnimation:
        case PlayReshuffle:
        case PlayOrbPuff:
        case PlayOrbRefill:
        case PlayFreezing:
            RenderSpellAndSweep();
            break;
        default:
            break;
    }
    const int s = board.playState;
    if (s == PlayWaiting || s == PlayFreezing || s == PlayHelperPause) DrawChainPath();
}

void GameScreen::RenderBuild() {
    // One step per 0.015 seconds, but at most one per drawn frame. Time left over stays in the
    // timer, so a slow frame is caught up by later ones.
    if (board.timer < 0.015f) return;
    board.timer -= 0.015f;
    const int step = ++board.step;
    if (step == 150) {
        PlaySound(BoardSound::kCollapse);
        PlaySound(BoardSound::kSelect);
    }
    Surface* screen = GetScreenSurface();
    auto drawWave = [&](int from, int to, const Image* tile, int frameBase) {
        for (int k = std::max(from, 0); k < std::min(to, 100); ++k) {
            // The order list packs a cell as row times ten plus column: 47 is column 7, row 4.
            const int v = cellOrder[k];
            const int i = v % 10, j = v / 10;
            const BoardCell& c = board.cells[i][j];
            ScreenPoint p = TileOrigin(i, j);
            AddDirtyRect(p.x, p.y, 51, 52);
            if (c.kind == CellShield || c.kind == CellFallingShield)
                DrawAt((c.sub ? metalShieldFrames : woodenShieldFrames)[0].get(), screen, p.x, p.y);
            else
                DrawAt(tile, screen, p.x, p.y);
            const int frame = frameBase - k;
            if (frame >= 0 && frame <= 9) DrawAdditive(highlightFrames[frame].get(), p.x, p.y);
        }
    };
    // Each wave redraws eleven cells, of which ten glow. The oldest is at frame 10, beyond the
    // highlight, so it is drawn once more plain and keeps no trace of light. The mana wave follows
    // fifty steps behind and replaces the empty tiles.
    if (step < 111) drawWave(step - 10, step + 1, emptyTile.get(), step);
    if (step >= 50) drawWave(step - 60, step - 49, manaTile.get(), step - 50);
}

// Drawing also moves the presentation on: every 0.7 seconds one kind appears on the scroll and
// flashes on the board, followed by one extra round for the special cells if there are some.
void GameScreen::RenderPresentation() {
    const int kinds = board.kindCount;
    const bool specials = board.HasFeature(FeaturePowerStar) || board.HasFeature(FeatureMagicOrb) ||
                          board.patternHasChests;
    GoalScroll* scroll = GetGoalScroll();
    if (board.timer >= 0.7f) {
        const int step = board.step;
        if (step < kinds) {
            if (scroll) {
                scroll->DrawEntry(step, false);
                if (duelRules) scroll->DrawSecondEntry(step, false);
            }
            OnGoalPresented(step);
            PlaySound(BoardSound::kFlash);
        } else if (step == kinds && specials) {
            PlaySound(BoardSound::kFlash);
        }
        board.step = step + 1;
        board.timer = 0;
        // With five kinds and no specials the step goes from 5 to 6 and play is presented; with
        // specials, step 6 is their round and the end comes at 7. `OnGoalPresented` thus gets 0 to
        // 4 and then one closing number above the count.
        if (board.step == kinds + (specials ? 2 : 1)) {
            board.playState = PlayPresented;
            OnGoalPresented(board.step);
            board.SettleShields();
            return;
        }
    }
    const int step = board.step;
    const int last = step - 1;
    Surface* screen = GetScreenSurface();
    // The rates fit their frame counts into the 0.7 seconds: 17 flash frames and 24 puff frames.
    // At 0.3 seconds these are flash frame 7 and puff frame 10.
    const int flash = Clamped(int(board.timer * 24.285f), 17);
    const bool flashOn = board.timer * 24.285f < 17;
    for (int i = 0; i < kBoardSize; ++i) {
        for (int j = 0; j < kBoardSize; ++j) {
            const BoardCell& c = board.cells[i][j];
            ScreenPoint p = TileOrigin(i, j);
            const bool item = c.kind == CellItem || c.kind == CellFrozenItem;
            if (item && c.colour == last && flashOn)
                DrawAdditive(flashFrames[flash].get(), p.x - 14, p.y - 14);
            if (c.kind == CellFrozenItem && c.colour == last && board.timer * 10 < 7)
                DrawAt(frozenTileFrames[Clamped(int(board.timer * 10), 7)].get(), screen, p.x, p.y);
            const bool special =
                c.kind == CellMagicOrb || c.kind == CellTreasure || c.kind == CellPowerStar;
            // Special cells are drawn on the screen afresh each frame, since the presentation does
            // not paint them into the back image.
            if (special && step >= kinds + 1) {
                DrawCellItem(screen, i, j, p.x, p.y);
                if (step == kinds + 1 && flashOn)
                    DrawAdditive(flashFrames[flash].get(), p.x - 14, p.y - 14);
            }
        }
    }
    if (last >= 0 && last < kinds) {
        if (scroll) scroll->MarkEntryDirty(last);
        const float puffAt = board.timer * 34.285f;
        if (puffAt < 24) {
            const Image* puff = puffFrames[Clamped(int(puffAt), 24)].get();
            int x = last == 5 ? 26 : 29 + (last % 2) * 100;
            int y = last == 5 ? 220 : 58 + (last / 2) * 55;
            if (duelRules) y -= 5;
            DrawAt(puff, screen, x, y);
            if (duelRules) DrawAt(puff, screen, x, 542 - y);
        }
    }
}

void GameScreen::DrawHintGlow() {
    // With the highlight setting off the wave still runs, showing nothing.
    if (board.hintWave < 0) return;
    bool any = false;
    for (int i = 0; i < kBoardSize; ++i) {
        for (int j = 0; j < kBoardSize; ++j) {
            if (!(board.cells[i][j].flags & CellHintMark)) continue;
            // The wave crosses the board by i - j, from cell (0, 9) at offset 0 to cell (9, 0) at
            // offset 18. With the wave at 12, cell (3, 3) has offset 9 and shows frame 3.
            const int k = board.hintWave - (i - j + 9);
            if (k < 0 || k > 10) continue;
            any = true;
            const Image* frame = highlightFrames[k].get();
            Surface* screen = GetScreenSurface();
            if (!frame || !frame->GetSurface() || !screen) continue;
            ScreenPoint p = TileOrigin(i, j);
            if (chainHighlightSetting == 2)
                BlitAdditiveDouble(screen, frame->GetSurface(), p.x, p.y);
            else if (chainHighlightSetting == 1)
                BlitAdditive(screen, frame->GetSurface(), p.x, p.y);
        }
    }
    // The wave ends as soon as no marked cell is within its eleven frames. Whoever starts one must
    // therefore set `hintWave` to a value at which some marked cell already shows.
    if (!any) {
        board.hintWave = -1;
        board.hintColour = -1;
    }
}

void GameScreen::DrawChainPath() {
    const ChainState& chain = board.chain;
    if (chain.startI < 0) return;
    Surface* screen = GetScreenSurface();
    // One sparkle frame lasts 50 milliseconds. Each further cell is three frames behind the one
    // before, so the light runs along the chain; the 2000 keeps the number positive even after a
    // hundred cells.
    int t = int(GetTicks() * 0.02 + 2000);
    int i = chain.startI, j = chain.startJ;
    // The links end at a cell whose next position is off the board. The limit of 100, the number
    // of cells, ends the walk even if the links formed a ring.
    for (int guard = 0; guard < 100 && OnBoard(i, j); ++guard) {
        ScreenPoint p = TileOrigin(i, j);
        DrawAdditive(sparkleFrames[((t % 34) + 34) % 34].get(), p.x, p.y + 1);
        t -= 3;
        const BoardCell& c = board.cells[i][j];
        i = c.nextI;
        j = c.nextJ;
    }
    auto inChain = [&](int a, int b) {
        return OnBoard(a, b) && (board.cells[a][b].flags & CellInChain);
    };
    // The outline appears when the chain is valid, and so tells the player that it counts. A piece
    // is drawn on each side whose neighbour is not in the chain, which leaves the inner edges
    // open.
    if (board.IsChainValid()) {
        for (int a = 0; a < kBoardSize; ++a) {
            for (int b = 0; b < kBoardSize; ++b) {
                if (!(board.cells[a][b].flags & CellInChain)) continue;
                ScreenPoint p = TileOrigin(a, b);
                if (!inChain(a, b + 1)) DrawAdditive(borders[0].get(), p.x - 2, p.y + 25);
                if (!inChain(a, b - 1)) DrawAdditive(borders[0].get(), p.x + 24, p.y - 1);
                if (!inChain(a - 1, b)) DrawAdditive(borders[1].get(), p.x - 2, p.y - 1);
                if (!inChain(a + 1, b)) DrawAdditive(borders[1].get(), p.x + 24, p.y + 25);
            }
        }
    }
    i = chain.startI;
    j = chain.startJ;
    for (int guard = 0; guard < 100 && OnBoard(i, j); ++guard) {
        const BoardCell& c = board.cells[i][j];
        const int ni = c.nextI, nj = c.nextJ;
        if (!OnBoard(ni, nj)) break;
        ScreenPoint p = TileOrigin(i, j);
        const Image* arrow = nullptr;
        int x = p.x, y = p.y;
        if (ni == i && nj < j)
            arrow = arrows[0].get(), x += 34, y += 8;
        else if (ni == i)
            arrow = arrows[2].get(), x += 8, y += 34;
        else if (ni > i)
            arrow = arrows[1].get(), x += 34, y += 34;
        else
            arrow = arrows[3].get(), x += 8, y += 8;
        // The arrow into the newest cell fades in. Its surface is shared by all arrows of that
        // direction, so the alpha is set for one draw and put back to 255 at once, or the others
        // would fade as well.
        const bool intoLast = ni == chain.endI && nj == chain.endJ;
        Surface* s = SurfaceOf(arrow);
        if (s && intoLast && board.arrowFade < 1)
            SetSurfaceAlpha(s, true, uint8_t(std::clamp(int(board.arrowFade * 255), 0, 255)));
        DrawAt(arrow, screen, x, y);
        if (s && intoLast && board.arrowFade < 1) SetSurfaceAlpha(s, true, 255);
        i = ni;
        j = nj;
    }
}

// Serves two movements along the same cell links: items closing up a cleared path, and the
// critter's walk. Items are drawn on the screen between their cells, so the back image keeps no
// trace of the positions in between.
void GameScreen::RenderSlide(bool critterPath) {
    Surface* screen = GetScreenSurface();
    int i = critterPath ? board.critterI : board.pathStartI;
    int j = critterPath ? board.critterJ : board.pathStartJ;
    if (!critterPath && board.puffProgress < 1) {
        const Image* puff = puffFrames[Clamped(int(board.puffProgress * 24), 24)].get();
        int a = i, b = j;
        for (int guard = 0; guard < 100 && OnBoard(a, b); ++guard) {
            ScreenPoint p = TileOrigin(a, b);
            DrawAt(puff, screen, p.x - 4, p.y - 4);
            const BoardCell& c = board.cells[a][b];
            a = c.nextI;
            b = c.nextJ;
        }
    }
    if (!critterPath) {
        RedrawBreakingShields();
        // A thaw frame lasts 0.2 seconds. The cells are repainted just when the number changes,
        // and it must be stored first because `DrawCellItem` reads it.
        const int thaw = int(board.thawTime * 5);
        if (thaw < 6 && thaw != board.thawFrame) {
            board.thawFrame = thaw;
            RedrawCellsOfKind(CellThawingItem);
        }
    }
    for (int guard = 0; guard < 100 && OnBoard(i, j); ++guard) {
        const BoardCell& c = board.cells[i][j];
        const int ni = c.nextI, nj = c.nextJ;
        ScreenPoint p = TileOrigin(i, j);
        if (c.kind != CellEmpty) {
            // An item is moved by its share of the distance to the next cell: with 40 pixels to go
            // and a progress of 0.25 it is drawn 10 pixels on.
            if (OnBoard(ni, nj)) {
                ScreenPoint q = TileOrigin(ni, nj);
                int dx = int((q.x - p.x) * board.slideProgress);
                int dy = int((q.y - p.y) * board.slideProgress);
                DrawCellItem(screen, i, j, p.x + dx, p.y + dy);
            } else if (critterPath && c.kind == CellCritter && board.slideProgress < 0.4f) {
                DrawCellItem(screen, i, j, p.x, p.y);
            }
        }
        if (!OnBoard(ni, nj)) break;
        i = ni;
        j = nj;
    }
}

// A redrawn cell is marked dirty, so that the next band pass copies it even where no
// animated cell lies next to it.
void GameScreen::RedrawCellsOfKind(uint8_t kind) {
    for (int a = 0; a < kBoardSize; ++a) {
        for (int b = 0; b < kBoardSize; ++b) {
            BoardCell& c = board.cells[a][b];
            if (c.kind != kind) continue;
            c.flags |= CellDirty;
            RedrawCell(a, b, true);
        }
    }
}

void GameScreen::RedrawBreakingShields() {
    const int breakFrame = int(board.shieldBreakTime * 5);
    // The frame is stored before the redraw, as `DrawCellItem` chooses the shield picture from it.
    // From frame 6 on, nothing is repainted here.
    if (breakFrame < 6 && breakFrame != board.shieldBreakFrame) {
        board.shieldBreakFrame = breakFrame;
        RedrawCellsOfKind(CellBreakingShield);
    }
}

void GameScreen::RenderSwapPicking() {
    Surface* screen = GetScreenSurface();
    if (OnBoard(board.hoverI, board.hoverJ)) {
        ScreenPoint p = TileOrigin(board.hoverI, board.hoverJ);
        DrawAdditive(selectImage.get(), p.x, p.y);
    }
    if (OnBoard(board.firstPickI, board.firstPickJ)) {
        ScreenPoint p = TileOrigin(board.firstPickI, board.firstPickJ);
        const uint32_t ms = GetTicks();
        // Two sparkles 15 frames apart lie on the first pick, and its item circles by 2 pixels
        // across and 3.5 down, one round taking about 1.26 seconds.
        const int t = int(ms * 0.02 + 2000);
        DrawAdditive(sparkleFrames[t % 34].get(), p.x, p.y + 1);
        DrawAdditive(sparkleFrames[(t + 15) % 34].get(), p.x, p.y + 1);
        DrawCellItem(screen, board.firstPickI, board.firstPickJ,
                     p.x + int(2 * std::sin(0.005 * ms)), p.y + int(3.5 * std::cos(0.005 * ms)));
    }
    // Runs after the drawing, so whatever it changes shows from the next frame on.
    board.UpdateDrawn();
}

void GameScreen::RenderSpellAndSweep() {
    switch (board.playState) {
        case PlaySwapAnimation:
            RenderSwapAnimation();
            break;
        case PlayReshuffle:
            RenderReshuffle();
            break;
        case PlayOrbPuff:
            RenderOrbPuff();
            break;
        case PlayOrbRefill:
            RenderOrbRefill();
            break;
        case PlayFreezing:
            RenderFreezing();
            break;
        default:
            break;
    }
    board.UpdateDrawn();
}

void GameScreen::RenderSwapAnimation() {
    const int ai = board.firstPickI, aj = board.firstPickJ;
    const int bi = board.hoverI, bj = board.hoverJ;
    if (!OnBoard(ai, aj) || !OnBoard(bi, bj)) return;
    // Both areas first: next to each other, the second restore would cut into the first
    // cell's drawing.
    RecordCellArea(ai, aj);
    RecordCellArea(bi, bj);
    Surface* screen = GetScreenSurface();
    const uint32_t ms = GetTicks();
    const int dx = int(3.5 * std::sin(0.02 * ms)), dy = int(3.5 * std::cos(0.02 * ms));
    const int flash = int(board.timer * 24.285f);
    // The items change places at 0.35 seconds, halfway through the 17 flash frames, when the flash
    // helps to hide the jump.
    const bool crossed = board.timer >= 0.35f;
    // Each cell shows its own item, then the other's; the content is borrowed for the draw.
    auto circle = [&](int i, int j, int fromI, int fromJ) {
        ScreenPoint p = TileOrigin(i, j);
        // `DrawCellItem` reads from the board, so the other cell's content is put in place for the
        // length of one draw. The flags stay with the position, and the saved cell returns at once
        // because the real swap is not made here.
        const BoardCell saved = board.cells[i][j];
        board.cells[i][j] = board.cells[fromI][fromJ];
        board.cells[i][j].flags = saved.flags;
        DrawCellItem(screen, i, j, p.x + dx, p.y + dy);
        board.cells[i][j] = saved;
    };
    circle(ai, aj, crossed ? bi : ai, crossed ? bj : aj);
    circle(bi, bj, crossed ? ai : bi, crossed ? aj : bj);
    if (flash >= 0 && flash < 17) {
        for (ScreenPoint p : {TileOrigin(ai, aj), TileOrigin(bi, bj)})
            DrawAdditive(flashFrames[flash].get(), p.x - 14, p.y - 14);
    }
}

void GameScreen::RenderReshuffle() {
    const int frame = int(board.timer * 30);
    // Two entries of the board's own order list make a pair: a last index of 99 gives 50 pairs,
    // and -1 gives none.
    const int pairs = (board.reshuffleLast + 1) / 2;
    // The running pairs: restored first, then flashed, so that neighbours keep their flash.
    int first = pairs, last = -1;
    // Pair n starts at frame n and runs for 17 frames, so at frame 20 pairs 4 to 20 are flashing.
    // If none is running, `first` stays above `last` and the second loop does nothing.
    for (int pair = 0; pair < pairs && frame - pair >= 0; ++pair) {
        if (frame - pair >= 17) continue;
        first = std::min(first, pair);
        last = pair;
        for (int k = 0; k < 2; ++k) {
            const int v = board.cellOrder[2 * pair + k];
            RecordCellArea(v % 10, v / 10);
        }
    }
    for (int pair = first; pair <= last; ++pair) {
        const int local = frame - pair;
        if (local < 0 || local >= 17) continue;
        for (int k = 0; k < 2; ++k) {
            const int v = board.cellOrder[2 * pair + k];
            ScreenPoint p = TileOrigin(v % 10, v / 10);
            DrawAdditive(flashFrames[local].get(), p.x - 14, p.y - 14);
        }
    }
}

// The swept cells puff away; the band pass copies them, as they are animated.
void GameScreen::RenderOrbPuff() {
    // A sweep can break shields too, so their frames are advanced here as they are during a slide.
    RedrawBreakingShields();
    Surface* screen = GetScreenSurface();
    const Image* puff = puffFrames[Clamped(int(board.timer * 34), 24)].get();
    for (int i = 0; i < kBoardSize; ++i) {
        for (int j = 0; j < kBoardSize; ++j) {
            if (board.cells[i][j].kind != CellEmpty) continue;
            ScreenPoint p = TileOrigin(i, j);
            DrawAt(puff, screen, p.x - 4, p.y - 4);
        }
    }
}

// The swept cells flash while they refill. No band pass runs here: each marked cell's area
// is put back from the back image every frame, all of them before any flash is added.
void GameScreen::RenderOrbRefill() {
    const int frame = int(board.timer * 24);
    for (int i = 0; i < kBoardSize; ++i) {
        for (int j = 0; j < kBoardSize; ++j) {
            // Done before the test for the end of the flash, so the final flash frame is wiped as
            // well.
            if (board.cells[i][j].flags & CellInChain) RecordCellArea(i, j);
        }
    }
    if (frame < 0 || frame >= 17) return;
    for (int i = 0; i < kBoardSize; ++i) {
        for (int j = 0; j < kBoardSize; ++j) {
            if (!(board.cells[i][j].flags & CellInChain)) continue;
            ScreenPoint p = TileOrigin(i, j);
            DrawAdditive(flashFrames[frame].get(), p.x - 14, p.y - 14);
        }
    }
}

// Fired towers puff while the items between them freeze (those are redrawn into the back
// image by the rules as the frame turns).
void GameScreen::RenderFreezing() {
    Surface* screen = GetScreenSurface();
    // The puff takes one second for its 24 frames, the same time in which `DrawCellItem` brings
    // the freezing items to full ice.
    const Image* puff = puffFrames[Clamped(int(board.timer * 24), 24)].get();
    for (int i = 0; i < kBoardSize; ++i) {
        for (int j = 0; j < kBoardSize; ++j) {
            if (board.cells[i][j].kind != CellFiredIceTower) continue;
            ScreenPoint p = TileOrigin(i, j);
            DrawAt(puff, screen, p.x - 4, p.y - 4);
        }
    }
}

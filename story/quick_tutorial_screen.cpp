/*
 * Runs the quick tutorial page, four looping demos with captions, an OK button and a check box.
 * The constructor prepares the boards and art, then BuildPage paints the whole page once into the
 * screen surface. After that Update advances all four demos, while Render repaints just the panel
 * at panelIndex and Present shows its rectangles, clears its redraw requests and steps the index.
 * A panel is thus refreshed on one Present in four. The button and box restore their surroundings
 * from grabbed pixels. OK or Escape creates the next screen and deletes this one.
 */
#include "story/quick_tutorial_screen.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "gui/frame_painting.h"
#include "gui/main_menu_screen.h"
#include "platform/art/bitmap_font.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/sound_bank.h"
#include "platform/display/display.h"
#include "platform/display/events.h"
#include "platform/graphics/pixel_effects.h"
#include "platform/graphics/surface.h"
#include "platform/host/random.h"
#include "platform/host/virtual_key.h"
#include "platform/input/mouse_position.h"
#include "shell/application.h"
#include "shell/factories.h"
#include "shell/profile/player_profile.h"
#include "shell/profile/profile_store.h"
#include "story/level_table.h"

namespace {

// The in-game tutorial board's colours, one line per j, ten colours for i = 0..9.
constexpr uint8_t kTutorialLayout[10][10] = {
    {3, 2, 1, 3, 0, 3, 4, 4, 4, 1}, {2, 3, 2, 2, 3, 2, 1, 1, 3, 4}, {0, 2, 4, 1, 2, 3, 3, 1, 1, 2},
    {4, 1, 3, 2, 4, 3, 3, 1, 2, 1}, {1, 4, 0, 1, 4, 1, 2, 2, 4, 2}, {4, 0, 3, 3, 4, 3, 0, 0, 2, 0},
    {3, 4, 0, 0, 0, 4, 0, 3, 2, 4}, {2, 4, 0, 3, 4, 2, 3, 4, 4, 2}, {3, 2, 4, 4, 2, 4, 2, 2, 3, 1},
    {3, 3, 0, 0, 3, 4, 2, 4, 3, 2},
};

// The first group of numbers goes to DrawFrame; the line fields place the separator between a
// panel's picture and its captions.
struct PanelFrame {
    const char* title;
    int columns, rows, x, y, hue;
    int lineX, lineY, lineW;
};

// The index is the panel number used by kPanelClips, panelBacks_ and DrawPanel. DrawMagicPanel
// repeats the values of the third entry when it redraws its border, so change both.
constexpr PanelFrame kPanels[4] = {
    {"1. Matching Components", 4, 3, -32, -35, 50, 11, 237, 350},
    {"2. The Goal", 5, 3, 335, -35, 50, 378, 237, 414},
    {"3. Magic Points", 5, 3, -32, 260, 180, 11, 534, 414},
    {"4. Casting Spells", 4, 2, 399, 260, 180, 441, 479, 350},
};

// Where each panel draws; the goal panel reaches as far as its separator so that the
// potion miniature it draws at x 737 shows.
constexpr Rect kPanelClips[4] = {
    {11, 37, 350, 200}, {378, 37, 414, 200}, {11, 334, 414, 200}, {441, 332, 350, 147}};

// OK button area, used for the grabbed background, the clicks and the presented rectangle.
constexpr int kOkX = 659, kOkY = 549, kOkW = 139, kOkH = 45;
constexpr int kBoxX = 446, kBoxY = 555;

bool HasPixels(const Image* image) {
    return image && image->GetSurface() && image->GetSurface()->pixels;
}

void Put(const Image* image, Surface* screen, int x, int y) {
    if (!HasPixels(image) || !screen) return;
    Rect at = MakeRect(x, y, 0, 0);
    BlitSurface(image->GetSurface(), nullptr, screen, &at);
}

// Copies a piece of the screen into a new image that the caller owns. Without a screen the image
// stays blank.
std::unique_ptr<Image> Grab(Surface* screen, int x, int y, int w, int h) {
    std::unique_ptr<Image> grab(Image::CreateBlank(w, h, false));
    if (HasPixels(grab.get()) && screen) {
        const Rect from = MakeRect(x, y, w, h);
        BlitSurface(screen, &from, grab->GetSurface(), nullptr);
    }
    return grab;
}

std::unique_ptr<Image> Load(const char* path) {
    return std::unique_ptr<Image>(Image::Load(path));
}

// Swaps the pixels of a screen-format image with the screen's at (x, y).
void ExchangeWithScreen(Image* image, Surface* screen, int x, int y) {
    if (!HasPixels(image) || !screen) return;
    // The screen's pixels are saved before the image covers them and then become the image's
    // content, so a second call undoes the first.
    std::unique_ptr<Image> under =
        Grab(screen, x, y, image->GetSurface()->w, image->GetSurface()->h);
    Put(image, screen, x, y);
    if (HasPixels(under.get()))
        BlitSurface(under->GetSurface(), nullptr, image->GetSurface(), nullptr);
}

// Each row darker toward the top, with a little noise.
void DarkenRows(Surface* screen) {
    // The loop below steps four bytes per pixel and is valid for that format alone.
    if (!screen || !screen->pixels || screen->format->bytesPerPixel != 4) return;
    for (int r = 0; r < screen->h; ++r) {
        // Brightness out of 255: row 0 gives 18, row 300 gives 128 or about half, row 599 gives
        // 237.
        const int f = (6400 + 128 * r) / 350;
        // Rows are found by pitch, which may be larger than the width times four.
        uint8_t* p = screen->pixels + size_t(r) * screen->pitch;
        for (int x = 0; x < screen->w; ++x, p += 4) {
            // The fourth byte is left as it is. The noise takes away 0 to 11, so 200 in row 300
            // becomes 100 less the noise, held at 0 or above.
            for (int c = 0; c < 3; ++c)
                p[c] = uint8_t(std::clamp(p[c] * f / 255 - Random() % 12, 0, 255));
        }
    }
}

void HorizontalLine(Surface* screen, int x, int y, int w, uint32_t colour) {
    Rect r = MakeRect(x, y, w, 1);
    FillRect(screen, &r, colour);
}

}  // namespace

Image* LoadKeyedImageOver(const char* path, const Image* background) {
    Image* image = Image::LoadKeyed(path, 0xff00ff);
    // The second picture is drawn on top of the loaded one and changes its pixels. For the tiles
    // it is a template keyed on colour 0, so the tile's own picture remains where the template is
    // black. The caller owns the result.
    if (HasPixels(image) && HasPixels(background))
        BlitSurface(background->GetSurface(), nullptr, image->GetSurface(), nullptr);
    return image;
}

int QuickTutorialScreen::TutorialColour(int i, int j) {
    // The table has j as its row: (4, 3) reads the fifth value of the fourth line, 4. Cells off
    // the board read as colour 0.
    return OnBoard(i, j) ? kTutorialLayout[j][i] : 0;
}

// Puts a demo board back to its first state, both at construction and whenever its animation
// starts over. All the play state is cleared too, or a leftover chain or slide would run on into
// the new round.
void QuickTutorialScreen::ResetDemoBoard(BoardRules& board, bool second) {
    for (int i = 0; i < kBoardSize; ++i) {
        for (int j = 0; j < kBoardSize; ++j) {
            BoardCell& c = board.cells[i][j];
            c = BoardCell{};
            c.kind = CellItem;
            c.flags = CellManaTile;
            // -1 means no link; DrawDemoBoard and the chain walk test these with OnBoard.
            c.nextI = c.nextJ = -1;
            c.colour = uint8_t(TutorialColour(i, j));
        }
    }
    // The layout has colour 4 here. With 2, the five cells that UpdateMagic takes in its third
    // step, (8, 4), (7, 4), (6, 4), (8, 5) and (8, 6), are all alike.
    if (second) board.cells[8][4].colour = 2;
    board.chain = ChainState{};
    board.lastCellI = board.lastCellJ = -1;
    board.dragged = 0;
    board.slideProgress = 0;
    board.playState = PlayInactive;
    // The layout uses colours 0 to 4.
    board.kindCount = 5;
}

QuickTutorialScreen::QuickTutorialScreen(Application* application) : Screen(application) {
    quickTutorialPending = 0;
    // Present joins the old and new pointer positions, so the old one needs a real value before
    // the first frame.
    lastMouseX_ = mouseX;
    lastMouseY_ = mouseY;
    ResetDemoBoard(board1, false);
    ResetDemoBoard(board2, true);
    // BuildPage draws every panel once, so the boards and the art must be ready before it.
    LoadArt();
    BuildPage();
    PlayMusic("data\\music\\duel_setup_loop.ogg", 0);
    if (app) app->FadeScreen(false, 500);
}

QuickTutorialScreen::~QuickTutorialScreen() {
    // The tinted fonts are released through their own Free call; they are missing if the
    // application had no font.
    if (tintFont_) tintFont_->Free();
    if (blackFont_) blackFont_->Free();
}

void QuickTutorialScreen::LoadArt() {
    if (app && app->font) {
        tintFont_ = app->font->CreateTinted(0, 220, 200);
        blackFont_ = app->font->CreateTinted(0, 0, 0);
    }
    std::unique_ptr<Image> tileTemplate(Image::LoadKeyed("data//tiles//tile_template.png", 0));
    // DrawDemoBoard computes its index from this order: two for mana plus one for lit.
    const char* tileFiles[4] = {"data\\tiles\\empty.bmp", "data\\tiles\\empty_hi.bmp",
                                "data\\tiles\\mana.bmp", "data\\tiles\\mana_hi.bmp"};
    for (int k = 0; k < 4; ++k)
        tiles_[k].reset(LoadKeyedImageOver(tileFiles[k], tileTemplate.get()));
    char path[64];
    for (int k = 0; k < 4; ++k) {
        // The file numbers start at 1, the array at 0.
        std::snprintf(path, sizeof path, "data\\arrows\\arrow%d.png", k + 1);
        arrows_[k].reset(Image::LoadKeyed(path, 0xff00ff));
    }
    borders_[0] = Load("data\\borders\\b4_1.png");
    borders_[1] = Load("data\\borders\\b4_2.png");
    for (int k = 0; k < 34; ++k) {
        // Takes every third picture of the series: k = 0 gives 00 and k = 33 gives 99.
        std::snprintf(path, sizeof path, "data\\sparkle_anim\\spark00%02d.bmp", 3 * k);
        sparkles_[k] = Load(path);
    }
    if (app && app->cursor) {
        // Separate copies, because the first panel plays its cursor on its own when the script
        // presses.
        chainCursor_ = SpriteAnimation::CopyFrom(*app->cursor);
        spellCursor_ = SpriteAnimation::CopyFrom(*app->cursor);
    }
    // The first five goals of level 1-1 supply the demo's items, in order: colour c on the boards
    // and row c in the goal panel both use entry c.
    if (const StoryLevelGoals* goals = FindLevelGoals(1, 1)) {
        for (int e = 0; e < 5; ++e) {
            const std::string alpha = ComponentAlphaBase(goals->entries[e].component);
            // The string alpha must live until this call is over, as c_str points into it. An
            // empty one is passed as null, meaning the component's own alpha.
            kinds_.AddItemKind(ComponentImageBase(goals->entries[e].component),
                               alpha.empty() ? nullptr : alpha.c_str());
        }
        // Runs once all five kinds have been added.
        kinds_.BuildItemGlowImages();
    }
    hands_[0].reset(Image::LoadWithAlpha("data\\mouse\\1.bmp", "data\\mouse\\a.bmp"));
    hands_[1].reset(Image::LoadWithAlpha("data\\mouse\\2.bmp", "data\\mouse\\a.bmp"));

    compsToGo_ = Load("data\\scroll\\comps_to_go.bmp");
    underline_ = Load("data\\scroll\\req_underline.png");
    underlineAction_ = Load("data\\scroll\\req_underline_action.png");
    done_ = Load("data\\scroll\\req_done.png");
    tick_ = Load("data\\scroll\\tick.png");
    for (int d = 0; d < 10; ++d) {
        std::snprintf(path, sizeof path, "data//fonts//req_font//%d.png", d);
        reqDigits_[d] = Load(path);
        std::snprintf(path, sizeof path, "data//fonts//mana_font//%d.png", d);
        manaDigits_[d] = Load(path);
    }
    potion_ = Load("data\\gamescreen\\pm_main.bmp");
    potionTop_ = Load("data\\gamescreen\\pm_tafla.png");
    potionLow_ = Load("data\\gamescreen\\pm_lo.bmp");

    staff_.reset(Image::LoadKeyed("data//gamescreen//staff_1.bmp", 0xff00ff));
    if (HasPixels(staff_.get())) {
        Surface* s = staff_->GetSurface();
        // Paints a triangle in the top left corner with the key colour so that it becomes
        // transparent: 15 pixels in row 0, one fewer in each row down to 1 in row 14.
        for (int r = 0; r < 15 && r < s->h; ++r)
            for (int x = 0; x < 15 - r && x < s->w; ++x) PutSurfacePixel(s, 0xff00ff, x, r);
    }

    spellBook_ = Load("data\\sbook\\sbook_open.bmp");
    if (HasPixels(spellBook_.get())) {
        Surface* book = spellBook_->GetSurface();
        const struct {
            const char* file;
            int x, y;
        } marks[4] = {{"data//sbook//30_l.png", 103, 83},
                      {"data//sbook//30_r.png", 203, 85},
                      {"data//sbook//slow_l.png", 85, 100},
                      {"data//sbook//slow_r.png", 192, 103}};
        // The marks are drawn into the book picture itself, so the panel needs a single draw for
        // book and marks.
        for (const auto& m : marks) {
            std::unique_ptr<Image> mark = Load(m.file);
            Put(mark.get(), book, m.x, m.y);
        }
    }
    spellGlows_[0] = Load("data\\sbook\\sp1_glow.bmp");
    spellGlows_[1] = Load("data\\sbook\\sp2_glow.bmp");
    gameBack_ = Load("data//gamescreen.bmp");
}

void QuickTutorialScreen::DrawCaption(const char* text, int x, int y) {
    Surface* screen = GetScreenSurface();
    // The black copy, one pixel lower, goes first so that the coloured text lies over its shadow.
    if (blackFont_) blackFont_->DrawText(text, screen, x, y + 1);
    if (tintFont_) tintFont_->DrawText(text, screen, x, y);
}

void QuickTutorialScreen::BuildPage() {
    Surface* screen = GetScreenSurface();
    if (!screen) return;
    std::unique_ptr<Image> back = Load("data\\duel\\setup_back.bmp");
    if (HasPixels(back.get())) {
        for (int y = 0; y < screen->h; y += back->GetSurface()->h)
            for (int x = 0; x < screen->w; x += back->GetSurface()->w)
                Put(back.get(), screen, x, y);
    }
    // Darkens the tiled background before any frame or caption is drawn, so those keep their full
    // brightness.
    DarkenRows(screen);

    const BitmapFont* font = app ? app->font : nullptr;
    for (int k = 0; k < 4; ++k) {
        const PanelFrame& p = kPanels[k];
        DrawFrame(screen, p.columns, p.rows, p.x, p.y, font, p.title, p.hue, FrameBackOnly);
        const Rect& c = kPanelClips[k];
        // Grabbed between the frame's back and the panel's content: the panels draw this piece to
        // wipe themselves, so it must hold no demo pictures. The border comes last, over the edges
        // of the content.
        panelBacks_[k] = Grab(screen, c.x, c.y, c.w, c.h);
        DrawPanel(k);
        HorizontalLine(screen, p.lineX, p.lineY, p.lineW, 0xffffffff);
        HorizontalLine(screen, p.lineX, p.lineY + 1, p.lineW, 0x80808080);
        HorizontalLine(screen, p.lineX, p.lineY + 2, p.lineW, 0);
        DrawFrame(screen, p.columns, p.rows, p.x, p.y, font, p.title, p.hue, FrameBorderOnly);
    }

    // Must be taken before the button is drawn, since DrawOkFace uses it to remove the old face.
    okBackground_ = Grab(screen, kOkX, kOkY, kOkW, kOkH);
    DrawOkFace(false);

    DrawCaption("match 3 or more items of same", 39, 243);
    DrawCaption("kind to gather components", 57, 263);
    DrawCaption("gather all items from the scroll to win", 390, 243);
    DrawCaption("but do it before the potion runs out", 411, 263);
    DrawCaption("for each blue tile under your chain", 40, 540);
    DrawCaption("you will get 1 magic point", 90, 560);
    DrawCaption("use magic points to cast spells", 463, 485);
    DrawCaption("when stuck or need help", 492, 505);

    std::unique_ptr<Image> unchecked(Image::LoadWithAlpha("data\\frame\\gui_checkbox_false.bmp",
                                                          "data\\frame\\gui_checkbox_false_a.bmp"));
    std::unique_ptr<Image> checked(Image::LoadWithAlpha("data\\frame\\gui_checkbox_true.bmp",
                                                        "data\\frame\\gui_checkbox_true_a.bmp"));
    // Either picture can give the size if the other did not load.
    const Image* sized = HasPixels(unchecked.get()) ? unchecked.get() : checked.get();
    if (HasPixels(sized)) {
        // One row taller than the box, because both versions are drawn one row down.
        checkSpare_ =
            Grab(screen, kBoxX, kBoxY, sized->GetSurface()->w, sized->GetSurface()->h + 1);
        Put(unchecked.get(), screen, kBoxX, kBoxY + 1);
        // The screen now shows the unchecked box and the spare holds the checked one over the same
        // background, so ToggleCheckBox has just to swap them.
        Put(checked.get(), checkSpare_->GetSurface(), 0, 1);
    }
    DrawCaption("don't show this", 485, 555);
    DrawCaption("at startup", 486, 568);
}

void QuickTutorialScreen::DrawOkFace(bool pressed) {
    Surface* screen = GetScreenSurface();
    // The two faces are one pixel apart, so without the background an edge of the old one would
    // remain.
    Put(okBackground_.get(), screen, kOkX, kOkY);
    const BitmapFont* font = app ? app->font : nullptr;
    DrawButtonStrip(screen, pressed ? 661 : 660, pressed ? 553 : 552, 2, "OK", font, blackFont_);
}

void QuickTutorialScreen::ToggleCheckBox() {
    ExchangeWithScreen(checkSpare_.get(), GetScreenSurface(), kBoxX, kBoxY);
}

void QuickTutorialScreen::StartLevel() {
    Application* application = app;
    application->FadeScreen(true, 500);
    Screen* next = nullptr;
    // Without a profile, or if no level screen comes back, the main menu follows.
    if (const PlayerProfile* p = CurrentProfile())
        next = MakeStoryLevelScreen(application, p->level, p->stage, p->difficulty, nullptr);
    if (!next) next = MakeMainMenuScreen(application);
    // The application must point at the new screen before this one is deleted. After that no
    // member may be touched, and HandleInput does nothing more than return.
    application->currentScreen = next;
    delete this;
}

bool QuickTutorialScreen::HandleInput(const InputEvent& event) {
    Surface* screen = GetScreenSurface();
    const int x = mouseX, y = mouseY;
    if (event.kind == EventMouseButtonDown && event.button.button == 1) {
        // The open limits accept x 660 to 797 and y 550 to 593, the same range that the release
        // tests below.
        if (x > kOkX && x < kOkX + kOkW && y > kOkY && y < kOkY + kOkH) {
            DrawOkFace(true);
            okPressed = 1;
            if (app->uiSounds) app->uiSounds->Play(app->uiSounds->defaultSounds[kClickSound]);
            // Shown at once, because Present covers just the current panel, the pointer and the
            // overlays.
            PresentRect(screen, kOkX, kOkY, kOkW, kOkH);
        } else if (x > 446 && x < 631 && y > 555 && y < 586) {
            ToggleCheckBox();
            if (app->uiSounds) app->uiSounds->Play(app->uiSounds->defaultSounds[kTickSound]);
            if (HasPixels(checkSpare_.get()))
                PresentRect(screen, kBoxX, kBoxY, checkSpare_->GetSurface()->w,
                            checkSpare_->GetSurface()->h);
            // The profile flag flips along with the picture; with no profile, the picture changes
            // alone.
            if (PlayerProfile* p = CurrentProfile()) p->tutorialsOff = !p->tutorialsOff;
        }
    } else if (event.kind == EventMouseButtonUp && event.button.button == 1 && okPressed) {
        okPressed = 0;
        DrawOkFace(false);
        PresentRect(screen, kOkX, kOkY, kOkW, kOkH);
        if (x >= 660 && x <= 797 && y >= 550 && y <= 593) StartLevel();
    } else if (event.kind == EventKeyDown && event.key.key == VkEscape) {
        StartLevel();
    }
    return true;
}

void QuickTutorialScreen::Render() {
    // Under a dialog no panel is drawn, so the page behind it keeps its last pixels.
    if (modalDialog) {
        modalDialog->Render(GetScreenSurface());
        return;
    }
    DrawPanel(panelIndex);
    // Overlays come after the panel so that it does not cover them.
    app->DrawOverlays();
}

void QuickTutorialScreen::DrawPanel(int panel) {
    Surface* screen = GetScreenSurface();
    if (!screen) return;
    Rect clip = kPanelClips[panel];
    // Once the book is on the page, just the patch with the glows changes. The flag is set inside
    // DrawSpellsPanel, so the first call still has the full area.
    if (panel == 3 && spellBookDrawnOnce) clip = MakeRect(529, 346, 166, 96);
    SetClipRect(screen, &clip);
    switch (panel) {
        case 0:
            DrawChainsPanel(screen);
            break;
        case 1:
            DrawGoalPanel(screen);
            break;
        case 2:
            DrawMagicPanel(screen);
            break;
        default:
            DrawSpellsPanel(screen);
            break;
    }
    // The clip must be lifted or it would cut off the overlays and whatever is drawn next.
    SetClipRect(screen, nullptr);
}

void QuickTutorialScreen::Present() {
    Rect rects[8 + Application::kMaxOverlayRects];
    int n = 0;
    // Covers the pointer's old and new place in one rectangle, so the old picture is wiped: moving
    // from x 100 to 130 spans 100 to 130 plus the cursor width.
    Bounds pointer{std::min(lastMouseX_, mouseX), std::min(lastMouseY_, mouseY),
                   std::max(lastMouseX_, mouseX) + Application::kCursorW,
                   std::max(lastMouseY_, mouseY) + Application::kCursorH};
    ClampBoundsToScreen(&pointer);
    RectFromBounds(pointer, &rects[n++]);
    lastMouseX_ = mouseX;
    lastMouseY_ = mouseY;
    switch (panelIndex) {
        case 0:
            rects[n++] = MakeRect(11, 37, 350, 200);
            break;
        case 1:
            // The potion sinks all the time, so its strip is shown on each turn; the full panel
            // follows when UpdateGoal has changed the counts.
            rects[n++] = MakeRect(722, 37, 62, 200);
            if (fillAccumulator > 1) {
                fillAccumulator = 0;
                rects[n++] = kPanelClips[1];
            }
            break;
        case 2:
            // The flag stays set until this panel's turn, so a change made during another panel's
            // frame is not lost.
            if (board2Changed) {
                board2Changed = false;
                rects[n++] = MakeRect(11, 334, 414, 200);
            }
            if (staffFadeMode != 0) {
                rects[n++] = MakeRect(272, 381, 111, 113);
                // The mode moves on here rather than in UpdateMagic, so a finished fade is shown
                // at its end value first: 1 leads to 2, and 2 to 0, where the staff rests.
                if (staffFade > 1) {
                    staffFade = 0;
                    staffFadeMode = staffFadeMode == 1 ? 2 : 0;
                }
            }
            break;
        default:
            rects[n++] = MakeRect(529, 346, 166, 96);
            break;
    }
    // A negative count is taken as none, which keeps n from shrinking.
    n += std::max(0, app->CollectOverlayRects(rects + n, Application::kMaxOverlayRects));
    PresentRects(n, rects);
    // The index changes after presenting, so Render and Present work on the same panel within a
    // frame.
    panelIndex = (panelIndex + 1) % 4;
}

/*
 * Runs the shared frame of a play screen around one 800 x 600 back image and one list of dirty
 * rectangles. Update empties the list and lets the mode and the HUD change things, Render copies
 * the listed areas from the back image and draws overlays on top, and Present adds the pointer's
 * area before showing the list, so a frame needs them in that order. The end of a level moves
 * panelState from the spiral wipe through normal play of the panel to fading and then shown
 * buttons, and each starting method checks the state it expects. Leaving is a flag that the next
 * Update acts on, because the screen deletes itself there.
 */
#include "board/play_screen.h"

#include <algorithm>
#include <cstdlib>

#include "board/hud/collect_button.h"
#include "board/hud/hud_stand_ins.h"
#include "board/imp/helper_imp.h"
#include "board/rules/board_geometry.h"
#include "gui/dialogs/duel_rules_dialog.h"
#include "gui/dialogs/in_game_menu_dialog.h"
#include "gui/dialogs/leave_level_dialog.h"
#include "gui/dialogs/rules_dialog.h"
#include "gui/surface_ops.h"
#include "platform/art/bitmap_font.h"
#include "platform/art/image.h"
#include "platform/art/shared_images.h"
#include "platform/data/datastream.h"
#include "platform/display/display.h"
#include "platform/display/events.h"
#include "platform/graphics/pixel_effects.h"
#include "platform/graphics/surface.h"
#include "platform/host/random.h"
#include "platform/input/mouse_position.h"
#include "shell/application.h"
#include "shell/play_flags.h"
#include "shell/profile/settings_file.h"

namespace {

constexpr uint32_t kMagenta = 0xff00ff;
constexpr int kButton1X = 314, kButton1Y = 467;
constexpr int kButton2X = 349, kButton2Y = 505;

// The hit areas are smaller than the pictures: this one takes x 335..458 and y 471..501, while the
// normal picture covers x 314..485 and y 467..504.
bool InButton1(int x, int y) {
    return x > 334 && x < 459 && y > 470 && y < 502;
}
bool InButton2(int x, int y) {
    return x > 363 && x < 430 && y > 506 && y < 550;
}

// Turns a cell number 0..99 into the top left corner of its 51 x 52 rectangle. A column step goes
// 26 right and 26 down, a row step 26 left and 26 down, so 23 (column 3, row 2) gives (400, 170).
// Rectangles of neighbouring cells overlap; only the diamonds inside them do not.
ScreenPoint OrderCellOrigin(int v) {
    int c = v % 10, r = v / 10;
    return {374 + 26 * (c - r), 40 + 26 * (c + r)};
}

// The back image's starting picture: the shared game screen, or black without one.
std::unique_ptr<Image> MakeBackImage() {
    std::unique_ptr<Image> back(Image::CreateBlank(800, 600, false));
    // The second flag value is a fallback for when the first form yields no surface.
    if (!back->GetSurface()) back.reset(Image::CreateBlank(800, 600, true));
    // The shared picture is copied, not referenced, so drawing into the back image leaves it
    // unchanged.
    if (SharedImages::gameScreen && SharedImages::gameScreen->GetSurface()) {
        BlitSurface(SharedImages::gameScreen->GetSurface(), nullptr, back->GetSurface(), nullptr);
    }
    return back;
}

// label "stat_cont" and so on, with its "_a" alpha file.
std::unique_ptr<Image> LoadButtonArt(const char* name) {
    std::string colour = std::string("data//buttons//") + name + ".bmp";
    std::string alpha = std::string("data//buttons//") + name + "_a.bmp";
    return std::unique_ptr<Image>(Image::LoadWithAlpha(colour, alpha.c_str()));
}

// A missing picture draws nothing, so a button without its label file still shows its plate.
void DrawCentred(const Image* picture, Surface* target, int cx, int cy) {
    if (!picture || !picture->GetSurface()) return;
    DrawImage(picture, target, cx - picture->GetSurface()->w / 2,
              cy - picture->GetSurface()->h / 2);
}

}  // namespace

// Both sides get equal terms: 30 of each of the five components and 50 magic, or 40 and 100 at the
// high stake. The stake itself rises from 50 to 200.
DuelScreenSetup GuardianDuelSetup(bool highStake) {
    static const char* const kImages[5] = {"data\\comp\\eye.bmp", "data\\comp\\feather.bmp",
                                           "data\\comp\\sulfur.bmp", "data\\comp\\jade.bmp",
                                           "data\\comp\\fiolka_blue.bmp"};
    // Read with the same index as kImages, so the two tables must keep the same order.
    static const char* const kAlphas[5] = {"data\\comp\\eye_a.bmp", "data\\comp\\feather_a.bmp",
                                           "data\\comp\\sulfur_a.bmp", "data\\comp\\jade_a.bmp",
                                           "data\\comp\\fiolka_blue_a.bmp"};
    DuelScreenSetup setup;
    setup.speedType = 3;
    setup.whiteIsComputer = 0;
    setup.blackIsComputer = 1;
    setup.whiteMagic = setup.blackMagic = highStake ? 100 : 50;
    setup.duoCursor = 0;
    setup.whiteAiLevel = setup.blackAiLevel = highStake ? 1 : 0;
    const int count = highStake ? 40 : 30;
    for (int k = 0; k < 5; ++k) {
        setup.components[k].imageFile = kImages[k];
        setup.components[k].alphaFile = kAlphas[k];
        setup.components[k].whiteCount = count;
        setup.components[k].blackCount = count;
    }
    setup.stake = highStake ? 200 : 50;
    return setup;
}

// Fills just two HUD slots; the others stay null until a derived screen sets them, which is why
// the loops over hud test each element.
PlayScreen::PlayScreen(Application* app) : Screen(app) {
    backImage = MakeBackImage();
    {
        // The inner block closes the stream as soon as the font has been read.
        DataStream stream = OpenDataStream("data\\fonts\\score_font.png", true);
        scoreFont.reset(BitmapFont::Load(&stream));
    }
    tileTemplate.reset(Image::LoadKeyed("data//tiles//tile_template.png", 0));
    lastCursorX = mouseX;
    lastCursorY = mouseY;
    hud[HudMagicStaff] = new MagicStaff(this);
    hud[HudCollectButton] = new CollectButton(this);
    if (app && app->uiSounds) leaveSound = app->uiSounds->Load("data\\sounds\\broll.ogg");
    dirtyRects.reserve(320);
}

// The HUD elements are deleted in the body, while the members of this screen that they may reach
// through their pointer still exist.
PlayScreen::~PlayScreen() {
    if (app && app->uiSounds && leaveSound) app->uiSounds->Release(leaveSound);
    ClearHud();
    endBackground = nullptr;
    SaveSettingsAndProfiles();
}

// Nulls each slot after deleting it, so a second call finds nothing to delete.
void PlayScreen::ClearHud() {
    for (HudElement*& element : hud) {
        delete element;
        element = nullptr;
    }
}

CollectButton* PlayScreen::GetCollectButton() const {
    return static_cast<CollectButton*>(hud[HudCollectButton]);
}

// Rectangles are stored as given, with no merging or clipping; callers keep them on the screen.
void PlayScreen::AddDirtyRect(int x, int y, int w, int h) {
    dirtyRects.push_back(MakeRect(x, y, w, h));
}

// Only raises the flag. Deleting the screen here would pull it away from under the input handler
// that is still running.
bool PlayScreen::OnResultButton(int /*which*/) {
    leaving = 1;
    return true;
}

void PlayScreen::OnCollectButton() {
    if (CollectButton* button = GetCollectButton()) button->Toggle();
}

// The order matters: leaving comes first, then an open dialog, which stops everything below it,
// and only then the play itself.
void PlayScreen::Update(float dt) {
    if (leaving) {
        LeaveToNextScreen();
        // The screen has been deleted by now, so no member may be touched after the call.
        return;
    }
    if (UpdateModalDialog(dt)) return;
    // The first update that gets past the dialog swaps the wand back in, undoing the swap made by
    // RestoreCursorsForDialog.
    if (restoreWandCursor) {
        if (app) app->SwapCursor();
        restoreWandCursor = 0;
    }
    if (sparkleTimer >= 0) {
        sparkleTimer += dt;
        if (sparkleTimer > 0.05f) {
            int a = Random() % 250, b = Random() % 250;
            int vx = Random() % 8 - 4, vy = Random() % 8 - 4;
            float rate = 0.8f + float(Random() % 100) * 0.004f;
            // a and b are offsets along the two board axes, so the particles fill the board's
            // diamond: a = 100 and b = 40 give (459, 187).
            if (app) app->SpawnParticle(399 + a - b, 47 + a + b, vx, vy, rate);
            sparkleTimer = 0;
        }
    }
    // Must come before UpdatePlay and the HUD updates, since rectangles they add would otherwise
    // be lost.
    dirtyRects.clear();
    UpdatePlay(dt);
    for (HudElement* element : hud) {
        if (element) element->Update(dt);
    }
    if (panelState == PanelTransition) {
        transitionTimer += dt;
        // Steps 0..99 replace the cells and the further ones let the last gradients fade out.
        // RenderTransition advances the step, so the wipe ends only if frames are drawn.
        if (transitionStep > 110) {
            panelState = PanelNormal;
            ReleaseTransition();
            tileCut.reset();
            tileGradient.reset();
            OnBoardTransitionDone();
        }
    }
    if (panelState == PanelButtonsFading) {
        // Twice the elapsed time makes the fade last half a second.
        transitionTimer += 2 * dt;
        if (transitionTimer >= 1) {
            panelState = PanelButtonsShown;
            // 2 is the redraw bit without the pressed bit, so both buttons are drawn once at full
            // strength.
            button1State = button2State = 2;
            if (button1Normal && button1Normal->GetSurface())
                SetSurfaceAlpha(button1Normal->GetSurface(), false, 255);
            if (button2Normal && button2Normal->GetSurface())
                SetSurfaceAlpha(button2Normal->GetSurface(), false, 255);
        } else {
            // Has Render restore the background under the buttons on each frame of the fade;
            // without it the translucent pictures would pile up and turn opaque too soon.
            AddDirtyRect(kButton1X, kButton1Y, 172, 38);
            AddDirtyRect(kButton2X, kButton2Y, 100, 53);
        }
    }
}

void PlayScreen::LeaveToNextScreen() {
    // Kept in a local because the member is gone after the delete below.
    Application* application = app;
    if (application) application->FadeScreen(true, 500);
    // Runs before the destination is read, so a derived screen can still set goToCutscene or
    // nextScreen here. A cut-scene wins over nextScreen.
    OnLeave();
    Screen* next = nullptr;
    if (application) {
        if (goToCutscene) {
            next = MakeCutsceneScreen(application, cutsceneNumber);
        } else if (nextScreen == NextGuardianDuel) {
            next = MakeDuelScreen(application, GuardianDuelSetup(guardianHighStake != 0));
        } else if (nextScreen == NextDuelSetup) {
            next = MakeDuelSetupScreen(application);
        } else {
            application->SwapCursor();
            next = MakeJourneyMapScreen(application);
        }
        // A screen that cannot be built leaves the player at the main menu, never nowhere.
        if (!next) next = MakeMainMenuScreen(application);
        application->currentScreen = next;
    }
    // The next screen is already built and installed at this point, so the settings saved by this
    // destructor are written after the next screen's constructor has run. Only locals are used
    // from here on.
    delete this;
    if (next) next->Update(0);
}

// With a dialog open only the dialog is drawn. Otherwise whatever changes the back image must run
// before the copy, and whatever goes on top of it after.
void PlayScreen::Render() {
    Surface* screen = GetScreenSurface();
    if (modalDialog) {
        modalDialog->Render(screen);
        return;
    }
    for (HudElement* element : hud) {
        if (element) element->Draw();
    }
    RenderUnder();
    if (panelState == PanelTransition) {
        // Reaches one cell further back than the gradients in RenderTransition, so a cell whose
        // gradient has just ended gets one last copy without it. At step 30 cells 19..29 are
        // copied and 20..29 get a gradient.
        for (int k = std::max(transitionStep - 11, 0); k < std::min(transitionStep, 100); ++k) {
            ScreenPoint p = OrderCellOrigin(cellOrder[k]);
            AddDirtyRect(p.x, p.y, 51, 52);
        }
    }
    Surface* back = backImage ? backImage->GetSurface() : nullptr;
    if (back && screen) {
        // Rectangles added after this loop, by the buttons or the pointer, are presented but not
        // refilled from the back image.
        for (const Rect& r : dirtyRects) {
            Rect src = r;
            Rect dst = r;
            BlitSurface(back, &src, screen, &dst);
        }
    }
    for (HudElement* element : hud) {
        if (element) element->DrawOverlay();
    }
    RenderOver();
    if (panelState == PanelTransition) RenderTransition();
    RenderResultButtons();
    if (app) app->DrawOverlays();
}

void PlayScreen::RenderTransition() {
    Surface* screen = GetScreenSurface();
    Surface* gradient = tileGradient ? tileGradient->GetSurface() : nullptr;
    if (gradient && screen) {
        // Up to ten cells fade at once, each over 0.2 seconds from the step after it was replaced.
        // The cell's age is the capped timer plus 0.02 for every later step: with k =
        // transitionStep - 5 and a timer of 0.01 the age is 0.09, which gives an alpha of about
        // 140.
        for (int k = std::max(transitionStep - 10, 0); k < std::min(transitionStep, 100); ++k) {
            float a =
                (1 -
                 (std::min(transitionTimer, 0.02f) + float(transitionStep - k - 1) * 0.02f) * 5) *
                255;
            int alpha = std::clamp(int(a), 0, 255);
            SetSurfaceAlpha(gradient, true, uint8_t(alpha));
            ScreenPoint p = OrderCellOrigin(cellOrder[k]);
            Rect at = MakeRect(p.x, p.y, 0, 0);
            BlitSurface(gradient, nullptr, screen, &at);
        }
    }
    if (transitionTimer < 0.02f) return;
    // The timer restarts at zero instead of keeping the remainder, so at most one cell is replaced
    // per drawn frame and slow frames stretch the wipe.
    transitionTimer = 0;
    if (transitionStep < 100) {
        ScreenPoint p = OrderCellOrigin(cellOrder[transitionStep]);
        Surface* back = backImage ? backImage->GetSurface() : nullptr;
        Surface* cut = tileCut ? tileCut->GetSurface() : nullptr;
        if (back && cut) {
            // Without the shared picture the board wipes to black.
            Rect fill = MakeRect(0, 0, 51, 52);
            FillRect(cut, &fill, 0);
            if (endBackground && endBackground->GetSurface()) {
                Rect src = MakeRect(p.x, p.y, 51, 52);
                BlitSurface(endBackground->GetSurface(), &src, cut, nullptr);
            }
            // The template is keyed on black and the cut on magenta, so only the diamond reaches
            // the back image and the corners that overlap neighbouring cells stay as they were.
            if (tileTemplate && tileTemplate->GetSurface())
                BlitSurface(tileTemplate->GetSurface(), nullptr, cut, nullptr);
            auto* helper = dynamic_cast<HelperImp*>(hud[HudHelperImp]);
            const Rect cell = MakeRect(p.x, p.y, 51, 52);
            // The imp is told about the cell before and after the back image changes, so the two
            // calls must stay on either side of the blit. Without an imp in the slot the cast
            // gives null.
            if (helper) helper->BackWillChange(cell);
            Rect at = MakeRect(p.x, p.y, 0, 0);
            BlitSurface(cut, nullptr, back, &at);
            if (helper) helper->BackChanged(cell);
        }
    }
    // Brings the cell just replaced into the next frame's dirty range, which is when it reaches
    // the screen.
    ++transitionStep;
}

void PlayScreen::RenderResultButtons() {
    Surface* screen = GetScreenSurface();
    if (!screen) return;
    if (panelState == PanelButtonsFading) {
        // The timer runs from 0 to 1 here, so 0.5 gives an alpha of 127.
        uint8_t alpha = uint8_t(std::clamp(int(transitionTimer * 255), 0, 255));
        if (button1Normal && button1Normal->GetSurface()) {
            SetSurfaceAlpha(button1Normal->GetSurface(), true, alpha);
            DrawImage(button1Normal.get(), screen, kButton1X, kButton1Y);
        }
        if (button2Normal && button2Normal->GetSurface()) {
            SetSurfaceAlpha(button2Normal->GetSurface(), true, alpha);
            DrawImage(button2Normal.get(), screen, kButton2X, kButton2Y);
        }
    } else if (panelState == PanelButtonsShown) {
        // A shown button is drawn only when its redraw bit is set; between changes the screen
        // surface keeps it.
        if (button1State & 2) {
            bool pressed = button1State & 1;
            DrawImage(pressed ? button1Pressed.get() : button1Normal.get(), screen, kButton1X,
                      kButton1Y);
            const bool whole = pressed || (button1State & 4);
            AddDirtyRect(kButton1X, kButton1Y, whole ? 174 : 172, whole ? 40 : 38);
            // Clears the redraw and size bits but keeps the pressed bit, so 3 becomes 1 and the
            // button still counts as held.
            button1State &= ~6;
        }
        if (button2State & 2) {
            bool pressed = button2State & 1;
            // The pressed picture exists only for the yes and no buttons; the others fall back to
            // the normal one.
            DrawImage(pressed && button2Pressed ? button2Pressed.get() : button2Normal.get(),
                      screen, kButton2X, kButton2Y);
            AddDirtyRect(kButton2X, kButton2Y, pressed ? 102 : 100, pressed ? 55 : 53);
            button2State &= ~2;
        }
    }
}

void PlayScreen::Present() {
    // One box covers the old and the new pointer, so the old image is wiped and the new one shown
    // together. Moving from (100, 100) to (110, 95) gives left 100, top 92 and a size of 44 x 48.
    int left = std::min(lastCursorX, mouseX);
    int top = std::min(lastCursorY, mouseY) - 3;
    int right = std::max(lastCursorX, mouseX) + 34;
    int bottom = std::max(lastCursorY, mouseY) + 40;
    // Clamping keeps the box on the screen; one that becomes empty is not added.
    left = std::clamp(left, 0, 800);
    top = std::clamp(top, 0, 600);
    right = std::clamp(right, 0, 800);
    bottom = std::clamp(bottom, 0, 600);
    if (right > left && bottom > top) AddDirtyRect(left, top, right - left, bottom - top);
    if (app) {
        size_t at = dirtyRects.size();
        // Makes room for the largest possible number of overlay rectangles, lets the application
        // write into it, then cuts the list to the number written. The pointer must be taken after
        // the resize, which can move the storage.
        dirtyRects.resize(at + Application::kMaxOverlayRects);
        int added = app->CollectOverlayRects(dirtyRects.data() + at, Application::kMaxOverlayRects);
        dirtyRects.resize(at + size_t(std::max(added, 0)));
    }
    PresentRects(int(dirtyRects.size()), dirtyRects.data());
    lastCursorX = mouseX;
    lastCursorY = mouseY;
}

// Offers the event to the HUD slots in order, then to the result buttons, the keys and last the
// board; the first that takes it ends the search.
bool PlayScreen::HandleInput(const InputEvent& event) {
    for (int k = 0; k < kHudSlotCount; ++k) {
        if (hud[k] && hudInputEnabled[k] && hud[k]->HandleInput(event)) return true;
    }
    if (panelState == PanelButtonsShown && HandleResultButtons(event)) return true;
    if (event.kind == EventKeyDown && event.key.key == VkEscape) {
        // During the tutorial Escape sends these two commands in this order and opens no dialog.
        if (tutorialRunning) {
            TutorialCommand(2);
            TutorialCommand(8);
            return true;
        }
        RestoreCursorsForDialog();
        Dialog* dialog = IsDuel() ? new LeaveDuelDialog(app, -1, -1, nullptr)
                                  : new LeaveLevelDialog(app, -1, -1, nullptr);
        modalDialog = dialog;
        dialog->AttachToScreen(this);
        return true;
    }
    if (event.kind == EventKeyDown && (event.key.key == VkSpace || event.key.key == 'P')) {
        OpenGameMenu();
        return true;
    }
    return HandleBoardInput(event);
}

// A click counts only when press and release both fall on the same button. The press returns false
// and so still goes on to the later handlers.
bool PlayScreen::HandleResultButtons(const InputEvent& event) {
    const int x = mouseX, y = mouseY;
    if (event.kind == EventMouseButtonDown) {
        if (InButton1(x, y)) {
            if (app && app->uiSounds)
                app->uiSounds->Play(app->uiSounds->defaultSounds[kClickSound]);
            button1State = 3;
        } else if (resultType == ResultYesNo && InButton2(x, y)) {
            if (app && app->uiSounds)
                app->uiSounds->Play(app->uiSounds->defaultSounds[kClickSound]);
            button2State = 3;
        }
        return false;
    }
    if (event.kind == EventMouseButtonUp) {
        if (button1State & 1) {
            // Drops the pressed bit and asks for a redraw even when the pointer has left the
            // button, so dragging off cancels the click and the button springs back.
            button1State = 2;
            if (InButton1(x, y) && OnResultButton(0)) return true;
        }
        if (resultType == ResultYesNo && (button2State & 1)) {
            button2State = 2;
            if (InButton2(x, y) && OnResultButton(1)) return true;
        }
    }
    return false;
}

void PlayScreen::RestoreCursorsForDialog() {
    if (!app) return;
    if (cursorReplaced && replacedCursor) app->cursor = replacedCursor;
    // The flag makes Update swap the wand back once no dialog holds it up.
    if (pickingCursorActive) {
        restoreWandCursor = 1;
        app->SwapCursor();
    }
}

void PlayScreen::OpenGameMenu() {
    // Keeps an open dialog's pointer from being overwritten by a second one.
    if (modalDialog) return;
    if (app && app->uiSounds) app->uiSounds->Play(app->uiSounds->defaultSounds[kClickSound]);
    RestoreCursorsForDialog();
    Dialog* dialog = new InGameMenuDialog(app, -1, -1, IsDuel());
    modalDialog = dialog;
    dialog->AttachToScreen(this);
}

void PlayScreen::OpenRules() {
    if (modalDialog) return;
    if (app && app->uiSounds) app->uiSounds->Play(app->uiSounds->defaultSounds[kClickSound]);
    RestoreCursorsForDialog();
    Dialog* dialog = IsDuel() ? static_cast<Dialog*>(new DuelRulesDialog(app, -1, -1))
                              : static_cast<Dialog*>(new RulesDialog(app, -1, -1));
    modalDialog = dialog;
    dialog->AttachToScreen(this);
}

void PlayScreen::StartBoardTransition() {
    if (panelState != PanelBeforeTransition) return;
    panelState = PanelTransition;
    endBackground = SharedImages::gameScreen;
    // Takes one use of endBackground, which Update gives back when the wipe ends; another holder
    // keeps the picture beyond that.
    HoldTransition();
    // Null when the file is missing; the cells are then still replaced, just without the fading
    // gradient.
    tileGradient.reset(LoadTileShapedImage("data//tiles//tile_gradient.bmp"));
    tileCut.reset(Image::CreateBlank(51, 52, false));
    if (!tileCut->GetSurface()) tileCut.reset(Image::CreateBlank(51, 52, true));
    if (tileCut->GetSurface()) SetColorKey(tileCut->GetSurface(), true, kMagenta);
    transitionStep = 0;
    transitionTimer = 0;
    BuildCellOrder(CellOrderSpiral);
    if (SpellBook* book = GetSpellBook()) book->Close();
    if (app && app->uiSounds && leaveSound) app->uiSounds->Play(leaveSound);
}

// Starts from what is on the screen and draws the plate over it, so the pictures already contain
// their background. It must therefore run while no button is drawn there. The pressed picture is 2
// pixels larger each way and its contents shift by 2, which makes the button appear to sink.
void PlayScreen::BuildResultButton1() {
    Surface* screen = GetScreenSurface();
    button1Normal = CopyArea(screen, kButton1X, kButton1Y, 172, 38);
    button1Pressed = CopyArea(screen, kButton1X, kButton1Y, 174, 40);
    std::unique_ptr<Image> art = LoadButtonArt("stat_up");
    static const char* const kLabels[5] = {"stat_cont", "stat_cont", "stat_prom", "stat_bonus",
                                           "stat_yes"};
    // resultType indexes the table directly; the clamp limits it to 1..4, so entry 0 only fills
    // the place.
    std::unique_ptr<Image> label = LoadButtonArt(kLabels[std::clamp(resultType, 1, 4)]);
    DrawImage(art.get(), button1Normal->GetSurface(), 0, 0);
    DrawImage(art.get(), button1Pressed->GetSurface(), 2, 2);
    DrawCentred(label.get(), button1Normal->GetSurface(), 86, 19);
    DrawCentred(label.get(), button1Pressed->GetSurface(), 88, 21);
}

void PlayScreen::ShowResultButtons(int type) {
    if (panelState != PanelNormal) return;
    transitionTimer = 0;
    // Out-of-range types go to the nearest valid one, so 0 becomes ResultContinue and 7 becomes
    // ResultYesNo. This has to precede BuildResultButton1, which picks its label from it.
    resultType = std::clamp(type, 1, 4);
    panelState = PanelButtonsFading;
    button1State = button2State = 0;
    BuildResultButton1();
    Surface* screen = GetScreenSurface();
    button2Normal = CopyArea(screen, kButton2X, kButton2Y, 100, 53);
    button2Pressed.reset();
    std::unique_ptr<Image> art = LoadButtonArt("stat_down");
    if (resultType == ResultYesNo) {
        button2Pressed = CopyArea(screen, kButton2X, kButton2Y, 102, 55);
        std::unique_ptr<Image> label = LoadButtonArt("stat_no");
        DrawImage(art.get(), button2Normal->GetSurface(), 0, 0);
        DrawImage(art.get(), button2Pressed->GetSurface(), 2, 2);
        DrawCentred(label.get(), button2Normal->GetSurface(), 50, 16);
        DrawCentred(label.get(), button2Pressed->GetSurface(), 52, 18);
    } else {
        // With a single choice the lower plate is shown grey and without a label, and
        // HandleResultButtons ignores clicks on it.
        if (art && art->GetSurface()) DesaturateSurface(art->GetSurface(), 0);
        DrawImage(art.get(), button2Normal->GetSurface(), 0, 0);
    }
}

// Changes only the upper button: the lower one is the same grey plate for both types. The state
// stays PanelButtonsShown, so there is no second fade.
void PlayScreen::RelabelPromoteAsContinue() {
    if (panelState != PanelButtonsShown || resultType != ResultPromote) return;
    resultType = ResultContinue;
    // The button's pictures were taken from the screen; put the clean background back first.
    if (backImage && backImage->GetSurface()) {
        Rect src = MakeRect(kButton1X, kButton1Y, 174, 40);
        Rect dst = src;
        BlitSurface(backImage->GetSurface(), &src, GetScreenSurface(), &dst);
    }
    BuildResultButton1();
    // Called from a button's release, before the frame's list is emptied: the redraw
    // presents the whole cleaned area with the new button.
    button1State = 2 | 4;
}

// The leading :: is needed because this member hides the free function of the same name.
void PlayScreen::BuildCellOrder(int pattern) {
    ::BuildCellOrder(pattern, cellOrder);
}

// 10 is above the 0.05 second interval, so the first particle appears on the next update; a
// negative timer means off.
void PlayScreen::SetSparkles(bool on) {
    sparkleTimer = on ? 10.0f : -1.0f;
}

// The caller owns the returned image.
Image* PlayScreen::LoadTileShapedImage(const char* path) {
    Image* image = Image::LoadKeyed(path, kMagenta);
    if (!image->GetSurface()) {
        delete image;
        return nullptr;
    }
    if (tileTemplate && tileTemplate->GetSurface())
        BlitSurface(tileTemplate->GetSurface(), nullptr, image->GetSurface(), nullptr);
    return image;
}

void PlayScreen::HoldTransition() {
    ++backgroundUsers;
}

void PlayScreen::ReleaseTransition() {
    // The picture is borrowed, so the last release only forgets the pointer and deletes nothing.
    if (--backgroundUsers <= 0) endBackground = nullptr;
}

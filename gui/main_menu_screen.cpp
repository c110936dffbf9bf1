/*
 * Runs the main menu by painting over a background drawn once, in the constructor, and restoring
 * saved pieces of it where text changes. Update finds the hovered item, fades its overlay and
 * moves the sparkle area; Render draws panel, greeting and overlays, and Present sends the changed
 * rectangles to the display. hoveredItem, panelDirty and greetingName carry the state between
 * these steps, so Present has to follow Render. A click leads either to a dialog, which holds back
 * the hover work while it is open, or to another screen, after which this object is deleted.
 */
#include "gui/main_menu_screen.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "gui/dialogs/create_profile_dialog.h"
#include "gui/dialogs/credits_dialog.h"
#include "gui/dialogs/manage_profiles_dialog.h"
#include "gui/dialogs/options_dialog.h"
#include "gui/surface_ops.h"
#include "platform/art/bitmap_font.h"
#include "platform/art/floating_text.h"
#include "platform/audio/audio_device.h"
#include "platform/display/display.h"
#include "platform/display/events.h"
#include "platform/host/random.h"
#include "platform/input/mouse_position.h"
#include "shell/application.h"
#include "shell/factories.h"
#include "shell/profile/profile_store.h"

uint8_t quickTutorialPending = 1;

namespace {

constexpr int kOverlayRate = 1500;
constexpr const char* kGreetingPrefix = "Welcome to Quillora, ";
constexpr int kGreetingY = 7;
constexpr int kPanelX = 105, kPanelY = 528, kPanelW = 589, kPanelH = 35;
constexpr int kGreetingX = 54, kGreetingBoxY = 6, kGreetingW = 692, kGreetingH = 20;
constexpr int kHeadX = 14, kHeadY = 492, kHeadW = 75, kHeadH = 82;

// What one item shows while hovered: its highlight picture and the area its sparkles spawn in, as
// x, y, width and height.
struct ItemLook {
    const char* picture;
    int x, y;  // where the highlight stands
    int sparkle[4];
};
// Indexed by Item, so the rows must keep the order of the enum; the same holds for kPanelTexts.
constexpr ItemLook kItems[MainMenuScreen::kItemCount] = {
    {"data\\mainmenu\\mb1.bmp", 34, 185, {65, 189, 212, 36}},
    {"data\\mainmenu\\mb2.bmp", 34, 259, {65, 263, 212, 36}},
    {"data\\mainmenu\\mb3.bmp", 34, 333, {65, 337, 212, 36}},
    {"data\\mainmenu\\mb4.bmp", 34, 406, {65, 411, 212, 36}},
    {"data\\mainmenu\\mb5.bmp", 646, 48, {667, 54, 88, 20}},
    {"data\\mainmenu\\mb6.bmp", 646, 95, {667, 101, 88, 22}},
};

// The information panel: one or two centred lines per item.
struct PanelText {
    const char* first;
    int firstY;
    // Null for a one-line text, which then stands at 536, between the 528 and 543 of the two-line
    // ones.
    const char* second;
    int secondY;
};
constexpr PanelText kPanelTexts[MainMenuScreen::kItemCount] = {
    {"Save the kingdom by unraveling magical puzzles on over", 528,
     "100 challenging fast-paced levels.", 543},
    {"Compete with human or computer opponent in a strategic", 528,
     "tournament for experienced players.", 543},
    {"Set preferences for sound and graphics.", 536, nullptr, 0},
    {"Leave the Redov ar Eze Zezevo.", 536, nullptr, 0},
    {"Choose your player profile and view all high scores.", 536, nullptr, 0},
    {"Find out who created this game.", 536, nullptr, 0},
};

// Open bounds on all four sides.
bool Inside(int x, int y, int left, int top, int right, int bottom) {
    // The edges themselves are outside: for the strip from (0, 0) to (800, 32) the pointer has to
    // be at 1 to 799 across and 1 to 31 down.
    return left < x && x < right && top < y && y < bottom;
}

// The current player's name as a terminated text (a stored name always fits 19 bytes).
std::string CurrentName() {
    const PlayerProfile* p = CurrentProfile();
    if (!p) return {};
    // The length is capped one byte short of the field, so a name without a terminator is not read
    // past its end.
    return std::string(p->name, strnlen(p->name, sizeof p->name - 1));
}

// Erases whatever was drawn there since the copy was made; a null copy leaves the screen as it is.
void PutBack(const Image* saved, int x, int y) {
    DrawImage(saved, GetScreenSurface(), x, y);
}

}  // namespace

// The areas do not overlap, so at most one item is hovered at a time. Update relies on this, as
// TrackItem overwrites state that the items share.
bool MainMenuScreen::InHoverArea(int item, int x, int y) {
    switch (item) {
        case kPlay:
        case kDuel:
        case kOptions:
            // Relies on the enum values 0, 1 and 2, which give rows of 184 to 235, 258 to 309 and
            // 332 to 383.
            return Inside(x, y, 44, 184 + 74 * item, 307, 235 + 74 * item);
        case kExit:
            return Inside(x, y, 44, 406, 307, 457);
        case kProfiles:
            return Inside(x, y, 657, 49, 769, 79) || Inside(x, y, 0, 0, 800, 32);
        case kCredits:
            return Inside(x, y, 657, 96, 769, 126);
        default:
            return false;
    }
}

int MainMenuScreen::ClickedItem(int x, int y) {
    for (int item = 0; item < kItemCount; ++item) {
        if (item == kExit) {
            // At (50, 430) Exit lights up, but a click gives kNoItem.
            if (Inside(x, y, 64, 406, 307, 457)) return kExit;
        } else if (InHoverArea(item, x, y)) {
            return item;
        }
    }
    return kNoItem;
}

MainMenuScreen::MainMenuScreen(Application* application) : Screen(application) {
    if (app->font) highlightFont.reset(app->font->CreateTinted(0, 255, 0));
    // Made once: the greeting is drawn again on every frame nothing is hovered.
    if (app->font) greetingFont.reset(app->font->CreateTinted(244, 206, 131));
    quickTutorialPending = 1;

    Surface* screen = GetScreenSurface();
    {
        std::unique_ptr<Image> background(Image::Load("data\\mainmenu.bmp"));
        DrawImage(background.get(), screen, 0, 0);
    }
    for (int i = 0; i < kItemCount; ++i)
        items[i].FromFile(kItems[i].x, kItems[i].y, kItems[i].picture, kOverlayRate);

    // Copied before DrawGreeting writes here, so it holds the bare background and can erase any
    // later greeting.
    greetingBackground = CopyArea(screen, kGreetingX, kGreetingBoxY, kGreetingW, kGreetingH);
    DrawGreeting();
    app->FadeScreen(false, 500);
    prevMouseX = mouseX;
    prevMouseY = mouseY;

    // The menu shows the wand, its dialogs the arrow, whichever cursor the screen before it
    // left drawn.
    if (!CurrentProfile()) {
        // SwapCursor toggles between the two cursors, so the current one is tested first. The
        // dialog gets the arrow, and the flag below makes Update swap once more when it closes.
        if (app->wandCursorActive) app->SwapCursor();
        modalDialog = new CreateProfileDialog(app, -1, -1, nullptr);
        restoreCursorOnClose = 1;
    } else {
        const std::string name = CurrentName();
        // The name and its terminator must fit the 20 bytes of greetingName.
        std::memcpy(greetingName, name.c_str(), name.size() + 1);
        if (!app->wandCursorActive) app->SwapCursor();
        restoreCursorOnClose = 0;
    }

    panelActive = panelDirty = 0;
    hoveredItem = kNoItem;
    // Flattened onto the menu's picture, so that the head fades with the overlay's level.
    helperHeadImage.reset(
        Image::LoadWithAlpha("data\\frame\\gig_head.bmp", "data\\frame\\gig_head_a.bmp"));
    helperHead.FromImage(kHeadX, kHeadY, helperHeadImage.get(), kOverlayRate);
    // Taken before any description is written, so it can wipe the panel later.
    panelBackground = CopyArea(screen, kPanelX, kPanelY, kPanelW, kPanelH);

    sparkleTimer = 0;
    // This area holds until Update first gets past its dialog check: x from 30 to 425, y from 54
    // to 103.
    sparkleArea[0] = 30, sparkleArea[1] = 54, sparkleArea[2] = 396, sparkleArea[3] = 50;
    if (app->uiSounds) hoverSound = app->uiSounds->Load("data\\sounds\\menu_but.ogg");
    lastSoundItem = kNoItem;
    PlayMusic("data\\music\\menu.ogg", 0);
}

// When SwitchTo deletes this screen, the next one is already built, so both exist for a moment.
MainMenuScreen::~MainMenuScreen() {
    app->FlushParticles();
    for (FadingOverlay& overlay : items) overlay.Free();
    helperHead.Free();
    highlightFont.reset();
    greetingFont.reset();
    if (app->uiSounds) app->uiSounds->Release(hoverSound);
    nameImage.reset();
    helperHeadImage.reset();
    panelBackground.reset();
    greetingBackground.reset();
}

void MainMenuScreen::DrawGreeting() {
    Surface* screen = GetScreenSurface();
    // Without this a shorter name would leave letters of a longer one behind.
    PutBack(greetingBackground.get(), kGreetingX, kGreetingBoxY);
    const BitmapFont* font = app->font;
    if (!CurrentProfile()) {
        nameImage.reset();
        // Zero sizes keep Present from adding a rectangle for a name that is not there.
        nameW = nameH = 0;
        if (font) font->DrawCentered(screen, kGreetingY, "No profile created yet.");
        return;
    }
    // The name is only ever drawn as text, never used as a format.
    const std::string name = CurrentName();
    const std::string whole = std::string(kGreetingPrefix) + name + ".";
    const int w = TextWidth(font, whole.c_str());
    const int prefixW = TextWidth(font, kGreetingPrefix);
    const int x = 400 - w / 2;
    DrawText(font, kGreetingPrefix, screen, x, kGreetingY);
    if (greetingFont) greetingFont->DrawText(name.c_str(), screen, x + prefixW, kGreetingY);

    nameX = x + prefixW;
    nameW = TextWidth(font, name.c_str());
    nameH = font ? font->height : 0;
    // Cut at the name's own place and then written over in green at (0, 0), so TrackItem can
    // change the colour with one blit at the same position.
    nameImage = CopyArea(screen, nameX, kGreetingY, nameW, nameH);
    if (highlightFont) DrawText(highlightFont.get(), name.c_str(), nameImage->GetSurface(), 0, 0);
}

// Update calls this for each item in turn, hovered or not, so that one overlay can still fade out
// while another fades in.
void MainMenuScreen::TrackItem(int item, bool hovered, float dt) {
    if (!hovered) {
        items[item].Update(dt, false);
        return;
    }
    // The sound plays on entering an item, not on each frame over it. Update clears lastSoundItem
    // when nothing is hovered, so coming back to the same item sounds again.
    if (lastSoundItem != item) {
        if (app->uiSounds) app->uiSounds->Play(hoverSound);
        lastSoundItem = item;
    }
    hoveredItem = item;
    for (int i = 0; i < 4; ++i) sparkleArea[i] = kItems[item].sparkle[i];
    panelActive = 1;
    items[item].Update(dt, true);
    helperHead.Update(dt, true);
    // Covers the gold name with the green one; DrawGreeting undoes it on the next update with
    // nothing hovered.
    if (item == kProfiles) PutBack(nameImage.get(), nameX, kGreetingY);
}

void MainMenuScreen::Update(float dt) {
    // The sparkles come before the dialog check, so they go on while a dialog is open. At most one
    // is spawned per call, however large dt is, and its area and pace come from the hover state of
    // an earlier call.
    sparkleTimer -= dt;
    if (sparkleTimer <= 0) {
        // A width of 0 would make the remainder below divide by zero.
        const int w = sparkleArea[2] > 0 ? sparkleArea[2] : 1;
        const int h = sparkleArea[3] > 0 ? sparkleArea[3] : 1;
        const int x = sparkleArea[0] + Random() % w;
        const int y = sparkleArea[1] + Random() % h;
        const int vx = Random() % 10 - 5;
        const int vy = Random() % 10 - 5;
        app->SpawnParticle(x, y, vx, vy, 1.0f);
        sparkleTimer = hoveredItem == kProfiles || hoveredItem == kCredits ? 0.2f : 0.1f;
    }
    // The floating texts move on with the application's update, once a frame.
    if (UpdateModalDialog(dt)) return;
    // Reached only when no dialog holds the update back. Clearing the flag limits the toggle to a
    // single swap.
    if (restoreCursorOnClose) {
        app->SwapCursor();
        restoreCursorOnClose = 0;
    }

    hoveredItem = kNoItem;
    // By default the sparkles follow the pointer, in 30 by 40 pixels starting 5 left of and 5
    // above it; a hovered item replaces this area in TrackItem.
    sparkleArea[0] = mouseX - 5, sparkleArea[1] = mouseY - 5;
    sparkleArea[2] = 30, sparkleArea[3] = 40;
    bool anyHovered = false;
    for (int item = 0; item < kItemCount; ++item) {
        const bool hovered = InHoverArea(item, mouseX, mouseY);
        anyHovered = anyHovered || hovered;
        TrackItem(item, hovered, dt);
    }
    if (!anyHovered) {
        lastSoundItem = kNoItem;
        DrawGreeting();
        helperHead.Update(dt, false);
    }
}

void MainMenuScreen::Render() {
    Surface* screen = GetScreenSurface();
    DrawFloatingTexts();
    if (modalDialog) {
        modalDialog->Render(screen);
        return;
    }
    // Once set, panelActive stays set, so the old description is wiped even when nothing is
    // hovered and just the bare panel remains.
    if (panelActive) {
        PutBack(panelBackground.get(), kPanelX, kPanelY);
        if (hoveredItem >= 0 && hoveredItem < kItemCount && app->font) {
            const PanelText& text = kPanelTexts[hoveredItem];
            app->font->DrawCentered(screen, text.firstY, text.first);
            if (text.second) app->font->DrawCentered(screen, text.secondY, text.second);
        }
        panelDirty = 1;
    }
    // greetingName holds the name Present last recorded, so a changed profile shows even while the
    // pointer rests on an item.
    if (CurrentName() != greetingName) DrawGreeting();
    for (FadingOverlay& overlay : items) overlay.Draw(screen);
    helperHead.Draw(screen);
    app->DrawOverlays();
}

void MainMenuScreen::Present() {
    // Room for the worst case: the cursor, six items, the head, the greeting and three for the
    // panel, 12 in all, plus the application's overlays. A further rectangle needs its place here,
    // since the writes below do not check n.
    constexpr int kMost = 1 + kItemCount + 1 + 1 + 3 + Application::kMaxOverlayRects;
    Rect rects[kMost];
    int n = 0;

    // One box covers the old and the new pointer place, so the old cursor is wiped too. From (100,
    // 200) to (110, 195) it runs from (100, 192) to (110 + kCursorW, 200 + kCursorH).
    Bounds cursor{std::min(prevMouseX, mouseX), std::min(prevMouseY, mouseY) - 3,
                  std::max(prevMouseX, mouseX) + Application::kCursorW,
                  std::max(prevMouseY, mouseY) + Application::kCursorH};
    ClampBoundsToScreen(&cursor);
    cursor.left = std::max(cursor.left, 0);
    cursor.top = std::max(cursor.top, 0);
    if (cursor.right > cursor.left && cursor.bottom > cursor.top)
        RectFromBounds(cursor, &rects[n++]);
    prevMouseX = mouseX;
    prevMouseY = mouseY;

    for (const FadingOverlay& overlay : items) {
        if (overlay.drawn) GetFadingOverlayRect(&overlay, &rects[n++]);
    }
    if (helperHead.drawn) GetFadingOverlayRect(&helperHead, &rects[n++]);

    const std::string name = CurrentName();
    if (name != greetingName) {
        std::memcpy(greetingName, name.c_str(), name.size() + 1);
        rects[n++] = MakeRect(kGreetingX, kGreetingBoxY, kGreetingW, kGreetingH);
    }
    if (panelDirty) {
        rects[n++] = MakeRect(kHeadX, kHeadY, kHeadW, kHeadH);
        rects[n++] = MakeRect(kPanelX, kPanelY, kPanelW, kPanelH);
        if (nameW > 0 && nameH > 0) rects[n++] = MakeRect(nameX, kGreetingY, nameW, nameH);
        panelDirty = 0;
    }
    n += app->CollectOverlayRects(rects + n, kMost - n);
    PresentRects(n, rects);
}

bool MainMenuScreen::HandleInput(const InputEvent& event) {
    // Any mouse button clears the description, even where the click chooses nothing.
    if (event.kind == EventMouseButtonDown) PutBack(panelBackground.get(), kPanelX, kPanelY);
    if (event.kind == EventMouseButtonDown && event.button.button == 1) {
        // The tracked pointer decides, not the position in the event.
        switch (ClickedItem(mouseX, mouseY)) {
            case kPlay:
                // StartPlay dereferences the profile, so without one the click ends here,
                // silently.
                if (!CurrentProfile()) break;
                PlayClick();
                StartPlay();
                return true;  // this screen is gone
            case kDuel:
                PlayClick();
                StartDuel();
                return true;
            case kOptions:
                PlayClick();
                OpenDialog(kOptions);
                break;
            case kExit:
                PlayClick();
                // Exit and Escape are the two ways to a false result.
                return false;
            case kProfiles:
                PlayClick();
                OpenDialog(kProfiles);
                break;
            case kCredits:
                PlayClick();
                OpenDialog(kCredits);
                break;
            default:
                break;
        }
        return true;
    }
    if (event.kind == EventKeyDown && event.key.key == VkEscape) {
        PlayClick();
        return false;
    }
    return true;
}

void MainMenuScreen::StartPlay() {
    app->FadeScreen(true, 500);
    const PlayerProfile& p = *CurrentProfile();
    Screen* next = nullptr;
    // From difficulty 2 on, cutscene 6 comes first until lastCutscene has passed 5.
    if (p.difficulty >= 2 && p.lastCutscene <= 5) {
        app->SwapCursor();
        next = MakeCutsceneScreen(app, 6);
    } else if (p.difficulty == 1 && p.lastCutscene + 1 < p.stage) {
        // With stage 5 and lastCutscene 2, 3 < 5 leads to cutscene 4; with lastCutscene 4 the
        // journey map opens instead. The map branch leaves the cursor as it is.
        app->SwapCursor();
        next = MakeCutsceneScreen(app, p.stage - 1);
    } else {
        next = MakeJourneyMapScreen(app);
    }
    SwitchTo(next);
}

void MainMenuScreen::StartDuel() {
    app->FadeScreen(true, 500);
    app->SwapCursor();
    SwitchTo(MakeDuelSetupScreen(app));
}

// No member may be touched after the delete, so callers return at once. The application gets the
// new screen first, so currentScreen does not point at a deleted one.
void MainMenuScreen::SwitchTo(Screen* next) {
    Application* application = app;
    if (!next) next = MakeMainMenuScreen(application);
    application->currentScreen = next;
    delete this;
}

// Expects the wand on entry, since the swap is a toggle; the flag makes Update swap back after the
// dialog.
void MainMenuScreen::OpenDialog(int item) {
    restoreCursorOnClose = 1;
    app->SwapCursor();
    if (item == kOptions) {
        modalDialog = new OptionsDialog(app, -1, -1);
    } else if (item == kProfiles) {
        modalDialog = new ManageProfilesDialog(app, -1, -1);
    } else {
        modalDialog = new CreditsDialog(app, -1, -1);
    }
}

void MainMenuScreen::PlayClick() const {
    if (app->uiSounds) app->uiSounds->Play(app->uiSounds->defaultSounds[kClickSound]);
}

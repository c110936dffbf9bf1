/*
 * Drives the main menu with made-up pointer and key events and checks its hit areas, hover sound,
 * greeting, dialogs and the screens it leads to. OpenMenu puts a new menu in as the application's
 * current screen; PointAt then stores the pointer's place and updates the menu, and LeftPress
 * clicks at that stored place, so PointAt has to come first. The Make functions defined here
 * answer with an empty screen and note the request in screensAsked, which the Play and Duel checks
 * read back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gui/dialogs/create_profile_dialog.h"
#include "gui/dialogs/credits_dialog.h"
#include "gui/dialogs/manage_profiles_dialog.h"
#include "gui/dialogs/options_dialog.h"
#include "gui/main_menu_screen.h"
#include "platform/art/bitmap_font.h"
#include "tests/gui/menu_fixture.h"

// The screens Play and Duel lead to, written down instead of built.
std::vector<std::string> screensAsked;

// Accepts every event: FeedApp combines the handlers' results with "and", so a false from here
// would read as the end of the game.
class NextScreen : public Screen {
  public:
    explicit NextScreen(Application* app) : Screen(app) {}
    void Render() override {}
    void Update(float) override {}
    bool HandleInput(const InputEvent&) override { return true; }
};

Screen* MakeCutsceneScreen(Application* app, int cutscene) {
    // The number goes into the text, so a case can tell which cutscene was asked for, not just
    // that there was one.
    screensAsked.push_back("cutscene " + std::to_string(cutscene));
    return new NextScreen(app);
}
Screen* MakeJourneyMapScreen(Application* app) {
    screensAsked.push_back("map");
    return new NextScreen(app);
}
Screen* MakeDuelSetupScreen(Application* app) {
    screensAsked.push_back("duel setup");
    return new NextScreen(app);
}

namespace {

class MainMenu : public MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        // The list is global and outlives a test, so each test starts by emptying it.
        screensAsked.clear();
    }
    // The menu as the application's screen, in place of the recording one.
    MainMenuScreen* OpenMenu() {
        MainMenuScreen* menu = nullptr;
        WithLeapingClock([&] {
            // On a first call this frees the fixture's recording screen, on later ones the
            // previous menu or a NextScreen. The fixture's own pointer is cleared with it, since
            // it would otherwise point at freed memory.
            delete app->currentScreen;
            screen = nullptr;
            menu = new MainMenuScreen(app.get());
            app->currentScreen = menu;
        });
        return menu;
    }
    void PointAt(MainMenuScreen* menu, int x, int y) {
        mouseX = x;
        mouseY = y;
        // No move event is sent: the menu picks up the new place during this one short update, so
        // hoveredItem and the hover sound can be checked straight afterwards.
        menu->Update(0.01f);
    }
    // A left press where the pointer is; false when the game ended.
    bool LeftPress() {
        // Press and release are both queued before FeedApp runs, so one call handles the whole
        // click.
        host().PushButton(1, true, mouseX, mouseY);
        host().PushButton(1, false, mouseX, mouseY);
        bool alive = true;
        WithLeapingClock([&] { alive = FeedApp(); });
        return alive;
    }
};

TEST_F(MainMenu, HoverAreasAndClicksFollowThePointer) {
    AddProfiles(1);
    MainMenuScreen* menu = OpenMenu();
    using M = MainMenuScreen;
    // The points stand in pairs on either side of an edge. Play, for example, covers x 45 to 306
    // and y 185 to 234, so 44, 307, 184 and 235 miss it. The two results are kept apart because
    // Exit lights up from further left than it can be clicked: x 64 only lights it, x 65 does
    // both.
    struct Case {
        int x, y;
        int hovered, clicked;
    } cases[] = {
        {45, 185, M::kPlay, M::kPlay},         {306, 234, M::kPlay, M::kPlay},
        {44, 200, M::kNoItem, M::kNoItem},     {307, 200, M::kNoItem, M::kNoItem},
        {150, 184, M::kNoItem, M::kNoItem},    {150, 235, M::kNoItem, M::kNoItem},
        {150, 259, M::kDuel, M::kDuel},        {150, 258, M::kNoItem, M::kNoItem},
        {150, 382, M::kOptions, M::kOptions},  {150, 383, M::kNoItem, M::kNoItem},
        {50, 430, M::kExit, M::kNoItem},       {64, 430, M::kExit, M::kNoItem},
        {65, 430, M::kExit, M::kExit},         {306, 456, M::kExit, M::kExit},
        {700, 60, M::kProfiles, M::kProfiles}, {1, 1, M::kProfiles, M::kProfiles},
        {799, 31, M::kProfiles, M::kProfiles}, {0, 10, M::kNoItem, M::kNoItem},
        {400, 32, M::kNoItem, M::kNoItem},     {700, 110, M::kCredits, M::kCredits},
        {657, 110, M::kNoItem, M::kNoItem},    {768, 125, M::kCredits, M::kCredits},
    };
    for (const Case& c : cases) {
        PointAt(menu, c.x, c.y);
        EXPECT_EQ(menu->hoveredItem, c.hovered) << c.x << ", " << c.y;
        EXPECT_EQ(MainMenuScreen::ClickedItem(c.x, c.y), c.clicked) << c.x << ", " << c.y;
    }

    // Clicks end to end: x 50 on Exit lights it but does not end the game; the top strip
    // opens Manage Profiles with the arrow drawn.
    PointAt(menu, 50, 430);
    EXPECT_TRUE(LeftPress());
    EXPECT_EQ(menu->modalDialog, nullptr);
    PointAt(menu, 400, 10);
    EXPECT_EQ(app->wandCursorActive, 1);
    EXPECT_TRUE(LeftPress());
    EXPECT_NE(dynamic_cast<ManageProfilesDialog*>(menu->modalDialog), nullptr);
    EXPECT_EQ(app->wandCursorActive, 0) << "the dialog shows the arrow";
}

TEST_F(MainMenu, ExitAndEscapeEndTheGameAfterTheClick) {
    AddProfiles(1);
    for (bool escape : {false, true}) {
        MainMenuScreen* menu = OpenMenu();
        PointAt(menu, 100, 430);
        // Silences whatever pointing at Exit started, so that "c" below means the click alone
        // sounded, without fade, tick or error.
        Hush();
        if (escape) {
            host().PushKey(VkEscape, true);
            EXPECT_FALSE(FeedApp());
        } else {
            EXPECT_FALSE(LeftPress());
        }
        EXPECT_EQ(Heard(), "c") << escape;
    }
}

TEST_F(MainMenu, TheHoverSoundPlaysOnceForEachItemEntered) {
    AddProfiles(1);
    MainMenuScreen* menu = OpenMenu();
    // The order matters: each step is judged against the item the step before left hovered.
    // Leaving to empty space is silent, but it makes the return to Duel count as a new entry.
    struct Step {
        int x, y;
        bool sound;
    } steps[] = {
        {100, 200, true},   // onto Play
        {200, 220, false},  // within Play
        {100, 280, true},   // straight onto Duel
        {500, 300, false},  // off every item
        {100, 280, true},   // back onto Duel
        {400, 10, true},    // the top strip is Profiles
        {700, 60, false},   // and so is the Profiles item
    };
    for (const Step& s : steps) {
        // Without this the sound started by one step could still be running at the next, and
        // "within Play" would seem to sound again.
        Hush();
        PointAt(menu, s.x, s.y);
        EXPECT_EQ(Sounding(menu->hoverSound), s.sound) << s.x << ", " << s.y;
    }
}

TEST_F(MainMenu, GreetsThePlayerAndTurnsTheNameGreenOverProfiles) {
    // A stored name may hold format characters; it is only ever drawn as text.
    ASSERT_TRUE(CreateProfile("%s%n%d 100%", true));
    MainMenuScreen* menu = OpenMenu();
    EXPECT_EQ(menu->modalDialog, nullptr);
    EXPECT_STREQ(menu->greetingName, "%s%n%d 100%");
    EXPECT_EQ(menu->nameW, app->font->TextWidth("%s%n%d 100%"));
    EXPECT_EQ(app->wandCursorActive, 1) << "the menu itself shows the wand";

    // Counts the pixels in the name's rectangle with green above 150 and red below 80. The limit
    // on red keeps gold, which is strong in both, out of the count. Nothing renders between
    // PointAt and the count, so the name has to be redrawn within the menu's update.
    auto greenInName = [&] {
        int green = 0;
        for (int x = menu->nameX; x < menu->nameX + menu->nameW; ++x) {
            for (int y = 7; y < 7 + menu->nameH; ++y) {
                const uint32_t p = GetSurfacePixel(GetScreenSurface(), x, y);
                green += ((p >> 8) & 0xff) > 150 && ((p >> 16) & 0xff) < 80;
            }
        }
        return green;
    };
    EXPECT_EQ(greenInName(), 0);
    PointAt(menu, 300, 10);
    EXPECT_GT(greenInName(), 0);
    PointAt(menu, 500, 300);
    EXPECT_EQ(greenInName(), 0) << "back in gold once nothing is hovered";
}

TEST_F(MainMenu, WithoutAProfileTheCreateDialogOpensAndTheGreetingFollowsTheNewName) {
    // No profile was added, so the dialog is already there when the constructor returns.
    MainMenuScreen* menu = OpenMenu();
    auto* create = dynamic_cast<CreateProfileDialog*>(menu->modalDialog);
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(app->wandCursorActive, 0);
    for (int i = 0; i < 10; ++i) AppFrame();
    EXPECT_GT(app->particleCount, 0) << "the sparkles go on behind the dialog";
    // These are key codes, not characters: the letter keys without Shift give the lower-case
    // "anna", and Return confirms it.
    for (uint8_t k : {uint8_t('A'), uint8_t('N'), uint8_t('N'), uint8_t('A'), uint8_t(VkReturn)}) {
        host().PushKey(k, true);
        host().PushKey(k, false);
    }
    FeedApp();
    EXPECT_STREQ(CurrentProfile()->name, "anna");
    // The profile exists at once, but the dialog takes some frames to go. The limit of 30 frames,
    // 1.5 seconds of game time, keeps a dialog that stays from hanging the test.
    for (int i = 0; i < 30 && menu->modalDialog; ++i) AppFrame();
    EXPECT_EQ(menu->modalDialog, nullptr);
    AppFrame();
    EXPECT_STREQ(menu->greetingName, "anna");
    EXPECT_EQ(app->wandCursorActive, 1) << "the wand is back once the dialog is gone";
}

TEST_F(MainMenu, PlayGoesToAnUnseenCutsceneOrTheJourneyMap) {
    AddProfiles(1);
    // In these rows the cutscene due is stage - 1 at difficulty 1 and 6 at the higher ones, and it
    // plays only when lastCutscene is below it. Stage 6 with 4 seen gives cutscene 5; with 5 seen
    // it gives the map. A value of -1 makes even cutscene 0 unseen.
    struct Case {
        int difficulty, stage, lastCutscene;
        const char* next;
        int wand;  // the cursor drawn afterwards
    } cases[] = {
        {1, 1, 0, "map", 1},         {1, 2, 0, "cutscene 1", 0}, {1, 2, 1, "map", 1},
        {1, 3, 0, "cutscene 2", 0},  {1, 6, 4, "cutscene 5", 0}, {1, 6, 5, "map", 1},
        {2, 1, 5, "cutscene 6", 0},  {3, 4, 2, "cutscene 6", 0}, {2, 1, 6, "map", 1},
        {1, 1, -1, "cutscene 0", 0},
    };
    for (const Case& c : cases) {
        MainMenuScreen* menu = OpenMenu();
        PlayerProfile* p = CurrentProfile();
        // The profile is changed after the menu was built, so the choice has to be made from its
        // values at the time of the click.
        p->difficulty = uint8_t(c.difficulty);
        p->stage = uint8_t(c.stage);
        p->lastCutscene = c.lastCutscene;
        screensAsked.clear();
        PointAt(menu, 150, 210);
        EXPECT_TRUE(LeftPress());
        // Comparing the whole list also proves that no second screen was asked for.
        EXPECT_EQ(screensAsked, std::vector<std::string>{c.next}) << c.next;
        EXPECT_NE(app->currentScreen, menu);
        EXPECT_EQ(app->wandCursorActive, c.wand) << c.next;
        // The map cases leave the wand on; swapping it back lets the next menu start from the
        // arrow.
        if (app->wandCursorActive) app->SwapCursor();
    }
    MainMenuScreen* menu = OpenMenu();
    screensAsked.clear();
    PointAt(menu, 150, 280);
    EXPECT_TRUE(LeftPress());
    EXPECT_EQ(screensAsked, std::vector<std::string>{"duel setup"});
    EXPECT_EQ(app->wandCursorActive, 0);
}

TEST_F(MainMenu, OptionsAndCreditsOpenAsItsDialogs) {
    AddProfiles(1);
    MainMenuScreen* menu = OpenMenu();
    PointAt(menu, 150, 350);
    LeftPress();
    EXPECT_NE(dynamic_cast<OptionsDialog*>(menu->modalDialog), nullptr);
    EXPECT_EQ(menu->restoreCursorOnClose, 1);
    // Escape confirms and closes it; the wand comes back.
    for (int i = 0; i < 10; ++i) AppFrame();
    // Sent after ten frames, half a second of game time, so the dialog has had time to open.
    host().PushKey(VkEscape, true);
    host().PushKey(VkEscape, false);
    FeedApp();
    for (int i = 0; i < 30 && menu->modalDialog; ++i) AppFrame();
    AppFrame();
    EXPECT_EQ(menu->modalDialog, nullptr);
    EXPECT_EQ(app->wandCursorActive, 1);
    // The same menu is used again, which shows that it takes clicks once its first dialog has
    // gone.
    PointAt(menu, 700, 110);
    LeftPress();
    EXPECT_NE(dynamic_cast<CreditsDialog*>(menu->modalDialog), nullptr);
}

}  // namespace

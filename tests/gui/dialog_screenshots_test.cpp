/*
 * Opens dialogs over a patterned screen and saves what the window then shows, with small checks
 * beside the pictures: one pixel for an opened dialog, the page number after a page turn. Show
 * makes the dialog the screen's modal one and runs it until it is open. The two paged dialogs go
 * on to Page, which clicks the next button and saves again, so Show has to come first.
 */
#include <gtest/gtest.h>

#include <functional>

#include "gui/dialogs/credits_dialog.h"
#include "gui/dialogs/delete_profile_dialog.h"
#include "gui/dialogs/duel_rules_dialog.h"
#include "gui/dialogs/helper_mute_dialog.h"
#include "gui/dialogs/in_game_menu_dialog.h"
#include "gui/dialogs/leave_level_dialog.h"
#include "gui/dialogs/rules_dialog.h"
#include "gui/widgets/button.h"
#include "platform/graphics/surface.h"
#include "tests/gui/gui_fixture.h"

namespace {

// Each dialog, open over a busy screen, kept as test-output/gui/<name>.png for a look.
class DialogScreenshots : public GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        ASSERT_TRUE(CreateProfile("Ada Lovelace", false));
        // Stripes to show the dimmed backdrop.
        Surface* s = GetScreenSurface();
        // The colour changes every 40 pixels both ways: 39, 0 sums to 0 and gets 0xd9a441, 40, 0
        // sums to 1 and gets 0x3a7d44.
        for (int y = 0; y < 600; ++y) {
            for (int x = 0; x < 800; ++x) {
                PutSurfacePixel(s, ((x / 40 + y / 40) % 2) ? 0x3a7d44 : 0xd9a441, x, y);
            }
        }
    }
    // Opens the dialog, moves the pointer onto it and checks that the window shows it.
    void Show(Dialog* d, const std::string& name) {
        screen->modalDialog = d;
        RunUntilOpen(d);
        Move(d, d->left + d->width / 2, d->top + d->height / 2);
        Frame(d);
        SaveShot(name);
        const Surface* image = d->image->GetSurface();
        // The frame is painted 26 pixels right of left and 41 below top, so this point lies on its
        // middle column, 20 rows down.
        const int x = d->left + 26 + d->width / 2, y = d->top + 41 + 20;
        EXPECT_EQ(host().Shown(x, y), GetSurfacePixel(image, x, y) & 0xffffff) << name;
    }
    void Page(PagedDialog* d, const std::string& name) {
        Frame(d);
        int x, y;
        CentreOf(d->nextButton, &x, &y);
        Click(d, x, y);
        Frame(d);
        // Takes the pointer off the next button before the picture is saved.
        Move(d, 700, 560);
        Frame(d);
        SaveShot(name);
    }
};

TEST_F(DialogScreenshots, DeleteProfile) {
    Show(new DeleteProfileDialog(app.get(), -1, -1, nullptr), "delete_profile");
}

TEST_F(DialogScreenshots, LeaveLevel) {
    Show(new LeaveLevelDialog(app.get(), -1, -1, nullptr), "leave_level");
}
TEST_F(DialogScreenshots, LeaveDuel) {
    Show(new LeaveDuelDialog(app.get(), -1, -1, nullptr), "leave_duel");
}
TEST_F(DialogScreenshots, InGameMenu) {
    Show(new InGameMenuDialog(app.get(), -1, -1, false), "in_game_menu");
}
TEST_F(DialogScreenshots, HelperMute) {
    Show(new HelperMuteDialog(app.get(), -1, -1), "helper_mute");
}
TEST_F(DialogScreenshots, Credits) {
    Show(new CreditsDialog(app.get(), -1, -1), "credits");
}

TEST_F(DialogScreenshots, RulesPages) {
    auto* d = new RulesDialog(app.get(), -1, -1);
    Show(d, "rules_1");
    // Show has already saved page 1, so the turns start at 2.
    for (int page = 2; page <= RulesDialog::kPageCount; ++page) {
        Page(d, "rules_" + std::to_string(page));
        EXPECT_EQ(d->page, page);
    }
}

TEST_F(DialogScreenshots, DuelRulesPages) {
    auto* d = new DuelRulesDialog(app.get(), -1, -1);
    Show(d, "duel_rules_1");
    Page(d, "duel_rules_2");
    EXPECT_EQ(d->page, 2);
}

}  // namespace

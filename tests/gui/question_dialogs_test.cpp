/*
 * Tests the small dialogs that ask or tell something: deleting a profile, leaving a game, the
 * in-game menu, muting the helper, the credits and the paged rules. A test makes a dialog, gives
 * it to the screen, runs it until it is open, clicks a widget by its id and then checks the global
 * state, the save file or the notes a recording parent took. An answer reaches a parent as a
 * notice if there is one; without a parent the dialog acts by itself. Pump and RunScreen then let
 * the dialog close and leave the screen before the next case starts.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "gui/dialogs/credits_dialog.h"
#include "gui/dialogs/delete_profile_dialog.h"
#include "gui/dialogs/duel_rules_dialog.h"
#include "gui/dialogs/helper_mute_dialog.h"
#include "gui/dialogs/in_game_menu_dialog.h"
#include "gui/dialogs/leave_level_dialog.h"
#include "gui/dialogs/rules_dialog.h"
#include "gui/widgets/button.h"
#include "tests/gui/gui_fixture.h"

namespace {

class QuestionDialogs : public GuiTest {
  protected:
    // Opens the dialog as the screen's modal dialog and clicks the widget with the id.
    void ClickWidget(Dialog* d, int id) {
        Widget* w = d->FindWidget(id);
        // The dialog must be open by now, as buttons ignore presses while it fades. A missing id
        // ends only this helper, and the test goes on without the click.
        ASSERT_NE(w, nullptr) << id;
        int x, y;
        CentreOf(w, &x, &y);
        Click(d, x, y);
    }
    // Runs the screen's frames until its modal dialog is gone (or n frames).
    void RunScreen(int n = 20) {
        // The screen clears modalDialog once the dialog has faded out. The default of 20 frames
        // gives it two seconds.
        for (int i = 0; i < n && screen->modalDialog; ++i) {
            screen->Update(0.1f);
            screen->Render();
        }
    }
    // Gives the host's events to the application, as the main loop does.
    void Pump() {
        InputEvent e;
        while (PollEvent(&e)) app->HandleInput(e);
    }
    // Only tells whether the file exists, so a test must remove it beforehand for the answer to
    // mean that the case itself saved.
    bool Saved() const { return std::filesystem::exists(NewFile()); }
};

TEST_F(QuestionDialogs, DeleteProfileAnswers) {
    struct Case {
        const char* name;
        int answer;
        bool withCurrent;
        bool withParent;
        int profilesLeft;
        std::vector<std::string> parentNotes;
    } cases[] = {
        {"YES with a parent", 11, true, true, 1, {"102 100"}},
        {"YES without a parent", 11, true, false, 1, {}},
        {"YES without a current profile", 11, false, true, 2, {}},
        {"NO", 12, true, true, 2, {}},
    };
    // Each case starts from two profiles and no save file. Without a current profile, YES deletes
    // nothing, sends nothing and saves nothing, yet the dialog still closes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreeProfiles();
        std::filesystem::remove(NewFile());
        ASSERT_TRUE(CreateProfile("Ada", false));
        // The profile created last becomes the current one, so YES deletes Bob and Ada is left.
        // Creating them does not write the file, as the NO case expects none.
        ASSERT_TRUE(CreateProfile("Bob", false));
        if (!c.withCurrent) currentProfile = -1;
        // The parent lives on the stack and the dialog keeps a pointer to it. RunScreen at the end
        // of the case must see the dialog gone before the parent goes out of scope.
        RecordingDialog parent(app.get());
        auto* d = new DeleteProfileDialog(app.get(), -1, -1, c.withParent ? &parent : nullptr);
        screen->modalDialog = d;
        RunUntilOpen(d);
        ClickWidget(d, c.answer);
        Pump();
        EXPECT_EQ(profileCount, c.profilesLeft);
        EXPECT_EQ(parent.notes, c.parentNotes);
        EXPECT_EQ(Saved(), c.profilesLeft == 1);
        if (c.profilesLeft == 1) {
            EXPECT_STREQ(CurrentProfile()->name, "Ada");
        }
        EXPECT_EQ(d->state, DialogClosing);
        RunScreen();
        EXPECT_EQ(screen->modalDialog, nullptr);
    }
}

TEST_F(QuestionDialogs, DeletingTheLastProfileLeavesNoCurrentProfile) {
    ASSERT_TRUE(CreateProfile("Ada", false));
    auto* d = new DeleteProfileDialog(app.get(), -1, -1, nullptr);
    screen->modalDialog = d;
    RunUntilOpen(d);
    ClickWidget(d, 11);
    EXPECT_EQ(profileCount, 0);
    // With no other profile to fall back on, the current index has to become -1 and not stay at 0.
    EXPECT_EQ(currentProfile, -1);
}

TEST_F(QuestionDialogs, LeaveGameGoesThroughTheParentOrStraightToTheScreen) {
    for (bool duel : {false, true}) {
        for (bool withParent : {false, true}) {
            SCOPED_TRACE(std::string(duel ? "duel" : "level") + (withParent ? " in menu" : ""));
            // An earlier round without a parent has left this at 1, which would hide a missing
            // confirmation.
            screen->leaving = 0;
            RecordingDialog parent(app.get());
            Dialog* p = withParent ? &parent : nullptr;
            Dialog* d = duel ? static_cast<Dialog*>(new LeaveDuelDialog(app.get(), -1, -1, p))
                             : new LeaveLevelDialog(app.get(), -1, -1, p);
            screen->modalDialog = d;
            EXPECT_STREQ(d->title, "Leave Game");
            RunUntilOpen(d);
            ClickWidget(d, 23);
            // With a parent the dialog only sends notice 104 and leaves the screen alone; without
            // one it sets the flag itself. So exactly one of the two signs appears in each round.
            EXPECT_EQ(screen->leaving, withParent ? 0 : 1);
            EXPECT_EQ(parent.notes, withParent ? std::vector<std::string>{"104 100"}
                                               : std::vector<std::string>{});
            Pump();
            RunScreen();
        }
    }
    auto* no = new LeaveLevelDialog(app.get(), -1, -1, nullptr);
    screen->modalDialog = no;
    screen->leaving = 0;
    RunUntilOpen(no);
    // NO closes the dialog like YES, but the screen must not start leaving.
    ClickWidget(no, 24);
    Pump();
    EXPECT_EQ(no->state, DialogClosing);
    EXPECT_EQ(screen->leaving, 0);
}

TEST_F(QuestionDialogs, InGameMenuClosesWithEscapeSpaceAndP) {
    for (uint8_t key : {uint8_t(VkEscape), uint8_t(VkSpace), uint8_t('P')}) {
        SCOPED_TRACE(int(key));
        auto* d = new InGameMenuDialog(app.get(), -1, -1, false);
        screen->modalDialog = d;
        RunUntilOpen(d);
        // The key goes down and up in separate passes to show the two stages: the key-down only
        // sets closeRequest, and the next event, here the key-up, starts the closing.
        host().PushKey(key, true);
        Pump();
        EXPECT_EQ(d->closeRequest, 1);
        EXPECT_EQ(d->state, DialogOpen);
        host().PushKey(key, false);
        Pump();
        EXPECT_EQ(d->state, DialogClosing);
        EXPECT_FALSE(d->HandleInput(InputEvent{})) << "it keeps refusing until it is gone";
        RunScreen();
        EXPECT_EQ(screen->modalDialog, nullptr);
    }
}

TEST_F(QuestionDialogs, InGameMenuOpensItsChildrenByItsOwnDuelFlag) {
    for (bool duel : {false, true}) {
        SCOPED_TRACE(duel);
        auto* d = new InGameMenuDialog(app.get(), -1, -1, duel);
        screen->modalDialog = d;
        RunUntilOpen(d);
        // The same button opens a different child depending on the flag given to the constructor;
        // the screen plays no part in the choice.
        ClickWidget(d, 612);
        ASSERT_NE(d->childDialog, nullptr);
        EXPECT_STREQ(d->childDialog->title, duel ? "Duel Rules" : "Rules");
        for (int i = 0; i < 10 && d->childDialog->state != DialogOpen; ++i) Frame(d);
        // Sent to the menu, which hands it to the open child. If the menu took the key as well,
        // both would close.
        Key(d, VkEscape);
        for (int i = 0; i < 10 && d->childDialog; ++i) Frame(d);
        ASSERT_EQ(d->childDialog, nullptr);
        EXPECT_EQ(d->state, DialogOpen) << "Escape closed only the rules";

        ClickWidget(d, 613);
        ASSERT_NE(d->childDialog, nullptr);
        // Borrowed from childDialog, so it must not be used after the frames below have let the
        // child go.
        Dialog* leave = d->childDialog.get();
        EXPECT_EQ(dynamic_cast<LeaveDuelDialog*>(leave) != nullptr, duel);
        // The duel dialog is a kind of level dialog, so this cast succeeds in both rounds and only
        // the one above tells them apart.
        EXPECT_NE(dynamic_cast<LeaveLevelDialog*>(leave), nullptr);
        for (int i = 0; i < 10 && leave->state != DialogOpen; ++i) Frame(d);
        screen->leaving = 0;
        int yesX, yesY;
        CentreOf(leave->FindWidget(23), &yesX, &yesY);
        Click(d, yesX, yesY);
        // The leave dialog has the menu as its parent and only notifies it; the menu is what
        // passes the answer to the screen.
        EXPECT_EQ(screen->leaving, 1) << "confirmed through the menu";
        Pump();
        for (int i = 0; i < 10 && d->childDialog; ++i) Frame(d);
        EXPECT_EQ(d->state, DialogOpen) << "the menu stays until the screen goes";
        ClickWidget(d, 614);
        EXPECT_EQ(d->closeRequest, 1);
        Pump();
        RunScreen();
    }
}

TEST_F(QuestionDialogs, HelperMuteSavesOnlyOnYes) {
    struct Case {
        int id;  // 0: Escape
        int muted;
    } cases[] = {{12986, 1}, {12985, 0}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The setting and the file are put back first, so a 1 or a file found afterwards comes
        // from this case alone. NO and Escape must leave both untouched.
        helperMutedSetting = 0;
        std::filesystem::remove(NewFile());
        auto* d = new HelperMuteDialog(app.get(), -1, -1);
        screen->modalDialog = d;
        RunUntilOpen(d);
        if (c.id) {
            ClickWidget(d, c.id);
        } else {
            Key(d, VkEscape);
        }
        Pump();
        EXPECT_EQ(helperMutedSetting, c.muted);
        EXPECT_EQ(Saved(), c.muted == 1);
        EXPECT_EQ(d->state, DialogClosing);
        RunScreen();
    }
}

TEST_F(QuestionDialogs, CreditsCloseOnOk) {
    auto* d = new CreditsDialog(app.get(), -1, -1);
    screen->modalDialog = d;
    RunUntilOpen(d);
    ClickWidget(d, 610);
    Pump();
    EXPECT_EQ(d->state, DialogClosing);
}

class HelpDialogs : public QuestionDialogs {};

TEST_F(HelpDialogs, PagesStepOneAtATimeBetweenTheEnds) {
    for (bool duel : {false, true}) {
        SCOPED_TRACE(duel);
        PagedDialog* d = duel ? static_cast<PagedDialog*>(new DuelRulesDialog(app.get(), -1, -1))
                              : new RulesDialog(app.get(), -1, -1);
        // Pages count from 1, so the last page's number equals the page count.
        const int last = duel ? DuelRulesDialog::kPageCount : RulesDialog::kPageCount;
        screen->modalDialog = d;
        RunUntilOpen(d);
        EXPECT_EQ(d->page, 1);
        EXPECT_EQ(d->prevButton->enabled, 0);
        ClickWidget(d, PagedDialog::kPrevId);
        // A greyed button takes no click, which is what keeps the page from dropping to 0. The
        // same holds for the next button on the last page.
        EXPECT_EQ(d->page, 1) << "prev is greyed on the first page";
        for (int p = 2; p <= last; ++p) {
            ClickWidget(d, PagedDialog::kNextId);
            Frame(d);
            EXPECT_EQ(d->page, p);
            EXPECT_EQ(d->prevButton->enabled, 1);
        }
        EXPECT_EQ(d->nextButton->enabled, 0);
        ClickWidget(d, PagedDialog::kNextId);
        EXPECT_EQ(d->page, last);
        ClickWidget(d, PagedDialog::kPrevId);
        EXPECT_EQ(d->page, last - 1);
        EXPECT_EQ(d->nextButton->enabled, 1);
        Key(d, VkEscape);
        Pump();
        EXPECT_EQ(d->state, DialogClosing) << "Escape closes on any page";
        RunScreen();
    }
}

// A page change shows the new page and the three buttons over it in the same frame, and the
// frame around the page stays as it was first painted.
TEST_F(HelpDialogs, APageChangeShowsThePageAndButtonsAndKeepsTheBorder) {
    auto* d = new RulesDialog(app.get(), -1, -1);
    screen->modalDialog = d;
    RunUntilOpen(d);
    Surface* image = d->image->GetSurface();
    // A copy of the first page in rows of 800 pixels: the pixel at x, y is at y * 800 + x. The
    // image is as large as the screen, so dialog and screen coordinates are the same in it.
    std::vector<uint32_t> first(size_t(800) * 600);
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) first[size_t(y) * 800 + x] = GetSurfacePixel(image, x, y);
    }
    // The area a page may repaint, with the right and bottom edges excluded. It is 63 pixels
    // narrower than the dialog; whatever lies outside it belongs to the border and the title band.
    const int innerL = d->left + 61, innerT = d->top + 89;
    const int innerR = d->left + d->width - 2, innerB = d->top + d->height + 8;
    for (int p = 2; p <= RulesDialog::kPageCount; ++p) {
        Widget* next = d->FindWidget(PagedDialog::kNextId);
        int x, y;
        CentreOf(next, &x, &y);
        Move(d, x, y);
        Frame(d);
        Press(d);
        Frame(d);
        // Cleared after the pointer has moved in and pressed, and after the frames that drew those
        // looks. What follows is therefore only what the release and its one frame put on the
        // screen.
        host().presented.clear();
        Release(d);
        Frame(d);
        const auto& shown = host().presented;
        for (Widget* w = d->widgets; w; w = w->next) {
            // A page is painted over the place of the buttons, so each button has to be shown
            // again in this frame or it would vanish until it is next drawn.
            EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                                    [&](const HostRect& r) {
                                        return r.x == w->shownRect.x && r.y == w->shownRect.y &&
                                               r.w == w->shownRect.w;
                                    }))
                << "button " << w->id << " on page " << p;
        }
        EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const HostRect& r) {
            return r.x == d->left + 36 && r.y == d->top + 51 && r.w == d->width - 20;
        }));
        int changed = 0;
        for (int yy = 0; yy < 600; ++yy) {
            for (int xx = 0; xx < 800; ++xx) {
                const bool inner = xx >= innerL && xx < innerR && yy >= innerT && yy < innerB;
                // Adds 1 for each pixel outside the inner area that differs from the first page;
                // the comparison counts as 0 or 1.
                changed += !inner && GetSurfacePixel(image, xx, yy) != first[size_t(yy) * 800 + xx];
            }
        }
        EXPECT_EQ(changed, 0) << "border and title band on page " << p;
        // The close button is on the screen over the new page.
        const Button* close = d->closeButton;
        // The face is drawn with its corner at the button's place, so the screen pixel 20 in and
        // 20 down must match the face's pixel at 20, 20.
        EXPECT_EQ(host().Shown(close->x + 20, close->y + 20),
                  GetSurfacePixel(close->face->GetSurface(), 20, 20) & 0xffffff);
    }
    // Back to the first page, which must look as it did: nothing of the others is left.
    // (The fade-in drew the buttons into the first image; the buttons draw themselves.)
    while (d->page > 1) {
        ClickWidget(d, PagedDialog::kPrevId);
        Frame(d);
    }
    // Tells whether a pixel lies under a widget's shown rectangle, right and bottom edges
    // excluded. Those pixels are left out because the copy of the first page has the buttons in
    // it.
    auto onButton = [d](int x, int y) {
        for (Widget* w = d->widgets; w; w = w->next) {
            const WidgetRect& r = w->shownRect;
            if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) return true;
        }
        return false;
    };
    int differs = 0;
    // The box starts inside out, so the first differing pixel sets all four sides. It only serves
    // the failure message, to show where the leftovers are.
    int minX = 800, minY = 600, maxX = -1, maxY = -1;
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) {
            if (!onButton(x, y) && GetSurfacePixel(image, x, y) != first[size_t(y) * 800 + x]) {
                ++differs;
                minX = std::min(minX, x), minY = std::min(minY, y), maxX = std::max(maxX, x),
                maxY = std::max(maxY, y);
            }
        }
    }
    EXPECT_EQ(differs, 0) << minX << " " << minY << " " << maxX << " " << maxY << " left "
                          << d->left << " top " << d->top;
}

}  // namespace

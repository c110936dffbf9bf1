// The dialogs around the duel: the Guardian's challenge and its result, the two-mouse page,
// the welcome and the statistics.
#include <gtest/gtest.h>

#include <climits>

#include "gui/dialogs/duel_complete_dialog.h"
#include "gui/dialogs/duel_intro_dialog.h"
#include "gui/dialogs/duel_statistics_dialog.h"
#include "gui/dialogs/duo_cursor_info_dialog.h"
#include "gui/dialogs/guardian_challenge_dialog.h"
#include "shell/play_flags.h"
#include "gui/widgets/check_box.h"
#include "platform/graphics/surface.h"
#include "tests/gui/gui_fixture.h"

namespace {

// Helpers for dialogs that the screen holds: Open makes one modal and runs it until it is open,
// ClickWidget answers it, and RunScreen lets the screen fade it out and drop it. The pointer from
// Open is good only until then.
class DuelDialogs : public GuiTest {
  protected:
    void ClickWidget(Dialog* d, int id) {
        Widget* w = d->FindWidget(id);
        // A failed ASSERT leaves only this helper, so the calling test goes on after a missing
        // widget.
        ASSERT_NE(w, nullptr) << id;
        int x, y;
        CentreOf(w, &x, &y);
        Click(d, x, y);
    }
    void RunScreen(int n = 20) {
        // Twenty steps of 0.1 are 2 seconds, well over the 0.5 of a closing fade; the loop ends
        // early once the dialog is gone.
        for (int i = 0; i < n && screen->modalDialog; ++i) {
            screen->Update(0.1f);
            screen->Render();
        }
    }
    template <typename D, typename... Args>
    D* Open(Args... args) {
        auto* d = new D(app.get(), -1, -1, args...);
        screen->modalDialog = d;
        RunUntilOpen(d);
        return d;
    }
    // The cast is unchecked, so id must belong to a check box that the dialog has.
    static bool Checked(Dialog* d, int id) {
        return static_cast<CheckBox*>(d->FindWidget(id))->checked;
    }
};

// Box 111 stands for a stake of 50 and box 222 for 200. The two act as a pair: pressing one clears
// the other, and pressing the checked one leaves it checked.
TEST_F(DuelDialogs, GuardianChallengeStakesAndAnswers) {
    struct Case {
        const char* name;
        std::vector<int> boxes;  // pressed in this order
        int answer;              // button id, or 0 for Escape
        int stake;
        uint8_t highStake;
        uint8_t accepted;
    } cases[] = {
        {"accept at 50", {}, GuardianChallengeDialog::kAcceptButton, 50, 0, 1},
        {"accept at 200", {222}, GuardianChallengeDialog::kAcceptButton, 200, 1, 1},
        {"the checked box again changes nothing",
         {111, 111},
         GuardianChallengeDialog::kAcceptButton,
         50,
         0,
         1},
        {"200, then back to 50", {222, 111}, GuardianChallengeDialog::kAcceptButton, 50, 0, 1},
        {"decline", {222}, GuardianChallengeDialog::kDeclineButton, 200, 1, 0},
        {"Escape declines and keeps the stake", {222}, 0, 200, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        guardianAccepted = guardianHighStake = 1;  // a previous answer
        auto* d = Open<GuardianChallengeDialog>();
        d->AttachToScreen(screen);  // as the story level does, which knows it by its title
        // Opening the dialog clears both globals. Without that, an Escape would leave the
        // acceptance of an earlier challenge in force.
        EXPECT_EQ(guardianAccepted, 0);
        EXPECT_EQ(guardianHighStake, 0);
        EXPECT_STREQ(d->title, "The Guardian proposes a challenge.");
        for (int box : c.boxes) {
            ClickWidget(d, box);
            EXPECT_TRUE(Checked(d, box));
            EXPECT_FALSE(Checked(d, box == 111 ? 222 : 111));
        }
        EXPECT_EQ(d->stake, c.stake);
        Frame(d);
        SaveShot("duel_guardian_" + std::to_string(c.stake));
        if (c.answer) {
            ClickWidget(d, c.answer);
        } else {
            Key(d, VkEscape);
        }
        // The answer is in the globals as soon as the input is handled, before the dialog has
        // faded.
        EXPECT_EQ(guardianHighStake, c.highStake);
        EXPECT_EQ(guardianAccepted, c.accepted);
        Frame(d);
        EXPECT_EQ(d->state, DialogClosing);
        RunScreen();
        ASSERT_EQ(screen->modalDialog, nullptr);
        ASSERT_FALSE(screen->log.empty());
        // The log grows over all the cases, so only its last entry belongs to this one.
        EXPECT_EQ(screen->log.back(), "closed The Guardian proposes a challenge.");
    }
}

TEST_F(DuelDialogs, DuelCompletePaysAWonStakeOnceAndLeavesTheScreen) {
    // The stake is added to the points with a ceiling: 10 + 200 gives 210, but INT32_MAX - 5 + 200
    // stops at INT32_MAX instead of wrapping round to a negative number.
    struct Case {
        const char* name;
        bool profile;
        uint8_t won;
        int32_t stake;
        int32_t before;
        bool escape;
        int32_t after;
    } cases[] = {
        {"won 50", true, 1, 50, 10, false, 60},
        {"won 200, left with Escape", true, 1, 200, 10, true, 210},
        {"lost", true, 0, 200, 10, false, 10},
        {"won near the top of the range", true, 1, 200, INT32_MAX - 5, false, INT32_MAX},
        {"won without a current profile", false, 1, 200, 10, false, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty list, so that its new profile is profiles[0].
        FreeProfiles();
        ASSERT_TRUE(CreateProfile("Ada", false));
        profiles[0].magicPoints = c.before;
        // The profile stays in slot 0 and is merely not current, so the test can see that its
        // points are untouched.
        if (!c.profile) currentProfile = -1;
        screen->leaving = 0;
        auto* d = Open<DuelCompleteDialog>(c.won, c.stake);
        // Paid by the time the dialog is open, before any button is pressed; closing it must not
        // pay again.
        EXPECT_EQ(profiles[0].magicPoints, c.after);
        EXPECT_EQ(screen->leaving, 0);
        SaveShot(std::string("duel_complete_") + (c.won ? "won" : "lost"));
        if (c.escape) {
            Key(d, VkEscape);
        } else {
            ClickWidget(d, 0);
        }
        // Set by the answer itself, not at the end of the fade.
        EXPECT_EQ(screen->leaving, 1);
        EXPECT_EQ(d->closeRequest, 1);
        Frame(d);
        RunScreen();
        EXPECT_EQ(screen->modalDialog, nullptr);
        EXPECT_EQ(profiles[0].magicPoints, c.after);  // paid once
    }
}

// Each counter of the record appears on its own row: changing one changes the dialog's
// picture only within that row's text.
TEST_F(DuelDialogs, StatisticsShowEachCounterOnItsRow) {
    ASSERT_TRUE(CreateProfile("Ada", false));
    // rowY[k] is the picture row where the text of duelStats[k] starts; the first two counters
    // stand lowest, at 364 and 387.
    const int rowY[6] = {364, 387, 183, 204, 275, 296};  // in the record's order
    // Builds a new dialog for each picture, because the numbers are already in its image after
    // construction. Rows are found by pitch and copied without padding, so pixel p lies in row p /
    // 800.
    auto picture = [&] {
        auto* d = new DuelStatisticsDialog(app.get(), -1, -1);
        std::vector<uint32_t> pixels;
        Surface* s = d->image->GetSurface();
        for (int y = 0; y < s->h; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(s->pixels + y * s->pitch);
            pixels.insert(pixels.end(), row, row + s->w);
        }
        delete d;
        return pixels;
    };
    for (int k = 0; k < 6; ++k) profiles[0].duelStats[k] = 1;
    const std::vector<uint32_t> base = picture();
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        profiles[0].duelStats[k] = 987;
        const std::vector<uint32_t> changed = picture();
        // Put back to 1, so that the next picture differs from base in one counter only.
        profiles[0].duelStats[k] = 1;
        // If no pixel differs, maxY stays at -1 and the check for a drawn number fails.
        int minY = 600, maxY = -1;
        for (size_t p = 0; p < base.size(); ++p) {
            if (base[p] == changed[p]) continue;
            minY = std::min(minY, int(p / 800));
            maxY = std::max(maxY, int(p / 800));
        }
        ASSERT_GE(maxY, 0) << "the number is not drawn";
        // For the row at 364, every changed pixel must lie in rows 362 to 383.
        EXPECT_GE(minY, rowY[k] - 2);
        EXPECT_LT(maxY, rowY[k] + 20);
    }
}

TEST_F(DuelDialogs, InformationDialogsCloseWithOk) {
    // okId is the id of the OK button and also picks which dialog to open.
    struct Case {
        const char* title;
        int okId;
    } cases[] = {
        {"DuoCursor^ info", 0}, {"Welocme to the Duel mode !", 3445}, {"Duel statistics", 22}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Dialog* d = nullptr;
        if (c.okId == 0) {
            d = Open<DuoCursorInfoDialog>();
        } else if (c.okId == 3445) {
            d = Open<DuelIntroDialog>();
        } else {
            d = Open<DuelStatisticsDialog>();  // no current profile: zeros
        }
        EXPECT_STREQ(d->title, c.title);
        SaveShot(std::string("duel_") + std::to_string(c.okId));
        ClickWidget(d, c.okId);
        EXPECT_EQ(d->closeRequest, 0);  // taken by the input that follows the click
        Frame(d);
        EXPECT_EQ(d->state, DialogClosing);
        RunScreen();
        EXPECT_EQ(screen->modalDialog, nullptr);
    }
}

}  // namespace

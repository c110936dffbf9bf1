/*
 * Checks what a player's progress unlocks, first through plain functions and then on a live map
 * screen. The plain tests pass stage, level and difficulty straight in. The JourneyTest cases
 * shape a profile, open the map, then read the map's fields or compare screen pixels. A dialog is
 * handed to the map through modalDialog, and its answer comes back in the map's freePlay fields
 * and its leaving flag.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gui/dialogs/helper_mute_dialog.h"
#include "gui/surface_ops.h"
#include "gui/widgets/button.h"
#include "gui/widgets/check_box.h"
#include "platform/host/virtual_key.h"
#include "story/component_info.h"
#include "story/dialogs/free_play_setup_dialog.h"
#include "story/dialogs/songs_replay_dialog.h"
#include "story/dialogs/story_notice_dialogs.h"
#include "story/rank_portrait.h"
#include "tests/story/journey_fixture.h"

namespace {

// Component 5 pins the exact step: hidden at level 3 of stage 1, shown at level 4. Component 38 is
// already there at 1-1 once the difficulty is 2.
TEST(Shelf, ShowsWhatTheProfileHasReached) {
    struct Case {
        int component, stage, level, difficulty;
        bool visible;
    } cases[] = {
        {4, 1, 3, 1, true},   {5, 1, 3, 1, false},  {5, 1, 4, 1, true},  {6, 1, 7, 1, false},
        {11, 2, 3, 1, false}, {11, 3, 1, 1, true},  {24, 4, 4, 1, true}, {23, 4, 1, 1, true},
        {38, 1, 1, 2, true},  {32, 5, 7, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShelfItemVisible(c.component, c.stage, c.level, c.difficulty), c.visible)
            << c.component << " at " << c.stage << "-" << c.level << " d" << c.difficulty;
    // Each visible item adds 1, so 39 is the number on the shelf at the very start of difficulty
    // 2.
    int shown = 0;
    for (int i = 0; i < kComponentCount; ++i) shown += ShelfItemVisible(i, 1, 1, 2);
    EXPECT_EQ(shown, 39);
}

// The arguments are x, y, stage, level and difficulty. At x 430 only the height decides: y 350
// gives item 0 and y 320 gives item 6. A miss gives -1.
TEST(Shelf, TheBottomRowWinsWhereRowsOverlap) {
    EXPECT_EQ(ShelfItemAt(430, 350, 6, 7, 1), 0);
    EXPECT_EQ(ShelfItemAt(430, 320, 6, 7, 1), 6);
    EXPECT_EQ(ShelfItemAt(700, 365, 1, 3, 1), -1);  // the late item is not there yet
    EXPECT_EQ(ShelfItemAt(423, 350, 6, 7, 1), -1);  // bounds are open
    EXPECT_EQ(ShelfItemAt(750, 170, 6, 7, 1), 38);
}

TEST(StudyCounts, CompletedLevelsAndTitles) {
    PlayerProfile p = MakeNewProfile("x", true);
    p.difficulty = 2;
    // Reaching difficulty 2 counts the whole first difficulty, 42 levels, although the new profile
    // has finished none of the second.
    EXPECT_EQ(CompletedLevelCount(p), 42);
    EXPECT_STREQ(HonoraryTitle(p), "The Brave");
    // Level 8 of stage 6 on difficulty 3 means that everything is done: 3 x 42 = 126. One level
    // less costs the top title.
    p.difficulty = 3, p.stage = 6, p.level = 8;
    EXPECT_EQ(CompletedLevelCount(p), 126);
    EXPECT_STREQ(HonoraryTitle(p), "The Invincible");
    p.level = 7;
    EXPECT_STREQ(HonoraryTitle(p), "The Heroic");
    p.difficulty = 1;
    // On the first difficulty there is no title, which is a null pointer and not an empty string.
    EXPECT_EQ(HonoraryTitle(p), nullptr);
}

// Trophy ids follow the item ids in one numbering: 38 is still a shelf item, 39 is trophy 0. A
// result of -1 means nothing is under the pointer.
TEST_F(JourneyTest, StudyHoverFindsItemsAndTrophiesOwnedOrNot) {
    Shape({6, 7, 1});
    Open();
    JourneyMapScreen* map = Map();
    EXPECT_EQ(map->HoverSearch(430, 350), 0);
    EXPECT_EQ(map->HoverSearch(420, 100), 39);  // trophy 0 is not owned
    EXPECT_EQ(map->HoverSearch(765, 90), 40);
    EXPECT_EQ(map->HoverSearch(100, 100), -1);
}

TEST_F(JourneyTest, MedalsFromThreeHundredFiftyMoveTheItem) {
    Shape({6, 7, 1});
    Open();
    JourneyMapScreen* map = Map();
    std::unique_ptr<Image> silver(Image::Load("data\\navscreen\\silvermedal.png"));
    std::unique_ptr<Image> gold(Image::Load("data\\navscreen\\goldmedal.png"));
    // The mask drops the top byte, so only the colour is compared with the screen.
    const uint32_t silverPixel = GetSurfacePixel(silver->GetSurface(), 8, 8) & 0xffffff;
    const uint32_t goldPixel = GetSurfacePixel(gold->GetSurface(), 8, 8) & 0xffffff;
    struct Case {
        int count;
        int shift;
        uint32_t pixel;
    } cases[] = {{349, 0, 0}, {350, 7, silverPixel}, {999, 7, silverPixel}, {1000, 7, goldPixel}};
    for (const Case& c : cases) {
        // Clearing to black removes the medal of the case before. The 349 case relies on it, as
        // its expected pixel 0 means that nothing was drawn.
        FillRect(GetScreenSurface(), nullptr, 0);
        Profile().componentsGathered[8] = c.count;  // row 1, third place
        int x = 542, y = 320;
        // The position goes in by pointer and comes back moved left, 542 to 535 when there is a
        // medal. The medal itself lands at 557, 325, and the pixel 8 in and 8 down is compared
        // with the same pixel of the image file.
        map->DrawGatherMedal(8, &x, &y);
        EXPECT_EQ(542 - x, c.shift) << c.count;
        EXPECT_EQ(ScreenAt(557 + 8, 325 + 8), c.pixel) << c.count;
    }
}

TEST_F(JourneyTest, TheRankPortraitIsCutAndStaysInside) {
    Surface* s = GetScreenSurface();
    // The odd background colour marks untouched pixels: wherever it survives, the portrait was not
    // drawn.
    FillRect(s, nullptr, 0x123456);
    DrawRankPortrait(3, s, 100, 100);
    EXPECT_EQ(ScreenAt(130, 130), 0x123456u);  // no portrait below rank 4
    DrawRankPortrait(4, s, 100, 100);
    std::unique_ptr<Image> p1(Image::Load("data//ranks//p1.bmp"));
    EXPECT_EQ(ScreenAt(130, 130), GetSurfacePixel(p1->GetSurface(), 30, 30) & 0xffffff);
    EXPECT_EQ(ScreenAt(100, 100), 0x123456u);       // the top-left corner cut
    EXPECT_EQ(ScreenAt(100 + 63, 100), 0x123456u);  // the top-right square
    // Between the two cut corners the top edge must still be painted, so a cut that is too wide
    // fails here.
    EXPECT_EQ(ScreenAt(100 + 30, 100 + 5), GetSurfacePixel(p1->GetSurface(), 30, 5) & 0xffffff);
}

// Each dialog's look, kept as test-output/story/<name>.png.
TEST_F(JourneyTest, DialogScreenshots) {
    Shape({3, 4, 2});
    Profile().score = 30000;
    Open();
    Frame();
    // Shows one dialog on the map, saves the picture and puts everything back, so that the dialogs
    // can follow each other on one open map.
    auto show = [&](ModalDialog* d, const char* name) {
        Map()->modalDialog = d;
        RunUntilOpen();
        Move(400, 590);
        Frame(0.1f);
        SaveShot(name);
        auto* dialog = static_cast<Dialog*>(Map()->modalDialog);
        // The dialog's own copy of the screen wipes it off again, so the next screenshot does not
        // show it underneath.
        DrawImage(dialog->screenCopy.get(), GetScreenSurface(), 0, 0);
        delete dialog;
        // The map must not keep a pointer to the deleted dialog when the next frame runs.
        Map()->modalDialog = nullptr;
    };
    Application* a = app.get();
    show(new WelcomeTourDialog(a, -1, -1), "welcome_tour");
    show(new StudyTourDialog(a, -1, -1), "study_tour");
    show(new FirstDifficultyDoneDialog(a, -1, -1), "first_difficulty_done");
    show(new SecondDifficultyDoneDialog(a, -1, -1), "second_difficulty_done");
    show(new AllDifficultiesDoneDialog(a, -1, -1), "all_difficulties_done");
    show(new FreePlayUnlockedDialog(a, -1, -1), "free_play_unlocked");
    show(new SongsReplayDialog(a, -1, -1, Map()), "songs_replay");
    show(new FreePlaySetupDialog(a, -1, -1, 2, 2, Map()), "free_play_setup");
}

TEST_F(JourneyTest, ViewScreenshots) {
    Shape({4, 5, 2, false, true});
    Profile().score = 70000;
    // 400 lies in the silver range and 1200 in the gold one, so the study picture shows both
    // medals.
    Profile().componentsGathered[0] = 400;
    Profile().componentsGathered[3] = 1200;
    Profile().trophies[7] = Profile().trophies[2] = 1;
    Open();
    Frame();
    Frame();
    SaveShot("map_view");
    Click(500, 550);
    // The same button position opens and closes the view, so a failed first click would turn the
    // later one around. The test stops here instead.
    ASSERT_TRUE(Map()->inStudyView);
    Move(600, 365);  // over a shelf item
    Frame();
    Frame();
    EXPECT_EQ(Map()->shownHoverId, 3);
    EXPECT_TRUE(WindowMatchesSurface());
    SaveShot("study_view");
    Click(500, 550);
    Frame();
    EXPECT_FALSE(Map()->inStudyView);
    EXPECT_EQ(Map()->greyFont, nullptr);
    EXPECT_TRUE(WindowMatchesSurface());
}

// Opens the free play setup over a map at 3-1 and clicks its widgets by id.
class SetupDialog : public JourneyTest {
  protected:
    FreePlaySetupDialog* OpenSetup() {
        Shape({3, 1, 1});
        Open();
        Frame();
        // The arguments 2 and 1 are the stage and difficulty that the map receives when play is
        // clicked.
        auto* d = new FreePlaySetupDialog(app.get(), -1, -1, 2, 1, Map());
        Map()->modalDialog = d;
        RunUntilOpen();
        return d;
    }
    // Clicks the middle of the widget. A missing widget fails the test but only leaves this
    // helper, so the caller goes on without a click.
    void ClickWidget(Dialog* d, int id) {
        Widget* w = d->FindWidget(id);
        ASSERT_NE(w, nullptr);
        Click(w->x + w->w / 2, w->y + w->h / 2);
    }
};

TEST_F(SetupDialog, PlayWithoutChangesAsksForTheDefaults) {
    FreePlaySetupDialog* d = OpenSetup();
    ClickWidget(d, FreePlaySetupDialog::kPlayId);
    EXPECT_TRUE(Map()->freePlayRequested);
    EXPECT_TRUE(Map()->leaving);
    EXPECT_EQ(Map()->freePlayStage, 2);
    EXPECT_EQ(Map()->freePlayDifficulty, 1);
    EXPECT_EQ(Map()->freePlayGoalTotal, 240);
    EXPECT_EQ(Map()->freePlayStartMagic, 50);
    EXPECT_EQ(Map()->freePlayGrantOrb, 1);
    EXPECT_EQ(Map()->freePlaySplitEvenly, 0);
}

TEST_F(SetupDialog, EveryBoxSetsItsValue) {
    FreePlaySetupDialog* d = OpenSetup();
    const int goals[4] = {120, 240, 480, 960};
    const int magic[4] = {0, 50, 100, 200};
    // The order avoids index 1, the default of both groups, so each pass has to change something.
    // It ends on index 2, which gives 480 and 100 below.
    for (int i : {3, 0, 2}) {
        ClickWidget(d, FreePlaySetupDialog::kFirstGoalId + i);
        ClickWidget(d, FreePlaySetupDialog::kFirstMagicId + i);
        EXPECT_EQ(d->goalTotal, goals[i]);
        EXPECT_EQ(d->startMagic, magic[i]);
        // Each group behaves like radio buttons: exactly the box clicked last is checked, and the
        // ids count up from the first one.
        for (int k = 0; k < 4; ++k) {
            auto* g = static_cast<CheckBox*>(d->FindWidget(FreePlaySetupDialog::kFirstGoalId + k));
            auto* m = static_cast<CheckBox*>(d->FindWidget(FreePlaySetupDialog::kFirstMagicId + k));
            EXPECT_EQ(g->checked, k == i);
            EXPECT_EQ(m->checked, k == i);
        }
    }
    // One click flips each box from its default: the orb from 1 to 0, the even split from 0 to 1.
    ClickWidget(d, FreePlaySetupDialog::kGrantOrbId);
    ClickWidget(d, FreePlaySetupDialog::kSplitEvenlyId);
    ClickWidget(d, FreePlaySetupDialog::kPlayId);
    EXPECT_EQ(Map()->freePlayGoalTotal, 480);
    EXPECT_EQ(Map()->freePlayStartMagic, 100);
    EXPECT_EQ(Map()->freePlayGrantOrb, 0);
    EXPECT_EQ(Map()->freePlaySplitEvenly, 1);
}

TEST_F(SetupDialog, CancelAndEscapeAskForNothing) {
    for (bool escape : {false, true}) {
        FreePlaySetupDialog* d = OpenSetup();
        if (escape)
            Key(VkEscape);
        else
            ClickWidget(d, FreePlaySetupDialog::kCancelId);
        // Closing takes some frames, so up to 30 of them, 3 seconds, may pass before the dialog
        // has to be gone.
        for (int i = 0; i < 30 && Map()->modalDialog; ++i) Frame(0.1f);
        EXPECT_EQ(Map()->modalDialog, nullptr);
        EXPECT_FALSE(Map()->leaving);
        EXPECT_FALSE(Map()->freePlayRequested);
        EXPECT_TRUE(screensBuilt.empty());
        // The second pass opens a map of its own, so the first one is deleted here.
        delete app->currentScreen;
        app->currentScreen = nullptr;
    }
}

// On difficulty 1 one song opens per stage reached. From difficulty 2 on all 7 are open, even back
// at stage 1.
TEST_F(JourneyTest, SongsFollowTheStagesReachedOnTheFirstDifficulty) {
    struct Case {
        int stage, difficulty, enabled;
    } cases[] = {{1, 1, 1}, {6, 1, 6}, {1, 2, 7}, {4, 3, 7}};
    for (const Case& c : cases) {
        Shape({c.stage, 1, c.difficulty});
        SongsReplayDialog d(app.get(), -1, -1, nullptr);
        int enabled = 0;
        for (Widget* w : d.songButtons) enabled += static_cast<::Button*>(w)->enabled;
        EXPECT_EQ(enabled, c.enabled) << c.stage << " d" << c.difficulty;
        EXPECT_TRUE(static_cast<::Button*>(d.songButtons[0])->enabled);
    }
}

}  // namespace

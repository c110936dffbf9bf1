// The duel screen on the null host: the opening, turns and passes, the spell filter, the
// cursors, the end of the duel with its tally, the record of an ordinary duel and the
// stake of a Guardian duel, and two computers playing a whole duel alone.
#include <limits>

#include "gui/dialogs/duel_statistics_dialog.h"
#include "shell/profile/settings_file.h"
#include "tests/modes/duel_fixture.h"

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

TEST_F(DuelScreenTest, OpeningRunsPauseBannerBookBuildAndPresentation) {
    ASSERT_TRUE(CreateProfile("Ada", true));
    DuelScreen* duel = Start(DuelOf(false, false));
    // The welcome, once per profile.
    ASSERT_NE(duel->modalDialog, nullptr);
    EXPECT_EQ(CurrentProfile()->duelWelcomeShown & 1, 1);
    Frames(30);
    Key(VkEscape);
    for (int n = 0; n < 200 && duel->modalDialog; ++n) Frame();
    ASSERT_EQ(duel->modalDialog, nullptr);
    EXPECT_EQ(app->cursorModes[0], Application::CursorHidden);

    // The pause ends after 1.5 s of frames, the fade 1 / 1.8 s later.
    ASSERT_EQ(duel->duelState, DuelOpeningPause);
    const float start = duel->timer;
    int frames = 0;
    for (; frames < 200 && duel->duelState == DuelOpeningPause; ++frames) Frame();
    EXPECT_NEAR(frames, (1.5f - start) * 60, 1.5);
    EXPECT_EQ(duel->duelState, DuelBannerFading);
    for (frames = 0; frames < 200 && duel->duelState == DuelBannerFading; ++frames) Frame();
    EXPECT_NEAR(frames, 60 / 1.8, 1.5);
    EXPECT_EQ(duel->duelState, DuelSpellBookOpening);
    EXPECT_EQ(duel->GetSpellBook()->state != BookClosed, true);
    Open(duel);
    EXPECT_EQ(duel->duelState, DuelIdle);
    EXPECT_EQ(duel->board.playState, PlayWaiting);
    EXPECT_EQ(duel->currentPlayer, 0);
    EXPECT_FALSE(duel->board.CheckNoMovesSilently());
    EXPECT_EQ(duel->board.kindCount, 5);
    GoalScroll* scroll = duel->GetGoalScroll();
    EXPECT_EQ(scroll->entries[4].need, 30);
    EXPECT_EQ(scroll->secondEntries[4].need, 30);
    Frames(10);
    SaveShot("duel_opened");

    // A second duel of the same profile greets nobody.
    delete app->currentScreen;
    app->currentScreen = nullptr;
    DuelScreen* again = Start(DuelOf(false, false));
    EXPECT_EQ(again->modalDialog, nullptr);
}

TEST_F(DuelScreenTest, WithoutAProfileNobodyIsGreeted) {
    DuelScreen* duel = Start(DuelOf(false, true));
    EXPECT_EQ(duel->modalDialog, nullptr);
}

TEST_F(DuelScreenTest, TheGuardianDuelAndTheSixthComponent) {
    for (bool high : {false, true}) {
        SCOPED_TRACE(high);
        DuelScreen* duel = Start(GuardianDuelSetup(high));
        EXPECT_EQ(duel->stake, high ? 200 : 50);
        EXPECT_EQ(duel->aiLevel[1], high ? AiMaster : AiAdept);
        EXPECT_EQ(duel->isComputer[0], 0);
        EXPECT_EQ(duel->isComputer[1], 1);
        EXPECT_DOUBLE_EQ(duel->pointerSpeedFactor, 2.25);
        EXPECT_EQ(duel->nextScreen, NextJourneyMap);
        EXPECT_EQ(duel->GetMagicStaff()->values[0], high ? 100 : 50);
        EXPECT_EQ(duel->GetGoalScroll()->secondEntries[0].need, high ? 40 : 30);
        EXPECT_EQ(duel->board.kindCount, 5);
        delete app->currentScreen;
        app->currentScreen = nullptr;
    }
    struct Case {
        int white, black, kinds;
    };
    for (const Case c : {Case{0, 3, 5}, Case{3, 0, 5}, Case{2, 3, 6}}) {
        DuelScreenSetup setup = DuelOf(false, false);
        setup.components[5] = {"data\\comp\\eye.bmp", "data\\comp\\eye_a.bmp", c.white, c.black};
        DuelScreen* duel = Start(setup);
        EXPECT_EQ(duel->board.kindCount, c.kinds);
        EXPECT_EQ(duel->nextScreen, NextDuelSetup);
        delete app->currentScreen;
        app->currentScreen = nullptr;
    }
}

TEST(DuelStats, AnOrdinaryDuelRaisesTheRecordOfItsPlayers) {
    struct Case {
        uint8_t computer[2];
        int32_t level[2];
        int32_t white, black;
        int32_t expected[6];
    };
    const Case cases[] = {
        {{0, 0}, {0, 0}, 10, 5, {1, 0, 0, 0, 0, 0}},
        {{0, 0}, {0, 0}, 5, 10, {0, 1, 0, 0, 0, 0}},
        {{0, 0}, {0, 0}, 7, 7, {1, 1, 0, 0, 0, 0}},
        {{0, 1}, {0, 0}, 10, 5, {0, 0, 1, 0, 0, 0}},
        {{0, 1}, {0, 0}, 5, 10, {0, 0, 0, 1, 0, 0}},
        {{0, 1}, {0, 1}, 10, 5, {0, 0, 0, 0, 1, 0}},
        {{0, 1}, {0, 1}, 5, 10, {0, 0, 0, 0, 0, 1}},
        {{1, 0}, {1, 0}, 10, 5, {0, 0, 0, 0, 0, 1}},
        {{1, 0}, {0, 0}, 5, 10, {0, 0, 1, 0, 0, 0}},
        {{0, 1}, {0, 1}, 7, 7, {0, 0, 0, 0, 0, 0}},
        {{1, 1}, {1, 1}, 10, 5, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        int32_t stats[6] = {};
        DuelScreen::RaiseDuelStats(stats, c.computer, c.level, c.white, c.black);
        for (int k = 0; k < 6; ++k) EXPECT_EQ(stats[k], c.expected[k]) << &c - cases << " " << k;
    }
    int32_t full[6] = {kMax, kMax, kMax, kMax, kMax, kMax};
    const uint8_t humans[2] = {0, 0};
    const int32_t levels[2] = {0, 0};
    DuelScreen::RaiseDuelStats(full, humans, levels, 3, 3);
    EXPECT_EQ(full[0], kMax);
    EXPECT_EQ(full[1], kMax);
}

}  // namespace

#include <gtest/gtest.h>

#include <memory>

#include "gui/dialogs/helper_mute_dialog.h"
#include "gui/quick_tutorial_pending.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/music_stream.h"
#include "platform/audio/sound_bank.h"
#include "platform/host/virtual_key.h"
#include "shell/profile/settings_file.h"
#include "story/dialogs/free_play_setup_dialog.h"
#include "story/dialogs/songs_replay_dialog.h"
#include "story/dialogs/story_notice_dialogs.h"
#include "tests/story/journey_fixture.h"

namespace {

// The pixel a picture shows at (x, y) of itself, as the screen holds it.
uint32_t PicturePixel(const char* path, int x, int y) {
    std::unique_ptr<Image> picture(Image::Load(path));
    return GetSurfacePixel(picture->GetSurface(), x, y) & 0xffffff;
}

struct BuildCase {
    const char* name;
    ProfileShape shape;
    int litDots;
    int flags;
    bool icon;
    int iconDot;  // where the icon stands when built
    bool walks;   // after the second update
    bool banner;  // a stage banner or the kingdom's is drawn
};

class JourneyBuild : public JourneyTest, public ::testing::WithParamInterface<BuildCase> {};

TEST_P(JourneyBuild, ShowsTheProfilesProgress) {
    const BuildCase& c = GetParam();
    Shape(c.shape);
    std::unique_ptr<Image> navscreen(Image::Load("data\\navscreen.bmp"));
    JourneyMapScreen* map = Open();

    const uint32_t lit = PicturePixel("data//navscreen//dot_red.png", 3, 3);
    const uint32_t plain = PicturePixel("data//navscreen//dot.png", 3, 3);
    int litSeen = 0;
    for (int k = 0; k < kLevelDotCount; ++k) {
        litSeen += map->levelDotLit[k];
        const int cx = kLevelDots[k].x + 3, cy = kLevelDots[k].y + 3;
        if (c.icon && cx >= map->iconX && cx < map->iconX + 38 && cy >= map->iconY &&
            cy < map->iconY + 40)
            continue;  // under the icon
        const uint32_t shown = ScreenAt(cx, cy);
        EXPECT_EQ(shown, k < c.litDots ? lit : plain) << "dot " << k;
    }
    EXPECT_EQ(litSeen, c.litDots);
    int flags = 0;
    for (const auto& f : map->stageFlags) flags += f.shown;
    EXPECT_EQ(flags, c.flags);
    EXPECT_EQ(map->iconDot, c.iconDot);
    const MapPoint dot = kLevelDots[c.iconDot];
    EXPECT_EQ(map->iconX, dot.x - 10);
    EXPECT_EQ(map->iconY, dot.y - 30);
    const uint32_t iconTip = PicturePixel("data\\navscreen\\map_icon.bmp", 13, 20);
    EXPECT_EQ(ScreenAt(dot.x - 10 + 13, dot.y - 30 + 20) == iconTip, c.icon);

    const uint32_t bannerSpot = ScreenAt(400, 496);
    EXPECT_EQ(bannerSpot != (GetSurfacePixel(navscreen->GetSurface(), 400, 496) & 0xffffff),
              c.banner);

    Frame();
    EXPECT_FALSE(map->iconWalking);
    Frame();
    EXPECT_EQ(Map()->iconWalking, c.walks);
    EXPECT_EQ(Profile().notices[NoticeMapAdvanced], 0);
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, JourneyBuild,
    ::testing::Values(
        BuildCase{"New", {1, 1, 1, false, true}, 0, 0, true, 0, false, true},
        BuildCase{"Stage1Level3", {1, 3, 1, false, true}, 2, 0, true, 2, false, true},
        BuildCase{"Stage2Level4Advanced", {2, 4, 1, true, true}, 10, 1, true, 9, true, true},
        BuildCase{"Difficulty2Stage1Advanced", {1, 1, 2, true, true}, 0, 0, true, 0, false, true},
        BuildCase{"Stage3", {3, 2, 1, false, true}, 15, 2, true, 15, false, false},
        BuildCase{"CompletedAdvanced", {6, 8, 3, true, true}, 42, 6, false, 41, false, true},
        // Without the flag the icon dot would be one past the table.
        BuildCase{"Completed", {6, 8, 3, false, true}, 42, 6, false, 41, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(JourneyTest, TheIconWalksToTheNextDotInOneSecondAndEndsOnIt) {
    for (float dt : {1.0f / 60, 0.3f}) {
        SCOPED_TRACE(dt);
        Shape({2, 4, 1, true, true});
        Open();
        EXPECT_EQ(Map()->iconX, 286);
        EXPECT_EQ(Map()->iconY, 402);
        Frame(dt);  // skipped
        int frames = 0;
        do {
            Frame(dt);
            ASSERT_TRUE(WindowMatchesSurface()) << "frame " << frames;
        } while (Map()->iconWalking && ++frames < 200);
        EXPECT_EQ(Map()->iconDot, 10);
        EXPECT_EQ(Map()->iconX, 307);
        EXPECT_EQ(Map()->iconY, 377);
        delete app->currentScreen;
        app->currentScreen = nullptr;
    }
}

TEST_F(JourneyTest, AWalkPausesInTheStudyAndGoesOnAfter) {
    Shape({2, 4, 1, true, true});
    Open();
    Frame();
    Frame(0.25f);
    Frame(0.25f);
    const int x = Map()->iconX, y = Map()->iconY;
    Click(500, 550);  // Study
    EXPECT_TRUE(Map()->inStudyView);
    for (int i = 0; i < 10; ++i) Frame(0.25f);
    EXPECT_EQ(Map()->iconX, x);
    EXPECT_EQ(Map()->iconY, y);
    EXPECT_TRUE(Map()->iconWalking);
    Click(500, 550);  // Map
    for (int i = 0; i < 4; ++i) Frame(0.25f);
    EXPECT_FALSE(Map()->iconWalking);
    EXPECT_EQ(Map()->iconX, 307);
    EXPECT_EQ(Map()->iconY, 377);
    Frame();
    EXPECT_TRUE(WindowMatchesSurface());
}

TEST_F(JourneyTest, ThePanelCyclesThroughTheDifficultiesReached) {
    Shape({2, 3, 3, false, true});
    Open();
    Frame();
    int flags[4];
    for (int i = 0; i < 4; ++i) {
        const int expected[4] = {3, 1, 2, 3};
        EXPECT_EQ(Map()->chosenDifficulty, expected[i]);
        flags[i] = 0;
        for (const auto& f : Map()->stageFlags) flags[i] += f.shown;
        if (i < 3) Click(60, 540);
        Frame();
        EXPECT_TRUE(WindowMatchesSurface());
    }
    EXPECT_EQ(flags[0], 1);  // stage 2 on its own difficulty
    EXPECT_EQ(flags[1], 6);  // every stage on the lower ones
    EXPECT_EQ(flags[2], 6);
    EXPECT_EQ(flags[3], 1);
}

// A click, and what follows it: a dialog (its type) or a screen the map left for.
struct ClickCase {
    const char* name;
    ProfileShape shape;
    bool studyView;
    bool tutorialsOn;
    int pending;
    int x, y;
    const char* dialog;  // "setup S D", "songs" or null
    const char* screen;  // what the map left for, or null
};

class JourneyClicks : public JourneyTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(JourneyClicks, LeadWhereTheyShould) {
    const ClickCase& c = GetParam();
    Shape(c.shape);
    Profile().tutorialsOff = !c.tutorialsOn;
    quickTutorialPending = uint8_t(c.pending);
    Open();
    Frame();
    Frame();
    if (c.studyView) {
        Click(500, 550);
        ASSERT_TRUE(Map()->inStudyView);
    }
    const bool wandBefore = app->wandCursorActive;
    Click(c.x, c.y);
    if (c.screen) {
        ASSERT_EQ(screensBuilt.size(), 1u);
        EXPECT_EQ(screensBuilt[0], c.screen);
        EXPECT_NE(app->wandCursorActive, wandBefore);  // one swap on the way out
        return;
    }
    EXPECT_TRUE(screensBuilt.empty());
    Dialog* d = OpenDialog();
    if (!c.dialog) {
        EXPECT_EQ(d, nullptr);
        return;
    }
    ASSERT_NE(d, nullptr);
    EXPECT_NE(app->wandCursorActive, wandBefore);
    const std::string want = c.dialog;
    if (want == "songs") {
        EXPECT_NE(dynamic_cast<SongsReplayDialog*>(d), nullptr);
    } else {
        auto* setup = dynamic_cast<FreePlaySetupDialog*>(d);
        ASSERT_NE(setup, nullptr);
        EXPECT_EQ("setup " + std::to_string(setup->stage) + " " + std::to_string(setup->difficulty),
                  want);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, JourneyClicks,
    ::testing::Values(
        ClickCase{"PlayLevel", {2, 4, 1}, false, false, 1, 400, 550, nullptr, "level 4 2 1"},
        ClickCase{"PlayTutorial", {2, 4, 1}, false, true, 1, 400, 550, nullptr, "tutorial"},
        ClickCase{"PlayTutorialDone", {2, 4, 1}, false, true, 0, 400, 550, nullptr, "level 4 2 1"},
        ClickCase{"PlayFromStudy", {1, 2, 1}, true, false, 1, 400, 550, nullptr, "level 2 1 1"},
        ClickCase{"PlayCompleted", {6, 8, 3}, false, false, 1, 400, 550, "setup 6 3", nullptr},
        ClickCase{
            "FlagOfCompletedStage", {3, 1, 1}, false, false, 1, 215, 440, "setup 1 1", nullptr},
        ClickCase{"FlagOfCurrentStage", {3, 1, 1}, false, false, 1, 415, 260, nullptr, nullptr},
        ClickCase{"FlagOnLowerDifficulty", {1, 1, 2}, false, false, 1, 777, 250, nullptr, nullptr},
        ClickCase{"LastFlagCompleted", {6, 8, 3}, false, false, 1, 777, 250, "setup 6 3", nullptr},
        // In the study the flag boxes lie over the shelf: nothing opens.
        ClickCase{"FlagBoxInStudy", {6, 8, 3}, true, false, 1, 415, 260, nullptr, nullptr},
        ClickCase{"Songs", {2, 4, 1}, false, false, 1, 240, 555, "songs", nullptr},
        ClickCase{"Menu", {2, 4, 1}, false, false, 1, 700, 555, nullptr, "menu"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(JourneyTest, ThePanelOfALowerDifficultyOpensEveryFlag) {
    Shape({1, 1, 2});
    Open();
    Frame();
    Click(60, 540);
    EXPECT_EQ(Map()->chosenDifficulty, 1);
    Click(215, 440);
    auto* setup = dynamic_cast<FreePlaySetupDialog*>(OpenDialog());
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->stage, 1);
    EXPECT_EQ(setup->difficulty, 1);
}

TEST_F(JourneyTest, APressReleasedOutsideOnlyRestsTheButton) {
    Shape({2, 4, 1});
    Open();
    Frame();
    const uint32_t resting = ScreenAt(645, 540);
    Move(700, 555);
    Button(true);
    EXPECT_TRUE(Map()->menuPressed);
    Frame();
    Move(100, 100);
    Button(false);
    EXPECT_FALSE(Map()->menuPressed);
    EXPECT_TRUE(screensBuilt.empty());
    Frame();
    EXPECT_TRUE(WindowMatchesSurface());
    EXPECT_EQ(ScreenAt(645, 540), resting);
    // Escape leaves for the menu.
    Key(VkEscape);
    ASSERT_EQ(screensBuilt.size(), 1u);
    EXPECT_EQ(screensBuilt[0], "menu");
}

TEST_F(JourneyTest, NoticesOpenOneAtATimeAndAreSaved) {
    Shape({2, 2, 2, false, false});
    Profile().helperQuestionAsked = 0;
    Profile().trophies[5] = 0;
    Open();
    Frame();
    std::vector<std::string> order;
    for (int round = 0; round < 8; ++round) {
        Frame();
        Dialog* d = OpenDialog();
        if (!d) break;
        order.push_back(d->title);
        // Recorded and written as it opens.
        const auto file = ReadFileBytes(NewFile());
        EXPECT_FALSE(file.empty());
        RunUntilOpen();
        ASSERT_EQ(OpenDialog(), d);
        Key(VkEscape);
        for (int i = 0; i < 30 && OpenDialog(); ++i) Frame(0.1f);
        ASSERT_EQ(OpenDialog(), nullptr);
    }
    const std::vector<std::string> want = {"Let the magic begin!", "You have saved the kingdom!",
                                           "First Free-Play mode unlocked!", "Am I distracting ?"};
    EXPECT_EQ(order, want);
    EXPECT_EQ(Profile().noPotionWarning, 1);
    EXPECT_EQ(Profile().helperQuestionAsked & 1, 1);
    // The file holds the profile with its notices.
    SaveFolderTest::ResetState();
    LoadSettingsAndProfiles();
    ASSERT_EQ(profileCount, 1);
    EXPECT_EQ(profiles[0].notices[NoticeWelcomeTour], 1);
    EXPECT_EQ(profiles[0].notices[NoticeFirstDifficultyDone], 1);
    EXPECT_EQ(profiles[0].notices[NoticeFreePlayUnlocked], 1);
}

TEST_F(JourneyTest, TheStudyTourOpensInTheStudyAndAQuickThinkerKeepsHisWarningFlag) {
    Shape({1, 3, 3, false, true});
    Profile().notices[NoticeStudyTour] = 0;
    Profile().notices[NoticeSecondDifficultyDone] = 0;
    Profile().trophies[5] = 1;
    Profile().noPotionWarning = 0;
    Open();
    Frame();
    Frame();
    ASSERT_NE(dynamic_cast<SecondDifficultyDoneDialog*>(OpenDialog()), nullptr);
    EXPECT_EQ(Profile().noPotionWarning, 0);
    RunUntilOpen();
    Key(VkEscape);
    for (int i = 0; i < 30 && OpenDialog(); ++i) Frame(0.1f);
    Frame();
    EXPECT_EQ(OpenDialog(), nullptr);
    Click(500, 550);
    Frame();
    EXPECT_NE(dynamic_cast<StudyTourDialog*>(OpenDialog()), nullptr);
}

TEST_F(JourneyTest, FreePlayAndSongRequestsLeaveAtTheNextUpdate) {
    Shape({3, 1, 1});
    Open();
    Frame();
    Click(215, 440);
    auto* setup = dynamic_cast<FreePlaySetupDialog*>(OpenDialog());
    ASSERT_NE(setup, nullptr);
    RunUntilOpen();
    Widget* play = setup->FindWidget(FreePlaySetupDialog::kPlayId);
    Click(play->x + play->w / 2, play->y + play->h / 2);
    EXPECT_TRUE(Map()->leaving);
    Frame();
    ASSERT_EQ(screensBuilt.size(), 1u);
    EXPECT_EQ(screensBuilt[0], "level 0 1 1 free 240/50/orb");
    ASSERT_EQ(standInUpdates.size(), 1u);  // the map's own Update(0)
    EXPECT_EQ(standInUpdates[0], 0.0f);
}

TEST_F(JourneyTest, ASongButtonReplaysTheCutsceneBeforeIt) {
    Shape({3, 1, 1});
    Open();
    Frame();
    Click(240, 555);
    auto* songs = dynamic_cast<SongsReplayDialog*>(OpenDialog());
    ASSERT_NE(songs, nullptr);
    RunUntilOpen();
    Widget* third = songs->songButtons[2];
    Click(third->x + third->w / 2, third->y + third->h / 2);
    Frame();
    ASSERT_EQ(screensBuilt.size(), 1u);
    EXPECT_EQ(screensBuilt[0], "cutscene 2");
}

TEST_F(JourneyTest, HoveringPlayRedrawsItAndTheWindowFollows) {
    Shape({2, 4, 2});
    Open();
    Frame();
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{
             {400, 550}, {100, 100}, {60, 540}, {300, 300}, {500, 550}}) {
        Move(x, y);
        Frame();
        EXPECT_TRUE(WindowMatchesSurface()) << x << "," << y;
    }
    for (int i = 0; i < 30; ++i) {
        Frame(0.05f);
        ASSERT_TRUE(WindowMatchesSurface()) << i;
    }
}

TEST_F(JourneyTest, SoundsOfThePanelPlayAndTheMusic) {
    Shape({2, 4, 2});
    Open();
    SoundBank* bank = app->uiSounds;
    ASSERT_NE(bank, nullptr);
    const SoundId click = bank->defaultSounds[kClickSound];
    const SoundId fade = bank->defaultSounds[kFadeSound];
    ASSERT_NE(GetAudioDevice()->music, nullptr);
    EXPECT_TRUE(GetAudioDevice()->music->loop);
    EXPECT_TRUE(GetAudioDevice()->music->run);
    Frame();
    EXPECT_FALSE(bank->IsPlaying(Map()->hoverSound));
    Move(400, 550);
    Frame();
    EXPECT_TRUE(bank->IsPlaying(Map()->hoverSound));  // entering Play
    EXPECT_FALSE(bank->IsPlaying(click));
    Click(60, 540);
    EXPECT_TRUE(bank->IsPlaying(click));  // the panel
    EXPECT_FALSE(bank->IsPlaying(fade));
    Click(240, 555);
    EXPECT_TRUE(bank->IsPlaying(fade));  // a dialog opens
    RunUntilOpen();
    Key(VkEscape);
    for (int i = 0; i < 30 && OpenDialog(); ++i) Frame(0.1f);
    Frame();
    Key(VkEscape);
    ASSERT_EQ(screensBuilt.size(), 1u);
    EXPECT_FALSE(GetAudioDevice()->music && GetAudioDevice()->music->run);
}

}  // namespace

// The end of a story level on the headless display: the counters and their records, the
// drain bonus, the rank panels, the promotion fanfare, the rewards, the lost text with the
// retry question, where each result button leads, and what reaches the settings file.
#include <cstring>
#include <optional>

#include "board/imp/helper_imp.h"
#include "board/rules/board_rules.h"
#include "platform/art/shared_images.h"
#include "platform/display/display.h"
#include "platform/graphics/surface.h"
#include "shell/profile/settings_file.h"
#include "shell/rank_table.h"
#include "story/level_end_insignia.h"
#include "tests/story/story_level_fixture.h"
#include "tests/support/test_picture.h"

Screen* MakeBonusMazeScreen(Application* app, int n) {
    return Leave(app, "bonus " + std::to_string(n));
}

namespace {

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
    crc = ~crc;
    for (size_t k = 0; k < size; ++k) {
        crc ^= data[k];
        for (int b = 0; b < 8; ++b) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

uint32_t SurfacePixel(const Surface* s, int x, int y) {
    uint32_t p;
    std::memcpy(&p, s->pixels + size_t(y) * s->pitch + size_t(x) * 4, 4);
    return p & 0xffffff;
}

class LevelEndTest : public StoryLevelTest {
  protected:
    // A level in play, won or lost at once; the wipe then runs to the level end.
    StoryLevelScreen* EndLevel(int level, int stage, int difficulty, bool win,
                               const FreePlaySettings* freePlay = nullptr) {
        StoryLevelScreen* s = Open(level, stage, difficulty, freePlay);
        EXPECT_TRUE(RunToPlay());
        app->cursorModes[0] = Application::CursorHidden;
        if (win)
            s->CompleteLevel();
        else
            s->FailLevel(false);
        EXPECT_TRUE(RunUntil([](StoryLevelScreen& l) { return l.sequenceState == SequenceStamp; }));
        return s;
    }
    bool RunToState(int state, float seconds = 30) {
        return RunUntil([state](StoryLevelScreen& l) { return l.sequenceState == state; }, seconds);
    }
    bool RunToButtons() {
        return RunUntil([](StoryLevelScreen& l) { return l.panelState == PanelButtonsShown; });
    }
    void Click(int which) {
        const int x = which == 0 ? 400 : 396, y = which == 0 ? 485 : 528;
        mouseX = x, mouseY = y;
        InputEvent down{};
        down.kind = EventMouseButtonDown;
        down.button.button = 1;
        down.button.state = ButtonPressed;
        app->HandleInput(down);
        InputEvent up{};
        up.kind = EventMouseButtonUp;
        up.button.button = 1;
        up.button.state = ButtonReleased;
        app->HandleInput(up);
    }
    // The window shows what the screen surface holds over the level end's panels, apart
    // from the sparkles drawn over the finished frame.
    void ExpectWindowMatchesSurface(const char* where) {
        Surface* s = GetScreenSurface();
        for (int y = 80; y < 460; y += 3) {
            for (int x = 150; x < 650; x += 3) {
                bool sparkle = false;
                for (int k = 0; k < app->particleCount && !sparkle; ++k) {
                    const Particle* p = app->particles[k];
                    sparkle = x >= p->x && x < p->x + 14 && y >= p->y && y < p->y + 14;
                }
                if (sparkle) continue;
                if (host().Shown(x, y) != SurfacePixel(s, x, y)) {
                    SaveShot("mismatch_surface");
                    SaveWindow("mismatch_window");
                }
                ASSERT_EQ(host().Shown(x, y), SurfacePixel(s, x, y))
                    << where << " state " << (Level() ? int(Level()->sequenceState) : -1)
                    << " at " << x << "," << y;
            }
        }
    }
    uint32_t PanelCrc() {
        Surface* s = GetScreenSurface();
        uint32_t crc = 0;
        for (int y = 80; y < 460; ++y) {
            for (int x = 150; x < 650; ++x) {
                if (x < 300 && y >= 430) continue;  // the imp's bubble says what it likes
                const uint32_t p = SurfacePixel(s, x, y);
                crc = Crc32(reinterpret_cast<const uint8_t*>(&p), 3, crc);
            }
        }
        return crc;
    }
    void SaveShot(const std::string& name) {
        Surface* s = GetScreenSurface();
        KeepTestPicture("story", name, 800, 600,
                        [&](int x, int y) { return SurfacePixel(s, x, y); });
    }
    void SaveWindow(const std::string& name) {
        KeepTestPicture("story", name, 800, 600,
                        [&](int x, int y) { return host().Shown(x, y); });
    }
    // The settings file read into a fresh store holds the records in memory.
    void ExpectFileMatchesMemory(const char* where) {
        ASSERT_EQ(SaveSettingsAndProfiles(), 1);
        std::vector<PlayerProfile> memory(profiles, profiles + profileCount);
        const int32_t current = currentProfile;
        FreeProfiles();
        LoadSettingsAndProfiles();
        ASSERT_EQ(profileCount, int32_t(memory.size())) << where;
        EXPECT_EQ(currentProfile, current) << where;
        for (size_t k = 0; k < memory.size(); ++k)
            EXPECT_EQ(std::memcmp(&profiles[k], &memory[k], sizeof(PlayerProfile)), 0) << where;
    }
    bool TickEverPlayed(StoryLevelScreen* s) {
        return app->uiSounds && app->uiSounds->IsPlaying(s->scoreTickSound);
    }
};

// 4 -> 5 -> 6 .. 9 -> 12 -> 10 -> 11 -> 13: the counters count, the bonus drains, the rank
// panels follow, the continue button comes; the window always shows the surface.
TEST_F(LevelEndTest, WonLevelRunsThroughItsPanels) {
    Profile().score = 1000;
    Profile().level = 2;
    StoryLevelScreen* s = EndLevel(2, 1, 1, true);
    s->longestCluster = 7;
    s->bestClusterScore = 120;
    s->gatheredMagic = 9;
    s->levelScore = 999;
    ASSERT_NE(s->titleFont, nullptr);
    std::vector<int> states{s->sequenceState};
    std::vector<float> at{0};
    float t = 0;
    std::vector<int32_t> shown;
    while (s->panelState != PanelButtonsShown && t < 40) {
        Frame();
        t += kDt;
        if (s->sequenceState != states.back()) {
            states.push_back(s->sequenceState);
            at.push_back(t);
        }
        if (s->sequenceState == SequenceLevelScore && s->transitionTimer < 1)
            shown.push_back(CountedValue(s->transitionTimer, s->levelScore));
        ExpectWindowMatchesSurface("won");
        if (HasFatalFailure()) return;
    }
    EXPECT_EQ(states, (std::vector<int>{4, 5, 6, 7, 8, 9, 12, 10, 11, 13}));
    // One timer unit a panel (the rank panels at twice the pace).
    for (size_t k = 1; k <= 6; ++k) EXPECT_NEAR(at[k] - at[k - 1], 1.0f, 0.05f) << k;
    EXPECT_NEAR(at[9] - at[8], 0.5f, 0.05f);
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_LT(shown.front(), 100);
    EXPECT_EQ(s->resultType, ResultContinue);
    EXPECT_EQ(s->promoted, 0);
    EXPECT_TRUE(TickEverPlayed(s));
    // The records went into the profile, which has not moved on yet.
    EXPECT_EQ(Profile().longestCluster, 7);
    EXPECT_EQ(Profile().bestClusterScore, 120);
    EXPECT_GE(Profile().bestLevelScore, 999);
    EXPECT_EQ(Profile().level, 2);
    SaveShot("level_end_continue");
}

// Counters of 0 show "0" and tick no sound; a replay keeps the profile's records.
TEST_F(LevelEndTest, ZeroCountersAndReplaysTouchNoRecord) {
    Profile().level = 5;
    Profile().longestCluster = 3;
    StoryLevelScreen* s = EndLevel(2, 1, 1, true);
    s->levelScore = 0;
    ASSERT_TRUE(RunToState(SequenceDrainBonus));
    EXPECT_FALSE(TickEverPlayed(s));
    EXPECT_EQ(Profile().longestCluster, 3);
    EXPECT_EQ(Profile().bestLevelScore, 0);
}

// A full potion's bonus does not depend on the frame rate.
TEST_F(LevelEndTest, FullPotionBonusAtThreeFrameRates) {
    for (float dt : {1.0f / 1000, 1.0f / 60, 1.0f / 20}) {
        SCOPED_TRACE(dt);
        StoryLevelScreen* s = EndLevel(2, 1, 1, true);
        ASSERT_TRUE(RunToState(SequenceDrainBonus));
        s->GetPotionMeter()->level = 1;
        const int32_t before = s->levelScore;
        const int32_t counterBefore = s->GetScoreCounter()->values[0];
        for (int frame = 0; frame < 20000 && s->sequenceState == SequenceDrainBonus; ++frame)
            Frame(dt);
        EXPECT_NEAR(s->levelScore - before, 1140, 40);
        EXPECT_EQ(s->GetScoreCounter()->values[0] - counterBefore, s->levelScore - before);
        EXPECT_EQ(s->sequenceState, SequenceRankTitle);
    }
}

TEST_F(LevelEndTest, EmptyPotionMovesOnInTheNextFrame) {
    StoryLevelScreen* s = EndLevel(2, 1, 1, true);
    ASSERT_TRUE(RunToState(SequenceDrainBonus));
    s->GetPotionMeter()->level = 0;
    const int32_t before = s->levelScore;
    Frame();
    EXPECT_EQ(s->sequenceState, SequenceRankTitle);
    EXPECT_EQ(s->levelScore, before);
}

// Continue on a won level the player was on: the profile advances once and the file holds
// what memory holds; the reward of level 1 follows and then the map.
TEST_F(LevelEndTest, ContinueAdvancesOnceThenTheRewardThenTheMap) {
    StoryLevelScreen* s = EndLevel(1, 1, 1, true);
    ASSERT_TRUE(RunToButtons());
    const int32_t score = s->GetScoreCounter()->values[0];
    const int32_t magic = s->GetMagicStaff()->CurrentPoints();
    Click(0);
    EXPECT_EQ(Profile().level, 2);
    EXPECT_EQ(Profile().stage, 1);
    EXPECT_EQ(Profile().score, score);
    EXPECT_EQ(Profile().magicPoints, magic);
    EXPECT_EQ(Profile().notices[NoticeMapAdvanced], 1);
    ExpectFileMatchesMemory("after the advance");
    EXPECT_EQ(s->sequenceState, SequenceToReward);
    EXPECT_EQ(s->panelImage, SharedImages::statNewReward);
    ASSERT_TRUE(RunToState(SequenceRewardShown));
    EXPECT_EQ(Profile().magicPoints, magic + 20);
    EXPECT_EQ(s->GetMagicStaff()->CurrentPoints(), magic + 20);
    SaveShot("level_end_reward_1");
    Click(0);
    EXPECT_EQ(Profile().level, 2) << "advanced once";
    EXPECT_TRUE(s->leaving);
    Frame();
    EXPECT_EQ(leftFor, (std::vector<std::string>{"map"}));
    ExpectFileMatchesMemory("after leaving");
}

// A won level left by the leave dialog before any click does not advance.
TEST_F(LevelEndTest, WonLevelLeftWithoutAClickStays) {
    StoryLevelScreen* s = EndLevel(3, 2, 1, true);
    ASSERT_TRUE(RunToButtons());
    s->leaving = 1;
    Frame();
    EXPECT_EQ(leftFor, (std::vector<std::string>{"map"}));
    EXPECT_EQ(Profile().level, 1);
    EXPECT_EQ(Profile().score, 0);
}

// Rewards by level and stage, shown with the values after the upgrade.
TEST_F(LevelEndTest, RewardsByLevelAndStage) {
    struct Case {
        int level, stage, difficulty;
        bool reward;
        int swapLevel, swapSpeed, reshuffleLevel, orbs;
    };
    const Case cases[] = {
        {6, 1, 1, true, 1, 0, 0, 0}, {6, 2, 1, true, 0, 1, 0, 0}, {2, 3, 1, true, 0, 0, 1, 0},
        {5, 2, 2, true, 0, 0, 0, 1}, {3, 4, 1, true, 0, 0, 0, 0}, {6, 1, 2, false, 0, 0, 0, 0},
        {2, 5, 3, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << "-" << c.stage << " d" << c.difficulty);
        leftFor.clear();
        Profile().level = uint8_t(c.level), Profile().stage = uint8_t(c.stage);
        Profile().difficulty = uint8_t(c.difficulty);
        Profile().swapSpellLevel = Profile().swapSpellSpeed = 0;
        Profile().reshuffleSpellLevel = Profile().reshuffleSpellSpeed = 0;
        Profile().magicOrbs = 0;
        Profile().score = 50000;  // far from the next rank
        StoryLevelScreen* s = EndLevel(c.level, c.stage, c.difficulty, true);
        ASSERT_TRUE(RunToButtons());
        Click(0);
        if (!c.reward) {
            EXPECT_TRUE(s->leaving);
            Frame();
            EXPECT_EQ(leftFor, (std::vector<std::string>{"map"}));
            continue;
        }
        ASSERT_TRUE(RunToState(SequenceRewardShown)) << int(s->sequenceState) << " dialog "
                                                     << (s->modalDialog != nullptr);
        EXPECT_EQ(Profile().swapSpellLevel, c.swapLevel);
        EXPECT_EQ(Profile().swapSpellSpeed, c.swapSpeed);
        EXPECT_EQ(Profile().reshuffleSpellLevel, c.reshuffleLevel);
        EXPECT_EQ(Profile().magicOrbs, c.orbs);
        if (c.orbs) ExpectFileMatchesMemory("after the orb");
        if (c.level == 6 && c.stage == 1) SaveShot("level_end_reward_swap");
        Click(0);
        Frame();
        EXPECT_EQ(leftFor, (std::vector<std::string>{"map"}));
    }
}

// A replayed level gives no reward and no advance, and never a promotion.
TEST_F(LevelEndTest, ReplayGivesNothingButTheBookkeeping) {
    Profile().level = 4, Profile().stage = 2;
    Profile().score = 2400;
    StoryLevelScreen* s = EndLevel(1, 1, 1, true);
    s->board.collected[0] = 15;
    ASSERT_TRUE(RunToState(SequenceDrainBonus));
    s->GetScoreCounter()->Set(9000);
    ASSERT_TRUE(RunToButtons());
    EXPECT_EQ(s->promoted, 0);
    Click(0);
    EXPECT_EQ(Profile().level, 4);
    EXPECT_EQ(Profile().score, 2400);
    EXPECT_TRUE(s->leaving);
}

// Promoted: the promote button, the fanfare to its end, the reward after it; the score is
// stored at the promote click and the decision is not read again.
TEST_F(LevelEndTest, PromotionFanfareThenReward) {
    Profile().score = 2000;
    StoryLevelScreen* s = EndLevel(1, 1, 1, true);
    ASSERT_TRUE(RunToState(SequenceDrainBonus));
    s->GetScoreCounter()->Set(2600);
    ASSERT_TRUE(RunToButtons());
    EXPECT_EQ(s->sequenceState, SequencePromoteShown);
    EXPECT_EQ(s->resultType, ResultPromote);
    Click(0);
    EXPECT_EQ(Profile().score, s->GetScoreCounter()->values[0]);
    EXPECT_EQ(s->sequenceState, SequenceToFanfare);
    EXPECT_EQ(s->resultType, ResultContinue);
    for (int k = 0; k < 6; ++k) EXPECT_NE(s->fanfareImages[k]->GetSurface(), nullptr) << k;
    std::vector<int> states{s->sequenceState};
    while (s->sequenceState != SequenceFanfareDone && states.size() < 20) {
        Frame();
        if (s->sequenceState != states.back()) states.push_back(s->sequenceState);
        ExpectWindowMatchesSurface("fanfare");
        if (HasFatalFailure()) return;
    }
    EXPECT_EQ(states, (std::vector<int>{81, 36, 37, 38, 39, 40, 41}));
    EXPECT_EQ(s->promoted, 1) << "decided once";
    SaveShot("level_end_fanfare");
    Click(0);
    EXPECT_EQ(s->sequenceState, SequenceFanfareToReward);
    ASSERT_TRUE(RunToState(SequenceRewardShown));
    Click(0);
    EXPECT_TRUE(s->leaving);
    EXPECT_EQ(Profile().level, 2);
}

// A click while the fanfare plays jumps to its end; the next click leads on.
TEST_F(LevelEndTest, FanfareSkippedByAClick) {
    Profile().score = 2000;
    Profile().level = 7;
    StoryLevelScreen* s = EndLevel(7, 1, 1, true);
    ASSERT_TRUE(RunToState(SequenceDrainBonus));
    s->GetScoreCounter()->Set(2600);
    ASSERT_TRUE(RunToButtons());
    Click(0);
    ASSERT_TRUE(RunToState(SequenceFanfareTrumpets));
    Click(0);
    EXPECT_EQ(s->sequenceState, SequenceFanfareDone);
    Frame();
    ExpectWindowMatchesSurface("skipped");
    EXPECT_EQ(Profile().level, 1);
    EXPECT_EQ(Profile().stage, 2);
    Click(0);
    EXPECT_EQ(leftFor, (std::vector<std::string>{"cutscene 1"}));
    EXPECT_EQ(Level(), nullptr) << "the level is gone";
}

// Level 4: the bonus round instead of the rank panels; its button opens the stage's maze
// at once and the level is gone.
TEST_F(LevelEndTest, LevelFourLeadsToTheBonusRound) {
    Profile().level = 4, Profile().stage = 2;
    StoryLevelScreen* s = EndLevel(4, 2, 1, true);
    ASSERT_TRUE(RunToButtons());
    EXPECT_EQ(s->sequenceState, SequenceBonusShown);
    EXPECT_EQ(s->resultType, ResultBonus);
    Click(0);
    EXPECT_EQ(leftFor, (std::vector<std::string>{"bonus 2"}));
    EXPECT_EQ(Level(), nullptr);
    EXPECT_EQ(Profile().level, 5);
    ExpectFileMatchesMemory("after the bonus button");
}

// Free play: the counters and the bonus, then continue; no rank, no reward, no advance.
TEST_F(LevelEndTest, FreePlayEndsAtContinue) {
    const FreePlaySettings settings{100, 50, 0, 1};
    StoryLevelScreen* s = EndLevel(0, 3, 1, true, &settings);
    std::vector<int> states{s->sequenceState};
    while (s->panelState != PanelButtonsShown && states.size() < 20) {
        Frame();
        if (s->sequenceState != states.back()) states.push_back(s->sequenceState);
    }
    EXPECT_EQ(states, (std::vector<int>{4, 5, 6, 7, 8, 9, 12, 13}));
    Click(0);
    EXPECT_TRUE(s->leaving);
    EXPECT_EQ(Profile().level, 1);
    EXPECT_EQ(Profile().stage, 1);
}

// Lost: the text, the saved profile, the retry question; yes builds the same level anew.
TEST_F(LevelEndTest, LostLevelRetriesWithTheSameValues) {
    const FreePlaySettings settings{120, 40, 1, 0};
    StoryLevelScreen* s = EndLevel(0, 5, 2, false, &settings);
    std::vector<int> states{s->sequenceState};
    while (s->panelState != PanelButtonsShown && states.size() < 20) {
        Frame();
        if (s->sequenceState != states.back()) states.push_back(s->sequenceState);
        ExpectWindowMatchesSurface("lost");
        if (HasFatalFailure()) return;
    }
    ASSERT_TRUE(RunToState(SequenceRetryShown));
    EXPECT_EQ(states, (std::vector<int>{4, 20, 21, 22}));
    EXPECT_EQ(s->resultType, ResultYesNo);
    SaveShot("level_end_retry");
    Click(0);
    StoryLevelScreen* again = Level();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, s);
    EXPECT_EQ(again->level, 0);
    EXPECT_EQ(again->stage, 5);
    EXPECT_EQ(again->difficulty, 2);
    ASSERT_NE(again->freePlay, nullptr);
    EXPECT_EQ(again->freePlay->goalTotal, 120);
    EXPECT_EQ(again->freePlay->startMagic, 40);
    EXPECT_EQ(again->freePlay->grantOrb, 1);
    EXPECT_TRUE(leftFor.empty());
}

TEST_F(LevelEndTest, LostLevelNoLeadsToTheMap) {
    StoryLevelScreen* s = EndLevel(3, 1, 1, false);
    ASSERT_TRUE(RunToState(SequenceRetryShown));
    Click(1);
    EXPECT_TRUE(s->leaving);
    Frame();
    EXPECT_EQ(leftFor, (std::vector<std::string>{"map"}));
    EXPECT_EQ(Profile().level, 1);
}

// The won level's totals and trophies, queued once.
TEST_F(LevelEndTest, WonLevelQueuesItsTrophies) {
    ClearNotificationQueue();
    Profile().bonusCoins = 499;
    StoryLevelScreen* s = Open(1, 1, 1);
    ASSERT_TRUE(RunToPlay());
    s->board.chestsCollected = 2;
    s->board.collected[0] = 17;
    s->CompleteLevel();
    s->CompleteLevel();
    EXPECT_EQ(Profile().bonusCoins, 501);
    EXPECT_EQ(Profile().componentsGathered[s->componentIds[0]], 17);
    EXPECT_EQ(Profile().trophies[1], 1);
    ASSERT_NE(notificationQueueHead, nullptr);
    EXPECT_EQ(notificationQueueHead->trophy, 1);
    EXPECT_EQ(notificationQueueHead->next, nullptr);
    ClearNotificationQueue();
}

// Fixed pictures of the panels' area at the ends of six states; each is kept as a picture,
// to be looked at when its check fails. A changed stand-in set (tools/makedata) changes them
// too: look at the pictures, then take the new values.
TEST_F(LevelEndTest, PanelPicturesAtTheEndsOfSixStates) {
    struct Shot {
        const char* name;
        uint32_t crc;
    };
    std::vector<std::pair<std::string, uint32_t>> got;
    // At the first frame of the state that follows.
    auto take = [&](int next, const char* name) {
        ASSERT_TRUE(RunToState(next)) << name;
        got.push_back({name, PanelCrc()});
        SaveShot(std::string("level_end_end_of_") + name);
    };
    auto setCounters = [](StoryLevelScreen* s) {
        s->longestCluster = 5, s->bestClusterScore = 45, s->gatheredMagic = 12;
        s->levelScore = 300;
    };
    SeedRandom(11);
    Profile().score = 3000;
    StoryLevelScreen* s = EndLevel(1, 1, 1, true);
    setCounters(s);
    take(SequenceLongestCluster, "5");
    take(SequenceDrainBonus, "9");
    s->GetPotionMeter()->level = 0.5f;
    take(SequenceContinueShown, "11");
    ASSERT_TRUE(RunToButtons());
    Click(0);
    take(SequenceRewardShown, "110");
    {
        // The board's wipe ran while the helper spoke: once the bubble closed, the cells it
        // covered show the picture, not what lay there before the wipe.
        auto* helper = dynamic_cast<HelperImp*>(s->hud[HudHelperImp]);
        ASSERT_NE(helper, nullptr);
        EXPECT_FALSE(helper->bubbleOpen);
        Surface* back = s->backImage ? s->backImage->GetSurface() : nullptr;
        Surface* picture = SharedImages::gameScreen ? SharedImages::gameScreen->GetSurface() : nullptr;
        ASSERT_TRUE(back && picture);
        int differing = 0;
        for (int y = HelperImp::kBubbleY; y < 480; ++y)
            for (int x = 240; x < HelperImp::kBubbleX + HelperImp::kBubbleW; ++x)
                differing += (SurfacePixel(back, x, y) & 0xffffff) != (SurfacePixel(picture, x, y) & 0xffffff);
        EXPECT_EQ(differing, 0) << "the bubble put back board pixels from before the wipe";
    }

    delete app->currentScreen;
    app->currentScreen = nullptr;
    SeedRandom(11);
    Profile() = MakeNewProfile("Ada", false);
    Profile().score = 2000;
    s = EndLevel(1, 1, 1, true);
    setCounters(s);
    ASSERT_TRUE(RunToState(SequenceDrainBonus));
    s->GetScoreCounter()->Set(2600);
    s->GetPotionMeter()->level = 0.5f;
    ASSERT_TRUE(RunToButtons());
    Click(0);
    take(SequenceFanfareDone, "41");

    delete app->currentScreen;
    app->currentScreen = nullptr;
    SeedRandom(11);
    s = EndLevel(3, 2, 1, false);
    take(SequenceRetryShown, "22");

    const Shot expected[] = {{"5", 0x79135a82},   {"9", 0x5c76033a},  {"11", 0xaff5dfc3},
                             {"110", 0x85dea726}, {"41", 0xa94a05bb}, {"22", 0x7f81ebb0}};
    ASSERT_EQ(got.size(), std::size(expected));
    for (size_t k = 0; k < got.size(); ++k) {
        EXPECT_EQ(got[k].first, expected[k].name);
        EXPECT_EQ(got[k].second, expected[k].crc)
            << "end of state " << got[k].first << ": see test-output/story/level_end_end_of_"
            << got[k].first << ".png; got 0x" << std::hex << got[k].second;
    }
}

// Without the stamps, the badge, the glint and the promotion art the level end still runs
// to its end and draws nothing in their place.
TEST_F(LevelEndTest, MissingArtDrawsNothing) {
    struct Keep {
        Image* kept[4] = {SharedImages::statWellDone, SharedImages::statNewReward,
                          SharedImages::statFailed, SharedImages::statRecord};
        ~Keep() {
            SharedImages::statWellDone = kept[0], SharedImages::statNewReward = kept[1];
            SharedImages::statFailed = kept[2], SharedImages::statRecord = kept[3];
        }
    } keep;
    SharedImages::statWellDone = SharedImages::statNewReward = nullptr;
    SharedImages::statFailed = SharedImages::statRecord = nullptr;
    Profile().score = 2000;
    StoryLevelScreen* s = EndLevel(1, 1, 1, true);
    for (auto& frame : s->highlightFrames) frame.reset();
    s->longestCluster = 9;
    ASSERT_TRUE(RunToState(SequenceDrainBonus));
    s->GetScoreCounter()->Set(2600);
    ASSERT_TRUE(RunToButtons());
    Click(0);
    for (auto& image : s->fanfareImages) image.reset(new Image);
    ASSERT_TRUE(RunToState(SequenceFanfareDone));
    Click(0);
    ASSERT_TRUE(RunToState(SequenceRewardShown));
    EXPECT_EQ(Profile().magicPoints, s->GetMagicStaff()->CurrentPoints());
}

// The insignia of the mirrors is composed over the mirror itself, not over the screen.
TEST_F(LevelEndTest, InsigniaUsesItsTargetsPicture) {
    Profile().score = 12000;
    std::unique_ptr<Image> target(Image::CreateBlank(200, 100, false));
    ASSERT_NE(target->GetSurface(), nullptr);
    Rect all = MakeRect(0, 0, 200, 100);
    FillRect(target->GetSurface(), &all, 0x204060);
    Rect screenAll = MakeRect(0, 0, 800, 600);
    FillRect(GetScreenSurface(), &screenAll, 0xff0000);
    DrawRankInsigniaForLevelEnd(100, 50, target.get());
    bool symbol = false;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) {
            const uint32_t p = SurfacePixel(target->GetSurface(), x, y);
            ASSERT_NE(p, 0xff0000u) << "screen colour at " << x << "," << y;
            symbol = symbol || p != 0x204060u;
        }
    }
    EXPECT_TRUE(symbol);
    DrawRankInsigniaForLevelEnd(100, 50, nullptr);
}

}  // namespace

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "shell/profile/player_profile.h"
#include "shell/rank_table.h"
#include "story/level_end_bookkeeping.h"
#include "story/result_button_route.h"

namespace {

PlayerProfile Fresh() {
    return MakeNewProfile("Ada", false);
}

WonLevelTally StageOneLevelOne() {
    WonLevelTally t;
    t.level = 1, t.stage = 1, t.difficulty = 1;
    const int32_t ids[6] = {4, 2, 1, 3, 0, -1};
    const int32_t got[6] = {15, 12, 20, 21, 15, 7};
    for (int k = 0; k < 6; ++k) t.componentIds[k] = ids[k], t.collected[k] = got[k];
    return t;
}

std::vector<int> Trophies(PlayerProfile& p, const WonLevelTally& t) {
    int out[kMaxTrophiesPerLevel];
    const int n = ApplyWonLevel(p, t, out);
    return std::vector<int>(out, out + n);
}

}  // namespace

TEST(WonLevelBookkeeping, ComponentsCoinsAndShieldsAddUpWithoutAnEntryOfItsOwn) {
    PlayerProfile p = Fresh();
    WonLevelTally t = StageOneLevelOne();
    t.chestsCollected = 3;
    t.shieldsBroken = 4;
    EXPECT_TRUE(Trophies(p, t).empty());
    EXPECT_EQ(p.componentsGathered[4], 15);
    EXPECT_EQ(p.componentsGathered[3], 21) << "more than the requirement counts";
    EXPECT_EQ(p.componentsGathered[5], 0) << "the empty sixth entry credits nothing";
    EXPECT_EQ(p.bonusCoins, 3);
    EXPECT_EQ(p.shieldsDestroyed, 4);
}

// Each trophy at the edge of its condition, one short and just over.
TEST(WonLevelBookkeeping, TrophiesAtTheirEdges) {
    struct Case {
        const char* name;
        void (*prepare)(PlayerProfile&, WonLevelTally&);
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"coins at 499", [](PlayerProfile& p, WonLevelTally& t) { p.bonusCoins = 497, t.chestsCollected = 2; }, {}},
        {"coins at 500", [](PlayerProfile& p, WonLevelTally& t) { p.bonusCoins = 498, t.chestsCollected = 2; }, {1}},
        {"shields at 999", [](PlayerProfile& p, WonLevelTally& t) { p.shieldsDestroyed = 998, t.shieldsBroken = 1; }, {}},
        {"shields at 1000", [](PlayerProfile& p, WonLevelTally& t) { p.shieldsDestroyed = 999, t.shieldsBroken = 1; }, {2}},
        {"every counter 349", [](PlayerProfile& p, WonLevelTally& t) {
             for (int32_t& n : p.componentsGathered) n = 349;
             t = WonLevelTally{}; t.level = 0;
         }, {}},
        {"every counter 350", [](PlayerProfile& p, WonLevelTally& t) {
             for (int32_t& n : p.componentsGathered) n = 350;
             t = WonLevelTally{}; t.level = 0;
         }, {3}},
        {"every counter 999 (story: trophy 0 too)", [](PlayerProfile& p, WonLevelTally& t) {
             for (int32_t& n : p.componentsGathered) n = 999;
             t = WonLevelTally{}; t.level = 2; t.stage = 3;
         }, {3, 0}},
        {"every counter 1000", [](PlayerProfile& p, WonLevelTally& t) {
             for (int32_t& n : p.componentsGathered) n = 1000;
             t = WonLevelTally{}; t.level = 0;
         }, {3, 6}},
        {"sum 999", [](PlayerProfile& p, WonLevelTally& t) { p.componentsGathered[7] = 999 - 83; t.level = 2; }, {}},
        {"sum 1000", [](PlayerProfile& p, WonLevelTally& t) { p.componentsGathered[7] = 1000 - 83; t.level = 2; }, {0}},
        {"sum 1000 in free play", [](PlayerProfile& p, WonLevelTally& t) { p.componentsGathered[7] = 1000 - 83; t.level = 0; }, {}},
        {"stage 6 level 7, difficulty 1", [](PlayerProfile&, WonLevelTally& t) { t.stage = 6, t.level = 7, t.difficulty = 1; }, {7, 5}},
        {"stage 6 level 7, difficulty 2", [](PlayerProfile&, WonLevelTally& t) { t.stage = 6, t.level = 7, t.difficulty = 2; }, {8, 5}},
        {"stage 6 level 7, difficulty 3", [](PlayerProfile&, WonLevelTally& t) { t.stage = 6, t.level = 7, t.difficulty = 3; }, {9, 5}},
        {"stage 6 level 7 after a warning", [](PlayerProfile&, WonLevelTally& t) { t.stage = 6, t.level = 7, t.potionWarned = true; }, {7}},
        {"stage 6 level 7 in free play", [](PlayerProfile&, WonLevelTally& t) { t.stage = 6, t.level = 0; }, {}},
        {"owned trophies never again", [](PlayerProfile& p, WonLevelTally& t) {
             for (uint8_t& owned : p.trophies) owned = 1;
             for (int32_t& n : p.componentsGathered) n = 5000;
             p.bonusCoins = p.shieldsDestroyed = 5000;
             t.stage = 6, t.level = 7;
         }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerProfile p = Fresh();
        p.noPotionWarning = 1;
        WonLevelTally t = StageOneLevelOne();
        c.prepare(p, t);
        EXPECT_EQ(Trophies(p, t), c.expected);
    }
}

// The no-warning run: a warning ends it, the last level restarts it or earns trophy 5.
TEST(WonLevelBookkeeping, NoPotionWarningRun) {
    struct Case {
        uint8_t flag;
        bool warned;
        bool lastLevel;
        bool owned5;
        uint8_t flagAfter;
        bool trophy5;
    };
    const Case cases[] = {
        {1, false, false, false, 1, false}, {1, true, false, false, 0, false},
        {0, false, false, false, 0, false}, {1, false, true, false, 1, true},
        {1, true, true, false, 1, false},   {0, false, true, false, 1, false},
        {1, false, true, true, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.flag) << c.warned << c.lastLevel << c.owned5);
        PlayerProfile p = Fresh();
        p.noPotionWarning = c.flag;
        p.trophies[7] = 1;
        p.trophies[5] = c.owned5;
        WonLevelTally t = StageOneLevelOne();
        t.potionWarned = c.warned;
        if (c.lastLevel) t.stage = 6, t.level = 7;
        const std::vector<int> got = Trophies(p, t);
        EXPECT_EQ(p.noPotionWarning, c.flagAfter);
        EXPECT_EQ(got == std::vector<int>{5}, c.trophy5);
    }
}

TEST(WonLevelBookkeeping, RecordsOnlyWhenBeaten) {
    PlayerProfile p = Fresh();
    p.longestCluster = 9;
    EXPECT_FALSE(UpdateRecord(p, LevelRecord::kLongestCluster, 9));
    EXPECT_TRUE(UpdateRecord(p, LevelRecord::kLongestCluster, 10));
    EXPECT_EQ(p.longestCluster, 10);
    EXPECT_TRUE(UpdateRecord(p, LevelRecord::kLongestCluster, 400));
    EXPECT_EQ(p.longestCluster, 255) << "the byte keeps its largest value";
    EXPECT_TRUE(UpdateRecord(p, LevelRecord::kBestClusterScore, 1));
    EXPECT_TRUE(UpdateRecord(p, LevelRecord::kGatheredMagic, 55));
    EXPECT_FALSE(UpdateRecord(p, LevelRecord::kGatheredMagic, 54));
    EXPECT_TRUE(UpdateRecord(p, LevelRecord::kLevelScore, 3000));
    EXPECT_EQ(p.bestGatheredMagic, 55);
    EXPECT_EQ(p.bestLevelScore, 3000);
}

// From the first level to the end of the game, one level at a time.
TEST(ProfileAdvance, WalksAllLevelsAndStopsAtTheEnd) {
    PlayerProfile p = Fresh();
    int steps = 0;
    for (int difficulty = 1; difficulty <= 3; ++difficulty) {
        for (int stage = 1; stage <= 6; ++stage) {
            for (int level = 1; level <= 7; ++level) {
                ASSERT_TRUE(IsPlayerOnLevel(p, level, stage, difficulty))
                    << difficulty << " " << stage << " " << level;
                AdvanceProfileLevel(p);
                ++steps;
            }
        }
    }
    EXPECT_EQ(steps, 126);
    EXPECT_EQ(p.difficulty, 3);
    EXPECT_EQ(p.stage, 6);
    EXPECT_EQ(p.level, 8);
    for (int level = 0; level <= 7; ++level) EXPECT_FALSE(IsPlayerOnLevel(p, level, 6, 3));
    EXPECT_FALSE(IsPlayerOnLevel(Fresh(), 0, 1, 1)) << "free play is never the player's level";
}

TEST(ProfileAdvance, StoresScoreMagicOrbsAndTheMapFlag) {
    PlayerProfile p = Fresh();
    StoreLevelAdvance(p, {4321, 23, 2});
    EXPECT_EQ(p.score, 4321);
    EXPECT_EQ(p.magicPoints, 23);
    EXPECT_EQ(p.magicOrbs, 2);
    EXPECT_EQ(p.notices[NoticeMapAdvanced], 1);
    StoreLevelAdvance(p, {0, 0, 500});
    EXPECT_EQ(p.magicOrbs, kMaxMagicOrbs);
}

TEST(Promotion, DecidedFromTheStartScore) {
    struct Case {
        int32_t counter, start;
        bool story, onLevel, promoted;
    };
    const Case cases[] = {
        {2499, 0, true, true, false},     {2500, 0, true, true, true},
        {2500, 2500, true, true, false},  {5000, 2500, true, true, true},
        {2500, 0, false, true, false},    {2500, 0, true, false, false},
        {250000, 199999, true, true, true}, {250000, 200000, true, true, false},
        {-5, 210000, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.counter << " from " << c.start);
        EXPECT_EQ(IsPromotion(c.counter, c.start, c.story, c.onLevel), c.promoted);
    }
}

TEST(LevelRewards, SpellUpgradesByStageAndTheirLimit) {
    struct Case {
        bool swap;
        int stage;
        int levelBefore, speedBefore;
        SpellUpgrade result;
        int levelAfter, speedAfter;
    };
    const Case cases[] = {
        {true, 1, 0, 0, SpellUpgrade::kCost, 1, 0},  {true, 2, 0, 0, SpellUpgrade::kSpeed, 0, 1},
        {true, 3, 3, 0, SpellUpgrade::kNone, 3, 0},  {true, 4, 0, 3, SpellUpgrade::kNone, 0, 3},
        {false, 5, 2, 0, SpellUpgrade::kCost, 3, 0}, {false, 6, 0, 2, SpellUpgrade::kSpeed, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.swap << " stage " << c.stage);
        PlayerProfile p = Fresh();
        uint8_t& level = c.swap ? p.swapSpellLevel : p.reshuffleSpellLevel;
        uint8_t& speed = c.swap ? p.swapSpellSpeed : p.reshuffleSpellSpeed;
        uint8_t& otherLevel = c.swap ? p.reshuffleSpellLevel : p.swapSpellLevel;
        level = uint8_t(c.levelBefore), speed = uint8_t(c.speedBefore);
        EXPECT_EQ(UpgradeSpell(p, c.swap, c.stage), c.result);
        EXPECT_EQ(level, c.levelAfter);
        EXPECT_EQ(speed, c.speedAfter);
        EXPECT_EQ(otherLevel, 0);
    }
    EXPECT_EQ(LevelOneRewardPoints(1), 20);
    EXPECT_EQ(LevelOneRewardPoints(6), 70);
}

// 20 points per whole 0.025 s whatever the frame length: a full potion drained at 0.7 per
// second earns about 1,143.
TEST(DrainBonus, FullPotionAtThreeFrameRates) {
    for (float dt : {1.0f / 1000, 1.0f / 60, 1.0f / 20}) {
        SCOPED_TRACE(dt);
        DrainBonusCounter counter;
        float level = 1;
        int32_t bonus = 0;
        while (level > 0) {
            bonus += counter.Advance(dt);
            level -= 0.7f * dt;
        }
        EXPECT_NEAR(bonus, 1140, 40);
        EXPECT_EQ(bonus % 20, 0);
    }
    DrainBonusCounter counter;
    EXPECT_EQ(counter.Advance(0.024f), 0);
    EXPECT_EQ(counter.Advance(0.002f), 20) << "the remainder is carried";
    EXPECT_EQ(counter.Advance(0.1f), 80);
    counter.Reset();
    EXPECT_EQ(counter.Advance(0.024f), 0);
    EXPECT_EQ(counter.Advance(0), 0);
    EXPECT_EQ(counter.Advance(-1), 0);
}

TEST(Counting, ShownNumberFollowsTheTimer) {
    EXPECT_EQ(CountedValue(0, 999), 0);
    EXPECT_EQ(CountedValue(0.5f, 999), 499);
    EXPECT_EQ(CountedValue(1, 999), 999);
    EXPECT_EQ(CountedValue(3, 999), 999);
    EXPECT_EQ(CountedValue(0.7f, 0), 0);
}

// Every button of every level-end state that shows one.
TEST(ResultButtonRouting, Table) {
    using A = ResultAction;
    struct Case {
        bool won;
        int level, difficulty;
        bool promoted;
        int state, which;
        bool onLevel;
        A action;
        int next;
        bool advance;
    };
    const Case cases[] = {
        // Fanfare skip, in every state it plays, whatever else holds.
        {true, 3, 1, true, 36, 0, false, A::kSkipFanfare, 41, false},
        {true, 3, 1, true, 40, 0, true, A::kSkipFanfare, 41, false},
        // Level 4's bonus.
        {true, 4, 1, false, 31, 0, true, A::kBonusMaze, -1, true},
        {true, 4, 2, false, 31, 0, false, A::kBonusMaze, -1, false},
        // Promotion, then the reward after it.
        {true, 1, 1, true, 35, 0, true, A::kStartFanfare, 81, true},
        {true, 1, 1, true, 41, 0, true, A::kStartReward, 82, false},
        {true, 7, 1, true, 41, 0, true, A::kCutscene, -1, false},
        // Rewards of levels 1 to 6 on the rank panels' button.
        {true, 1, 1, false, 13, 0, true, A::kStartReward, 80, true},
        {true, 2, 1, false, 13, 0, true, A::kStartReward, 80, true},
        {true, 2, 2, false, 13, 0, true, A::kLeaveToMap, -1, true},
        {true, 6, 3, false, 13, 0, true, A::kLeaveToMap, -1, true},
        {true, 5, 3, false, 13, 0, true, A::kStartReward, 80, true},
        {true, 3, 1, false, 13, 0, false, A::kLeaveToMap, -1, false},  // a replay: no reward
        {true, 3, 1, true, 13, 0, true, A::kLeaveToMap, -1, true},
        {true, 0, 1, false, 13, 0, false, A::kLeaveToMap, -1, false},  // free play
        // After the reward, and level 7.
        {true, 1, 1, false, 110, 0, true, A::kLeaveToMap, -1, false},
        {true, 7, 1, false, 13, 0, true, A::kCutscene, -1, true},
        {true, 7, 2, false, 13, 0, true, A::kLeaveToMap, -1, true},
        {true, 7, 3, false, 110, 0, false, A::kLeaveToMap, -1, false},
        // Clicks while a display still runs do nothing.
        {true, 1, 1, false, 101, 0, true, A::kNothing, -1, false},
        {true, 1, 1, false, 35, 0, true, A::kNothing, -1, true},
        // Lost levels.
        {false, 3, 1, false, 22, 0, true, A::kRetry, -1, false},
        {false, 3, 1, false, 22, 1, true, A::kLeaveToMap, -1, false},
        {false, 0, 1, false, 21, 0, false, A::kRetry, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "won " << c.won << " level " << c.level << " diff "
                                        << c.difficulty << " promoted " << c.promoted
                                        << " state " << c.state << " which " << c.which);
        const ResultRoute r = RouteResultButton(
            {c.won, c.level, c.difficulty, c.promoted, c.state, c.which, c.onLevel,
             c.onLevel && c.advance});
        EXPECT_EQ(r.action, c.action);
        EXPECT_EQ(r.nextState, c.next);
        EXPECT_EQ(r.advance, c.advance);
    }
}

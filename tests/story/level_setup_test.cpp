// The level set-up on the board rules: every level starts solvable, orbs and stars on free
// cells, the same clock gives the same board, and free play splits its total as drawn.
#include "story/level_setup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include "board/rules/board_rules.h"
#include "platform/host/clock.h"
#include "platform/host/null/manual_clock.h"
#include "platform/host/random.h"
#include "shell/factories.h"
#include "story/level_table.h"
#include "tests/board/board_fixture.h"

namespace {

// What the set-up asked of the art side.
class RecordingArt : public LevelArt {
  public:
    // Packs each call into one string, in call order, so a test can compare the whole scroll at
    // once. An empty alpha base shows as two bars in a row, as in "data\\comp\\cactus||33".
    void AddItemKind(const std::string& imageBase, const std::string& alphaBase,
                     int goalCount) override {
        kinds.push_back(imageBase + "|" + alphaBase + "|" + std::to_string(goalCount));
    }
    void BuildItemGlowImages() override { ++glows; }
    void LoadFeatureImages(int32_t mask) override { masks.push_back(mask); }
    std::vector<std::string> kinds;
    int glows = 0;
    // One entry per load call, in order; the tests expect the first mask and then the final one.
    std::vector<int32_t> masks;
};

struct Case {
    int stage, level, difficulty;
};

std::string Name(const Case& c) {
    return std::to_string(c.stage) + "," + std::to_string(c.level) + " d" +
           std::to_string(c.difficulty);
}

// One set-up as the game screen makes it: reseeded from the clock first.
struct SetUpBoard {
    // Must stay declared before rules: members are built in declaration order, and the rules take
    // the effects in their constructor.
    RecordingEffects effects;
    BoardRules rules{effects, false};
    RecordingArt art;
    LevelSetupResult result;

    SetUpBoard(const LevelSetupRequest& request, uint32_t clock) {
        // The manual clock is needed just for the length of this constructor. It has to be in
        // place before GetTicks is read, because that reading is the seed of every draw SetupLevel
        // makes.
        ScopedManualClock manual(clock);
        SeedRandom(GetTicks());
        result = SetupLevel(rules, art, request);
    }
};

// Checks what every set-up must leave: a move, the pattern untouched, orbs and stars only
// on its free cells, plain mana tiles everywhere.
void ExpectPlayable(const SetUpBoard& b, const LevelSetupRequest& request) {
    // The cast lets the move check run on a board passed as const. The boards handed in are
    // themselves not const, so calling through the cast is well defined.
    BoardRules& rules = const_cast<BoardRules&>(b.rules);
    EXPECT_FALSE(rules.CheckNoMovesSilently());
    // Read after the move check, so neither the set-up nor the check may have asked for a sound.
    EXPECT_TRUE(b.effects.sounds.empty());
    EXPECT_EQ(rules.kindCount, b.result.entryCount);
    EXPECT_EQ(rules.features, b.result.masks.boardFinal);
    // Stays all zero for free play (level 0) and for levels without a pattern, so each cell then
    // falls to the default case below.
    uint8_t pattern[10][10] = {};
    if (const StoryLevelPattern* p =
            request.level ? FindLevelPattern(request.stage, request.level) : nullptr) {
        for (int j = 0; j < 10; ++j) {
            uint8_t codes[10];
            ASSERT_TRUE(ParsePatternLine(p->lines[j], codes));
            // Each text line is one j and the position within it is i, hence the swapped look of
            // the two loops.
            for (int i = 0; i < 10; ++i) pattern[i][j] = codes[i];
        }
    }
    int orbs = 0, stars = 0;
    for (int i = 0; i < 10; ++i) {
        for (int j = 0; j < 10; ++j) {
            const BoardCell& c = rules.cells[i][j];
            EXPECT_EQ(c.flags, CellManaTile);
            EXPECT_EQ(c.nextI, -1);
            EXPECT_EQ(c.nextJ, -1);
            switch (pattern[i][j]) {
                case 1:
                case 2:
                    EXPECT_EQ(c.kind, CellShield);
                    // Pattern code 1 gives sub 0 and code 2 gives sub 1. A shield also carries a
                    // colour, which must be one of the board's kinds.
                    EXPECT_EQ(c.sub, pattern[i][j] - 1);
                    EXPECT_LT(c.colour, rules.kindCount);
                    break;
                case 6:
                    EXPECT_EQ(c.kind, CellTreasure);
                    break;
                default:
                    EXPECT_TRUE(c.kind == CellItem || c.kind == CellMagicOrb ||
                                c.kind == CellPowerStar)
                        << int(c.kind);
                    if (c.kind == CellItem) {
                        EXPECT_LT(c.colour, rules.kindCount);
                        EXPECT_EQ(c.sub, 0);
                    }
                    // Counted in the default case alone, so an orb or star on a shield or chest
                    // cell fails the kind check above and is missing from the totals too.
                    orbs += c.kind == CellMagicOrb;
                    stars += c.kind == CellPowerStar;
            }
        }
    }
    EXPECT_EQ(orbs, b.result.orbsPlaced);
    // The set-up places the full allowance of stars at once, and the running counter must agree
    // with the stars really lying on the cells.
    EXPECT_EQ(stars, rules.maxStars);
    EXPECT_EQ(rules.starsOnBoard, stars);
}

// Builds 6 stages x 8 levels x 3 difficulties x 200 clocks = 28,800 boards. Level 0 stands for
// free play.
TEST(LevelSetup, EveryLevelStartsWithAMove) {
    // Lives outside the loops because a request holds just a pointer to it; it must outlast each
    // set-up that uses it.
    FreePlaySettings settings;
    settings.goalTotal = 150;
    int worst = 0;
    for (int stage = 1; stage <= 6; ++stage) {
        for (int level = 0; level <= 7; ++level) {
            for (int difficulty = 1; difficulty <= 3; ++difficulty) {
                const Case c{stage, level, difficulty};
                SCOPED_TRACE(Name(c));
                for (uint32_t k = 0; k < 200; ++k) {
                    LevelSetupRequest request{level, stage, difficulty};
                    // Both orb sources are set on every pass, but a level uses one of them. With k
                    // = 5 a story level asks for 5 % 3 = 2 orbs, while free play ignores that
                    // number and gets 5 % 2 = 1 from grantOrb.
                    request.magicOrbs = int(k % 3);
                    settings.grantOrb = uint8_t(k % 2);
                    if (level == 0) request.freePlay = &settings;
                    SetUpBoard b(request, 5000 + 7919 * k);
                    ExpectPlayable(b, request);
                    const int expectedOrbs = level == 0 ? int(k % 2) : int(k % 3);
                    EXPECT_EQ(b.result.orbsPlaced, expectedOrbs);
                    EXPECT_EQ(b.result.orbsUnplaced, 0);
                    EXPECT_EQ(b.rules.featureSeen[6], expectedOrbs > 0);
                    // The orb feature follows the orbs really on the board: with none placed the
                    // bit must stay off.
                    EXPECT_EQ((b.rules.features & FeatureMagicOrb) != 0, expectedOrbs > 0);
                    EXPECT_EQ(b.rules.maxStars, difficulty == 1 ? 0 : 4);
                    EXPECT_EQ(b.rules.shieldChance, difficulty == 1 ? 50 : 400);
                    EXPECT_EQ(b.result.kickFactor, 0.015f);
                    // Every goal is a kind of the board, so refills bring it.
                    ASSERT_EQ(int(b.art.kinds.size()), b.result.entryCount);
                    EXPECT_EQ(b.art.glows, 1);
                    // Fatal on purpose: the next two lines index both entries.
                    ASSERT_EQ(b.art.masks.size(), 2u);
                    EXPECT_EQ(b.art.masks[0], b.result.masks.first);
                    EXPECT_EQ(b.art.masks[1], b.result.masks.final);
                    worst = std::max(worst, b.result.refills);
                    // Stops at the first bad board, as one broken rule would otherwise be reported
                    // for thousands of them. This also catches a fatal failure inside
                    // ExpectPlayable, which ends that helper but not this test.
                    if (testing::Test::HasFailure()) return;
                }
            }
        }
    }
    // Stars and orbs are drawn again after a hundred refills, so no level needs many more.
    EXPECT_LT(worst, 3 * kRefillsBeforeReplacing);
}

TEST(LevelSetup, KindsAndGoalsInScrollOrder) {
    SetUpBoard b({4, 4, 1}, 77);  // level 4, stage 4
    // Each string is image base, alpha base and goal count. Two of the six borrow the alpha of
    // another component, the rest leave it empty, and the order is that of the scroll.
    const std::vector<std::string> expected = {"data\\comp\\cactus||33",
                                               "data\\comp\\scorp||33",
                                               "data\\comp\\yellorb|data\\comp\\redorb|33",
                                               "data\\comp\\water|data\\comp\\blood|33",
                                               "data\\comp\\ruby||33",
                                               "data\\comp\\ilak||33"};
    EXPECT_EQ(b.art.kinds, expected);
    const int32_t ids[6] = {18, 19, 24, 21, 23, 22};
    for (int e = 0; e < 6; ++e) {
        EXPECT_EQ(b.result.componentIds[e], ids[e]);
        EXPECT_EQ(b.result.goalCounts[e], 33);
    }
    // Stage 4's pattern holds metal shields; its refills drop only wooden ones.
    EXPECT_TRUE(b.result.masks.final & FeatureMetalShields);
    // The result's final mask covers the art to load, while the rules' features decide what
    // refills may bring, so the two differ here.
    EXPECT_FALSE(b.rules.features & FeatureMetalShields);
    EXPECT_TRUE(b.rules.features & FeatureWoodenShields);
    EXPECT_FALSE(b.rules.features & FeatureFrozenTiles);
}

TEST(LevelSetup, StageOneLevelOneOnEachDifficulty) {
    SetUpBoard easy({1, 1, 1}, 1234);
    // Compares the whole mask, so any extra feature on the easiest level fails as well as a
    // missing one.
    EXPECT_EQ(easy.rules.features, FeatureTreasure);
    EXPECT_EQ(easy.rules.starsOnBoard, 0);
    int total = 0;
    for (int e = 0; e < easy.result.entryCount; ++e) total += easy.result.goalCounts[e];
    EXPECT_EQ(total, 80);

    SetUpBoard hard({1, 1, 2}, 1234);
    EXPECT_EQ(hard.rules.features, FeatureTreasure | FeaturePowerStar);
    EXPECT_EQ(hard.rules.starsOnBoard, 4);
    EXPECT_EQ(hard.rules.featureSeen[10], 1);
    // Difficulty adds stars and features but leaves the goals of a story level as they are.
    for (int e = 0; e < 6; ++e) EXPECT_EQ(hard.result.goalCounts[e], easy.result.goalCounts[e]);
}

// A profile byte that loading leaves unclamped must not hang the set-up: at most 20 orbs,
// the rest reported back.
TEST(LevelSetup, OrbsBeyondTheCapAreReportedBack) {
    // Difficulty 1 has no stars and difficulty 2 has four, so the cap is tried both with and
    // without stars competing for the free cells.
    for (int difficulty : {1, 2}) {
        LevelSetupRequest request{3, 5, difficulty};
        request.magicOrbs = 255;
        SetUpBoard b(request, 99);
        ExpectPlayable(b, request);
        EXPECT_EQ(b.result.orbsPlaced, kMaxOrbsPlaced);
        // With 255 asked for and a cap of 20, 235 come back; placed and unplaced orbs always have
        // to add up to the request.
        EXPECT_EQ(b.result.orbsUnplaced, 255 - kMaxOrbsPlaced);
    }
    LevelSetupRequest request{3, 5, 1};
    request.magicOrbs = 18;
    SetUpBoard b(request, 99);
    EXPECT_EQ(b.result.orbsPlaced, 18);
    EXPECT_EQ(b.result.orbsUnplaced, 0);

    // Free play plays with its own orb, never the profile's.
    FreePlaySettings settings;
    settings.goalTotal = 100;
    LevelSetupRequest free{0, 5, 1, &settings};
    free.magicOrbs = 255;
    SetUpBoard none(free, 99);
    // grantOrb is left at its default, so no orb appears. The 255 in the request are not reported
    // back either, since free play never tried to place them.
    EXPECT_EQ(none.result.orbsPlaced, 0);
    EXPECT_EQ(none.result.orbsUnplaced, 0);
    EXPECT_FALSE(none.rules.features & FeatureMagicOrb);
}

// Stage 2 level 2 walls 14 cells in; now and then all four stars land there and no refill
// makes a move until the stars are drawn again.
TEST(LevelSetup, StarsDrawnAgainWhenRefillsFindNoMove) {
    int replaced = 0;
    // The case is rare, so the loop walks through clocks until one shows it and then stops.
    for (uint32_t seed = 0; seed < 6000 && replaced == 0; ++seed) {
        LevelSetupRequest request{2, 2, 2};
        SetUpBoard b(request, seed);
        // Reaching this many refills means the stars were drawn again. That board must meet the
        // same rules as one that had a move early.
        if (b.result.refills >= kRefillsBeforeReplacing) {
            ++replaced;
            ExpectPlayable(b, request);
        }
    }
    // Without a hit the loop has checked nothing, so the test fails instead of passing emptily.
    EXPECT_GT(replaced, 0);
}

TEST(LevelSetup, SameClockSameBoard) {
    FreePlaySettings settings;
    settings.goalTotal = 180;
    settings.grantOrb = 1;
    // The fields run level, stage, difficulty: level 7 of stage 6, level 2 of stage 2, and free
    // play in stage 4.
    const LevelSetupRequest requests[] = {{7, 6, 3}, {2, 2, 2}, {0, 4, 3, &settings}};
    for (const LevelSetupRequest& request : requests) {
        SetUpBoard a(request, 424242);
        SetUpBoard b(request, 424242);
        SetUpBoard c(request, 424243);
        // Compares raw bytes, so every field of every cell counts, not just kind and colour. Board
        // c is a single tick away and must already differ.
        EXPECT_EQ(std::memcmp(a.rules.cells, b.rules.cells, sizeof a.rules.cells), 0);
        EXPECT_NE(std::memcmp(a.rules.cells, c.rules.cells, sizeof a.rules.cells), 0);
        EXPECT_EQ(std::memcmp(a.result.goalCounts, b.result.goalCounts, sizeof a.result.goalCounts),
                  0);
    }
}

// Stage 1 level 1 has no pattern and no orbs, so its first draws are the stars': i, then
// j until the cell is free, then the phase.
TEST(LevelSetup, StarsWhereTheDrawsPutThem) {
    for (uint32_t seed : {1u, 5u, 31337u}) {
        // The draws are replayed here first to predict the stars; seeding again with the same
        // value before SetupLevel makes both runs see one sequence.
        SeedRandom(seed);
        bool star[10][10] = {};
        int phase[10][10] = {};
        for (int s = 0; s < 4; ++s) {
            int i, j;
            do {
                // The order of draws is part of what is tested. A taken cell costs two draws and
                // no phase, so swapping i and j or drawing the phase early would shift everything
                // after it.
                i = Random() % 10;
                j = Random() % 10;
            } while (star[i][j]);
            star[i][j] = true;
            phase[i][j] = Random() % 100;
        }
        RecordingEffects effects;
        BoardRules rules(effects, false);
        LevelArt art;
        SeedRandom(seed);
        SetupLevel(rules, art, {1, 1, 2});
        for (int i = 0; i < 10; ++i) {
            for (int j = 0; j < 10; ++j) {
                EXPECT_EQ(rules.cells[i][j].kind == CellPowerStar, star[i][j]) << i << "," << j;
                if (star[i][j]) {
                    // A star has no item colour; its colour field holds the phase, 0 to 99.
                    EXPECT_EQ(rules.cells[i][j].colour, phase[i][j]);
                }
            }
        }
    }
}

TEST(FreePlayGoals, SplitEvenlyDropsTheRemainder) {
    // Stage 2 has five goals: 100 / 5 = 20, and 103 / 5 is also 20 with the remainder of 3
    // dropped.
    for (int total : {100, 103}) {
        FreePlaySettings settings;
        settings.goalTotal = total;
        settings.splitEvenly = 1;
        LevelGoalEntry entries[6];
        SeedRandom(3);
        ASSERT_EQ(FreePlayGoals(2, settings, nullptr, entries), 5);
        // The next draw must equal the first one after a fresh seed, which holds just when
        // FreePlayGoals took nothing from the sequence.
        const int next = Random();
        SeedRandom(3);
        EXPECT_EQ(next, Random());  // an even split draws nothing
        for (int e = 0; e < 5; ++e) EXPECT_EQ(entries[e].count, 20) << total;
        EXPECT_EQ(entries[5].component, -1);
    }
}

// 240 over six goals starts at 40 each. If the first round draws different a and b, 40 / 4 = 10
// moves and leaves 30 and 50; a later quarter of 30 is 7, rounded down. What leaves one goal
// reaches the other, so the sum stays 240.
TEST(FreePlayGoals, RoundsMoveAQuarterAndKeepTheTotal) {
    for (uint32_t seed = 0; seed < 50; ++seed) {
        FreePlaySettings settings;
        settings.goalTotal = 240;
        LevelGoalEntry entries[6];
        SeedRandom(seed);
        ASSERT_EQ(FreePlayGoals(6, settings, nullptr, entries), 6);
        // The same rounds, replayed.
        int counts[6] = {40, 40, 40, 40, 40, 40};
        SeedRandom(seed);
        for (int r = 0; r < 15; ++r) {
            // a is drawn before b, as in FreePlayGoals; the two draws must stay separate
            // statements to keep that order.
            const int a = Random() % 6;
            const int b = Random() % 6;
            // Taken before either count changes, so a round with a equal to b changes nothing.
            const int moved = counts[a] / 4;
            counts[a] -= moved;
            counts[b] += moved;
        }
        int sum = 0;
        for (int e = 0; e < 6; ++e) {
            EXPECT_EQ(entries[e].count, counts[e]);
            sum += entries[e].count;
        }
        EXPECT_EQ(sum, 240);
    }
}

// The preferred component of a stage is played unless more of it was gathered than of the other.
// In stage 1, counts 3 and 3 give 5, while 4 and 3 give 1.
TEST(FreePlayGoals, LessGatheredComponentIsPlayed) {
    struct Row {
        int stage;
        int preferredCount, otherCount;
        int first;
    };
    // Ties: stages 1 and 4 take the late component, the others the early one.
    const Row rows[] = {
        {1, 0, 0, 5},  {1, 3, 3, 5},  {1, 4, 3, 1},   {2, 0, 0, 6},  {2, 7, 2, 11},
        {3, 5, 5, 16}, {3, 6, 5, 17}, {4, 2, 2, 24},  {4, 3, 2, 20}, {5, 1, 1, 25},
        {5, 2, 1, 31}, {6, 9, 9, 34}, {6, 10, 9, 38},
    };
    for (const Row& row : rows) {
        // All other counts stay zero, so the two components of the pair alone decide the row.
        int32_t gathered[kComponentCount] = {};
        const FreePlayList& list = kFreePlayLists[row.stage - 1];
        gathered[list.preferred] = row.preferredCount;
        gathered[list.other] = row.otherCount;
        FreePlaySettings settings;
        settings.goalTotal = 100;
        settings.splitEvenly = 1;
        LevelGoalEntry entries[6];
        FreePlayGoals(row.stage, settings, gathered, entries);
        EXPECT_EQ(entries[0].component, row.first) << row.stage;
    }
    // The rest follow in the stage's order.
    FreePlaySettings settings;
    settings.goalTotal = 60;
    settings.splitEvenly = 1;
    LevelGoalEntry entries[6];
    // With no gathered counts at all, stage 3 opens with 16, just as it does on a tie.
    FreePlayGoals(3, settings, nullptr, entries);
    const int order[5] = {16, 12, 13, 15, 14};
    for (int e = 0; e < 5; ++e) EXPECT_EQ(entries[e].component, order[e]);
}

}  // namespace

// The level table against the game's own notation, and the features each level switches on.
#include "story/level_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "board/rules/board_rules.h"
#include "platform/host/random.h"
#include "story/level_features.h"
#include "story/level_setup.h"

namespace {

// Checks the story table from both ends: sample rows are turned into text and compared with the
// written notation, and loops over every stage and level check the rules that all rows share.
// Goals are read straight from the table, while patterns are read back from a board that
// SetupLevel has filled, so a pattern sample covers the set-up as well. Each set-up is seeded
// first, which makes the runs repeatable. The last test leaves the board out and compares the
// feature masks with one condition per bit.
std::string RenderGoals(const StoryLevelGoals& goals) {
    std::string text;
    for (const LevelGoalEntry& e : goals.entries) {
        if (e.component < 0) break;
        if (!text.empty()) text += "; ";
        text += std::string(kStoryComponents[e.component].base) + " (" +
                std::to_string(e.component) + ") " + std::to_string(e.count);
    }
    return text + " | " + std::to_string(GoalTotal(goals));
}

// The pattern as a fresh set-up leaves it on the board: shields by material, chests.
std::string RenderBoardPattern(int stage, int level) {
    BoardEffects effects;
    BoardRules rules(effects, false);
    LevelArt art;
    // The seed has no effect on the text: items and stars all print as a dot, and shields and
    // chests come from the pattern.
    SeedRandom(11);
    LevelSetupRequest request;
    request.stage = stage;
    request.level = level;
    SetupLevel(rules, art, request);
    std::string text;
    // j is the outer loop, so each group between bars is one line of the pattern, read along i.
    for (int j = 0; j < kBoardSize; ++j) {
        if (j > 0) text += " | ";
        for (int i = 0; i < kBoardSize; ++i) {
            const BoardCell& c = rules.cells[i][j];
            char code = '.';
            // Any nonzero sub prints as 2, the code of a metal shield; sub 0 is a wooden one.
            if (c.kind == CellShield) code = c.sub ? '2' : '1';
            if (c.kind == CellTreasure) code = '6';
            if (i > 0) text += ' ';
            text += code;
        }
    }
    return text;
}

TEST(LevelTable, SampleRowsReadAsWritten) {
    struct Row {
        int stage, level;
        const char* text;
    };
    // Each goal reads as base name, id in brackets and count, in scroll order, with the total
    // after the bar. In the last row 21 + 36 + 53 + 57 + 41 + 28 = 236.
    const Row goals[] = {
        {1, 1, "fiolka_blue (4) 15; sulfur (2) 10; feather (1) 20; jade (3) 20; eye (0) 15 | 80"},
        {3, 2,
         "starfish (12) 60; clam (13) 10; coral (14) 10; pearl (15) 10; seaweed (16) 10 | 100"},
        {4, 4,
         "cactus (18) 33; scorp (19) 33; yellorb (24) 33; water (21) 33; ruby (23) 33; ilak (22) "
         "33 | 198"},
        {6, 6,
         "magma (35) 33; scull (33) 53; blood (32) 33; torment (38) 53; poison (36) 33; scroll "
         "(37) 53 | 258"},
        {6, 3,
         "blood (32) 21; scull (33) 36; fallen (34) 53; magma (35) 57; poison (36) 41; scroll "
         "(37) 28 | 236"},
    };
    for (const Row& row : goals) {
        const StoryLevelGoals* g = FindLevelGoals(row.stage, row.level);
        // Fatal, because the row is dereferenced on the next line.
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(RenderGoals(*g), row.text) << row.stage << "," << row.level;
    }
    const Row patterns[] = {
        {1, 7,
         "1 1 1 1 1 1 . . . . | 1 6 6 1 1 . . . 1 . | 1 6 . 1 . . . . . . | 1 1 1 1 . . . 1 1 . "
         "| 1 1 . . . . . . . . | 1 . . . . . . 1 1 . | . . . . . . . . . . | . . . 1 . 1 . 6 1 "
         ". | . 1 . 1 . 1 . 1 1 . | . . . . . . . . . ."},
        {2, 2,
         "1 . 1 . 1 . 1 . 1 . | . 1 . 1 . 1 . . . 1 | 1 . . . . . . . . . | . 1 . . . . . . . 1 "
         "| 1 . . . . . . . 1 . | . 1 . . . . . . . 1 | 1 . . . . . . . 1 . | . . . . . . . . . "
         "1 | 1 . . . 1 . 1 . 1 . | . 1 . 1 . 1 . 1 . 1"},
        {3, 6,
         "2 1 . . . . . . 1 2 | 1 2 1 . . . . 1 2 1 | . 1 1 . . . 1 2 1 . | . . . . 6 6 1 1 . . "
         "| . . . 6 . . 6 . . . | . . . 6 . . 6 . . . | . . 1 1 6 6 . . . . | . 1 2 1 . . . 1 1 "
         ". | 1 2 1 . . . . 1 2 1 | 2 1 . . . . . . 1 2"},
        {4, 6,
         "2 2 2 2 1 . . . . 6 | 2 . 6 2 1 . . . . . | 2 6 6 2 1 . . . . . | 2 2 2 2 1 . . . . . "
         "| 1 1 1 1 1 6 . . . . | . . . . 6 1 1 1 1 1 | . . . . . 1 2 2 2 2 | . . . . . 1 2 6 6 "
         "2 | . . . . . 1 2 6 . 2 | 6 . . . . 1 2 2 2 2"},
        {6, 7,
         "6 . . . . . . . . . | . 2 2 1 1 1 1 2 2 . | . 2 6 1 1 . . 1 2 . | . 1 1 1 6 . . . . . "
         "| . 1 1 6 1 6 . . . . | . 1 . . 6 1 6 . . . | . 1 . . . 6 1 6 . . | . 2 1 . . . 6 1 2 "
         ". | . 2 2 . . . . 2 2 . | . . . . . . . . . ."},
    };
    for (const Row& row : patterns) {
        EXPECT_EQ(RenderBoardPattern(row.stage, row.level), row.text)
            << row.stage << "," << row.level;
    }
}

TEST(LevelTable, EveryLevelKeepsItsStageSetAndTotal) {
    // Seven totals per stage, one stage after another. Stage 4 level 4 is at index 3 * 7 + 3 = 24,
    // which holds 198, or six goals of 33.
    const int totals[42] = {80,  100, 110, 120, 130, 150, 135, 150, 160, 170, 180, 190, 200, 200,
                            200, 100, 210, 220, 230, 245, 200, 180, 190, 195, 198, 210, 210, 195,
                            210, 220, 150, 215, 225, 230, 200, 240, 255, 236, 250, 255, 258, 205};
    for (int stage = 1; stage <= kStageCount; ++stage) {
        const StageComponentSet& set = kStageComponentSets[stage - 1];
        for (int level = 1; level <= kStoryLevelsPerStage; ++level) {
            SCOPED_TRACE(std::to_string(stage) + "," + std::to_string(level));
            const StoryLevelGoals& goals = *FindLevelGoals(stage, level);
            EXPECT_EQ(goals.stage, stage);
            EXPECT_EQ(goals.level, level);
            std::set<int> expected;
            for (int8_t c : set.early) {
                // Negative entries are unused places. From level 4 on the stage's replaced
                // component gives way to the late one, while the others stay for all seven levels.
                if (c >= 0) expected.insert(level >= 4 && c == set.replaced ? set.late : c);
            }
            std::set<int> actual;
            int sum = 0;
            int entries = 0;
            for (const LevelGoalEntry& e : goals.entries) {
                if (e.component < 0) continue;
                // Counted apart from the set, because a set swallows duplicates: a component
                // listed twice would still leave the right set but not the right number of
                // entries.
                ++entries;
                actual.insert(e.component);
                EXPECT_GT(e.count, 0);
                sum += e.count;
            }
            // Stages 1 to 3 have five goals and stages 4 to 6 have six; GoalEntryCount must give
            // the same answer as the rows.
            EXPECT_EQ(entries, stage <= 3 ? 5 : 6);
            EXPECT_EQ(entries, GoalEntryCount(stage));
            EXPECT_EQ(actual, expected);
            EXPECT_EQ(sum, totals[(stage - 1) * 7 + level - 1]);
            EXPECT_EQ(GoalTotal(goals), sum);

            // Ids in scroll order on the board, difficulty changing none of them.
            for (int difficulty = 1; difficulty <= 3; ++difficulty) {
                BoardEffects effects;
                BoardRules rules(effects, false);
                LevelArt art;
                // Gives every combination its own seed, such as 442 for stage 4, level 4,
                // difficulty 2, so a failing one can be repeated alone.
                SeedRandom(uint32_t(stage * 100 + level * 10 + difficulty));
                LevelSetupRequest request{level, stage, difficulty};
                const LevelSetupResult r = SetupLevel(rules, art, request);
                EXPECT_EQ(r.entryCount, entries);
                EXPECT_EQ(rules.kindCount, entries);
                // Runs over all places, used or not, so an empty goal must come through the set-up
                // as -1 too.
                for (int e = 0; e < kMaxGoalEntries; ++e) {
                    EXPECT_EQ(r.componentIds[e], goals.entries[e].component);
                }
                if (stage <= 3) {
                    EXPECT_EQ(r.componentIds[5], -1);
                }
            }
        }
    }
}

TEST(LevelTable, PatternsHoldOnlyShieldsAndChests) {
    // The four levels that have no pattern. The comparison below works both ways: a pattern
    // turning up here fails just like one missing elsewhere.
    const std::set<std::pair<int, int>> bare = {{1, 1}, {1, 2}, {1, 4}, {3, 1}};
    int found = 0;
    for (int stage = 1; stage <= kStageCount; ++stage) {
        for (int level = 1; level <= kStoryLevelsPerStage; ++level) {
            const StoryLevelPattern* p = FindLevelPattern(stage, level);
            EXPECT_EQ(p == nullptr, bare.count({stage, level}) == 1) << stage << "," << level;
            if (!p) continue;
            ++found;
            for (const char* line : p->lines) {
                uint8_t codes[10];
                ASSERT_TRUE(ParsePatternLine(line, codes)) << line;
                for (uint8_t code : codes) {
                    EXPECT_TRUE(code == 0 || code == 1 || code == 2 || code == 6) << line;
                    // Metal shields appear in patterns from stage 3 on.
                    if (code == 2) {
                        EXPECT_GE(stage, 3) << line;
                    }
                }
            }
        }
    }
    // 42 levels less the four bare ones leave 38 patterns. A table row that no stage and level of
    // the loops can reach would make the counts differ.
    EXPECT_EQ(found, kPatternCount);

    uint8_t codes[10];
    // Three lines that must be refused: nine codes instead of ten, an unknown letter in the tenth
    // place, and ten valid codes with a double space between two of them.
    EXPECT_FALSE(ParsePatternLine("1 1 . . . . . . 1", codes));
    EXPECT_FALSE(ParsePatternLine("1 1 . . . . . . 1 x", codes));
    EXPECT_FALSE(ParsePatternLine("1 1 . . . . . .  1 1", codes));
}

TEST(LevelTable, ThreeComponentsBorrowTheirAlpha) {
    EXPECT_EQ(ComponentImageBase(21), "data\\comp\\water");
    EXPECT_EQ(ComponentAlphaBase(21), "data\\comp\\blood");
    EXPECT_EQ(ComponentAlphaBase(24), "data\\comp\\redorb");
    EXPECT_EQ(ComponentImageBase(29), "data\\comp\\exotic_beetle");
    EXPECT_EQ(ComponentAlphaBase(29), "data\\comp\\beetle");
    int borrowed = 0;
    // An empty alpha base means nothing is borrowed. The count shows that 21, 24 and 29 are the
    // only borrowers, so a new one has to be added here as well.
    for (int c = 0; c < kComponentCount; ++c) borrowed += !ComponentAlphaBase(c).empty();
    EXPECT_EQ(borrowed, 3);
    // Id 39 has no component, and the lookup answers with an empty string.
    EXPECT_EQ(ComponentImageBase(39), "");
}

// The features a level ends with, read from the rule of each bit.
TEST(LevelFeatures, EachBitOnWhenItsRuleSays) {
    for (int freePlay = 0; freePlay <= 1; ++freePlay) {
        for (int stage = 1; stage <= 6; ++stage) {
            // Free play has the single level 0, so the bounds shrink to one pass there; story
            // levels run from 1 to 7.
            for (int level = freePlay ? 0 : 1; level <= (freePlay ? 0 : 7); ++level) {
                for (int difficulty = 1; difficulty <= 3; ++difficulty) {
                    SCOPED_TRACE(std::to_string(freePlay) + " " + std::to_string(stage) + "," +
                                 std::to_string(level) + " d" + std::to_string(difficulty));
                    const FeatureMasks m = LevelFeatureMasks(stage, level, difficulty, freePlay);
                    // The step-by-step unlocking by level happens in stage 1 alone. Free play and
                    // all later stages have these features from the start.
                    const bool open = freePlay || stage >= 2;
                    auto on = [&](int32_t bit) { return (m.boardFinal & bit) != 0; };
                    EXPECT_TRUE(on(FeatureTreasure));
                    // The masks never carry the orb bit themselves; it appears in a set-up's
                    // result once an orb has been placed.
                    EXPECT_FALSE(on(FeatureMagicOrb));
                    EXPECT_EQ(on(FeatureBoostPower), open || level >= 3);
                    EXPECT_EQ(on(FeatureFreezePower), open || level >= 5);
                    EXPECT_EQ(on(FeaturePurgePower), open || level == 7);
                    EXPECT_EQ(on(FeatureWoodenShields), open || level >= 2);
                    // Stage 1 level 2 gets frozen tiles on difficulty 3 but not on 2. Stage 4 goes
                    // without them below difficulty 3, even though it is open.
                    EXPECT_EQ(on(FeatureFrozenTiles), (open || level >= 4 || difficulty == 3) &&
                                                          !(stage == 4 && difficulty < 3));
                    // Stage 4 is left out: this is the mask for the board, and its refills bring
                    // no metal shields.
                    EXPECT_EQ(on(FeatureMetalShields), stage == 3 || stage == 5 || stage == 6);
                    EXPECT_EQ(on(FeatureCritter), stage >= 5);
                    EXPECT_EQ(on(FeatureIceTowers), difficulty == 3);
                    EXPECT_EQ(on(FeaturePowerStar), difficulty >= 2);
                    // Stage 4's patterns hold metal shields, so their art is loaded.
                    EXPECT_EQ((m.final & FeatureMetalShields) != 0, stage >= 3);
                    // The first mask may hold nothing but chests and powers.
                    EXPECT_EQ(m.first & ~(FeatureTreasure | kPowerFeatures), 0);
                    // Everything in the first mask must be in the final one too, so the second
                    // load adds to the first and drops nothing.
                    EXPECT_EQ(m.first & ~m.final, 0);
                }
            }
        }
    }
}

}  // namespace

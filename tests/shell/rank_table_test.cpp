/*
 * Checks how a score turns into a rank, a title, the next threshold and a drawn row of symbols.
 * The fixtures build on each other: one adds a current profile whose score the tests set, the next
 * adds symbol pictures, a screen of known colour and a blank target. Drawing tests set a score,
 * draw into the target and read its pixels back as runs, which show the picture used, how often
 * and how far apart.
 */
#include "shell/rank_table.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/art/image.h"
#include "platform/graphics/surface.h"
#include "shell/profile/profile_store.h"
#include "tests/shell/save_folder_fixture.h"
#include "tests/support/display_fixture.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

// The base SetUp has to run first because it empties the store, which would free the profile made
// here. That profile becomes current, and SetScore writes to it.
class Ranks : public SaveFolderTest {
  protected:
    void SetUp() override {
        SaveFolderTest::SetUp();
        ASSERT_TRUE(CreateProfile("Merlin", false));
    }
    void SetScore(int32_t score) { CurrentProfile()->score = score; }
};

// Pairs such as 2499 and 2500 show that reaching a threshold already gives the rank. From the last
// one on there is no next rank, reported as -1 and "---".
TEST_F(Ranks, LookupsFollowTheThresholds) {
    struct Case {
        int32_t score;
        int32_t rank;
        const char* title;
        int32_t next;
        const char* nextText;
    } cases[] = {
        {INT_MIN, 0, "Initiate", 2500, "2,500"},
        {-5, 0, "Initiate", 2500, "2,500"},
        {0, 0, "Initiate", 2500, "2,500"},
        {2499, 0, "Initiate", 2500, "2,500"},
        {2500, 1, "Disciple", 5000, "5,000"},
        {12499, 4, "Enchanter", 12500, "12,500"},
        {12500, 5, "Royal Enchanter", 15000, "15,000"},
        {199999, 23, "Arch Warlock", 200000, "200,000"},
        {200000, 24, "Master of Magic", -1, "---"},
        {INT_MAX, 24, "Master of Magic", -1, "---"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        SetScore(c.score);
        EXPECT_EQ(GetRankIndexForScore(c.score), c.rank);
        EXPECT_EQ(GetRankIndex(), c.rank);
        std::string text;
        GetRankTitle(&text);
        EXPECT_EQ(text, c.title);
        GetNextRankText(&text);
        EXPECT_EQ(text, c.nextText);
        // -1 stands for the current profile's score, so it cannot be passed as a score of its own,
        // and the check below skips it.
        EXPECT_EQ(GetNextRankThreshold(-1), c.next);
        if (c.score != -1) {
            EXPECT_EQ(GetNextRankThreshold(c.score), c.next);
        }
    }
}

TEST_F(Ranks, WithoutAProfileTheLookupsGiveTheFirstRank) {
    currentProfile = -1;
    std::string text;
    GetRankTitle(&text);
    EXPECT_EQ(text, "Initiate");
    EXPECT_EQ(GetNextRankThreshold(-1), 2500);
    FormatCurrentScore(&text);
    EXPECT_EQ(text, "0");
}

// -100 must not gain a separator after its sign. INT_MIN has no positive int32_t counterpart, so
// plain negation would overflow.
TEST(Thousands, SeparatorsGroupThreeDigitsAndKeepTheSign) {
    struct Case {
        int32_t value;
        const char* text;
    } cases[] = {{0, "0"},
                 {100, "100"},
                 {999, "999"},
                 {1000, "1,000"},
                 {123456, "123,456"},
                 {1000000, "1,000,000"},
                 {-100, "-100"},
                 {-1000, "-1,000"},
                 {-123456, "-123,456"},
                 {INT_MIN, "-2,147,483,648"},
                 {INT_MAX, "2,147,483,647"}};
    std::string text;
    for (const Case& c : cases) {
        FormatWithThousands(c.value, &text);
        EXPECT_EQ(text, c.text) << c.value;
    }
    // The table holds each threshold both as a number and as text; this keeps the two in step.
    for (const RankTableEntry& entry : RankTable) {
        FormatWithThousands(entry.threshold, &text);
        EXPECT_EQ(text, entry.thresholdText);
    }
}

// Symbol k is a solid picture of its own size and colour.
constexpr int kSymbolW[6] = {4, 6, 5, 7, 3, 8};
constexpr int kSymbolH[6] = {5, 4, 6, 3, 7, 9};
constexpr uint32_t kSymbolColour[6] = {0x102030, 0x405060, 0x708090, 0xa0b0c0, 0xd0e0f0, 0x11aa22};
// Differs from the symbol colours and from the blank target's 0, so a run tells symbols, screen
// pixels and untouched target apart.
constexpr uint32_t kScreenColour = 0x334455;

class Insignia : public Ranks {
  protected:
    void SetUp() override {
        Ranks::SetUp();
        for (int k = 0; k < 6; ++k) {
            FixtureImage image(kSymbolW[k], kSymbolH[k], 3);
            for (int i = 0; i < kSymbolW[k] * kSymbolH[k]; ++i) {
                image.pixels[i * 3 + 0] = (kSymbolColour[k] >> 16) & 0xff;
                image.pixels[i * 3 + 1] = (kSymbolColour[k] >> 8) & 0xff;
                image.pixels[i * 3 + 2] = kSymbolColour[k] & 0xff;
            }
            std::filesystem::create_directories(data / "data" / "ranks");
            WriteScrambledFile(data / "data" / "ranks" / ("symb" + std::to_string(k) + ".png"),
                               EncodePng(image));
        }
        FillRect(GetScreenSurface(), nullptr, kScreenColour);
        target.reset(Image::CreateBlank(800, 600, false));
    }

    // pitch is the row length in bytes and a pixel takes 4; the mask drops the top byte. The
    // coordinates are not checked, so they must lie inside the 800 x 600 target.
    uint32_t At(int x, int y) {
        const Surface* s = target->surface;
        return *reinterpret_cast<const uint32_t*>(s->pixels + y * s->pitch + x * 4) & 0xffffff;
    }

    // The colours along row y from x0 to x1 - 1, as runs "colour x count".
    std::vector<std::string> Runs(int y, int x0, int x1) {
        std::vector<std::string> runs;
        uint32_t colour = At(x0, y);
        int count = 0;
        for (int x = x0; x <= x1; ++x) {
            // The loop runs one step past the range. ~0u there cannot equal a colour masked to 24
            // bits, so it forces the last run out.
            const uint32_t c = x < x1 ? At(x, y) : ~0u;
            if (c == colour) {
                ++count;
                continue;
            }
            char text[32];
            std::snprintf(text, sizeof text, "%06x x%d", colour, count);
            runs.push_back(text);
            colour = c;
            count = 1;
        }
        return runs;
    }

    // Declaration order matters: cwd is built from data's path, and target is destroyed first,
    // while display still exists.
    TempDir data;
    ScopedWorkingDirectory cwd{data.path()};
    HeadlessDisplay display;
    std::unique_ptr<Image> target;
};

TEST_F(Insignia, ARowOfSymbolsCentredOverTheScreensPixels) {
    SetScore(20000);  // rank 7: four symb1 10 pixels apart, 54 x 4
    DrawRankInsignia(400, 300, target->surface);
    // The row is 4 x 6 + 3 x 10 = 54 wide and starts at 400 - 27 = 373. Reading 372 to 427
    // includes one untouched pixel at each end.
    EXPECT_EQ(
        Runs(298, 372, 428),
        (std::vector<std::string>{"000000 x1", "405060 x6", "334455 x10", "405060 x6", "334455 x10",
                                  "405060 x6", "334455 x10", "405060 x6", "000000 x1"}));
    EXPECT_EQ(At(380, 297), 0u) << "nothing above the row";
    EXPECT_EQ(At(375, 301), 0x405060u);
    EXPECT_EQ(At(380, 302), 0u) << "nothing below the row";
}

TEST_F(Insignia, RanksPickTheirPictureCountAndGap) {
    struct Case {
        int32_t score;
        std::vector<std::string> runs;  // along the row's middle, from its left edge
    } cases[] = {
        {0, {"102030 x4"}},
        {7500,
         {"102030 x4", "334455 x10", "102030 x4", "334455 x10", "102030 x4", "334455 x10",
          "102030 x4"}},
        {95000,
         {"a0b0c0 x7", "334455 x5", "a0b0c0 x7", "334455 x5", "a0b0c0 x7", "334455 x5",
          "a0b0c0 x7"}},
        {105000, {"d0e0f0 x3"}},
        {190000,
         {"11aa22 x8", "334455 x2", "11aa22 x8", "334455 x2", "11aa22 x8", "334455 x2",
          "11aa22 x8"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        target.reset(Image::CreateBlank(800, 600, false));
        SetScore(c.score);
        DrawRankInsignia(100, 100, target->surface);
        int width = 0;
        for (const std::string& run : c.runs) width += std::stoi(run.substr(run.find('x') + 1));
        // For 7500 the counts add up to 4 x 4 + 3 x 10 = 46, read from 77 to 122. Halving rounds
        // down, so a width of 3 covers 99 to 101.
        std::vector<std::string> got = Runs(100, 100 - width / 2, 100 - width / 2 + width);
        EXPECT_EQ(got, c.runs);
    }
}

TEST_F(Insignia, TheTopRankShowsOneOfEachOfTheLastFive) {
    SetScore(250000);
    DrawRankInsignia(400, 300, target->surface);
    // 6+1 + 5+1 + 7+1 + 3+1 + 8+1 = 34 wide, as high as symb5 (9).
    const int left = 400 - 17, top = 300 - 4;
    // Symbols align at the top, so row top + 1 crosses even symb3, which is 3 high. Unlike in the
    // rows of equal symbols, a gap also follows the last one.
    EXPECT_EQ(Runs(top + 1, left, left + 34),
              (std::vector<std::string>{"405060 x6", "334455 x1", "708090 x5", "334455 x1",
                                        "a0b0c0 x7", "334455 x1", "d0e0f0 x3", "334455 x1",
                                        "11aa22 x8", "334455 x1"}));
    EXPECT_EQ(At(left + 20, top + 8), 0x334455u) << "symb3 is 3 high; the row's screen shows";
    EXPECT_EQ(At(left + 30, top + 8), 0x11aa22u);
    EXPECT_EQ(At(left, top - 1), 0u);
}

TEST_F(Insignia, TheOldRankComesFromTheLevelStartScore) {
    SetScore(25000);         // rank 8: one symb2
    levelStartScore = 2500;  // rank 1: two symb0
    DrawRankInsigniaOldOrNew(100, 100, target->surface, true);
    EXPECT_EQ(Runs(100, 90, 110), (std::vector<std::string>{"000000 x1", "102030 x4", "334455 x10",
                                                            "102030 x4", "000000 x1"}));
    target.reset(Image::CreateBlank(800, 600, false));
    DrawRankInsigniaOldOrNew(100, 100, target->surface, false);
    EXPECT_EQ(At(100, 100), 0x708090u);
    // The fixture's ResetState does not touch this global, so the test puts it back itself.
    levelStartScore = 0;
}

TEST_F(Insignia, MissingPicturesDrawNothing) {
    // The pictures go after SetUp wrote them, so they are missing when the row is drawn. Pixels
    // must stay 0, not the screen colour: even the gaps are left undrawn.
    std::filesystem::remove_all(data / "data");
    SetScore(20000);
    DrawRankInsignia(400, 300, target->surface);
    for (int x = 350; x < 450; ++x) EXPECT_EQ(At(x, 300), 0u);
}

}  // namespace

// The end of a story level and the first level's tutorial on a real X server: the practice
// driver plays stage 1 level 1 of a fresh profile on an 800 x 600 Xvfb of its own, started
// only when QUILLORA_TEST_DISPLAY asks for the X tests.
//  - With every requirement at 0, xdotool drags the board file's row of three: the counters
//    and the bonus run, the rank panel shows, Continue gives the 20 magic points, Continue
//    leads to the journey map, and the settings file holds the advanced profile.
//  - With tutorials on, Yes and two Continues start the demonstration: the hand moves along
//    its script and the eyes are collected; Escape starts play at the first level's drain,
//    with no score, and the file records the tutorial as done.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board/rules/board_geometry.h"
#include "platform/host/app_data_folder.h"
#include "shell/profile/profile_store.h"
#include "shell/profile/settings_file.h"
#include "story/level_table.h"
#include "tests/support/practice_run.h"

namespace {

namespace fs = std::filesystem;

class LevelEndRealRun : public PracticeRunTest {
  protected:
    void SetUp() override { StartDriverServer(std::getenv("QUILLORA_TEST_DISPLAY")); }

    void Focus() {
        const Window window = FindWindow(DefaultRootWindow(x_));
        ASSERT_NE(window, 0u);
        XSetInputFocus(x_, window, RevertToParent, CurrentTime);
        XSync(x_, False);
    }
    // Clicks at (x, y) until the log shows the line, at most for the given time.
    bool ClickUntil(int x, int y, const std::string& line, double seconds) {
        return WaitFor(seconds, [&] {
            if (Logged(line)) return true;
            Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) +
                    " click 1 mousemove 795 595");
            Pause(0.7);
            return Logged(line);
        });
    }
    // The practice profile as the settings file holds it.
    PlayerProfile SavedProfile() {
        SetAppDataFolderOverride(appData_.path());
        FreeProfiles();
        LoadSettingsAndProfiles();
        const int32_t found = FindProfile("practice");
        PlayerProfile p{};
        if (found >= 0) p = profiles[found];
        EXPECT_GE(found, 0) << "no practice profile in the file";
        FreeProfiles();
        currentProfile = -1;
        SetAppDataFolderOverride({});
        return p;
    }
};

TEST_F(LevelEndRealRun, WonLevelCountsRewardsAndAdvances) {
    // Row 4 holds three eyes at columns 3..5, fenced by other kinds; the rest is random.
    std::string board;
    for (int j = 0; j < 10; ++j) board += j == 4 ? "0124441230\n" : "??????????\n";
    const fs::path boardFile = appData_.path() / "board.txt";
    std::ofstream(boardFile) << board;
    StartDriver({"--story", "1", "1", "--tutorials", "off", "--goals", "0", "--board",
                 boardFile.string(), "--seed", "7"});
    ASSERT_TRUE(WaitFor(120, [&] { return Logged("story: state 60\nstory: state 3\n"); }))
        << ReadAll(out_) << ReadAll(log_);
    Focus();
    Pause(2.5);  // the imp's start announcement

    std::string drag;
    for (int i = 3; i <= 5; ++i) {
        const ScreenPoint p = TileOrigin(i, 4);
        drag += "mousemove " + std::to_string(p.x + 25) + " " + std::to_string(p.y + 26) +
                (i == 3 ? " sleep 0.2 mousedown 1 " : " sleep 0.2 ");
    }
    drag += "mouseup 1 sleep 0.2 mousemove 795 595";
    Xdotool(drag);
    ASSERT_TRUE(WaitFor(10, [&] { return Logged("collapse 3 scoring"); })) << ReadAll(out_);

    // The counters, then the bonus, then the rank panels.
    ASSERT_TRUE(WaitFor(60, [&] { return Logged("story: state 12\n"); })) << ReadAll(out_);
    const std::vector<uint32_t> noRank = Area(250, 355, 300, 50);
    ASSERT_TRUE(WaitFor(30, [&] { return Logged("story: state 13\n"); })) << ReadAll(out_);
    EXPECT_TRUE(Logged("story: state 4\nstory: state 5\nstory: state 6\nstory: state 7\n"
                       "story: state 8\nstory: state 9\nstory: state 12\nstory: state 10\n"
                       "story: state 11\nstory: state 13\n"))
        << ReadAll(out_);
    Pause(1.0);
    EXPECT_NE(Area(250, 355, 300, 50), noRank) << "\"Current Rank:\" shows";

    // Continue: the level 1 reward.
    const std::vector<uint32_t> noReward = Area(250, 280, 300, 50);
    ASSERT_TRUE(ClickUntil(400, 485, "story: state 80\n", 10)) << ReadAll(out_);
    ASSERT_TRUE(WaitFor(20, [&] { return Logged("story: state 110\n"); })) << ReadAll(out_);
    Pause(0.5);
    EXPECT_NE(Area(250, 280, 300, 50), noReward) << "\"+ 20 magic points!\" shows";

    // Continue: the journey map.
    ASSERT_TRUE(ClickUntil(400, 485, "practice: now journey map", 15)) << ReadAll(out_);
    const std::string log = ReadAll(out_);
    const size_t at = log.find("story: left with score ");
    ASSERT_NE(at, std::string::npos) << log;
    const int score = std::atoi(log.c_str() + at + std::strlen("story: left with score "));
    EXPECT_GT(score, 0);
    Pause(1.0);
    CloseAndExpectCleanEnd();

    const PlayerProfile p = SavedProfile();
    EXPECT_EQ(p.stage, 1);
    EXPECT_EQ(p.level, 2);
    EXPECT_EQ(p.score, score);
    EXPECT_EQ(p.magicPoints, 23) << "three blue tiles and the reward's twenty";
    EXPECT_GE(p.componentsGathered[0], 3) << "the three eyes";
    // The map flag the advance sets is the journey map's to clear once it has shown the
    // walk (the headless tests read it at the advance).
}

TEST_F(LevelEndRealRun, TutorialDemonstrationThenEscape) {
    StartDriver({"--story", "1", "1", "--tutorials", "on", "--seed", "7"});
    ASSERT_TRUE(WaitFor(120, [&] { return Logged("story: state 200\n"); }))
        << ReadAll(out_) << ReadAll(log_);
    Focus();
    Xdotool("mousemove 795 595");
    // Yes to the tutorial's question, once the imp asks it.
    ASSERT_TRUE(ClickUntil(126, 573, "story: command 0 ", 20)) << ReadAll(out_);
    ASSERT_TRUE(WaitFor(60, [&] { return Logged("story: state 201\n"); })) << ReadAll(out_);
    Pause(1.0);
    ASSERT_TRUE(ClickUntil(165, 540, "story: command 3 ", 15)) << ReadAll(out_);
    Pause(0.5);
    // The hand's place at step 10 before the demonstration draws it there.
    const std::vector<uint32_t> noHand = Area(455, 251, 50, 58);
    ASSERT_TRUE(ClickUntil(165, 540, "story: command 4 ", 15)) << ReadAll(out_);
    ASSERT_TRUE(WaitFor(30, [&] { return Logged("story: step 10 at 425,246"); })) << ReadAll(out_);
    Pause(0.5);
    EXPECT_NE(Area(455, 251, 50, 58), noHand) << "the hand is drawn at the pointer";
    ASSERT_TRUE(WaitFor(30, [&] { return Logged("story: step 19 "); })) << ReadAll(out_);
    EXPECT_TRUE(Logged("collapse 3 scoring")) << "the three eyes";
    for (int k = 1; k <= 18; ++k) {
        const std::string line = "story: step " + std::to_string(k) + " at ";
        EXPECT_TRUE(Logged(line)) << line;
    }
    Pause(0.5);

    Xdotool("key Escape");
    ASSERT_TRUE(WaitFor(10, [&] { return Logged("story: command 8 in state 3, potion 0.0010, score 0"); }))
        << ReadAll(out_);
    Pause(1.0);
    CloseAndExpectCleanEnd();
    const PlayerProfile p = SavedProfile();
    EXPECT_EQ(p.hintFlags & 1, 1) << "the tutorial counts as done";
}

}  // namespace

// The bonus maze on a real X server: an 800 x 600 Xvfb of its own, started only when
// QUILLORA_TEST_DISPLAY asks for the X tests. The practice driver opens maze 1; xdotool
// presses Start and then holds the pointer up-left of the imp, which walks up its column
// picking up diamonds; the window read back shows the empty tiles behind it. When the sand
// has run out, Continue leads to the journey map, the settings file holds the logged score
// and closing the window ends the program cleanly.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "modes/maze/maze_grid.h"
#include "platform/host/app_data_folder.h"
#include "shell/profile/profile_store.h"
#include "shell/profile/settings_file.h"
#include "tests/support/practice_run.h"

namespace {

class MazeRealRun : public PracticeRunTest {
  protected:
    void SetUp() override {
        StartDriverServer(std::getenv("QUILLORA_TEST_DISPLAY"));
        if (IsSkipped() || HasFatalFailure()) return;
        // Found while it is paused too, before it has the focus.
        pausedToo_ = true;
        SetAppDataFolderOverride(appData_.path());
        FreeProfiles();
        ASSERT_TRUE(CreateProfile("tester", true));
        currentProfile = 0;
        CurrentProfile()->score = 1200;
        ASSERT_EQ(SaveSettingsAndProfiles(), 1);
        FreeProfiles();
        currentProfile = -1;
        SetAppDataFolderOverride({});
    }
};

TEST_F(MazeRealRun, TheImpCollectsDiamondsAndTheScoreReachesTheSettingsFile) {
    StartDriver({"--maze", "1", "--seed", "7", "--tutorials", "off", "--rate", "0.2",
                 "--profile", "tester"});
    ASSERT_TRUE(WaitFor(90, [&] { return FindWindow(DefaultRootWindow(x_)) != 0; }))
        << ReadAll(out_) << ReadAll(log_);
    // The game pauses without the focus.
    ASSERT_TRUE(WaitFor(30, [&] {
        XSetInputFocus(x_, FindWindow(DefaultRootWindow(x_)), RevertToParent, CurrentTime);
        XSync(x_, False);
        Pause(0.3);
        return Logged("maze: state 1\n");
    })) << ReadAll(out_) << ReadAll(log_);

    // The diamond spot of cell (7, 8), the imp's first step up its column.
    const int spotX = MazeTileX(7, 8) + 15, spotY = MazeTileY(7, 8) + 26;
    Xdotool("mousemove 396 486 sleep 0.2 click 1");
    ASSERT_TRUE(WaitFor(30, [&] { return Logged("maze: state 12\n"); })) << ReadAll(out_);
    const std::vector<uint32_t> withDiamond = Area(spotX, spotY, 21, 10);

    // Up-left of the imp as logged, less the cursor's 16 px hot spot.
    const std::string text = ReadAll(out_);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(text, m, std::regex("maze: imp 8 8 at (\\d+) (\\d+)")));
    const int impX = std::stoi(m[1]), impY = std::stoi(m[2]);
    Xdotool("mousemove " + std::to_string(impX + 20 - 60 - 16) + " " +
            std::to_string(impY + 25 - 60 - 16));
    EXPECT_TRUE(WaitFor(10, [&] { return Logged("maze: diamond 7 8 score 1210"); })) << ReadAll(out_);
    EXPECT_TRUE(WaitFor(10, [&] { return Logged("maze: diamond 6 8 score 1220"); })) << ReadAll(out_);
    Pause(0.5);
    // Behind the imp the tile is empty, as the imp's own start cell is.
    const std::vector<uint32_t> taken = Area(spotX, spotY, 21, 10);
    const std::vector<uint32_t> startCell =
        Area(MazeTileX(8, 8) + 15, MazeTileY(8, 8) + 26, 21, 10);
    EXPECT_NE(taken, withDiamond);
    EXPECT_EQ(taken, startCell);

    // The sand runs out in five seconds; then the tally.
    ASSERT_TRUE(WaitFor(60, [&] { return Logged("maze: tally"); })) << ReadAll(out_);
    const std::string tally = ReadAll(out_);
    ASSERT_TRUE(std::regex_search(tally, m, std::regex("maze: tally diamonds (\\d+) .* score (\\d+)")));
    const int score = std::stoi(m[2]);
    EXPECT_GE(std::stoi(m[1]), 2);
    EXPECT_GE(score, 1220);
    Pause(1.5);  // the result buttons fade in
    Xdotool("mousemove 396 486 sleep 0.2 click 1");
    EXPECT_TRUE(WaitFor(20, [&] { return Logged("practice: now journey map"); })) << ReadAll(out_);
    Pause(2.0);

    CloseAndExpectCleanEnd();

    SetAppDataFolderOverride(appData_.path());
    LoadSettingsAndProfiles();
    const int32_t found = FindProfile("tester");
    ASSERT_GE(found, 0);
    EXPECT_EQ(profiles[found].score, score);
    FreeProfiles();
    SetAppDataFolderOverride({});
}

}  // namespace

// The practice driver on a real X server: an 800 x 600 Xvfb of its own, started only when
// QUILLORA_TEST_DISPLAY asks for the X tests. xdotool drags over a known row of three like
// items; the driver's log and the window read back show the collapse and the refill, then
// Escape and YES leave for the journey map and closing the window ends the program cleanly.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "board/rules/board_geometry.h"
#include "platform/host/app_data_folder.h"
#include "shell/profile/profile_store.h"
#include "shell/profile/settings_file.h"
#include "tests/support/practice_run.h"

namespace {

namespace fs = std::filesystem;

class PracticeRealRun : public PracticeRunTest {
  protected:
    void SetUp() override {
        StartDriverServer(std::getenv("QUILLORA_TEST_DISPLAY"));
        if (IsSkipped() || HasFatalFailure()) return;
        // A profile, so that the journey map has a journey to show.
        SetAppDataFolderOverride(appData_.path());
        FreeProfiles();
        ASSERT_TRUE(CreateProfile("tester", true));
        currentProfile = 0;
        ASSERT_EQ(SaveSettingsAndProfiles(), 1);
        FreeProfiles();
        currentProfile = -1;
        SetAppDataFolderOverride({});
    }

    void StartDriver(const std::string& board) {
        const fs::path boardFile = appData_.path() / "board.txt";
        std::ofstream(boardFile) << board;
        PracticeRunTest::StartDriver({"--seed", "7", "--board", boardFile.string()});
    }
};

TEST_F(PracticeRealRun, ARowOfThreeCollapsesRefillsAndTheWayOutLeadsToTheMap) {
    // Row 4 holds three of kind 4 at columns 3..5, fenced by other kinds; the rest is random.
    std::string board;
    for (int j = 0; j < 10; ++j) board += j == 4 ? "0124441230\n" : "??????????\n";
    const fs::path settings = appData_.path() / "Brightfen" / "Quillora" / "data5.cnf";
    ASSERT_TRUE(fs::exists(settings));
    const fs::file_time_type writtenBefore = fs::last_write_time(settings);
    StartDriver(board);
    ASSERT_TRUE(WaitFor(90, [&] { return Logged("practice: presented"); }))
        << ReadAll(out_) << ReadAll(log_);
    const Window window = FindWindow(DefaultRootWindow(x_));
    ASSERT_NE(window, 0u);
    XSetInputFocus(x_, window, RevertToParent, CurrentTime);
    XSync(x_, False);
    Pause(1.0);

    // The three cells' tiles, as a band from the first's left to the last's right.
    const ScreenPoint first = TileOrigin(3, 4), last = TileOrigin(5, 4);
    const int bandX = first.x, bandY = first.y, bandW = last.x + 51 - first.x,
              bandH = last.y + 52 - first.y;
    const std::vector<uint32_t> before = Area(bandX, bandY, bandW, bandH);
    std::string drag = "mousemove " + std::to_string(first.x + 25) + " " +
                       std::to_string(first.y + 26) + " sleep 0.2 mousedown 1";
    for (int i = 4; i <= 5; ++i) {
        const ScreenPoint p = TileOrigin(i, 4);
        drag += " sleep 0.2 mousemove " + std::to_string(p.x + 25) + " " + std::to_string(p.y + 26);
    }
    drag += " sleep 0.2 mouseup 1";
    Xdotool(drag);
    EXPECT_TRUE(WaitFor(10, [&] { return Logged("collapse 3 scoring 3"); })) << ReadAll(out_);
    EXPECT_TRUE(Settles(bandX, bandY, bandW, bandH, before, 20)) << "the cells were refilled";
    Xdotool("mousemove 795 595");

    // Escape asks whether to leave; YES (the centred dialog's left button) leads to the map.
    const std::vector<uint32_t> board_shown = Area(300, 200, 200, 200);
    Xdotool("key Escape");
    ASSERT_TRUE(Settles(300, 200, 200, 200, board_shown, 10)) << "the leave question shows";
    Pause(2.5);  // it fades in
    Xdotool("mousemove 285 400 click 1");
    EXPECT_TRUE(WaitFor(20, [&] { return Logged("practice: now journey map"); })) << ReadAll(out_);
    Pause(2.0);

    CloseAndExpectCleanEnd();
    // The screens' switches and the close rewrote the settings file.
    ASSERT_TRUE(fs::exists(settings));
    EXPECT_GT(fs::last_write_time(settings), writtenBefore);
}

}  // namespace

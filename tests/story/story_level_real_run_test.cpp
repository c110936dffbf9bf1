// A story level on a real X server: the practice driver plays stage 2 level 2 at seed 7 on
// an 800 x 600 Xvfb of its own, started only when QUILLORA_TEST_DISPLAY asks for the X
// tests. The logged board is the headless set-up's board of that seed; xdotool drags a chain
// found in it, the log shows the collapse and the potion's kick, Escape and YES leave for the
// journey map and closing the window ends the program cleanly.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "board/rules/board_geometry.h"
#include "board/rules/board_rules.h"
#include "platform/host/random.h"
#include "story/level_setup.h"
#include "tests/support/practice_run.h"

namespace {

namespace fs = std::filesystem;

// The ten logged rows "story: row J CCCCCCCCCC"; empty when they are not all there.
std::vector<std::string> LoggedBoard(const std::string& log) {
    std::vector<std::string> rows;
    for (int j = 0; j < 10; ++j) {
        const std::string key = "story: row " + std::to_string(j) + " ";
        const size_t at = log.find(key);
        if (at == std::string::npos) return {};
        rows.push_back(log.substr(at + key.size(), 10));
    }
    return rows;
}

// The same board as the headless set-up draws it, in the log's codes.
std::vector<std::string> HeadlessBoard(uint32_t seed) {
    BoardEffects quiet;
    BoardRules rules(quiet, false);
    LevelArt art;
    LevelSetupRequest request;
    request.level = 2;
    request.stage = 2;
    request.difficulty = 1;
    SeedRandom(seed);
    SetupLevel(rules, art, request);
    std::vector<std::string> rows(10, std::string(10, '.'));
    for (int i = 0; i < 10; ++i) {
        for (int j = 0; j < 10; ++j) {
            const BoardCell& c = rules.cells[i][j];
            char& code = rows[size_t(j)][size_t(i)];
            if (c.kind == CellItem) code = char('0' + c.colour);
            if (c.kind == CellShield || c.kind == CellFallingShield) code = c.sub ? 'm' : 'w';
            if (c.kind == CellTreasure) code = 't';
            if (c.kind == CellPowerStar) code = 's';
            if (c.kind == CellMagicOrb) code = 'o';
        }
    }
    return rows;
}

// Three like items in an orthogonal path, as a drag would collect them.
std::optional<std::vector<CellIndex>> FindChainOfThree(const std::vector<std::string>& rows) {
    auto code = [&](int i, int j) {
        return OnBoard(i, j) ? rows[size_t(j)][size_t(i)] : '.';
    };
    const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (int i = 0; i < 10; ++i) {
        for (int j = 0; j < 10; ++j) {
            const char c = code(i, j);
            if (c < '0' || c > '9') continue;
            for (const auto& a : steps) {
                const int i1 = i + a[0], j1 = j + a[1];
                if (code(i1, j1) != c) continue;
                for (const auto& b : steps) {
                    const int i2 = i1 + b[0], j2 = j1 + b[1];
                    if ((i2 == i && j2 == j) || code(i2, j2) != c) continue;
                    return std::vector<CellIndex>{{i, j}, {i1, j1}, {i2, j2}};
                }
            }
        }
    }
    return std::nullopt;
}

class StoryLevelRealRun : public PracticeRunTest {
  protected:
    void SetUp() override { StartDriverServer(std::getenv("QUILLORA_TEST_DISPLAY")); }
};

TEST_F(StoryLevelRealRun, ChainCollapsesKicksThePotionAndTheWayOutLeadsToTheMap) {
    StartDriver({"--story", "2", "2", "--seed", "7"});
    // Intro, book, build, goals and the potion's filling: then play.
    ASSERT_TRUE(WaitFor(120, [&] { return Logged("story: state 60\nstory: state 3\n"); }))
        << ReadAll(out_) << ReadAll(log_);
    const std::string log = ReadAll(out_);
    const size_t intro = log.find("story: state 0\nstory: state 1\nstory: state 2\nstory: state 3\n");
    EXPECT_NE(intro, std::string::npos) << log;

    const std::vector<std::string> board = LoggedBoard(log);
    ASSERT_EQ(board.size(), 10u) << log;
    EXPECT_EQ(board, HeadlessBoard(7));
    const auto chain = FindChainOfThree(board);
    ASSERT_TRUE(chain.has_value()) << "the set-up always leaves a move";

    const Window window = FindWindow(DefaultRootWindow(x_));
    ASSERT_NE(window, 0u);
    XSetInputFocus(x_, window, RevertToParent, CurrentTime);
    XSync(x_, False);
    Pause(2.5);  // the imp's start announcement

    const ScreenPoint first = TileOrigin((*chain)[0].i, (*chain)[0].j);
    const std::vector<uint32_t> before = Area(first.x, first.y, 51, 52);
    std::string drag = "mousemove " + std::to_string(first.x + 25) + " " +
                       std::to_string(first.y + 26) + " sleep 0.2 mousedown 1";
    for (int k = 1; k < 3; ++k) {
        const ScreenPoint p = TileOrigin((*chain)[size_t(k)].i, (*chain)[size_t(k)].j);
        drag += " sleep 0.2 mousemove " + std::to_string(p.x + 25) + " " + std::to_string(p.y + 26);
    }
    drag += " sleep 0.2 mouseup 1";
    Xdotool(drag);
    EXPECT_TRUE(WaitFor(10, [&] { return Logged("collapse 3 scoring"); })) << ReadAll(out_);
    EXPECT_TRUE(Logged("story: kick -0.0324")) << ReadAll(out_);
    EXPECT_TRUE(Settles(first.x, first.y, 51, 52, before, 20)) << "the cell was refilled";
    Xdotool("mousemove 795 595");

    const std::vector<uint32_t> shown = Area(300, 200, 200, 200);
    Xdotool("key Escape");
    ASSERT_TRUE(Settles(300, 200, 200, 200, shown, 10)) << "the leave question shows";
    Pause(2.5);  // it fades in
    Xdotool("mousemove 285 400 click 1");
    EXPECT_TRUE(WaitFor(20, [&] { return Logged("practice: now journey map"); })) << ReadAll(out_);
    Pause(2.0);

    CloseAndExpectCleanEnd();
}

}  // namespace

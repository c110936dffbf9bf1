// Duels on a real X server: an 800 x 600 Xvfb of its own, started only when
// QUILLORA_TEST_DISPLAY asks for the X tests. The practice driver logs the board after each
// move. A person against the Adept: xdotool drags the longest chain it finds there whenever
// White is to move, the computer answers on its own, and once the tally is done Continue
// leads to the duel setup; the settings file then holds the raised counter of the duel
// record. Two people with a mouse each: a second master pointer stands in for the second
// mouse, xdotool drives the first and the test itself the second through XTest.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "board/rules/board_geometry.h"
#include "platform/host/app_data_folder.h"
#include "shell/profile/profile_store.h"
#include "shell/profile/settings_file.h"
#include "tests/support/practice_run.h"

#if QUILLORA_HAVE_XTST
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#endif

namespace {

namespace fs = std::filesystem;

// The duel record's counters of wins and losses against the Adept.
constexpr int kAdeptWins = 2;
constexpr int kAdeptLosses = 3;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

using Cell = std::pair<int, int>;

// The longest chain of like items on a logged board (rows j, characters i), searched up to
// eight cells; empty when there is none of three.
std::vector<Cell> LongestChain(const std::vector<std::string>& rows) {
    auto at = [&](int i, int j) -> char {
        if (i < 0 || j < 0 || i > 9 || j > 9 || rows[j].size() < 10) return '.';
        return rows[j][i];
    };
    std::vector<Cell> best, path;
    bool used[10][10] = {};
    std::function<void(int, int, char)> walk = [&](int i, int j, char kind) {
        if (at(i, j) != kind || used[i][j] || path.size() >= 8) return;
        used[i][j] = true;
        path.push_back({i, j});
        if (path.size() > best.size()) best = path;
        walk(i + 1, j, kind);
        walk(i - 1, j, kind);
        walk(i, j + 1, kind);
        walk(i, j - 1, kind);
        path.pop_back();
        used[i][j] = false;
    };
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j)
            if (at(i, j) >= '0' && at(i, j) <= '9') walk(i, j, at(i, j));
    if (best.size() < 3) best.clear();
    return best;
}

class DuelRealRun : public PracticeRunTest {
  protected:
    void SetUp() override {
        StartDriverServer(std::getenv("QUILLORA_TEST_DISPLAY"));
        if (IsSkipped() || HasFatalFailure()) return;
        xdotoolSeconds_ = 20;
        // A profile whose duel record the duel raises; it has seen the duel's welcome.
        SetAppDataFolderOverride(appData_.path());
        FreeProfiles();
        ASSERT_TRUE(CreateProfile("tester", false));
        currentProfile = 0;
        ASSERT_EQ(SaveSettingsAndProfiles(), 1);
        FreeProfiles();
        currentProfile = -1;
        SetAppDataFolderOverride({});
    }

    int Count(const std::string& line) const {
        const std::string text = Log();
        int n = 0;
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            ++n;
        return n;
    }
    // The board logged just before the last "to move" line.
    std::vector<std::string> LastBoard() const {
        const std::vector<std::string> lines = Lines(Log());
        for (size_t k = lines.size(); k-- > 0;) {
            if (lines[k].rfind("to move", 0) != 0) continue;
            if (k < 11 || lines[k - 11] != "board") return {};
            return std::vector<std::string>(lines.begin() + long(k) - 10, lines.begin() + long(k));
        }
        return {};
    }
    bool WhiteToMove() const {
        const std::vector<std::string> lines = Lines(Log());
        for (size_t k = lines.size(); k-- > 0;) {
            if (lines[k].rfind("to move", 0) == 0) return lines[k] == "to move white";
        }
        return false;
    }
    static std::string At(int i, int j) {
        const ScreenPoint p = TileOrigin(i, j);
        return std::to_string(p.x + 25) + " " + std::to_string(p.y + 26);
    }
};

TEST_F(DuelRealRun, APersonDragsChainsTheAdeptAnswersAndTheRecordIsKept) {
    StartDriver({"--duel", "human,adept", "--counts", "5", "--log-board", "--speed", "4"});
    ASSERT_TRUE(WaitFor(120, [&] { return Logged("practice: duel begins"); }))
        << Log() << ReadAll(log_);
    EXPECT_TRUE(Logged("practice: two mice not found"));
    const Window window = FindWindow(DefaultRootWindow(x_));
    ASSERT_NE(window, 0u);
    XSetInputFocus(x_, window, RevertToParent, CurrentTime);
    XSync(x_, False);
    Pause(1.0);

    int dragged = 0, answered = 0;
    for (int round = 0; round < 60 && !Logged("practice: duel over"); ++round) {
        ASSERT_TRUE(WaitFor(120, [&] { return WhiteToMove() || Logged("practice: duel over"); }))
            << Log();
        if (Logged("practice: duel over")) break;
        const int movesBefore = Count("to move");
        const std::vector<Cell> chain = LongestChain(LastBoard());
        if (chain.empty()) {
            // No chain for White: the turn's spell, Reshuffle.
            Xdotool("mousemove 656 496 sleep 0.3 click 1");
        } else {
            std::string drag =
                "mousemove " + At(chain[0].first, chain[0].second) + " sleep 0.2 mousedown 1";
            for (size_t k = 1; k < chain.size(); ++k)
                drag += " sleep 0.15 mousemove " + At(chain[k].first, chain[k].second);
            drag += " sleep 0.2 mouseup 1 sleep 0.1 mousemove 790 590";
            Xdotool(drag);
            ++dragged;
        }
        // The move is taken: the next mover is named, or White's move ended the duel.
        ASSERT_TRUE(WaitFor(
            30, [&] { return Count("to move") > movesBefore || Logged("practice: duel over"); }))
            << "the move was taken\n"
            << Log();
        // The computer's answer, unless the duel ended or White moves again.
        if (!WhiteToMove() && !Logged("practice: duel over")) {
            ASSERT_TRUE(
                WaitFor(120, [&] { return WhiteToMove() || Logged("practice: duel over"); }))
                << "the computer answered\n"
                << Log();
            ++answered;
        }
    }
    ASSERT_TRUE(Logged("practice: duel over")) << Log();
    EXPECT_GT(dragged, 0);
    EXPECT_GT(answered, 0);
    ASSERT_TRUE(WaitFor(60, [&] { return Logged("practice: tally"); })) << Log();
    int white = 0, black = 0;
    {
        const std::string text = Log();
        std::sscanf(text.c_str() + text.find("practice: tally"), "practice: tally %d %d", &white,
                    &black);
    }
    Pause(2.0);  // the Continue button fades in
    KeepWindowPicture("duel", "person-against-adept-end");
    Xdotool("mousemove 400 486 sleep 0.3 click 1");
    EXPECT_TRUE(WaitFor(30, [&] { return Logged("practice: now duel setup"); })) << Log();
    Pause(1.0);

    CloseWindow();
    ExpectCleanEnd();

    SetAppDataFolderOverride(appData_.path());
    LoadSettingsAndProfiles();
    ASSERT_NE(CurrentProfile(), nullptr);
    const int32_t* stats = CurrentProfile()->duelStats;
    EXPECT_EQ(stats[kAdeptWins], white > black ? 1 : 0) << white << " " << black;
    EXPECT_EQ(stats[kAdeptLosses], black > white ? 1 : 0) << white << " " << black;
    FreeProfiles();
    currentProfile = -1;
    SetAppDataFolderOverride({});
}

#if QUILLORA_HAVE_XTST
// The second master pointer's moves and clicks: XTest from this connection goes through its
// client pointer, so its raw events come from the "Second XTEST pointer".
class SecondPointer {
  public:
    explicit SecondPointer(Display* x) : x_(x) {}
    bool Create() {
        XIAddMasterInfo add{};
        add.type = XIAddMaster;
        add.name = const_cast<char*>("Second");
        add.send_core = True;
        add.enable = True;
        XIChangeHierarchy(x_, reinterpret_cast<XIAnyHierarchyChangeInfo*>(&add), 1);
        XSync(x_, False);
        int count = 0;
        XIDeviceInfo* devices = XIQueryDevice(x_, XIAllMasterDevices, &count);
        for (int k = 0; k < count; ++k) {
            if (devices[k].use == XIMasterPointer &&
                std::string(devices[k].name) == "Second pointer")
                master_ = devices[k].deviceid;
        }
        XIFreeDeviceInfo(devices);
        if (master_ < 0) return false;
        XISetClientPointer(x_, None, master_);
        XSync(x_, False);
        return true;
    }
    void Move(int dx, int dy) {
        XTestFakeRelativeMotionEvent(x_, dx, dy, CurrentTime);
        XSync(x_, False);
    }
    void Button(bool down) {
        XTestFakeButtonEvent(x_, 1, down ? True : False, CurrentTime);
        XSync(x_, False);
    }

  private:
    Display* x_;
    int master_ = -1;
};
#endif

// A player's cursor as the game moves it: by each mouse's own movement from where the duel
// puts it, kept on the screen.
struct TrackedCursor {
    int x, y;
    std::pair<int, int> To(int tx, int ty) {
        const int dx = tx - x, dy = ty - y;
        x = tx;
        y = ty;
        return {dx, dy};
    }
};

TEST_F(DuelRealRun, TwoPeopleWithAMouseEachMoveOnlyTheirOwnCursors) {
#if !QUILLORA_HAVE_XTST
    GTEST_SKIP() << "built without XTest";
#else
    SecondPointer second(x_);
    ASSERT_TRUE(second.Create());
    StartDriver({"--duel", "human,human", "--duo", "--test-pointers-as-mice", "--log-board",
                 "--counts", "20"});
    ASSERT_TRUE(WaitFor(120, [&] { return Logged("practice: duel begins"); }))
        << Log() << ReadAll(log_);
    ASSERT_TRUE(Logged("practice: two mice found")) << Log();
    const Window window = FindWindow(DefaultRootWindow(x_));
    ASSERT_NE(window, 0u);
    XSetInputFocus(x_, window, RevertToParent, CurrentTime);
    XSync(x_, False);
    Pause(1.0);

    // The devices are listed by id: the core test pointer first (White), the second one
    // last (Black). The duel puts the cursors at (200, 300) and (600, 300).
    TrackedCursor white{200, 300}, black{600, 300};
    auto centre = [](Cell c) {
        const ScreenPoint p = TileOrigin(c.first, c.second);
        return std::pair<int, int>{p.x + 25, p.y + 26};
    };
    auto whiteDrag = [&](const std::vector<Cell>& chain) {
        std::string drag;
        for (size_t k = 0; k < chain.size(); ++k) {
            const auto [cx, cy] = centre(chain[k]);
            const auto [dx, dy] = white.To(cx, cy);
            drag += " mousemove_relative -- " + std::to_string(dx) + " " + std::to_string(dy) +
                    " sleep 0.25";
            if (k == 0) drag += " mousedown 1 sleep 0.25";
        }
        Xdotool(drag + " mouseup 1");
    };
    auto blackDrag = [&](const std::vector<Cell>& chain) {
        for (size_t k = 0; k < chain.size(); ++k) {
            const auto [cx, cy] = centre(chain[k]);
            const auto [dx, dy] = black.To(cx, cy);
            second.Move(dx, dy);
            Pause(0.25);
            if (k == 0) {
                second.Button(true);
                Pause(0.25);
            }
        }
        second.Button(false);
    };

    // The duel reads the active player's cursor when it handles a press or a motion, as the
    // two-mouse layer leaves it after the frame's last report. On a loaded machine one frame
    // can outlast a step of the drag, so that the press lands a cell late and the chain
    // breaks; the player then drags it again, and so does the test.
    auto dragUntilTaken = [&](auto&& drag, const std::vector<Cell>& cells, int before) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            drag(cells);
            if (WaitFor(15, [&] { return Count("to move") > before; })) return true;
        }
        return false;
    };

    ASSERT_TRUE(WhiteToMove());
    std::vector<Cell> chain = LongestChain(LastBoard());
    ASSERT_FALSE(chain.empty());
    // Black drags White's chain out of turn: Black's cursor moves, nothing is taken.
    const int moves = Count("to move");
    blackDrag(chain);
    Pause(2.0);
    EXPECT_EQ(Count("to move"), moves);
    // White drags it: the chain goes and Black is to move.
    ASSERT_TRUE(dragUntilTaken(whiteDrag, chain, moves)) << Log();
    EXPECT_FALSE(WhiteToMove()) << Log();

    // Now White's mouse clicks nothing, and Black's takes a chain.
    chain = LongestChain(LastBoard());
    ASSERT_FALSE(chain.empty());
    const int blackTurn = Count("to move");
    whiteDrag(chain);
    Pause(2.0);
    EXPECT_EQ(Count("to move"), blackTurn);
    ASSERT_TRUE(dragUntilTaken(blackDrag, chain, blackTurn)) << Log();
    EXPECT_TRUE(WhiteToMove());

    // Escape's question is answered with the ordinary pointer: YES leaves to the setup.
    Xdotool("key Escape");
    Pause(2.5);
    Xdotool("mousemove 285 400 sleep 0.2 click 1");
    EXPECT_TRUE(WaitFor(30, [&] { return Logged("practice: now duel setup"); })) << Log();
    Pause(1.0);
    CloseWindow();
    ExpectCleanEnd();
#endif
}

}  // namespace

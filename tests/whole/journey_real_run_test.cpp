// A player's journey through the built game on a real X server (asked for by
// QUILLORA_TEST_DISPLAY), as the README's play command starts it: a fresh stand-in data set
// converted behind the progress window, an empty save folder, an 800 x 600 Xvfb of its own.
// The player types a name, skips the first cut-scene, takes the map's and the quick
// tutorial's tours, wins the first story level with chains found in the board the game
// dumps at every settle (QUILLORA_TEST_BOARD_DUMP), sees the level end and its reward and
// the next level open on the map, opens the study, turns the music down, plays a duel
// against the computer at the set-up's defaults to its end and leaves. Started again, the
// game shows the profile, its level, the volume and the duel statistics as they were left.
// The window is kept as a PNG at every step (test-output/journey/ in the build folder).
//
// Every screen is waited for by a few pixels of its settled look (the stand-in art is the
// same on every machine) or by the settings file, each wait bounded.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/rules/board_geometry.h"
#include "platform/host/progress_window.h"
#include "tests/shell/stand_in_data.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/real_run.h"

namespace {

namespace fs = std::filesystem;

// A pixel of a screen's settled look, 0xRRGGBB.
struct Look {
    int x, y;
    uint32_t colour;
};
using Looks = std::initializer_list<Look>;

// The screens as they stand once faded in (the stand-in art's own colours).
const Looks kCutscene = {{640, 566, 0x331754}};
const Looks kMapWelcome = {{20, 43, 0x5b5e5e}, {342, 273, 0x301550}, {572, 480, 0x301550}};
const Looks kMap = {{181, 43, 0xe2cab0}, {43, 273, 0xe8d2ab}, {779, 434, 0xecd7a8}};
const Looks kQuickTutorial = {{43, 43, 0x501527}, {779, 273, 0x501527}, {365, 572, 0x155035}};
const Looks kHelperQuestion = {
    {120, 577, 0x351857}, {220, 577, 0x351857}, {89, 526, 0xfff5dc}, {43, 135, 0xf7e9c6}};
const Looks kLevelEnd = {{388, 66, 0x200e38}, {756, 319, 0x3d1c63}, {503, 572, 0x1b0b30}};
const Looks kReward = {{273, 204, 0x1e0c34}, {388, 250, 0x1e0c34}, {204, 526, 0xfff5dc}};
const Looks kMuteQuestion = {{20, 43, 0x5b5e5e}, {664, 135, 0x5b5f5e}, {779, 434, 0x5e635d}};
const Looks kStudyWelcome = {{20, 43, 0x5b5e5e}, {733, 204, 0x343332}, {618, 480, 0x301550}};
const Looks kStudy = {{434, 112, 0x31213c}, {388, 273, 0xe8d2ab}, {296, 434, 0x32223c}};
const Looks kMenu = {{100, 30, 0x371959}, {790, 300, 0x291246}};
const Looks kOptions = {{296, 204, 0x301550}, {480, 319, 0x301550}, {296, 434, 0x301550}};
const Looks kDuelWelcome = {{66, 43, 0x676f71}, {181, 66, 0x666f70}, {158, 411, 0x301550}};
const Looks kDuelSetup = {{588, 419, 0xddca9c}, {200, 40, 0xfef2d8}};
const Looks kDuelEnd = {{388, 66, 0x200e38}, {204, 319, 0x1d0b33}, {526, 572, 0x1b0b30}};

// Where the clicks go.
constexpr int kMenuPlay[2] = {171, 207}, kMenuDuel[2] = {171, 280}, kMenuOptions[2] = {171, 358},
              kMenuExit[2] = {171, 432};
constexpr int kSkip[2] = {703, 566};
constexpr int kMapPlay[2] = {403, 551}, kMapStudy[2] = {560, 554}, kMapMenu[2] = {705, 554};
constexpr int kDialogOk[2] = {588, 447}, kStudyOk[2] = {556, 447}, kTutorialOk[2] = {727, 569};
constexpr int kHelperNo[2] = {210, 577}, kHelperStart[2] = {145, 537};
constexpr int kHelperContinue[2] = {165, 577};  // a first-time hint's Continue or Resume
constexpr int kShuffle[2] = {652, 511};
constexpr int kEndContinue[2] = {400, 485};
constexpr int kNotQuiet[2] = {517, 376};
constexpr int kOptionsApply[2] = {399, 458};
constexpr int kDuelOk[2] = {588, 419}, kDuelPlay[2] = {593, 540}, kDuelStats[2] = {680, 465};

// The longest orthogonal path of like items (at most eight) in the dumped rows; empty when
// no chain of three is left.
std::vector<CellIndex> LongestChain(const std::vector<std::string>& rows) {
    auto code = [&](int i, int j) {
        return OnBoard(i, j) && rows.size() == 10 && rows[size_t(j)].size() == 10
                   ? rows[size_t(j)][size_t(i)]
                   : '.';
    };
    std::vector<CellIndex> best, path;
    auto grow = [&](auto& self, char c) -> void {
        if (path.size() > best.size()) best = path;
        if (best.size() >= 8) return;
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& s : steps) {
            const CellIndex next{path.back().i + s[0], path.back().j + s[1]};
            if (code(next.i, next.j) != c) continue;
            bool taken = false;
            for (const CellIndex& p : path) taken |= p.i == next.i && p.j == next.j;
            if (taken) continue;
            path.push_back(next);
            self(self, c);
            path.pop_back();
        }
    };
    for (int i = 0; i < 10; ++i) {
        for (int j = 0; j < 10; ++j) {
            const char c = code(i, j);
            if (c < '0' || c > '9') continue;
            path = {{i, j}};
            grow(grow, c);
        }
    }
    if (best.size() < 3) best.clear();
    return best;
}

class JourneyRealRun : public RealRunTest {
  protected:
    void SetUp() override {
        StartServer(std::getenv("QUILLORA_TEST_DISPLAY"));
        if (IsSkipped() || HasFatalFailure()) return;
        ScopedWorkingDirectory cwd(data_.path());
        BuildStandInFiles(data_.path(), {});
        dump_ = appData_.path() / "board.txt";
    }

    // Starts the game in the data folder without waiting for anything.
    void Launch() {
        log_ = appData_.path() / ("stderr-" + std::to_string(++starts_) + ".txt");
        player_.pid = fork();
        if (player_.pid == 0) {
            if (chdir(data_.path().c_str()) != 0) _exit(126);
            setenv("DISPLAY", display_.c_str(), 1);
            setenv("XDG_DATA_HOME", appData_.path().c_str(), 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
            setenv("LSAN_OPTIONS", QUILLORA_LEAK_SUPPRESSIONS, 1);
            setenv("QUILLORA_TEST_BOARD_DUMP", dump_.c_str(), 1);
            const int err = open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(err, 2);
            execl(game_.c_str(), "quillora", static_cast<char*>(nullptr));
            _exit(127);
        }
        ASSERT_GT(player_.pid, 0);
    }
    // The menu's sky is coloured; the logo is black, white and grey.
    bool MenuSkyShows() {
        const uint32_t p = Pixel(790, 10);
        return p != 0xffffffffu &&
               ((p & 0xff) != ((p >> 8) & 0xff) || (p & 0xff) != ((p >> 16) & 0xff));
    }
    void FocusWindow() {
        ASSERT_TRUE(WaitFor(20, [&] { return FindWindow(DefaultRootWindow(x_)) != 0; }));
        Pause(2.5);
        XSetInputFocus(x_, FindWindow(DefaultRootWindow(x_)), RevertToParent, CurrentTime);
        XSync(x_, False);
        Pause(0.3);
    }

    // Whether the look shows and still shows a moment later (not a frame of a fade).
    bool Shows(Looks looks) {
        if (!ShowsNow(looks)) return false;
        Pause(0.25);
        return ShowsNow(looks);
    }
    bool ShowsNow(Looks looks) {
        for (const Look& l : looks) {
            const uint32_t p = Pixel(l.x, l.y);
            if (p == 0xffffffffu) return false;
            for (int shift = 0; shift < 24; shift += 8) {
                const int d = int((p >> shift) & 0xff) - int((l.colour >> shift) & 0xff);
                if (d > 12 || d < -12) return false;
            }
        }
        return true;
    }
    // Waits (bounded) for the screen's look and keeps the window as name.png.
    bool Reach(Looks looks, const std::string& name, double seconds = 30) {
        const bool reached = WaitFor(seconds, [&] { return Shows(looks); });
        Pause(1.0);  // what fades in beside the pixels watched
        Shot(name);
        return reached;
    }
    void Click(const int (&at)[2]) { ClickAt(at[0], at[1]); }
    // Clicks at until the next screen's look shows (a button may not take clicks while its
    // screen fades in), every six seconds for at most seconds, then keeps the window.
    bool Advance(const int (&at)[2], Looks next, const std::string& name, double seconds = 40) {
        const std::string click =
            "mousemove " + std::to_string(at[0]) + " " + std::to_string(at[1]) + " click 1";
        const bool reached = WaitFor(seconds, [&] {
            if (Shows(next)) return true;
            Xdotool(click);
            return WaitFor(6, [&] { return Shows(next); });
        });
        Pause(0.5);
        Shot(name);
        return reached;
    }
    void PointerAway() {
        MoveTo(795, 595);
        Pause(0.5);
    }

    void Shot(const std::string& name) { KeepWindowPicture("journey", name); }

    // The stored music volume, -1 without a file.
    int SavedMusicVolume() const {
        std::ifstream file(appData_.path() / "Brightfen" / "Quillora" / "data5.cnf",
                           std::ios::binary);
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), {});
        if (bytes.size() < kSettingsHeaderSize) return -1;
        return int(bytes[1] | bytes[2] << 8 | bytes[3] << 16 | bytes[4] << 24);
    }
    std::optional<PlayerProfile> SavedProfile() const {
        const std::vector<PlayerProfile> saved = SavedProfiles();
        if (saved.size() != 1) return std::nullopt;
        return saved[0];
    }

    bool HasWindowNamed(Window under, const char* name) {
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(x_, under, &root, &parent, &children, &count)) return false;
        bool found = false;
        for (unsigned i = 0; i < count && !found; ++i) {
            char* title = nullptr;
            if (XFetchName(x_, children[i], &title) && title) {
                found = std::string(title) == name;
                XFree(title);
            }
            if (!found) found = HasWindowNamed(children[i], name);
        }
        if (children) XFree(children);
        return found;
    }

    // The middle of the Options dialog's music knob (the light pixels along its slider's
    // middle row), -1 when none shows.
    int MusicKnobX() {
        const std::vector<uint32_t> row = Area(310, 183, 180, 1);
        int sum = 0, count = 0;
        for (size_t i = 0; i < row.size(); ++i) {
            const uint32_t p = row[i];
            if (((p >> 16) & 0xff) + ((p >> 8) & 0xff) + (p & 0xff) < 0x180) continue;
            sum += 310 + int(i);
            ++count;
        }
        return count ? sum / count : -1;
    }

    // The last board the game dumped, row by row; empty before the first.
    std::vector<std::string> DumpedBoard() const {
        std::ifstream file(dump_);
        std::vector<std::string> rows;
        for (std::string line; std::getline(file, line);) rows.push_back(line);
        if (rows.size() != 10) rows.clear();
        return rows;
    }
    void Drag(const std::vector<CellIndex>& chain) {
        std::string drag;
        for (size_t k = 0; k < chain.size(); ++k) {
            const ScreenPoint p = TileOrigin(chain[k].i, chain[k].j);
            drag += " mousemove " + std::to_string(p.x + 25) + " " + std::to_string(p.y + 26) +
                    " sleep 0.1";
            if (k == 0) drag += " mousedown 1 sleep 0.1";
        }
        Xdotool(drag + " mouseup 1");
    }
    // Plays the board in the window until the look of its end shows: the longest chain in
    // each settled board, a Shuffle when none is left, and a click on the helper's button
    // when a first-time hint holds the board (or the helper's start button waits). The
    // moves made.
    int PlayUntil(Looks end, double seconds) {
        int moves = 0;
        WaitFor(seconds, [&] {
            if (Shows(end)) return true;
            const std::vector<std::string> rows = DumpedBoard();
            const std::vector<CellIndex> chain = LongestChain(rows);
            if (chain.empty()) {
                Click(kShuffle);
            } else {
                Drag(chain);
            }
            ++moves;
            if (!WaitFor(6, [&] { return DumpedBoard() != rows || Shows(end); })) {
                if (Shows(end)) return true;
                Click(kHelperContinue);
                Click(kHelperStart);
            }
            return Shows(end);
        });
        return moves;
    }

    TempDir data_;
    fs::path dump_;
    int starts_ = 0;
};

TEST_F(JourneyRealRun, FromTheFirstStartToTheSecond) {
    Launch();
    const fs::path flag = data_.path() / "unpack_res.dat";
    bool progressShot = false, logoShot = false;
    EXPECT_TRUE(WaitFor(400, [&] {
        if (!progressShot && !fs::exists(flag) &&
            HasWindowNamed(DefaultRootWindow(x_), kProgressCaption)) {
            Shot("01-conversion");
            progressShot = true;
        }
        return fs::exists(flag);
    })) << "the art is converted";
    EXPECT_TRUE(progressShot) << "the progress window shows while the art converts";
    // The logo: grey on black in the game's own window, before the menu's colours.
    EXPECT_TRUE(WaitFor(60,
                        [&] {
                            if (MenuSkyShows()) return false;
                            if (FindWindow(DefaultRootWindow(x_)) == 0) return false;
                            uint32_t brightest = 0;
                            for (uint32_t p : Area(300, 410, 250, 60))
                                brightest = std::max(brightest, p & 0xff);
                            if (brightest < 0x80) return false;
                            Shot("02-logo");
                            logoShot = true;
                            return true;
                        }) ||
                logoShot)
        << "the logo shows";
    ASSERT_TRUE(WaitFor(90, [&] { return MenuSkyShows(); })) << "the menu follows the logo";
    FocusWindow();
    // No profile yet: the menu opens Create Profile itself.
    EXPECT_TRUE(WaitFor(60, [&] { return ShowsCreateProfile(); })) << "Create Profile opens";
    Shot("03-menu-asks-for-a-profile");
    ASSERT_TRUE(CreateFirstProfile("Wanderer")) << "the profile is saved";
    EXPECT_TRUE(Reach(kMenu, "04-menu-greets-the-player"));

    // Play: the first cut-scene, skipped; the journey map's welcome tour.
    EXPECT_TRUE(Advance(kMenuPlay, kCutscene, "05-first-cutscene"));
    ASSERT_TRUE(Advance(kSkip, kMapWelcome, "06-journey-map-welcome"));
    ASSERT_TRUE(Advance(kDialogOk, kMap, "07-journey-map"));
    PointerAway();
    const std::vector<uint32_t> firstPin = Area(100, 250, 90, 90);

    // Play: the quick tutorial for a new player, the helper's offer of a lesson (no), and
    // the first level of the first stage, won chain by chain.
    ASSERT_TRUE(Advance(kMapPlay, kQuickTutorial, "08-quick-tutorial"));
    ASSERT_TRUE(Advance(kTutorialOk, kHelperQuestion, "09-helper-offers-a-lesson", 60));
    ASSERT_TRUE(WaitFor(60, [&] {
        Click(kHelperNo);
        return WaitFor(5, [&] { return !DumpedBoard().empty(); });
    })) << "the board settles";
    Pause(1.0);
    Shot("10-first-level");
    Click(kHelperStart);
    const int moves = PlayUntil(kLevelEnd, 480);
    EXPECT_TRUE(Reach(kLevelEnd, "11-level-end", 5)) << "won after " << moves << " moves";
    EXPECT_TRUE(Advance(kEndContinue, kReward, "12-level-reward"));
    ASSERT_TRUE(Advance(kEndContinue, kMuteQuestion, "13-helper-asks-to-be-quiet"));
    ASSERT_TRUE(Advance(kNotQuiet, kMap, "14-journey-map-next-level"));
    std::optional<PlayerProfile> saved;
    EXPECT_TRUE(WaitFor(10, [&] { return (saved = SavedProfile()) && saved->level == 2; }))
        << "the next level is the profile's";
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->stage, 1);
    PointerAway();
    Pause(3.0);  // the icon walks on to the level now open
    Shot("15-journey-map-icon-moved");
    const std::vector<uint32_t> secondPin = Area(100, 250, 90, 90);
    EXPECT_NE(secondPin, firstPin) << "the icon stands at the next level";

    // The study view and its tour, back to the map and the menu.
    Click(kMapStudy);  // the same button leads back, so it is pressed once
    ASSERT_TRUE(Reach(kStudyWelcome, "16-study-welcome"));
    EXPECT_TRUE(Advance(kStudyOk, kStudy, "17-study"));
    Click(kMapStudy);  // now Map
    ASSERT_TRUE(Reach(kMap, "18-journey-map-again"));
    ASSERT_TRUE(Advance(kMapMenu, kMenu, "19-menu"));

    // Options: the music knob dragged to the left, then APPLY.
    const int loud = SavedMusicVolume();
    ASSERT_TRUE(Advance(kMenuOptions, kOptions, "20-options"));
    Xdotool("mousemove 477 183 mousedown 1");
    Pause(0.3);
    Xdotool("mousemove 420 183");
    Pause(0.3);
    Xdotool("mousemove 380 183");
    Pause(0.3);
    Xdotool("mouseup 1");
    PointerAway();
    Shot("21-options-music-down");
    const int knob = MusicKnobX();
    EXPECT_GT(knob, 0);
    Click(kOptionsApply);
    EXPECT_TRUE(WaitFor(10, [&] { return SavedMusicVolume() != loud; }));
    const int volume = SavedMusicVolume();
    EXPECT_GE(volume, 0);
    EXPECT_LT(volume, loud) << "the music is turned down";
    ASSERT_TRUE(Reach(kMenu, "22-menu"));

    // A duel against the computer at the set-up's defaults, played to its end.
    ASSERT_TRUE(Advance(kMenuDuel, kDuelWelcome, "23-duel-welcome"));
    ASSERT_TRUE(Advance(kDuelOk, kDuelSetup, "24-duel-setup"));
    fs::remove(dump_);
    Click(kDuelPlay);
    ASSERT_TRUE(WaitFor(60, [&] { return !DumpedBoard().empty(); })) << "the duel's board";
    Shot("25-duel");
    const int duelMoves = PlayUntil(kDuelEnd, 600);
    EXPECT_TRUE(Reach(kDuelEnd, "26-duel-end", 5)) << "ended after " << duelMoves << " moves";
    ASSERT_TRUE(Advance(kEndContinue, kDuelSetup, "27-duel-setup-after"));
    saved = SavedProfile();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->duelStats[2] + saved->duelStats[3], 1) << "one duel against the Adept";
    const PlayerProfile left = *saved;

    // Escape to the menu, Exit.
    Keys("Escape");
    ASSERT_TRUE(Reach(kMenu, "28-menu-before-exit"));
    Click(kMenuExit);
    ExpectCleanEnd();
    Shot("28b-after-exit");

    // The second start: the profile, its level, the volume and the duel statistics as they
    // were left, in the file and in the window.
    Launch();
    ASSERT_TRUE(WaitFor(90, [&] { return MenuSkyShows(); })) << "the menu is reached again";
    FocusWindow();
    EXPECT_TRUE(Reach(kMenu, "29-second-start"));
    saved = SavedProfile();
    ASSERT_TRUE(saved);
    EXPECT_STREQ(saved->name, "Wanderer");
    EXPECT_EQ(saved->level, 2);
    EXPECT_EQ(std::vector<int32_t>(saved->duelStats, saved->duelStats + 6),
              std::vector<int32_t>(left.duelStats, left.duelStats + 6));
    EXPECT_EQ(SavedMusicVolume(), volume);

    ASSERT_TRUE(Advance(kMenuOptions, kOptions, "30-second-start-options"));
    PointerAway();
    EXPECT_NEAR(MusicKnobX(), knob, 3) << "the music knob stands where it was left";
    Keys("Escape");
    ASSERT_TRUE(Reach(kMenu, "31-second-start-menu"));

    ASSERT_TRUE(Advance(kMenuPlay, kMap, "32-second-start-map"));
    PointerAway();
    Pause(1.0);
    EXPECT_EQ(Area(100, 250, 90, 90), secondPin) << "the icon stands at the level left open";
    ASSERT_TRUE(Advance(kMapMenu, kMenu, "33-second-start-menu-again"));

    ASSERT_TRUE(Advance(kMenuDuel, kDuelSetup, "34-second-start-duel-setup"));
    Click(kDuelStats);
    Pause(1.0);
    Shot("35-second-start-duel-statistics");
    Keys("Escape");
    Pause(1.0);
    Keys("Escape");
    ASSERT_TRUE(Reach(kMenu, "36-second-start-menu-last"));
    Click(kMenuExit);
    ExpectCleanEnd();
}

}  // namespace

// A player's journey through the built game on a real X server (asked for by
// QUILLORA_TEST_DISPLAY), as the README's play command starts it: a fresh stand-in data set
// converted behind the progress window, an empty save folder, an 800 x 600 Xvfb of its own.
// The player types a name, watches the first cut-scene start and skips it, reaches the
// journey map and its first level, changes the music volume, opens a duel against the
// computer at the set-up's defaults and leaves; the game started again shows the profile
// and the volume as they were left. The window is kept as a PNG at every step
// (test-output/journey/ in the build folder).
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/progress_window.h"
#include "tests/shell/stand_in_data.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/real_run.h"

namespace {

namespace fs = std::filesystem;

class JourneyRealRun : public RealRunTest {
  protected:
    void SetUp() override {
        StartServer(std::getenv("QUILLORA_TEST_DISPLAY"));
        if (IsSkipped() || HasFatalFailure()) return;
        ScopedWorkingDirectory cwd(data_.path());
        BuildStandInFiles(data_.path(), {});
    }

    // Starts the game in the data folder without waiting for anything.
    void Launch() {
        log_ = appData_.path() / ("stderr-" + std::to_string(++starts_) + ".txt");
        const std::string lsan = LeakSuppressions();
        player_.pid = fork();
        if (player_.pid == 0) {
            if (chdir(data_.path().c_str()) != 0) _exit(126);
            setenv("DISPLAY", display_.c_str(), 1);
            setenv("XDG_DATA_HOME", appData_.path().c_str(), 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
            setenv("LSAN_OPTIONS", lsan.c_str(), 1);
            const int err = open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(err, 2);
            execl(game_.c_str(), "quillora", static_cast<char*>(nullptr));
            _exit(127);
        }
        ASSERT_GT(player_.pid, 0);
    }
    // The menu's sky is coloured; the logo is black, white and grey.
    bool MenuShows() {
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

    void Shot(const std::string& name) {
        const fs::path folder = fs::path(QUILLORA_BINARY_DIR) / "test-output" / "journey";
        fs::create_directories(folder);
        const std::vector<uint32_t> shown = Area(0, 0, 800, 600);
        if (shown.empty()) return;
        FixtureImage shot(800, 600, 3);
        for (int y = 0; y < 600; ++y) {
            for (int x = 0; x < 800; ++x) {
                const uint32_t p = shown[size_t(y * 800 + x)];
                unsigned char* o = shot.At(x, y);
                o[0] = uint8_t(p >> 16), o[1] = uint8_t(p >> 8), o[2] = uint8_t(p);
            }
        }
        WriteFileBytes(folder / (name + ".png"), EncodePng(shot));
    }

    // The stored music volume, -1 without a file.
    int SavedMusicVolume() const {
        std::ifstream file(appData_.path() / "Brightfen" / "Quillora" / "data5.cnf",
                           std::ios::binary);
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), {});
        if (bytes.size() < kSettingsHeaderSize) return -1;
        return int(bytes[1] | bytes[2] << 8 | bytes[3] << 16 | bytes[4] << 24);
    }
    bool SavedProfileNamed(const char* name) const {
        const std::vector<PlayerProfile> saved = SavedProfiles();
        return saved.size() == 1 && std::string(saved[0].name) == name;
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

    TempDir data_;
    int starts_ = 0;
};

TEST_F(JourneyRealRun, FromTheFirstStartToTheSecond) {
    Launch();
    const fs::path flag = data_.path() / "unpack_res.dat";
    bool progressShot = false;
    EXPECT_TRUE(WaitFor(400, [&] {
        if (!progressShot && !fs::exists(flag) && HasWindowNamed(DefaultRootWindow(x_), kProgressCaption)) {
            Pause(1.0);
            Shot("01-conversion");
            progressShot = true;
        }
        return fs::exists(flag);
    })) << "the art is converted";
    EXPECT_TRUE(progressShot) << "the progress window shows while the art converts";
    ASSERT_TRUE(WaitFor(90, [&] { return MenuShows(); })) << "the menu follows the logo";
    FocusWindow();
    Pause(3.0);  // the menu and its dialog fade in; keys before that are not taken
    Shot("02-menu-asks-for-a-profile");

    // No profile yet: the menu opens Create Profile itself.
    Type("anna");
    Keys("Return");
    EXPECT_TRUE(WaitFor(10, [&] { return SavedProfileNamed("anna"); })) << "the profile is saved";
    Pause(1.0);
    Shot("03-menu-greets-anna");

    // Play: the first cut-scene, skipped with Escape, then the journey map and its welcome.
    ClickAt(171, 207);
    Pause(2.0);
    Shot("04-first-cutscene");
    Keys("Escape");
    Pause(2.5);
    Shot("05-journey-map-welcome");
    ClickAt(588, 447);  // the welcome's OK
    Pause(1.0);
    Shot("06-journey-map");
    const std::vector<PlayerProfile> afterMap = SavedProfiles();
    ASSERT_EQ(afterMap.size(), 1u);
    EXPECT_EQ(afterMap[0].stage, 1);
    EXPECT_EQ(afterMap[0].level, 1);

    // Play: the quick tutorial for a new player, then the first story level (still a
    // stand-in that names it), back to the menu on a click.
    ClickAt(400, 570);
    Pause(2.0);
    Shot("07-quick-tutorial");
    ClickAt(727, 569);  // its OK
    const std::unique_ptr<BitmapFont> font = LoadGameFont(data_.path());
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(WaitFor(10, [&] {
        return ShowsCentredCaption(*font, 270, "Story level 1-1, difficulty 1");
    })) << "the first level of the first stage";
    Shot("08-first-level");
    ClickAt(400, 300);
    EXPECT_TRUE(WaitFor(10, [&] { return MenuShows(); })) << "back on the menu";
    Pause(1.0);

    // The study view from the map.
    ClickAt(171, 207);
    Pause(2.0);
    ClickAt(560, 555);
    Pause(1.5);
    ClickAt(556, 447);  // the study tour's OK
    Pause(1.0);
    Shot("09-study-view");
    ClickAt(560, 555);  // Map
    Pause(1.0);
    ClickAt(705, 555);  // Menu
    EXPECT_TRUE(WaitFor(10, [&] { return MenuShows(); })) << "the map's Menu leads back";
    Pause(1.0);

    // Options: the music slider to its far left, then APPLY.
    ClickAt(150, 350);
    Shot("10-options");
    Xdotool("mousemove 477 183 mousedown 1");
    Pause(0.3);
    Xdotool("mousemove 400 183");
    Pause(0.3);
    Xdotool("mousemove 330 183");
    Pause(0.3);
    Xdotool("mouseup 1");
    Pause(0.5);
    Shot("11-options-music-down");
    ClickAt(397, 456);  // APPLY
    const int volume = SavedMusicVolume();
    EXPECT_GE(volume, 0);
    EXPECT_LT(volume, 128) << "the music is turned down";

    // A duel against the computer at the set-up's defaults.
    ClickAt(150, 280);
    Pause(2.0);
    ClickAt(588, 419);  // the duel welcome's OK
    Pause(1.0);
    Shot("12-duel-setup");
    ClickAt(590, 537);
    EXPECT_TRUE(WaitFor(10, [&] { return ShowsCentredCaption(*font, 270, "Duel, stake 0"); }))
        << "the duel (still a stand-in) starts";
    Shot("13-duel");
    ClickAt(400, 300);
    EXPECT_TRUE(WaitFor(10, [&] { return MenuShows(); })) << "back on the menu";
    Pause(1.0);
    Shot("14-menu-again");

    Keys("Escape");
    ExpectCleanEnd();

    // The second start: the profile and the volume as they were left.
    Launch();
    ASSERT_TRUE(WaitFor(90, [&] { return MenuShows(); })) << "the menu is reached again";
    FocusWindow();
    Pause(3.0);
    Shot("15-second-start");
    EXPECT_TRUE(SavedProfileNamed("anna"));
    EXPECT_EQ(SavedMusicVolume(), volume);
    CloseWindow();
    ExpectCleanEnd();
}

}  // namespace

// The built game's menu and its dialogs on a real X server: an 800 x 600 Xvfb of its own
// (the default full screen is then 1:1), started only when QUILLORA_TEST_DISPLAY asks for
// the X tests. The pointer and keys come from xdotool; every step is checked in the
// settings file (each change rewrites it) and, where a tooltip shows, in the window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/art/bitmap_font.h"
#include "platform/data/datastream.h"
#include "platform/graphics/surface.h"
#include "platform/host/app_data_folder.h"
#include "shell/profile/profile_store.h"
#include "shell/profile/settings_file.h"
#include "tests/shell/stand_in_data.h"
#include "tests/support/real_run.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// What the game reads from its start to the menu and its dialogs.
const fs::path& MenuData() {
    struct Folder {
        Folder() {
            ScopedWorkingDirectory cwd(dir.path());
            BuildStandInData(dir.path(),
                             {"cursor_anim", "wand_cursor", "fonts\\", "particles", "plus5",
                              "ice_chunks", "frame\\", "qd_", "qp_", "music\\reward", "music\\menu",
                              "sounds\\", "mainmenu", "pframe", "voice\\fx1.", "buttons\\"});
        }
        TempDir dir;
    };
    static Folder folder;
    return folder.dir.path();
}

// The settings file's header and profiles, as far as these steps look.
struct Saved {
    bool exists = false;
    int fullscreen = 0, music = 0, current = 0, count = 0;
    std::vector<std::string> names;
};

Saved ReadSettings(const fs::path& appData) {
    Saved s;
    std::ifstream file(appData / "Brightfen" / "Quillora" / "data5.cnf", std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), {});
    if (bytes.size() < kSettingsHeaderSize) return s;
    s.exists = true;
    s.fullscreen = uint8_t(bytes[0]);
    std::memcpy(&s.music, &bytes[1], 4);
    std::memcpy(&s.current, &bytes[11], 4);
    std::memcpy(&s.count, &bytes[15], 4);
    for (size_t at = kSettingsHeaderSize; at + sizeof(PlayerProfile) <= bytes.size();
         at += sizeof(PlayerProfile)) {
        PlayerProfile p;
        std::memcpy(&p, &bytes[at], sizeof p);
        s.names.emplace_back(p.name, strnlen(p.name, sizeof p.name));
    }
    return s;
}

class MenuRealRun : public RealRunTest {
  protected:
    void SetUp() override {
        StartServer(std::getenv("QUILLORA_TEST_DISPLAY"));
        if (IsSkipped() || HasFatalFailure()) return;
        {
            ScopedWorkingDirectory cwd(MenuData());
            DataStream stream = OpenDataStream("data\\fonts\\font.png", true);
            font_.reset(BitmapFont::Load(&stream));
        }
        ASSERT_NE(font_, nullptr);
    }
    void TearDown() override {
        RealRunTest::TearDown();
        font_.reset();
    }

    void StartGame() { RealRunTest::StartGame(MenuData()); }

    Saved Settings() const { return ReadSettings(appData_.path()); }

    // Clicks and waits (bounded, for a loaded machine) until a dialog's title band has
    // changed and holds still.
    void ClickAndSettle(int x, int y, int titleX, int titleY) {
        const std::vector<uint32_t> before = Area(titleX, titleY, 120, 12);
        Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
        std::vector<uint32_t> last;
        EXPECT_TRUE(WaitFor(20,
                            [&] {
                                std::vector<uint32_t> now = Area(titleX, titleY, 120, 12);
                                const bool settled = now != before && now == last;
                                last = std::move(now);
                                return settled;
                            }))
            << "after the click at " << x << ", " << y;
        Pause(0.5);
    }
    // The window's 400 x font-height band at (x, y), as 0xRRGGBB values.
    std::vector<uint32_t> Band(int x, int y) {
        const int w = 400, h = font_->height;
        std::vector<uint32_t> out(size_t(w * h), 0xffffffffu);
        XImage* image = XGetImage(x_, DefaultRootWindow(x_), x, y, w, h, AllPlanes, ZPixmap);
        if (!image) return out;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
                out[size_t(j * w + i)] = uint32_t(XGetPixel(image, i, j)) & 0xffffff;
        XDestroyImage(image);
        return out;
    }
    // Whether the band now shows the text in the game's font over the band as it was
    // before: the text's ink has changed the window and little else has (a tooltip fades
    // out over its life, so its colours are not compared).
    bool ShowsText(const std::vector<uint32_t>& before, int x, int y, const char* text) {
        const int w = 400, h = font_->height;
        Surface* s = CreateSurface(w, h, 32, 0xff0000, 0xff00, 0xff, 0);
        if (!s) return false;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) PutSurfacePixel(s, before[size_t(j * w + i)], i, j);
        font_->DrawText(text, s, 0, 0);
        const std::vector<uint32_t> now = Band(x, y);
        int ink = 0, inkChanged = 0, otherChanged = 0;
        for (int j = 0; j < h; ++j) {
            for (int i = 0; i < w; ++i) {
                const size_t k = size_t(j * w + i);
                const bool isInk = (GetSurfacePixel(s, i, j) & 0xffffff) != before[k];
                const bool changed = now[k] != before[k];
                ink += isInk;
                inkChanged += isInk && changed;
                otherChanged += !isInk && changed;
            }
        }
        FreeSurface(s);
        return ink > 0 && inkChanged * 10 >= ink * 9 && otherChanged * 10 <= ink;
    }

    std::unique_ptr<BitmapFont> font_;
};

// "Create New Profile" is centred: left 187, top 108. Its tooltips stand 187 below the
// top, 55 (75 for a taken name, 146 for a long one) right of the left.
constexpr int kTipY = 108 + 187;
// Where the dialogs' titles stand (centred frames): Manage Profiles, Create New Profile,
// Options and the credits.
constexpr int kManageTitleX = 340, kManageTitleY = 47;
constexpr int kCreateTitleX = 340, kCreateTitleY = 157;
constexpr int kOptionsTitleX = 340, kOptionsTitleY = 102;
constexpr int kCreditsTitleX = 340, kCreditsTitleY = 102;

TEST_F(MenuRealRun, FirstProfileSecondProfileOptionsAndCredits) {
    StartGame();
    EXPECT_EQ(Settings().count, 0);
    Xdotool("mousemove 795 595");  // the cursor away from the tooltips
    Pause(0.3);
    const std::vector<uint32_t> clear = Band(187 + 55, kTipY);
    const std::vector<uint32_t> clearLong = Band(187 + 146, kTipY);

    // The first-profile dialog may still be fading in on a loaded machine; Enter on the
    // empty name is refused every time, so it is pressed until the refusal shows.
    bool refused = false;
    for (int attempt = 0; attempt < 8 && !refused; ++attempt) {
        Keys("Return");
        refused = WaitFor(2.5, [&] {
            return ShowsText(clear, 187 + 55, kTipY, "Too few characters in your name.");
        });
    }
    EXPECT_TRUE(refused);
    EXPECT_EQ(Settings().count, 0);
    Keys("Escape");
    EXPECT_TRUE(WaitFor(2.5, [&] {
        return ShowsText(clear, 187 + 55, kTipY, "You must create the first profile");
    }));
    Pause(3.2);  // the tooltip goes; the dialog stays
    Type("abcdefghijklmno");
    EXPECT_TRUE(
        WaitFor(2.5, [&] { return ShowsText(clearLong, 187 + 146, kTipY, "Name too long."); }));
    Keys("Return");
    EXPECT_TRUE(WaitFor(10, [&] { return Settings().count == 1; }));
    Saved s = Settings();
    EXPECT_EQ(s.names, std::vector<std::string>{"abcdefghijklmn"});
    EXPECT_EQ(s.current, 0);
    Pause(1.0);

    // Profiles, CREATE NEW PROFILE, the same name, then another.
    ClickAndSettle(700, 60, kManageTitleX, kManageTitleY);
    ClickAndSettle(409, 117, kCreateTitleX, kCreateTitleY);
    Xdotool("mousemove 795 595");
    Pause(0.3);
    const std::vector<uint32_t> overManage = Band(187 + 75, kTipY);
    Type("abcdefghijklmn");
    Keys("Return");
    EXPECT_TRUE(WaitFor(2.5, [&] {
        return ShowsText(overManage, 187 + 75, kTipY, "Such profile already exists.");
    }));
    EXPECT_EQ(Settings().count, 1);
    for (int i = 0; i < 14; ++i) Keys("BackSpace");
    Type("second");
    Keys("Return");
    EXPECT_TRUE(WaitFor(10, [&] { return Settings().count == 2; }));
    s = Settings();
    EXPECT_EQ(s.names, (std::vector<std::string>{"abcdefghijklmn", "second"}));
    EXPECT_EQ(s.current, 1);
    Pause(1.0);
    ClickAndSettle(623, 510, kManageTitleX, kManageTitleY);  // APPLY

    // Options: the music knob dragged to the right end, APPLY.
    ClickAndSettle(171, 358, kOptionsTitleX, kOptionsTitleY);
    Xdotool("mousemove 477 183 mousedown 1 mousemove 560 183 mousemove 700 183 mouseup 1");
    Pause(0.3);
    ClickAndSettle(399, 458, kOptionsTitleX, kOptionsTitleY);
    EXPECT_TRUE(WaitFor(10, [&] { return Settings().music == 127; }));
    EXPECT_EQ(Settings().fullscreen, 1);

    // Credits, Escape, Escape: the game ends.
    ClickAndSettle(708, 111, kCreditsTitleX, kCreditsTitleY);
    Keys("Escape");
    Pause(2.0);
    Keys("Escape");
    ExpectCleanEnd();
}

TEST_F(MenuRealRun, AProfileMadeInManageProfilesJoinsTwoHundred) {
    SetAppDataFolderOverride(appData_.path());
    FreeProfiles();
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(CreateProfile("player" + std::to_string(i), true));
    currentProfile = 0;
    ASSERT_EQ(SaveSettingsAndProfiles(), 1);
    FreeProfiles();
    currentProfile = -1;
    SetAppDataFolderOverride({});

    StartGame();
    ClickAndSettle(700, 60, kManageTitleX, kManageTitleY);
    ClickAndSettle(409, 117, kCreateTitleX, kCreateTitleY);
    Type("newcomer");
    Keys("Return");
    EXPECT_TRUE(WaitFor(10, [&] { return Settings().count == 201; }));
    const Saved s = Settings();
    ASSERT_EQ(s.names.size(), 201u);
    EXPECT_EQ(s.names.back(), "newcomer");
    EXPECT_EQ(s.current, 200);
    Pause(1.5);
    // Listed: highlighted in the list's last row, the others black.
    auto pixel = [&](int px, int py) {
        XImage* image = XGetImage(x_, DefaultRootWindow(x_), px, py, 1, 1, AllPlanes, ZPixmap);
        const uint32_t p = image ? uint32_t(XGetPixel(image, 0, 0)) & 0xffffff : 0xffffffffu;
        if (image) XDestroyImage(image);
        return p;
    };
    EXPECT_NE(pixel(221, 159 + 22 + 35 * 7), 0u) << "row 7 in its selected look";
    EXPECT_EQ(pixel(221, 159 + 22), 0u) << "row 0 black";
    Keys("Escape");
    Pause(1.5);
    Keys("Escape");
    ExpectCleanEnd();
    EXPECT_EQ(Settings().current, 200);
}

}  // namespace

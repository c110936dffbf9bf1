// The duel setup screen on the null host over a part of the stand-in set: its steps, the
// free component walk, the sixth row, the slider, the hit boxes, Play and Menu, what the
// profile keeps, what each frame presents, and a few pixels of the layout.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gui/dialog.h"
#include "modes/duel/duel_setup_screen.h"
#include "platform/audio/sound_bank.h"
#include "platform/display/display.h"
#include "platform/display/events.h"
#include "platform/display/window_proc.h"
#include "platform/firstrun/art_conversion.h"
#include "platform/host/random.h"
#include "platform/host/sound_mixer.h"
#include "platform/input/mouse_position.h"
#include "shell/application.h"
#include "shell/factories.h"
#include "shell/profile/profile_store.h"
#include "shell/profile/settings_file.h"
#include "tests/shell/save_folder_fixture.h"
#include "tests/support/display_fixture.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/null_audio.h"
#include "tests/support/stand_in_subset.h"
#include "tests/support/temp_dir.h"
#include "tools/makedata/data_set_builder.h"
#include "tools/makedata/manifest.h"

namespace fs = std::filesystem;

namespace {

// The screens Play and Menu lead to, standing in for the real ones.
struct NextScreen : Screen {
    NextScreen(Application* app, std::string name) : Screen(app), name(std::move(name)) {}
    void Render() override {}
    void Update(float) override {}
    bool HandleInput(const InputEvent&) override { return true; }
    std::string name;
};
DuelScreenSetup lastDuel;
int duelsBuilt = 0;

inline std::filesystem::path DuelDataFolder() {
    return StandInSubsetFolder(
        "duel", {"\\frame\\", "\\fonts\\font.png", "\\sounds\\", "\\duel\\", "\\comp\\",
                 "border_dn", "\\navscreen\\but_", "cursor_anim", "duelhelp", "helpframe"});
}

// CRC-32 (the zip polynomial) of the surface's colours, row by row, red first.
uint32_t ColourCrc(const Surface* s) {
    uint32_t table[256];
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    uint32_t crc = 0xffffffffu;
    for (int y = 0; y < s->h; ++y) {
        for (int x = 0; x < s->w; ++x) {
            const uint32_t p = GetSurfacePixel(s, x, y);
            for (int shift : {16, 8, 0}) crc = table[(crc ^ (p >> shift)) & 0xff] ^ (crc >> 8);
        }
    }
    return crc ^ 0xffffffffu;
}

// The surface as test-output/modes/<name>.png; the path written.
fs::path SaveSurfacePng(const Surface* s, const std::string& name) {
    const fs::path folder = fs::path(QUILLORA_BINARY_DIR) / "test-output" / "modes";
    fs::create_directories(folder);
    FixtureImage shot(s->w, s->h, 3);
    for (int y = 0; y < s->h; ++y) {
        for (int x = 0; x < s->w; ++x) {
            const uint32_t p = GetSurfacePixel(s, x, y);
            unsigned char* o = shot.At(x, y);
            o[0] = uint8_t(p >> 16), o[1] = uint8_t(p >> 8), o[2] = uint8_t(p);
        }
    }
    const fs::path file = folder / (name + ".png");
    WriteFileBytes(file, EncodePng(shot));
    return file;
}

}  // namespace

Screen* MakeDuelScreen(Application* app, const DuelScreenSetup& setup) {
    lastDuel = setup;
    ++duelsBuilt;
    return new NextScreen(app, "duel");
}
Screen* MakeMainMenuScreen(Application* app) {
    return new NextScreen(app, "menu");
}

class DuelSetupTest : public SaveFolderTest {
  protected:
    void SetUp() override {
        SaveFolderTest::SetUp();
        cwd_ = std::make_unique<ScopedWorkingDirectory>(DuelDataFolder());
        display_ = std::make_unique<HeadlessDisplay>();
        audio_ = std::make_unique<ScopedNullAudio>();
        InitEventQueue();
        SetMotionBounds(800, 600);
        SetClock(&leaping_);
        app = std::make_unique<Application>(&display_->display());
        delete app->currentScreen;
        app->currentScreen = new NextScreen(app.get(), "start");
        mouseX = mouseY = 0;
        duelsBuilt = 0;
        SeedRandom(7);
    }
    void TearDown() override {
        app.reset();
        audio_.reset();
        display_.reset();
        cwd_.reset();
        SaveFolderTest::TearDown();
    }

    // A profile that has already seen the welcome, unless told otherwise.
    PlayerProfile& AddProfile(int stage = 1, int level = 1, int difficulty = 1,
                              bool welcomed = true) {
        EXPECT_TRUE(CreateProfile("Tess", true));
        PlayerProfile& p = *CurrentProfile();
        p.stage = uint8_t(stage);
        p.level = uint8_t(level);
        p.difficulty = uint8_t(difficulty);
        p.duelWelcomeShown = welcomed ? 1 : 0;
        return p;
    }
    DuelSetupScreen* Open() {
        delete app->currentScreen;
        auto* s = new DuelSetupScreen(app.get());
        app->currentScreen = s;
        SetClock(&display_->clock());
        return s;
    }
    DuelSetupScreen* SetupScreen() { return dynamic_cast<DuelSetupScreen*>(app->currentScreen); }
    std::string Current() {
        auto* n = dynamic_cast<NextScreen*>(app->currentScreen);
        return n ? n->name : "setup";
    }
    void Feed() {
        InputEvent e;
        while (PollEvent(&e)) app->HandleInput(e);
    }
    void Move(int x, int y) {
        display_->host().PushMove(x, y);
        Feed();
    }
    void Press() {
        display_->host().PushButton(1, true, mouseX, mouseY);
        Feed();
    }
    void Release() {
        display_->host().PushButton(1, false, mouseX, mouseY);
        Feed();
    }
    void Click(int x, int y) {
        Move(x, y);
        Press();
        Release();
    }
    void Frame() {
        app->Update(0.02f);
        app->Render();
    }
    std::vector<HostRect>& Presented() { return display_->host().presented; }

    std::unique_ptr<Application> app;
    LeapingClock leaping_;
    std::unique_ptr<ScopedWorkingDirectory> cwd_;
    std::unique_ptr<HeadlessDisplay> display_;
    std::unique_ptr<ScopedNullAudio> audio_;
};

TEST_F(DuelSetupTest, UnlockedComponentsFollowDifficultyStageAndLevel) {
    struct Case {
        int difficulty, stage, level, last;
    } cases[] = {{1, 1, 1, 4},  {1, 1, 4, 5},  {1, 2, 3, 10}, {1, 2, 4, 11}, {1, 3, 1, 16},
                 {1, 3, 7, 17}, {1, 4, 3, 23}, {1, 4, 4, 24}, {1, 5, 2, 30}, {1, 5, 5, 31},
                 {1, 6, 1, 37}, {1, 6, 8, 38}, {2, 1, 1, 38}, {3, 4, 2, 38}};
    for (const Case& c : cases) {
        PlayerProfile p = MakeNewProfile("x", true);
        p.difficulty = uint8_t(c.difficulty), p.stage = uint8_t(c.stage),
        p.level = uint8_t(c.level);
        EXPECT_EQ(DuelSetupScreen::UnlockedLast(&p), c.last)
            << c.difficulty << " " << c.stage << " " << c.level;
    }
    EXPECT_EQ(DuelSetupScreen::UnlockedLast(nullptr), 4);
}

TEST_F(DuelSetupTest, MagicAndCountsStepUpAndDownAndStopAtTheirLimits) {
    AddProfile().duelSettings.whiteMagic = 0;
    DuelSetupScreen* s = Open();
    const std::vector<int> magic = {0,   25,  50,  75,  100, 150, 200, 250,
                                    300, 350, 400, 450, 500, 550, 600};
    for (size_t i = 1; i < magic.size(); ++i) {
        Click(160, 296);  // white plus
        EXPECT_EQ(s->whiteMagic, magic[i]) << i;
    }
    Click(160, 296);
    EXPECT_EQ(s->whiteMagic, 600);
    for (size_t i = magic.size() - 1; i-- > 0;) {
        Click(80, 296);  // white minus
        EXPECT_EQ(s->whiteMagic, magic[i]) << i;
    }
    Click(80, 296);
    EXPECT_EQ(s->whiteMagic, 0);
    EXPECT_EQ(s->blackMagic, 50);

    std::vector<int> counts;
    for (int c = 5; c <= 50; c += 5) counts.push_back(c);
    for (int c = 75; c <= 300; c += 25) counts.push_back(c);
    const int rowY = 354 + 35 * 2;
    s->blackCounts[2] = 5;
    for (size_t i = 1; i < counts.size(); ++i) {
        Click(330, rowY);  // black plus of row 2
        EXPECT_EQ(s->blackCounts[2], counts[i]);
    }
    Click(330, rowY);
    EXPECT_EQ(s->blackCounts[2], 300);
    for (size_t i = counts.size() - 1; i-- > 0;) {
        Click(250, rowY);
        EXPECT_EQ(s->blackCounts[2], counts[i]);
    }
    Click(250, rowY);
    EXPECT_EQ(s->blackCounts[2], 5);
    EXPECT_EQ(s->whiteCounts[2], 30);
}

TEST_F(DuelSetupTest, HitBoxesAreOpenAndAReleaseElsewhereDoesNothing) {
    AddProfile();
    DuelSetupScreen* s = Open();
    // White magic minus is 74 < x < 91, 286 < y < 306.
    for (auto [x, y] : {std::pair{74, 296}, {91, 296}, {80, 286}, {80, 306}}) {
        Click(x, y);
        EXPECT_EQ(s->whiteMagic, 50) << x << " " << y;
    }
    Click(75, 287);
    EXPECT_EQ(s->whiteMagic, 25);

    // Pressing the white player box and releasing outside leaves it; so does a release on
    // the black box.
    Move(100, 160);
    Press();
    Move(100, 200);
    Release();
    EXPECT_EQ(s->whiteIsComputer, 0);
    Move(100, 160);
    Press();
    Move(300, 160);
    Release();
    EXPECT_EQ(s->whiteIsComputer, 0);
    EXPECT_EQ(s->blackIsComputer, 1);
    Click(100, 160);
    EXPECT_EQ(s->whiteIsComputer, 1);
    // The intelligence box answers only for a computer player.
    Click(100, 230);
    EXPECT_EQ(s->whiteAiLevel, 1);
    Click(100, 160);
    Click(100, 230);
    EXPECT_EQ(s->whiteAiLevel, 1);
}

TEST_F(DuelSetupTest, FreeWalkSkipsShownComponentsWrapsAndStaysWhenNoneIsFree) {
    AddProfile(1, 1);  // components 0..4: all five shown
    DuelSetupScreen* s = Open();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(s->NextFreeComponent(s->rowComponents[i]), s->rowComponents[i]);
        EXPECT_EQ(s->PrevFreeComponent(s->rowComponents[i]), s->rowComponents[i]);
    }
    // The arrows change nothing either, and the sixth row cannot be switched on.
    Move(190, 354);
    Press();
    Release();
    Click(460, 343);
    EXPECT_EQ(s->whiteCounts[5], 0);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(s->rowComponents[i], i);

    s->unlockedLast = 8;
    s->rowComponents[0] = 8;
    // Rows show 8, 1, 2, 3, 4: from 8 forward wraps to 0, back goes to 7.
    EXPECT_EQ(s->NextFreeComponent(8), 0);
    EXPECT_EQ(s->PrevFreeComponent(8), 7);
    EXPECT_EQ(s->NextFreeComponent(1), 5);
    EXPECT_EQ(s->PrevFreeComponent(1), 0);
    // With the sixth row on it is counted too.
    s->whiteCounts[5] = s->blackCounts[5] = 20;
    s->rowComponents[5] = 5;
    EXPECT_EQ(s->NextFreeComponent(1), 6);
    s->rowComponents[5] = 0;
    s->whiteCounts[5] = s->blackCounts[5] = 0;
    EXPECT_EQ(s->NextFreeComponent(1), 5);  // row 5 off: its 0 is not counted
}

TEST_F(DuelSetupTest, ArrowsSixthRowAndRandKeepTheRowsDistinct) {
    AddProfile(4, 4);  // components 0..24
    DuelSetupScreen* s = Open();
    Move(220, 354);  // row 0, right arrow
    EXPECT_EQ(s->arrowHover[0], 1);
    Press();
    Release();
    EXPECT_EQ(s->rowComponents[0], 5);
    Move(190, 354);
    Press();
    Release();
    EXPECT_EQ(s->rowComponents[0], 0);
    Move(190, 400);
    EXPECT_EQ(s->arrowHover[0], 0);

    Click(460, 343);  // the sixth row on: 20 each and the first free component
    EXPECT_EQ(s->whiteCounts[5], 20);
    EXPECT_EQ(s->blackCounts[5], 20);
    EXPECT_EQ(s->rowComponents[5], 5);
    for (int n = 0; n < 1000; ++n) {
        Click(500, 466);
        std::set<int> shown(s->rowComponents, s->rowComponents + 6);
        ASSERT_EQ(shown.size(), 6u) << n;
        for (int c : shown) ASSERT_LE(c, 24);
    }
    Click(460, 343);  // off again
    EXPECT_EQ(s->whiteCounts[5], 0);
    EXPECT_EQ(s->blackCounts[5], 0);
    EXPECT_EQ(s->rowComponents[5], 0);
}

TEST_F(DuelSetupTest, SliderMapsThePointerToSpeedsAndCaptions) {
    struct Case {
        int x, speed;
    } cases[] = {{0, 0},   {520, 0}, {521, 1}, {566, 1}, {567, 2},
                 {612, 2}, {613, 3}, {655, 3}, {656, 4}, {799, 4}};
    for (const Case& c : cases) EXPECT_EQ(DuelSetupScreen::SpeedAtX(c.x), c.speed) << c.x;
    EXPECT_STREQ(DuelSetupScreen::SpeedCaption(0), "Computer Move Speed: Slowest");
    EXPECT_STREQ(DuelSetupScreen::SpeedCaption(1), "Computer Move Speed: Slow");
    EXPECT_STREQ(DuelSetupScreen::SpeedCaption(2), "Computer Move Speed: Normal");
    EXPECT_STREQ(DuelSetupScreen::SpeedCaption(3), "Computer Move Speed: Fast");
    EXPECT_STREQ(DuelSetupScreen::SpeedCaption(4), "Computer Move Speed: Fastest");
    EXPECT_STREQ(DuelSetupScreen::SpeedCaption(7), "Computer Move Speed: Slowest");

    AddProfile();
    DuelSetupScreen* s = Open();
    ASSERT_EQ(s->computerSpeed, 2);
    // The knob's box at speed 2 is 574 < x < 599, 400 < y < 425.
    Move(574, 410);
    Press();
    EXPECT_EQ(s->sliderGrabbed, 0);
    Release();
    Move(575, 410);
    Press();
    EXPECT_EQ(s->sliderGrabbed, 1);
    Move(700, 300);
    EXPECT_EQ(s->computerSpeed, 4);
    Move(500, 300);
    EXPECT_EQ(s->computerSpeed, 0);
    Release();
    EXPECT_EQ(s->sliderGrabbed, 0);
    Move(700, 410);
    EXPECT_EQ(s->computerSpeed, 0);
}

TEST_F(DuelSetupTest, PlayPassesTheChoicesAndTheDuelReturnsToThem) {
    AddProfile(6, 5);  // every component
    PlayerProfile& p = *CurrentProfile();
    p.duelSettings.rowComponents[0] = 21;
    p.duelSettings.rowComponents[1] = 24;
    p.duelSettings.rowComponents[2] = 29;
    p.duelSettings.rowComponents[5] = 38;
    p.duelSettings.whiteCounts[5] = p.duelSettings.blackCounts[5] = 20;
    p.duelSettings.whiteIsComputer = 0;
    p.duelSettings.blackIsComputer = 0;
    p.duelSettings.duoCursor = 1;
    p.duelSettings.computerSpeed = 3;
    DuelSetupScreen* s = Open();
    s->duoCursor = 1;  // as with two mice
    Click(160, 296);
    Click(580, 537);
    ASSERT_EQ(Current(), "duel");
    ASSERT_EQ(duelsBuilt, 1);
    EXPECT_EQ(lastDuel.stake, 0);
    EXPECT_EQ(lastDuel.speedType, 3);
    EXPECT_EQ(lastDuel.duoCursor, 1);
    EXPECT_EQ(lastDuel.whiteMagic, 75);
    EXPECT_EQ(lastDuel.blackMagic, 50);
    EXPECT_STREQ(lastDuel.components[0].imageFile, "data\\comp\\water.bmp");
    EXPECT_STREQ(lastDuel.components[0].alphaFile, "data\\comp\\blood_a.bmp");
    EXPECT_STREQ(lastDuel.components[1].imageFile, "data\\comp\\yellorb.bmp");
    EXPECT_STREQ(lastDuel.components[1].alphaFile, "data\\comp\\redorb_a.bmp");
    EXPECT_STREQ(lastDuel.components[2].imageFile, "data\\comp\\exotic_beetle.bmp");
    EXPECT_STREQ(lastDuel.components[2].alphaFile, "data\\comp\\beetle_a.bmp");
    EXPECT_STREQ(lastDuel.components[3].imageFile, "data\\comp\\jade.bmp");
    EXPECT_STREQ(lastDuel.components[5].imageFile, "data\\comp\\torment.bmp");
    EXPECT_EQ(lastDuel.components[5].whiteCount, 20);
    EXPECT_EQ(lastDuel.components[4].blackCount, 30);
    // The choices were written back and the next visit shows them.
    EXPECT_EQ(CurrentProfile()->duelSettings.whiteMagic, 75);
    s = Open();
    EXPECT_EQ(s->whiteMagic, 75);
    EXPECT_EQ(s->rowComponents[2], 29);
    EXPECT_EQ(s->whiteCounts[5], 20);

    // A computer in the duel passes DuoCursor^ off, though the choice stays.
    s->duoCursor = 1;
    Click(100, 160);
    Click(580, 537);
    ASSERT_EQ(Current(), "duel");
    EXPECT_EQ(lastDuel.whiteIsComputer, 1);
    EXPECT_EQ(lastDuel.duoCursor, 0);
}

TEST_F(DuelSetupTest, MenuAndEscapeLeaveForTheMainMenu) {
    AddProfile();
    Open();
    Click(700, 566);
    EXPECT_EQ(Current(), "menu");
    Open();
    display_->host().PushKey(VkEscape, true);
    Feed();
    EXPECT_EQ(Current(), "menu");
    // A press on Menu released on Play starts nothing.
    Open();
    Move(700, 566);
    Press();
    Move(580, 537);
    Release();
    EXPECT_EQ(Current(), "setup");
    EXPECT_EQ(duelsBuilt, 0);
}

TEST_F(DuelSetupTest, TheProfileKeepsRepairedRowsAndTheStoredDuoCursorWish) {
    PlayerProfile& p = AddProfile(1, 1);
    p.duelSettings.rowComponents[0] = 30;  // past the unlocked range
    p.duelSettings.rowComponents[1] = 2;
    p.duelSettings.rowComponents[2] = 2;  // repeats row 1
    p.duelSettings.rowComponents[3] = 3;
    p.duelSettings.rowComponents[4] = 4;
    p.duelSettings.rowComponents[5] = 6;
    p.duelSettings.whiteCounts[5] = p.duelSettings.blackCounts[5] = 20;  // six rows, five unlocked
    p.duelSettings.duoCursor = 1;
    DuelSetupScreen* s = Open();
    EXPECT_EQ(s->duoCursor, 0);  // no second mouse here
    std::set<int> shown(s->rowComponents, s->rowComponents + 5);
    EXPECT_EQ(shown, (std::set<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(s->rowComponents[1], 2);
    EXPECT_EQ(s->whiteCounts[5], 0);
    Click(600, 80);  // the DuoCursor^ box refuses without two mice
    EXPECT_EQ(s->duoCursor, 0);
    Click(80, 296);
    delete app->currentScreen;
    app->currentScreen = new NextScreen(app.get(), "after");

    const DuelSettings& kept = CurrentProfile()->duelSettings;
    EXPECT_EQ(kept.duoCursor, 1);
    EXPECT_EQ(kept.whiteMagic, 25);
    EXPECT_EQ(kept.whiteCounts[5], 0);
    // The saved record holds the same 104 bytes at offset 268.
    const std::vector<char> bytes = [&] {
        std::FILE* f = std::fopen(NewFile().c_str(), "rb");
        std::vector<char> all;
        if (!f) return all;
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) all.insert(all.end(), buf, buf + n);
        std::fclose(f);
        return all;
    }();
    ASSERT_GE(bytes.size(), sizeof(PlayerProfile));
    const char* record = bytes.data() + bytes.size() - sizeof(PlayerProfile);
    EXPECT_EQ(std::memcmp(record + 268, &kept, sizeof(DuelSettings)), 0);
}

TEST_F(DuelSetupTest, TheWelcomeComesOncePerProfileAndNeverWithoutOne) {
    AddProfile(1, 1, 1, false);
    DuelSetupScreen* s = Open();
    EXPECT_NE(s->modalDialog, nullptr);
    EXPECT_EQ(CurrentProfile()->duelWelcomeShown & 1, 1);
    s = Open();
    EXPECT_EQ(s->modalDialog, nullptr);

    DeleteCurrentProfile();
    ASSERT_EQ(CurrentProfile(), nullptr);
    s = Open();
    EXPECT_EQ(s->modalDialog, nullptr);
    EXPECT_EQ(s->whiteMagic, 50);
    EXPECT_EQ(s->blackIsComputer, 1);
    Click(160, 296);
    Open();  // nothing was kept
    EXPECT_EQ(SetupScreen()->whiteMagic, 50);
}

TEST_F(DuelSetupTest, FramesPresentThePointerBoxAndTheGroupsThatChanged) {
    AddProfile();
    Open();
    Move(300, 300);
    Frame();
    Presented().clear();
    Frame();
    ASSERT_EQ(Presented().size(), 1u);
    EXPECT_EQ(Presented()[0].x, 300);
    EXPECT_EQ(Presented()[0].y, 297);
    EXPECT_EQ(Presented()[0].w, 34);
    EXPECT_EQ(Presented()[0].h, 43);

    Click(160, 296);  // magic
    Presented().clear();
    Frame();
    ASSERT_EQ(Presented().size(), 2u);
    EXPECT_EQ(Presented()[1].x, 54);
    EXPECT_EQ(Presented()[1].y, 287);
    EXPECT_EQ(Presented()[1].w, 305);
    EXPECT_EQ(Presented()[1].h, 23);

    Click(160, 354 + 35);  // row 1, then the totals
    Presented().clear();
    Frame();
    ASSERT_EQ(Presented().size(), 3u);
    EXPECT_EQ(Presented()[1].y, 375);
    EXPECT_EQ(Presented()[1].h, 31);
    EXPECT_EQ(Presented()[2].y, 550);
    EXPECT_EQ(Presented()[2].h, 27);
}

TEST_F(DuelSetupTest, TheBorderStripsRampAndShadowFollowTheirFormulas) {
    AddProfile();
    Open();
    // x 790 lies right of every frame: only the background tile is under the ramp there.
    std::unique_ptr<Image> tile(Image::Load("data\\duel\\setup_back.bmp"));
    Surface* t = tile->GetSurface();
    ASSERT_NE(t, nullptr);
    Surface* screen = GetScreenSurface();
    auto blue = [](const Surface* from, int x, int y) {
        return int(GetSurfacePixel(from, x, y) & 0xff);
    };
    std::set<int> noise;
    for (int y = 34; y <= 565; ++y) {
        const int f = (6400 + 128 * (y - 34)) / 316;
        const int c = blue(t, 790 % t->w, y % t->h) * f / 255;
        int low = std::max(c - 11, 0), high = c;
        if (y >= 559) {  // the shadow above the bottom strip
            const int tenths = 3 + (565 - y);
            low = low * tenths / 10, high = high * tenths / 10;
        } else {
            noise.insert(c - blue(screen, 790, y));
        }
        const int v = blue(screen, 790, y);
        EXPECT_LE(v, high) << y;
        EXPECT_GE(v, low) << y;
    }
    // The border strip: its left half at the bottom, mirrored into the right half and,
    // upside down, into the top rows (x 0..12 and 787..799 lie outside every frame).
    std::unique_ptr<Image> border(Image::Load("data\\cutscenes\\border_dn.bmp"));
    ASSERT_NE(border->GetSurface(), nullptr);
    int mismatches = 0;
    for (int r = 566; r < 600; ++r) {
        for (int x = 0; x <= 12; ++x) {
            const uint32_t want = GetSurfacePixel(border->GetSurface(), x, r - 566) & 0xffffff;
            for (auto [px, py] : {std::pair{x, r}, {799 - x, r}, {x, 599 - r}, {799 - x, 599 - r}})
                mismatches += (GetSurfacePixel(screen, px, py) & 0xffffff) != want;
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ((6400 + 128 * 0) / 316, 20);
    EXPECT_EQ((6400 + 128 * 531) / 316, 235);
    EXPECT_GT(noise.size(), 6u);
}

TEST_F(DuelSetupTest, TheWholeLayoutUnderASeedMatchesItsGoldenCrc) {
    // A profile with every component, the sixth row on and a computer White, so that every
    // group shows its fuller look.
    PlayerProfile& p = AddProfile(6, 5);
    p.duelSettings.whiteIsComputer = 1;
    p.duelSettings.whiteAiLevel = 1;
    p.duelSettings.rowComponents[5] = 21;
    p.duelSettings.whiteCounts[5] = p.duelSettings.blackCounts[5] = 20;
    p.duelSettings.computerSpeed = 3;
    SeedRandom(7);
    Open();
    Frame();
    const Surface* screen = GetScreenSurface();
    const uint32_t crc = ColourCrc(screen);
    constexpr uint32_t kGolden = 0x102a92a7;
    if (crc != kGolden) {
        ADD_FAILURE() << "layout CRC " << std::hex << crc << ", kept as "
                      << SaveSurfacePng(screen, "duel_setup_layout");
    }
}

TEST_F(DuelSetupTest, AVisitThatChangesNothingLeavesTheRecordAsItWas) {
    // A new profile on stage 1: five components, the sixth row off with its stored index 5.
    PlayerProfile& p = AddProfile();
    p.duelSettings.duoCursor = 1;  // wished for on a computer with two mice
    const DuelSettings before = p.duelSettings;
    Open();
    Move(400, 300);
    Frame();
    delete app->currentScreen;
    app->currentScreen = new NextScreen(app.get(), "after");
    EXPECT_EQ(std::memcmp(&CurrentProfile()->duelSettings, &before, sizeof before), 0);
}

TEST_F(DuelSetupTest, EveryRefusalPlaysTheErrorSoundAndEveryStepTheTick) {
    AddProfile(1, 1).duelSettings.whiteMagic = 0;  // five components: nothing is free
    DuelSetupScreen* s = Open();
    SoundBank& bank = *app->uiSounds;
    // Which of tick and error the click at (x, y) starts, after every earlier sound ended.
    auto soundOf = [&](int x, int y) {
        audio_->Render(SoundMixer::kSampleRate * 4);
        Click(x, y);
        const bool tick = bank.IsPlaying(bank.defaultSounds[kTickSound]);
        const bool error = bank.IsPlaying(bank.defaultSounds[kErrorSound]);
        return std::string(tick ? "tick" : "") + (error ? "error" : "");
    };
    ASSERT_EQ(soundOf(80, 296), "error");  // white magic at 0
    s->blackMagic = 600;
    EXPECT_EQ(soundOf(330, 296), "error");  // black magic at 600
    EXPECT_EQ(soundOf(250, 296), "tick");
    s->whiteCounts[1] = 5;
    EXPECT_EQ(soundOf(80, 354 + 35), "error");  // a count at 5
    s->blackCounts[3] = 300;
    EXPECT_EQ(soundOf(330, 354 + 105), "error");  // a count at 300
    EXPECT_EQ(soundOf(160, 354 + 35), "tick");
    EXPECT_EQ(soundOf(220, 354), "error");  // the arrows: every component is shown
    EXPECT_EQ(soundOf(460, 343), "error");  // a sixth row with five components
    EXPECT_EQ(soundOf(600, 80), "error");   // DuoCursor^ without two mice
    EXPECT_EQ(s->whiteMagic, 0);
    EXPECT_EQ(s->blackMagic, 550);
    EXPECT_EQ(s->whiteCounts[1], 10);
    EXPECT_EQ(s->blackCounts[3], 300);
}

TEST_F(DuelSetupTest, TheKnobIsHeldOnlyInsideItsBoxAtEverySpeed) {
    AddProfile();
    DuelSetupScreen* s = Open();
    for (int speed = 0; speed <= 4; ++speed) {
        s->computerSpeed = speed;
        const int left = 490 + 42 * speed;  // the box is left < x < left + 25, 400 < y < 425
        struct Probe {
            int x, y;
            bool held;
        } probes[] = {{left, 412, false},      {left + 1, 412, true},   {left + 24, 412, true},
                      {left + 25, 412, false}, {left + 12, 400, false}, {left + 12, 401, true},
                      {left + 12, 424, true},  {left + 12, 425, false}};
        for (const Probe& p : probes) {
            Move(p.x, p.y);
            Press();
            EXPECT_EQ(s->sliderGrabbed, p.held ? 1 : 0) << speed << " " << p.x << " " << p.y;
            // Let go where the pointer is: the speed follows only motion.
            Release();
            EXPECT_EQ(s->computerSpeed, speed);
        }
    }
}

TEST_F(DuelSetupTest, MissingArtLeavesEmptyEntriesAndUnsignedKnobs) {
    // The same data without the eye and without the knob picture.
    TempDir copy;
    fs::copy(DuelDataFolder(), copy.path(), fs::copy_options::recursive);
    fs::remove(copy.path() / "data" / "comp" / "eye.bmp");
    fs::remove(copy.path() / "data" / "duel" / "dot_b.bmp");
    ScopedWorkingDirectory cwd(copy.path());
    AddProfile(6, 5);
    DuelSetupScreen* s = Open();
    EXPECT_EQ(s->components[0].picture, nullptr);
    EXPECT_NE(s->components[1].picture, nullptr);
    EXPECT_NE(s->components[38].picture, nullptr);
    // Row 0 shows the eye: stepping through it draws nothing there and stays sound.
    Move(220, 354);
    Click(220, 354);
    Move(190, 354);
    Click(190, 354);
    Frame();
    EXPECT_EQ(s->rowComponents[0], 0);
}

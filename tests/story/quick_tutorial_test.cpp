/*
 * Runs the quick tutorial page on the headless display and checks its four animated panels, its OK
 * button and its box for turning tutorials off. The fixture builds the page over a profile with
 * known values; the animation tests then step the page by its own updates and read its state,
 * while the drawing tests render and compare pixels. The level factory defined here only records
 * what it was asked for and hands back a plain next screen, so leaving the page shows as a change
 * of the application's current screen. That record is global and has to be reset before each test
 * that reads it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "gui/main_menu_screen.h"
#include "platform/art/image.h"
#include "platform/display/display.h"
#include "platform/graphics/surface.h"
#include "platform/host/virtual_key.h"
#include "shell/profile/player_profile.h"
#include "story/quick_tutorial_screen.h"
#include "tests/story/story_screen_fixture.h"

namespace {
struct LevelRequest {
    int level = -1, stage = -1, difficulty = -1;
    bool freePlay = false;
};
LevelRequest levelRequest;
}  // namespace

// Stands outside the unnamed namespace so that the page's call links to it. Of the free-play
// settings only their presence is kept.
Screen* MakeStoryLevelScreen(Application* app, int level, int stage, int difficulty,
                             const FreePlaySettings* freePlay) {
    ++handOver.built;
    levelRequest = {level, stage, difficulty, freePlay != nullptr};
    return new NextScreen(app);
}

namespace {

uint32_t Pixel(const Surface* s, int x, int y) {
    uint32_t p;
    std::memcpy(&p, s->pixels + size_t(y) * s->pitch + size_t(x) * 4, 4);
    return p & 0xffffff;
}

// Packs the rows without the surface's pitch, so pixel x,y is found at y * w + x whatever padding
// the surface has.
std::vector<uint32_t> Snapshot() {
    const Surface* s = GetScreenSurface();
    std::vector<uint32_t> out(size_t(s->w) * s->h);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) out[size_t(y) * s->w + x] = Pixel(s, x, y);
    return out;
}

class QuickTutorialTest : public StoryScreenTest {
  protected:
    void SetUp() override {
        StoryScreenTest::SetUp();
        levelRequest = {};
        PlayerProfile* p = CurrentProfile();
        // Three different numbers, so that swapped arguments show up in the level request. The
        // pending flag is raised before the page is built, so that clearing it can only be the
        // constructor's work.
        p->stage = 2;
        p->level = 5;
        p->difficulty = 3;
        quickTutorialPending = 1;
        page = new QuickTutorialScreen(app.get());
        app->currentScreen = page;
    }
    // Compares addresses and does not read through page, which may be deleted once the application
    // has moved on.
    bool Gone() const { return app->currentScreen != page; }
    QuickTutorialScreen* page = nullptr;
};

TEST_F(QuickTutorialTest, BuildClearsThePendingFlagAndDarkensTowardTheTop) {
    EXPECT_EQ(quickTutorialPending, 0);
    EXPECT_EQ(CurrentProfile()->tutorialsOff, 0);
    EXPECT_TRUE(MusicRunning());
    EXPECT_TRUE(GetAudioDevice()->music->loop);
    // The page is dark at the top and nearly bright at the bottom.
    const Surface* s = GetScreenSurface();
    // Adds the three channels over a whole row, at most 800 * 3 * 255 = 612000. The top row must
    // come to less than a fifth of the bottom row.
    auto brightness = [&](int y) {
        long sum = 0;
        for (int x = 0; x < 800; ++x) {
            const uint32_t p = Pixel(s, x, y);
            sum += (p & 0xff) + (p >> 8 & 0xff) + (p >> 16 & 0xff);
        }
        return sum;
    };
    EXPECT_LT(brightness(0) * 5, brightness(599));
    // Where the page shows through at the bottom, the back tile is scaled by 237/255 less a
    // noise of 0 to 11 per channel.
    std::unique_ptr<Image> back(Image::Load("data\\duel\\setup_back.bmp"));
    ASSERT_TRUE(back && back->GetSurface());
    const Surface* tile = back->GetSurface();
    long noise = 0;
    int channels = 0;
    for (int x = 440; x < 650; ++x) {
        const uint32_t was = Pixel(tile, x % tile->w, 599 % tile->h);
        const uint32_t now = Pixel(s, x, 599);
        for (int c = 0; c < 3; ++c) {
            // A channel of 200 scales to 200 * 237 / 255 = 185 in whole numbers, so what shows
            // must lie from 174 to 185.
            const int scaled = int((was >> (8 * c)) & 0xff) * 237 / 255;
            const int shown = int((now >> (8 * c)) & 0xff);
            // From 12 up, taking off as much as 11 cannot reach 0, so no cut-off at black pulls
            // the average noise down.
            if (scaled < 12) continue;
            ASSERT_LE(shown, scaled) << x;
            ASSERT_GE(shown, scaled - 11) << x;
            noise += scaled - shown;
            ++channels;
        }
    }
    // Guards the division and makes the average worth testing; 0 to 11 evenly drawn gives 5.5.
    ASSERT_GT(channels, 100);
    EXPECT_NEAR(double(noise) / channels, 5.5, 1.5);
    // The captions are in the tint (0,220,200) on a black outline.
    int tinted = 0;
    for (int y = 243; y < 280; ++y)
        for (int x = 39; x < 330; ++x) {
            const uint32_t p = Pixel(s, x, y);
            tinted += (p >> 16) == 0 && std::abs(int(p >> 8 & 0xff) - 220) <= 2 &&
                      std::abs(int(p & 0xff) - 200) <= 2;
        }
    EXPECT_GT(tinted, 50);
    EXPECT_EQ(page->board2.cells[8][4].colour, 2);
    EXPECT_EQ(page->board1.cells[8][4].colour, 4);
    // One panel is drawn per frame in turn, so eight frames draw each of the four twice before the
    // shot.
    for (int k = 0; k < 8; ++k) Frame(0.05f);
    SaveShot("quick_tutorial");
}

// The scripted pointer builds 3 eyes, 4 vials, then 5 eyes of the board as it stands.
TEST_F(QuickTutorialTest, PanelOneBuildsThreeChainsAndTheResetRestoresTheBoard) {
    BoardRules& b = page->board1;
    std::vector<int> lengths;
    std::vector<int> colours;
    int lastStep = 0;
    bool sawThirdCellEye = false;
    for (int frame = 0; frame < 60 * 60 && lengths.size() < 3; ++frame) {
        // Length and colour are read before the update, because the update that completes a chain
        // also clears it. A fall from above 0 to 0 marks one finished chain.
        const int before = b.chain.length;
        const int colour = b.chain.colour;
        page->Update(1.0f / 60);
        if (page->scriptStep == 11 && lastStep == 10) sawThirdCellEye = b.cells[2][7].colour == 4;
        lastStep = page->scriptStep;
        if (before > 0 && b.chain.length == 0) {
            lengths.push_back(before);
            colours.push_back(colour);
        }
    }
    EXPECT_EQ(lengths, (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(colours, (std::vector<int>{4, 0, 4}));
    EXPECT_TRUE(sawThirdCellEye) << "the vials' cell holds an eye slid in from behind";
    // Ten seconds at most for the script to come round to step 0, by which time the board must be
    // laid out afresh.
    for (int frame = 0; frame < 60 * 10 && page->scriptStep != 0; ++frame) page->Update(1.0f / 60);
    ASSERT_EQ(page->scriptStep, 0);
    for (int i = 0; i < 10; ++i) {
        for (int j = 0; j < 10; ++j) {
            EXPECT_EQ(b.cells[i][j].colour, QuickTutorialScreen::TutorialColour(i, j));
            EXPECT_EQ(b.cells[i][j].kind, CellItem);
            EXPECT_EQ(b.cells[i][j].flags & CellManaTile, CellManaTile);
        }
    }
    EXPECT_EQ(page->pointerX, 350);
    EXPECT_EQ(page->pointerY, 180);
}

TEST_F(QuickTutorialTest, PanelThreeStepsAndTheStaffFade) {
    std::vector<int> targets;
    for (int k = 0; k < 4; ++k) {
        // Twenty updates of 0.1 make two seconds, enough for the target to move on once.
        for (int f = 0; f < 20; ++f) page->Update(0.1f);
        targets.push_back(page->magicTarget);
        EXPECT_EQ(page->staffFadeMode, 1);
        if (k == 0) {
            EXPECT_EQ(page->board2.cells[7][2].kind, CellEmpty);
            EXPECT_EQ(page->board2.cells[7][2].flags & CellManaTile, 0);
        }
        // Presenting panel 3 moves the fade on once it has passed 1.
        page->panelIndex = 2;
        page->Update(0.15f);
        page->Present();
        EXPECT_EQ(page->staffFadeMode, 2);
        // Set again because the index moves on from frame to frame. Panels count from 0, so 2 is
        // panel 3.
        page->panelIndex = 2;
        page->Update(0.2f);
        page->Present();
        EXPECT_EQ(page->staffFadeMode, 0);
    }
    EXPECT_EQ(targets, (std::vector<int>{3, 6, 11, 0}));
    EXPECT_EQ(page->board2.cells[7][2].kind, CellItem);
}

TEST_F(QuickTutorialTest, PanelTwoPotionBlinkAndCounts) {
    page->Update(1.0f);
    EXPECT_FLOAT_EQ(page->potionLevel, 183);
    EXPECT_EQ(page->blinkPhase, 0);
    float lowest = 200;
    bool returned = false;
    for (int f = 0; f < 400; ++f) {
        page->Update(0.05f);
        for (int e = 0; e < 5; ++e) EXPECT_LE(page->goalCounts[e], 30);
        // The level falls by 17 a second until the refill, so a rise marks the refill. At 0.85 a
        // step it goes from 183 to 10.45 after 203 steps and to 9.6 after 204, both inside the
        // limits below.
        if (page->potionLevel > lowest) {
            returned = true;
            EXPECT_GE(lowest, 9.0f);
            EXPECT_LT(lowest, 10.0f + 17 * 0.05f);
            EXPECT_EQ(page->potionLevel, 200);
            EXPECT_GT(page->blinkPhase, 0);
            break;
        }
        lowest = page->potionLevel;
    }
    EXPECT_TRUE(returned);
    // The counts start again; the refill's first draw comes in the same update.
    int sum = 0;
    for (int c : page->goalCounts) sum += c;
    EXPECT_EQ(sum, 3);
    EXPECT_GT(page->fillAccumulator, 1);
    // Full counts stay full.
    for (int& c : page->goalCounts) c = 30;
    page->fillAccumulator = 5;
    page->Update(0.01f);
    for (int c : page->goalCounts) EXPECT_EQ(c, 30);
}

TEST_F(QuickTutorialTest, PanelFourPointerAndGlows) {
    EXPECT_EQ(page->spellPointerX, 649);
    page->Update(1.0f);
    EXPECT_FLOAT_EQ(page->glow[1], 1.0f);
    page->Update(1.0f);  // phase 1 starts
    page->Update(0.5f);
    EXPECT_EQ(page->spellPhase, 1);
    // 25 pixels in half a second is 50 a second. At that pace the four half seconds that follow
    // take x from 624 to 524, and by then glow 0 is rising while glow 1 fades.
    EXPECT_EQ(page->spellPointerX, 649 - 25);
    for (int k = 0; k < 4; ++k) page->Update(0.5f);  // x falls below 600
    EXPECT_LT(page->spellPointerX, 600);
    EXPECT_GT(page->glow[0], 0);
    EXPECT_LT(page->glow[1], 1);
}

// Each panel writes only inside its own box; rectangles as each panel presents them.
TEST_F(QuickTutorialTest, EachPanelDrawsInsideItsClip) {
    const Rect clips[4] = {
        {11, 37, 350, 200}, {378, 37, 414, 200}, {11, 334, 414, 200}, {441, 332, 350, 147}};
    // Four frames draw each panel once and bring the index back to 0, where the rounds below
    // expect it.
    for (int k = 0; k < 4; ++k) Frame(0.3f);
    for (int round = 0; round < 3; ++round) {
        for (int k = 0; k < 4; ++k) {
            page->Update(0.4f);
            // Taken after the update and before the render, so a difference can come from drawing
            // alone.
            const std::vector<uint32_t> before = Snapshot();
            ASSERT_EQ(page->panelIndex, k);
            host().presented.clear();
            app->Render();
            const std::vector<uint32_t> after = Snapshot();
            const Rect& c = clips[k];
            for (int y = 0; y < 600; ++y) {
                for (int x = 0; x < 800; ++x) {
                    const bool inside = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
                    if (inside) continue;
                    ASSERT_EQ(after[y * 800 + x], before[y * 800 + x]) << k << " " << x << "," << y;
                }
            }
            bool presentedPanel = false;
            for (const HostRect& r : host().presented)
                presentedPanel |= r.x >= c.x && r.x < c.x + c.w;
            EXPECT_TRUE(presentedPanel || k == 2) << k;
        }
    }
    // The potion miniature at x 737 shows.
    const std::vector<uint32_t> shot = Snapshot();
    EXPECT_EQ(shot[200 * 800 + 750], 0x3a5fd8u);
}

TEST_F(QuickTutorialTest, OkPressedAndReleasedInsideStartsTheProfilesLevel) {
    // The press only arms the button; the level starts when the release also falls inside it.
    Press(700, 570);
    EXPECT_EQ(page->okPressed, 1);
    Release(700, 570);
    ASSERT_TRUE(Gone());
    EXPECT_EQ(handOver.built, 1);
    EXPECT_EQ(levelRequest.level, 5);
    EXPECT_EQ(levelRequest.stage, 2);
    EXPECT_EQ(levelRequest.difficulty, 3);
    EXPECT_FALSE(levelRequest.freePlay);
}

TEST_F(QuickTutorialTest, OkReleasedOutsideDoesNotStart) {
    // The window's colour before the press, to show that letting go outside puts the button's face
    // back.
    const uint32_t face = host().Shown(700, 570);
    Press(700, 570);
    Release(300, 300);
    EXPECT_FALSE(Gone());
    EXPECT_EQ(page->okPressed, 0);
    EXPECT_EQ(host().Shown(700, 570), face);
}

TEST_F(QuickTutorialTest, TheBoxTogglesTutorialsAndEscapeStarts) {
    const uint32_t unchecked = Pixel(GetScreenSurface(), 462, 572);
    // The box acts on the press, unlike the OK button, and a second press undoes the first.
    Press(460, 570);
    EXPECT_EQ(CurrentProfile()->tutorialsOff, 1);
    EXPECT_NE(Pixel(GetScreenSurface(), 462, 572), unchecked);
    Release(460, 570);
    Press(460, 570);
    EXPECT_EQ(CurrentProfile()->tutorialsOff, 0);
    EXPECT_EQ(Pixel(GetScreenSurface(), 462, 572), unchecked);
    EXPECT_FALSE(Gone());
    Key(VkEscape);
    EXPECT_TRUE(Gone());
    EXPECT_EQ(handOver.built, 1);
}

// Without its art the page still builds, animates every panel and starts the level.
TEST_F(StoryScreenTest, QuickTutorialWithoutItsArtStillRunsAndStarts) {
    // Uses the base fixture because QuickTutorialTest builds its page in SetUp, while the art is
    // still there. The empty folder is declared before the directory change, so the working
    // directory is restored before the folder object goes.
    TempDir empty;
    ScopedWorkingDirectory cwd(empty.path());
    levelRequest = {};
    auto* page = new QuickTutorialScreen(app.get());
    app->currentScreen = page;
    // 400 frames at 1/30 come to over 13 seconds and draw each panel 100 times.
    for (int k = 0; k < 400; ++k) Frame(1.0f / 30);
    Press(460, 570);
    EXPECT_EQ(CurrentProfile()->tutorialsOff, 1);
    Release(460, 570);
    Key(VkEscape);
    EXPECT_NE(app->currentScreen, page);
    EXPECT_EQ(handOver.built, 1);
    delete app->currentScreen;
    app->currentScreen = nullptr;
}

}  // namespace

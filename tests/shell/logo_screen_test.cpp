/*
 * Follows the logo screen from its first picture to the menu, with and without a partner logo on
 * disk. Some tests call Update directly with chosen times to reach both sides of a limit; others
 * let the game loop run and measure the total on the manual clock. The partner logo's file and its
 * three progress flags outlive a test, so the fixture clears them before each one.
 */
#include "shell/screens/logo_screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/display/display.h"
#include "platform/display/events.h"
#include "platform/graphics/surface.h"
#include "platform/host/null/null_display_host.h"
#include "shell/application.h"
#include "shell/run_game.h"
#include "tests/shell/fade_clock.h"
#include "tests/shell/save_folder_fixture.h"
#include "tests/shell/stand_in_data.h"
#include "tests/shell/stand_in_factories.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/null_audio.h"
#include "tests/support/temp_dir.h"

namespace {

// Four bytes make a pixel; the mask drops the top byte, so its content cannot upset a comparison
// of colours.
uint32_t ScreenPixel(int x, int y) {
    const Surface* s = GetScreenSurface();
    return *reinterpret_cast<const uint32_t*>(s->pixels + y * s->pitch + x * 4) & 0xffffff;
}

class LogoTest : public SaveFolderTest {
  protected:
    void SetUp() override {
        SaveFolderTest::SetUp();
        standIn = StandInLog{};
        partnerLogoFound = partnerFadeDone = partnerLogoShown = 0;
        cwd = std::make_unique<ScopedWorkingDirectory>(StartUpData());
        // A file left over from an earlier run would send the tests without a partner down the
        // longer path. Removing a file that is absent is no error.
        std::filesystem::remove(PartnerFile());
    }
    void TearDown() override {
        loop.reset();
        std::filesystem::remove(PartnerFile());
        cwd.reset();
        SaveFolderTest::TearDown();
    }
    static std::filesystem::path PartnerFile() {
        return StartUpData() / "data" / "partner_logo.png";
    }
    // One colour fills the whole image, so a single pixel is enough to recognise it: the bytes
    // 0x12, 0x34, 0x56 read back as 0x123456.
    static void WritePartnerLogo() {
        FixtureImage image(800, 600, 3);
        for (size_t i = 0; i < image.pixels.size(); i += 3) {
            image.pixels[i] = 0x12;
            image.pixels[i + 1] = 0x34;
            image.pixels[i + 2] = 0x56;
        }
        WriteScrambledFile(PartnerFile(), EncodePng(image));
    }
    LogoScreen* Start() {
        loop = std::make_unique<GameLoop>();
        EXPECT_TRUE(loop->Start());
        // Gives null if the first screen is of another type, so callers that use the pointer check
        // it first.
        return dynamic_cast<LogoScreen*>(loop->app->currentScreen);
    }
    // Passes every 100 ms of the clock until the menu is built; the clock's time then.
    uint32_t RunToMenu() {
        // Ends after 200 passes even if no menu appears, so callers must check menusBuilt before
        // they trust the returned time.
        for (int i = 0; i < 200 && standIn.menusBuilt == 0; ++i) {
            clock.Advance(100);
            loop->RunPass();
        }
        return clock.Ticks();
    }

    ScopedNullDisplayHost host;
    FadeStepClock clock;
    ScopedNullAudio audio;
    std::unique_ptr<ScopedWorkingDirectory> cwd;
    std::unique_ptr<GameLoop> loop;
};

TEST_F(LogoTest, DrawsTheDiagonalAndIgnoresInput) {
    LogoScreen* logo = Start();
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(ScreenPixel(790, 10), 0xffffffu) << "white to the upper right";
    EXPECT_EQ(ScreenPixel(10, 590), 0u) << "black to the lower left";
    EXPECT_EQ(host->Shown(790, 10), 0xffffffu) << "faded in";
    // Both points lie in the black half, so a difference between them can only come from the logo.
    EXPECT_NE(ScreenPixel(160, 390), ScreenPixel(10, 390)) << "the developer's logo";

    host->PushButton(1, true, 400, 300);
    host->PushKey(0x0d, true);
    host->PushKey(0x1b, true);
    EXPECT_TRUE(loop->RunPass());
    EXPECT_EQ(loop->app->currentScreen, logo);
    EXPECT_EQ(standIn.menusBuilt, 0);
}

TEST_F(LogoTest, WithoutAPartnerLogoTheMenuFollowsAfterTheHoldAndTheFadeOut) {
    Start();
    const uint32_t shown = clock.Ticks();
    const uint32_t menuAt = RunToMenu();
    ASSERT_EQ(standIn.menusBuilt, 1);
    EXPECT_EQ(standIn.menuUpdates.front(), 0.0f);
    // 1.8 s of hold (to the first pass past it) and the 1 s fade-out.
    EXPECT_GE(menuAt - shown, 1800u + 1000u);
    // Passes come 100 ms apart, so the hold may run to 1.9 s, and the fade may overshoot by one 50
    // ms clock step: 2950 ms at most.
    EXPECT_LE(menuAt - shown, 1900u + 1000u + FadeStepClock::kFadeStepMs);
    EXPECT_EQ(partnerLogoShown, 0);
    EXPECT_TRUE(std::filesystem::exists(NewFile())) << "the logo's going saved the settings";
}

TEST_F(LogoTest, StepsThroughThePartnerLogo) {
    WritePartnerLogo();
    LogoScreen* logo = Start();
    ASSERT_NE(logo, nullptr);
    Application* app = loop->app;
    // The limit itself still counts as holding; the extra 0.01 s afterwards is what ends it.
    logo->Update(1.8f);
    EXPECT_EQ(partnerLogoFound, 0) << "held for 1.8 s";
    logo->Update(0.01f);
    EXPECT_EQ(partnerLogoFound, 1);
    EXPECT_EQ(partnerFadeDone, 1);
    EXPECT_FLOAT_EQ(logo->timer, 0.7f);
    EXPECT_EQ(host->Shown(790, 10), 0u) << "faded to black";
    // The timer restarts at 0.7, so the black phase lasts 1.1 s: 0.7 + 1.1 reaches 1.8 and the
    // next small step passes it.
    logo->Update(1.1f);
    EXPECT_EQ(partnerLogoShown, 0);
    logo->Update(0.01f);
    EXPECT_EQ(partnerLogoShown, 1);
    EXPECT_EQ(logo->timer, 0);
    EXPECT_EQ(ScreenPixel(400, 300), 0x123456u);
    EXPECT_EQ(host->Shown(400, 300), 0x123456u);
    logo->Update(1.8f);
    EXPECT_EQ(standIn.menusBuilt, 0);
    logo->Update(0.01f);
    EXPECT_EQ(standIn.menusBuilt, 1);
    // The logo has made way for the menu by now, so the check goes through app and leaves the logo
    // pointer alone.
    EXPECT_NE(app->currentScreen, nullptr);
}

TEST_F(LogoTest, InTheRealTimelineThePartnerLogoShortensItsHolds) {
    WritePartnerLogo();
    Start();
    const uint32_t shown = clock.Ticks();
    const uint32_t menuAt = RunToMenu();
    ASSERT_EQ(standIn.menusBuilt, 1);
    // Each blocking fade counts in the next pass's dt, so after the fade to black only
    // about 0.1 s stays black and the partner logo holds about 0.8 s: 1.9 + 1 + 0.2 + 1 +
    // 0.9 + 1 s, each hold ending at the first pass past it.
    EXPECT_GE(menuAt - shown, 5700u);
    EXPECT_LE(menuAt - shown, 6100u + 3 * FadeStepClock::kFadeStepMs);
}

}  // namespace

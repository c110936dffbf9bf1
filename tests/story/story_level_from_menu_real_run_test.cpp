// The built game on a real X server (asked for by QUILLORA_TEST_DISPLAY): a profile on
// stage 1 level 2 goes from the main menu to the journey map, plays its level and leaves it
// by Escape and YES; the map shows the icon where it stood.
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "platform/art/image.h"
#include "platform/graphics/pixel_format.h"
#include "platform/graphics/surface.h"
#include "platform/host/app_data_folder.h"
#include "shell/profile/profile_store.h"
#include "story/journey_map_geometry.h"
#include "tests/support/stand_in_data_folder.h"
#include "tests/support/real_run.h"

namespace {

class StoryLevelFromMenu : public RealRunTest {
  protected:
    void SetUp() override {
        StartServer(std::getenv("QUILLORA_TEST_DISPLAY"));
        if (IsSkipped() || HasFatalFailure()) return;
        ScopedWorkingDirectory cwd(StandInDataFolder());
        icon_.reset(Image::LoadWithAlpha("data\\navscreen\\map_icon.bmp",
                                         "data\\navscreen\\map_icon_a.bmp"));
        ASSERT_NE(icon_, nullptr);
        ASSERT_NE(icon_->GetSurface(), nullptr);
    }
    void TearDown() override {
        icon_.reset();
        RealRunTest::TearDown();
    }
    bool IconAt(int x, int y) { return ShowsImageAt(icon_->GetSurface(), x, y); }

    std::unique_ptr<Image> icon_;
};

TEST_F(StoryLevelFromMenu, MapToTheLevelAndBackByEscape) {
    SetAppDataFolderOverride(appData_.path());
    FreeProfiles();
    ASSERT_TRUE(CreateProfile("Ada", false));
    currentProfile = 0;
    PlayerProfile& p = *CurrentProfile();
    p.stage = 1;
    p.level = 2;
    p.lastCutscene = 0;
    p.notices[NoticeMapAdvanced] = 0;
    ASSERT_EQ(SaveSettingsAndProfiles(), 1);
    FreeProfiles();
    currentProfile = -1;
    SetAppDataFolderOverride({});

    const MapPoint dot = kLevelDots[LevelDotIndex(1, 2)];
    const int iconX = dot.x - kIconOffsetX, iconY = dot.y - kIconOffsetY;
    StartGame(StandInDataFolder());
    ClickAt(171, 207);  // Play
    ASSERT_TRUE(WaitFor(15, [&] { return IconAt(iconX, iconY); })) << "the map shows the icon";
    Pause(1.0);
    ClickAt(400, 560);  // the map's PLAY
    EXPECT_TRUE(WaitFor(10, [&] { return !IconAt(iconX, iconY); })) << "the level replaces the map";
    Pause(6.0);  // title, imp, book, board
    Keys("Escape");
    Pause(1.5);  // the leave question fades in
    ClickAt(285, 400);  // YES
    EXPECT_TRUE(WaitFor(15, [&] { return IconAt(iconX, iconY); })) << "back on the map";
    const std::vector<PlayerProfile> saved = SavedProfiles();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].level, 2) << "leaving does not advance";
    CloseWindow();
    ExpectCleanEnd();
}

}  // namespace

// The journey map in the built game on a real X server (asked for by QUILLORA_TEST_DISPLAY):
// a profile that has just moved on to stage 2 level 4 meets the free-play notice, its icon
// walks on, the study view answers the pointer and a stage flag opens free play.
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "platform/art/image.h"
#include "platform/data/datastream.h"
#include "platform/imaging/image_decoder.h"
#include "platform/graphics/pixel_format.h"
#include "platform/graphics/surface.h"
#include "platform/host/app_data_folder.h"
#include "shell/profile/profile_store.h"
#include "tests/support/stand_in_data_folder.h"
#include "tests/support/real_run.h"

namespace {

namespace fs = std::filesystem;

class JourneyMapRealRun : public RealRunTest {
  protected:
    void SetUp() override {
        StartServer(std::getenv("QUILLORA_TEST_DISPLAY"));
        if (IsSkipped() || HasFatalFailure()) return;
        ScopedWorkingDirectory cwd(StandInDataFolder());
        icon_.reset(Image::LoadWithAlpha("data\\navscreen\\map_icon.bmp",
                                         "data\\navscreen\\map_icon_a.bmp"));
        ASSERT_NE(icon_, nullptr);
        ASSERT_NE(icon_->GetSurface(), nullptr);
        font_ = LoadGameFont(StandInDataFolder());
        ASSERT_NE(font_, nullptr);
    }
    void TearDown() override {
        icon_.reset();
        font_.reset();
        RealRunTest::TearDown();
    }

    bool IconAt(int x, int y) { return ShowsImageAt(icon_->GetSurface(), x, y); }

    // Whether the window shows the picture (no alpha) with its top-left corner at (x, y).
    bool PictureAt(const char* path, int x, int y) {
        ScopedWorkingDirectory cwd(StandInDataFolder());
        DataStream stream = OpenDataStream(path, true);
        std::unique_ptr<Surface, void (*)(Surface*)> picture(LoadImageFromStream(&stream, true),
                                                              [](Surface* s) { FreeSurface(s); });
        if (!picture) return false;
        const Surface* s = picture.get();
        const PixelFormat* f = s->format;
        const std::vector<uint32_t> shown = Area(x, y, s->w, s->h);
        if (shown.empty()) return false;
        int counted = 0, matching = 0;
        for (int j = 0; j < s->h; ++j) {
            for (int i = 0; i < s->w; ++i) {
                const uint32_t p = GetSurfacePixel(s, i, j);
                const int r = int((p & f->rMask) >> f->rShift) << f->rLoss;
                const int g = int((p & f->gMask) >> f->gShift) << f->gLoss;
                const int b = int((p & f->bMask) >> f->bShift) << f->bLoss;
                if (r > 240 && g < 16 && b > 240) continue;  // keyed magenta
                const uint32_t q = shown[size_t(j * s->w + i)];
                ++counted;
                matching += std::abs(r - int(q >> 16)) <= 8 &&
                            std::abs(g - int((q >> 8) & 0xff)) <= 8 &&
                            std::abs(b - int(q & 0xff)) <= 8;
            }
        }
        return counted > 0 && matching * 10 >= counted * 9;
    }

    std::unique_ptr<Image> icon_;
    std::unique_ptr<BitmapFont> font_;
};

TEST_F(JourneyMapRealRun, FreePlayNoticeWalkStudyAndAFlag) {
    SetAppDataFolderOverride(appData_.path());
    FreeProfiles();
    ASSERT_TRUE(CreateProfile("Ada", false));
    currentProfile = 0;
    PlayerProfile& p = *CurrentProfile();
    p.stage = 2;
    p.level = 4;
    std::fill(std::begin(p.notices), std::end(p.notices), uint8_t{0});
    p.notices[NoticeMapAdvanced] = 1;
    p.notices[NoticeWelcomeTour] = p.notices[NoticeStudyTour] = 1;
    p.lastCutscene = 1;
    ASSERT_EQ(SaveSettingsAndProfiles(), 1);
    FreeProfiles();
    currentProfile = -1;
    SetAppDataFolderOverride({});

    StartGame(StandInDataFolder());
    ClickAt(171, 207);  // Play
    EXPECT_TRUE(WaitFor(10, [&] {
        const std::vector<PlayerProfile> saved = SavedProfiles();
        return saved.size() == 1 && saved[0].notices[NoticeFreePlayUnlocked] == 1 &&
               saved[0].notices[NoticeMapAdvanced] == 0;
    })) << "the free-play notice is recorded and the advance flag cleared";
    Pause(1.0);
    EXPECT_FALSE(IconAt(307, 377)) << "the icon waits for the notice";

    Keys("Escape");  // the notice's OK
    EXPECT_TRUE(WaitFor(10, [&] { return IconAt(307, 377); })) << "the icon walks on";

    // Study: the description panel follows the pointer onto the Magical Eye.
    ClickAt(500, 550);
    MoveTo(795, 595);
    Pause(0.5);
    const std::vector<uint32_t> panel = Area(416, 387, 363, 85);
    MoveTo(448, 374);
    EXPECT_TRUE(WaitFor(3, [&] { return Area(416, 387, 363, 85) != panel; }))
        << "the panel describes the item under the pointer";

    // Back to the map, stage 1's flag, the setup's PLAY.
    ClickAt(500, 550);
    ClickAt(215, 440);
    ClickAt(588, 447);
    EXPECT_TRUE(WaitFor(10, [&] { return PictureAt("data//scroll//fp.bmp", 36, 16); }))
        << "stage 1's free play follows, with its title on the goal scroll ";

    CloseWindow();
    ExpectCleanEnd();
}

}  // namespace

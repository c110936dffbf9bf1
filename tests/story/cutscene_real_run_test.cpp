// A new profile's first steps in the built game on a real X server (asked for by
// QUILLORA_TEST_DISPLAY): the intro song, the skip button, the journey map's welcome, the
// quick tutorial turned off by its box, and a second start that goes straight to the level.
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "platform/art/image.h"
#include "platform/data/datastream.h"
#include "platform/graphics/surface.h"
#include "platform/imaging/image_decoder.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/stand_in_data_folder.h"
#include "tests/support/real_run.h"

namespace {

namespace fs = std::filesystem;

// The band the lyrics stand in.
constexpr int kBandX = 19, kBandY = 491, kBandW = 761, kBandH = 34;

bool Near(uint32_t p, int r, int g, int b, int within) {
    return std::abs(int(p >> 16) - r) <= within && std::abs(int((p >> 8) & 0xff) - g) <= within &&
           std::abs(int(p & 0xff) - b) <= within;
}

class CutsceneRealRun : public RealRunTest {
  protected:
    void SetUp() override {
        StartServer(std::getenv("QUILLORA_TEST_DISPLAY"));
        if (IsSkipped() || HasFatalFailure()) return;
        ScopedWorkingDirectory cwd(StandInDataFolder());
        borderTop_ = Decode("data\\cutscenes\\border_up.bmp");
        borderBottom_ = Decode("data\\cutscenes\\border_dn.bmp");
        dot_ = Decode("data//navscreen//dot.png");
        icon_.reset(Image::LoadWithAlpha("data\\navscreen\\map_icon.bmp",
                                         "data\\navscreen\\map_icon_a.bmp"));
        ASSERT_NE(icon_, nullptr);
        for (const Surface* s : {borderTop_, borderBottom_, dot_, icon_->GetSurface()})
            ASSERT_NE(s, nullptr);
    }
    void TearDown() override {
        for (Surface* s : {borderTop_, borderBottom_, dot_}) FreeSurface(s);
        icon_.reset();
        RealRunTest::TearDown();
    }
    // Pictures in the file's own format: without a window there is no display format.
    static Surface* Decode(const char* path) {
        DataStream stream = OpenDataStream(path, true);
        return LoadImageFromStream(&stream, true);
    }

    // The border pictures fill rows 0-66 and 531-597 (the notes and the pointer may stand
    // over a corner of them).
    bool ShowsBorders() {
        return ShowsImageAt(borderTop_, 0, 0) && ShowsImageAt(borderBottom_, 0, 531);
    }
    // The journey map with the profile's icon over the first dot (124,288), the next dot
    // not reached yet.
    bool ShowsMapAtTheStart() {
        return ShowsImageAt(icon_->GetSurface(), 114, 258) && ShowsImageAt(dot_, 147, 311);
    }
    // Pixels of the w x h area at (x, y) that pass the test.
    template <class F>
    int CountWhere(int x, int y, int w, int h, F test) {
        int n = 0;
        for (uint32_t p : Area(x, y, w, h)) n += test(p);
        return n;
    }
    // The words sung so far are lit orange (255,102,51); the font's blend takes a step off a
    // full channel.
    int LitInk() {
        return CountWhere(kBandX, kBandY, kBandW, kBandH,
                          [](uint32_t p) { return Near(p, 255, 102, 51, 2); });
    }
    // The quick tutorial's captions are drawn in its tint (0,220,200).
    int TutorialInk() {
        return CountWhere(30, 240, 340, 40, [](uint32_t p) { return Near(p, 0, 220, 200, 2); });
    }
    void Shot(const std::string& name) { KeepWindowPicture("story", "real_run_" + name); }

    Surface* borderTop_ = nullptr;
    Surface* borderBottom_ = nullptr;
    Surface* dot_ = nullptr;
    std::unique_ptr<Image> icon_;
};

TEST_F(CutsceneRealRun, IntroSkipWelcomeTutorialOffAndStraightToTheLevel) {
    StartGame(StandInDataFolder());
    // The menu asks for the first profile; tutorials stay ticked.
    ASSERT_TRUE(CreateFirstProfile("Ada")) << "the profile dialog takes the name";
    EXPECT_EQ(SavedProfiles()[0].tutorialsOff, 0);
    EXPECT_EQ(SavedProfiles()[0].lastCutscene, -1);
    Pause(1.5);

    ClickAt(171, 207);  // Play: the intro song
    EXPECT_TRUE(WaitFor(10, [&] { return ShowsBorders(); })) << "the cut-scene's borders";
    Shot("1_cutscene");
    EXPECT_EQ(Pointer(), (std::pair<int, int>{528, 549}));
    EXPECT_EQ(LitInk(), 0) << "nothing sung yet";
    EXPECT_TRUE(WaitFor(15, [&] { return LitInk() > 20; })) << "\"Now\" lights in the band";
    Shot("2_now");

    ClickAt(700, 566);  // skip
    EXPECT_TRUE(WaitFor(10, [&] {
        const std::vector<PlayerProfile> saved = SavedProfiles();
        return saved.size() == 1 && saved[0].lastCutscene == 0 &&
               saved[0].notices[NoticeWelcomeTour] == 1;
    })) << "the song is recorded and the welcome tour shown";
    Pause(1.0);
    Shot("3_welcome");
    ClickAt(588, 448);  // the tour's OK
    EXPECT_TRUE(WaitFor(10, [&] { return ShowsMapAtTheStart(); })) << "the journey map";
    Shot("4_map");

    ClickAt(403, 552);  // the map's Play: the quick tutorial first
    EXPECT_TRUE(WaitFor(10, [&] { return TutorialInk() > 50; })) << "the quick tutorial";
    Pause(1.0);
    Shot("5_tutorial");
    ClickAt(460, 568);  // "don't show this"
    ClickAt(728, 571);  // OK
    // The level's screen, whichever it is: neither the tutorial nor the map, and the box's
    // choice written when the tutorial left.
    EXPECT_TRUE(WaitFor(10, [&] {
        const std::vector<PlayerProfile> saved = SavedProfiles();
        return saved.size() == 1 && saved[0].tutorialsOff == 1;
    })) << "tutorials off";
    EXPECT_TRUE(WaitFor(10, [&] { return TutorialInk() == 0 && !ShowsMapAtTheStart(); }));
    Pause(1.0);
    Shot("6_level");
    EXPECT_EQ(TutorialInk(), 0);
    CloseWindow();
    ExpectCleanEnd();

    // A second start: Play goes to the map, the map's Play straight to the level.
    StartGame(StandInDataFolder());
    ClickAt(171, 207);
    EXPECT_TRUE(WaitFor(10, [&] { return ShowsMapAtTheStart(); })) << "the journey map";
    EXPECT_FALSE(ShowsBorders());
    ClickAt(403, 552);
    int tutorialSeen = 0;
    EXPECT_TRUE(WaitFor(10, [&] {
        tutorialSeen = std::max(tutorialSeen, TutorialInk());
        return !ShowsMapAtTheStart();
    })) << "the map leaves";
    WaitFor(3, [&] {
        tutorialSeen = std::max(tutorialSeen, TutorialInk());
        return false;
    });
    EXPECT_EQ(tutorialSeen, 0) << "no quick tutorial";
    Shot("7_level_again");
    CloseWindow();
    ExpectCleanEnd();
}

}  // namespace

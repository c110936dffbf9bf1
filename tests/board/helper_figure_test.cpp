/*
 * Drives the helper figure through its events, wipes, dance and foot taps with fixed time steps,
 * and checks its state, its reports and its pixels. The figure draws into a back image owned by
 * the fixture and reports to a recording host, whose log tells the loops when a movement has
 * ended. A figure starts out not present: StartRise brings it in over time, ShowNow at once, and
 * part events are ignored until then. Drawing checks compare whole snapshots of the back image, so
 * leftovers of a part or a glow show up anywhere in the figure's area.
 */
#include "board/imp/helper_figure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/art/shared_images.h"
#include "platform/display/display.h"
#include "platform/graphics/surface.h"
#include "platform/host/random.h"
#include "tests/board/helper_imp_fixture.h"
#include "tests/support/display_fixture.h"

namespace {

// Stands in for the figure's owner. The endings go into log as short words, so a test can wait for
// the log to fill and then check which ending came and that it came once.
class RecordingFigureHost : public HelperFigureHost {
  public:
    void AddDirtyRect(int x, int y, int w, int h) override {
        dirty.push_back({int16_t(x), int16_t(y), uint16_t(w), uint16_t(h)});
    }
    void SpawnSparkle(int, int, int, int, float) override { ++sparkles; }
    void FigureWillDraw(const Rect&) override {}
    void FigureDrawn(const Rect&) override {}
    void PoseEnded(int pose) override { log.push_back("pose " + std::to_string(pose)); }
    void FaceRested() override { log.push_back("face"); }
    void IntroStepDone() override { log.push_back("intro"); }
    void RiseDone() override { log.push_back("risen"); }
    void SlideDone(bool up) override { log.push_back(up ? "up" : "down"); }

    std::vector<Rect> dirty;
    std::vector<std::string> log;
    int sparkles = 0;
};

class HelperFigureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The working directory changes before LoadSharedImages, so that relative picture paths
        // lead into the helper's data folder.
        cwd_ = std::make_unique<ScopedWorkingDirectory>(HelperImpDataFolder());
        LoadSharedImages();
        back_ = CreateSurface(800, 600, 32, 0xff0000, 0xff00, 0xff, 0);
        // A chequered pattern of 16-pixel squares makes a background restored from the wrong place
        // visible, which a single colour would hide.
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                PutSurfacePixel(back_, ((x / 16 + y / 16) % 2) ? 0x2a4d64 : 0x806040, x, y);
        // A fixed seed makes the figure's random choices the same on each run.
        SeedRandom(7);
        figure_ = std::make_unique<HelperFigure>(&host_, back_);
    }
    void TearDown() override {
        // The figure holds the back surface, so it goes before the surface is freed.
        figure_.reset();
        FreeSurface(back_);
        FreeSharedImages();
    }
    // Copies columns 0 to 229 and rows 280 to 599, an area wider than the figure, so that a glow
    // beyond its box is caught as well.
    std::vector<uint32_t> Snapshot() const {
        std::vector<uint32_t> p;
        for (int y = 280; y < 600; ++y)
            for (int x = 0; x < 230; ++x) p.push_back(GetSurfacePixel(back_, x, y));
        return p;
    }
    // One game frame: the clocks run first, so that parts which have just ended are already at
    // rest when the drawing starts.
    void Frame(float dt) {
        figure_->UpdateClocks(dt);
        figure_->Draw();
        figure_->DrawFigure();
    }
    // Skips the rise for tests that need a figure already standing there, and drops the rectangles
    // this drawing reported.
    void Present() {
        figure_->ShowNow(nullptr);
        host_.dirty.clear();
    }

    HeadlessDisplay display_;
    std::unique_ptr<ScopedWorkingDirectory> cwd_;
    Surface* back_ = nullptr;
    RecordingFigureHost host_;
    std::unique_ptr<HelperFigure> figure_;
};

TEST_F(HelperFigureTest, EventsStartOnlyWhenTheirConditionsHold) {
    // Nothing moves before the figure is present.
    figure_->StartEvent(0, 1);
    EXPECT_TRUE(figure_->AtRest(PartHand));
    Present();
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> before;  // events already running (event, part)
        int event, part, frame;
        // For a refused event, frame is the one it would have taken, and the test expects the part
        // not to show it.
        bool starts;
    } cases[] = {
        {"hand", {}, 0, PartHand, 1, true},
        {"foot", {}, 1, PartFoot, 3, true},
        {"turn", {}, 2, PartBody, 5, true},
        {"swing while turned", {{2, 0}}, 3, PartSwing, 7, false},
        {"swing", {}, 4, PartSwing, 8, true},
        {"scared face while swinging", {{4, 0}}, 5, PartFace, 10, false},
        {"mouth", {}, 6, PartMouth, 17, true},
        {"mouth under the scared face", {{5, 0}}, 6, PartMouth, 17, false},
        {"blink while swinging", {{3, 0}}, 9, PartEyes, 14, false},
        {"blink while turned", {{2, 0}}, 7, PartEyes, 12, false},
        {"blink", {}, 8, PartEyes, 13, true},
        {"zez", {}, 13, PartEyes, 15, true},
        {"ears while swinging", {{4, 0}}, 12, PartEars, 21, false},
        {"ears", {}, 10, PartEars, 19, true},
    };
    for (const Case& c : cases) {
        // Brings the figure back to rest between cases; without this, a swing or a scared face
        // from one case would block events in the next.
        figure_->ResetFace();
        figure_->ResetLimbs();
        figure_->PartsAtRest();
        figure_->partFrame[PartFace] = 9;
        for (auto [event, unused] : c.before) figure_->StartEvent(event, 5);
        figure_->StartEvent(c.event, 2);
        EXPECT_EQ(figure_->partFrame[c.part] == c.frame, c.starts) << c.what;
    }
    // A running slot takes a new frame but keeps its clock.
    figure_->ResetFace();
    figure_->StartEvent(10, 1);
    figure_->UpdateClocks(0.4f);
    figure_->StartEvent(11, 1);
    EXPECT_EQ(figure_->partFrame[PartEars], 20);
    // The new event must not restart the clock: 0.4 + 0.7 = 1.1 s passes the one-second length,
    // while a clock restarted at zero would stand at 0.7 and the ears would still be moving.
    EXPECT_FLOAT_EQ(figure_->partTimer[PartEars], 0.4f);
    figure_->UpdateClocks(0.7f);
    EXPECT_TRUE(figure_->AtRest(PartEars));
    // Poses and the hello hand.
    figure_->StartEvent(18, 1);
    // Event 18 gives the hand frame 22 only once event 17 has set the hello pose; before that the
    // frame reads 23.
    EXPECT_EQ(figure_->helloHandFrame, 23);
    figure_->StartEvent(17, 1);
    EXPECT_EQ(figure_->pose, PoseHello);
    figure_->StartEvent(18, 1);
    EXPECT_EQ(figure_->helloHandFrame, 22);
    figure_->StartEvent(0, 1);  // parts wait for the normal pose
    EXPECT_TRUE(figure_->AtRest(PartHand));
}

TEST_F(HelperFigureTest, RiseTakes302FramesAtLowFrameRate) {
    figure_->StartRise();
    int frames = 0;
    // The limit of 1000 frames ends the loop if the report never comes, and the frame count below
    // then fails.
    while (host_.log.empty() && frames < 1000) {
        Frame(0.01f);
        ++frames;
    }
    // At 0.01 s a frame the rise takes 3.02 s.
    EXPECT_EQ(frames, 302);
    EXPECT_EQ(host_.log, std::vector<std::string>{"risen"});
    EXPECT_EQ(host_.sparkles, 30);
    EXPECT_EQ(figure_->presence, PresencePresent);
    EXPECT_EQ(figure_->pose, PoseNormal);
    EXPECT_EQ(figure_->stepCounter, 0);
    // Every band lay inside the screen.
    for (const Rect& r : host_.dirty) EXPECT_LE(r.y + r.h, 600 + 9);
}

TEST_F(HelperFigureTest, SlidesRunAgainstTheirClock) {
    Present();
    figure_->StartSlide(false);
    int frames = 0;
    while (host_.log.empty() && frames < 1000) {
        Frame(0.01f);
        ++frames;
    }
    EXPECT_EQ(frames, 302);
    EXPECT_EQ(host_.log.back(), "down");
    EXPECT_EQ(figure_->pose, PoseNone);
    Frame(0.01f);  // the last redraw
    // The loop below runs while the log is empty, so the "down" entry has to go first.
    host_.log.clear();
    figure_->StartSlide(true);
    frames = 0;
    while (host_.log.empty() && frames < 1000) {
        Frame(0.01f);
        ++frames;
    }
    EXPECT_EQ(frames, 302);
    EXPECT_EQ(host_.log.back(), "up");
    EXPECT_EQ(figure_->pose, PoseNormal);
}

TEST_F(HelperFigureTest, DanceHasOneOrTwoCycles) {
    Present();
    // The number of cycles is random, so forty seeds are tried and each must give one of the two
    // lengths.
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SeedRandom(seed);
        figure_->ResetFace();
        figure_->StartDance();
        EXPECT_EQ(figure_->partFrame[PartSwing], 8);
        float t = 0;
        // Starts at one because StartDance has already set the first swing, frame 8.
        int swings = 1;
        uint8_t lastFrame = 8;
        while (!figure_->DanceStep(0.01f)) {
            figure_->UpdateClocks(0.01f);
            t += 0.01f;
            // A swing counts when the frame changes while the part is moving; falling back to rest
            // also changes the frame but is not a swing.
            if (figure_->partFrame[PartSwing] != lastFrame && !figure_->AtRest(PartSwing)) ++swings;
            lastFrame = figure_->partFrame[PartSwing];
            ASSERT_LT(t, 5);
        }
        // One cycle is a second; a second cycle doubles it.
        EXPECT_TRUE((swings == 2 && t > 0.95f && t < 1.1f) ||
                    (swings == 4 && t > 1.95f && t < 2.1f))
            << seed << " swings " << swings << " t " << t;
        EXPECT_EQ(figure_->danceRepeatAllowed, 1);
    }
}

TEST_F(HelperFigureTest, FootTapsContinuouslyOrRarely) {
    Present();
    int taps = 0;
    for (int i = 0; i < 200; ++i) {  // 2 s
        // A tap is a change from rest to moving within FootMotion, so the state is read just
        // before the call, and the clocks run after the count.
        const bool was = figure_->AtRest(PartFoot);
        figure_->FootMotion(0.01f, true);
        if (was && !figure_->AtRest(PartFoot)) ++taps;
        figure_->UpdateClocks(0.01f);
    }
    EXPECT_EQ(taps, 4);  // after 0.41, 0.82, 1.23, 1.64 s
    // The idle rule taps at most twice in 7.5 s.
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        SeedRandom(seed);
        // Each seed starts with an empty timer, so no waiting time carries over from the run
        // before.
        figure_->footTimer = 0;
        taps = 0;
        for (int i = 0; i < 760; ++i) {
            const bool was = figure_->AtRest(PartFoot);
            figure_->FootMotion(0.01f, false);
            if (was && !figure_->AtRest(PartFoot)) ++taps;
            figure_->UpdateClocks(0.01f);
        }
        EXPECT_LE(taps, 2) << seed;
    }
}

TEST_F(HelperFigureTest, PosesAndPartsGiveTheBackImageBack) {
    Present();
    const std::vector<uint32_t> normal = Snapshot();
    for (int event = 14; event <= 17; ++event) {
        figure_->StartEvent(event, 0.3f);
        // The hand moves only within the hello pose, so event 18 is added to event 17 here and its
        // pixels must be given back too.
        if (event == 17) figure_->StartEvent(18, 0.1f);
        Frame(0.01f);
        EXPECT_NE(Snapshot(), normal) << event;
        // The pose lasts 0.3 s, and 40 frames of 0.01 s leave some room before the check that it
        // has ended.
        for (int i = 0; i < 40 && figure_->pose != PoseNormal; ++i) Frame(0.01f);
        ASSERT_EQ(figure_->pose, PoseNormal);
        // One more frame is drawn after the pose has ended, before the pixels are compared.
        Frame(0.01f);
        EXPECT_EQ(Snapshot(), normal) << "pose " << event;
    }
    for (int event = 0; event <= 13; ++event) {
        figure_->StartEvent(event, 0.05f);
        Frame(0.01f);
        // Eleven frames in all make 0.11 s, about twice the 0.05 s of the event, so the part is
        // back at rest and redrawn.
        for (int i = 0; i < 10; ++i) Frame(0.01f);
        EXPECT_EQ(Snapshot(), normal) << "event " << event;
    }
}

// A wipe leaves behind it the figure or what lay there, never its glow: the glow reaches
// past the figure's box, and the slide up draws the keyed sheet over the quest picture.
TEST_F(HelperFigureTest, WipesLeaveNoGlowNorQuestBehind) {
    // Taken before the figure appears; the last check uses it to prove that the figure was really
    // drawn.
    const std::vector<uint32_t> background = Snapshot();
    // Runs one wipe to its end and requires exactly one report, the expected one. The log is
    // cleared first, as an old entry would end the loop at once.
    auto runWipe = [&](const char* done) {
        host_.log.clear();
        for (int frames = 0; host_.log.empty() && frames < 1000; ++frames) Frame(0.01f);
        ASSERT_EQ(host_.log, std::vector<std::string>{done});
    };
    figure_->StartRise();
    runWipe("risen");
    const std::vector<uint32_t> risen = Snapshot();
    EXPECT_TRUE(std::all_of(host_.dirty.begin(), host_.dirty.end(),
                            [](const Rect& r) { return r.w >= 204; }))
        << "a glow band not shown whole";
    // ShowNow draws the figure without a wipe, which gives the picture that the rise and later the
    // slide up must match.
    figure_->ShowNow(nullptr);
    const std::vector<uint32_t> normal = Snapshot();
    EXPECT_TRUE(risen == normal) << "the rise left its glow";

    figure_->StartSlide(false);
    runWipe("down");
    Frame(0.01f);  // the last redraw
    // Mid slide up, a reset of the face and limbs draws nothing above the glow line.
    figure_->StartSlide(true);
    // 150 frames are 1.5 s, about half of the slide, so the reveal line lies partway through the
    // figure.
    for (int k = 0; k < 150; ++k) Frame(0.01f);
    const int line = figure_->revealLine;
    auto above = [&] {
        std::vector<uint32_t> p;
        // Stops short of the reveal line, where the wipe itself is drawing, so that just the part
        // not yet reached is compared.
        for (int y = 286; y < line - 1; ++y)
            for (int x = 8; x < 218; ++x) p.push_back(GetSurfacePixel(back_, x, y));
        return p;
    };
    const std::vector<uint32_t> before = above();
    figure_->ResetFace();
    figure_->ResetLimbs();
    // The erase and the two draws follow without UpdateClocks, so the wipe does not advance and a
    // change above the line can come only from these calls.
    figure_->RequestErase();
    figure_->Draw();
    figure_->DrawFigure();
    EXPECT_TRUE(above() == before) << "the figure's parts were drawn before the wipe reached them";
    runWipe("up");
    Frame(0.01f);
    EXPECT_TRUE(Snapshot() == normal) << "the slide up left the quest picture or its glow";
    // Guards the comparisons above: they would also hold if nothing had been drawn at all.
    EXPECT_FALSE(normal == background);
}

TEST(HelperFigureKeyCorner, ClipsToSmallAndEmptyImages) {
    HelperFigure::KeyCorner(nullptr, 47);
    // These sizes are empty, smaller than the corner, equal to it, or narrower but taller, so the
    // corner has to be clipped in each direction. Where no surface can be made for an empty size,
    // the case is skipped.
    for (auto [w, h] : {std::pair{0, 0}, {3, 2}, {47, 47}, {10, 60}}) {
        Surface* s = CreateSurface(w, h, 32, 0xff0000, 0xff00, 0xff, 0);
        if (!s) continue;
        HelperFigure::KeyCorner(s, 47);
        if (w > 0 && h > 0) {
            EXPECT_EQ(GetSurfacePixel(s, w - 1, 0), 0xff00ffu) << w;
        }
        FreeSurface(s);
    }
    Surface* s = CreateSurface(169, 300, 32, 0xff0000, 0xff00, 0xff, 0);
    HelperFigure::KeyCorner(s, 47);
    EXPECT_EQ(GetSurfacePixel(s, 168, 0), 0xff00ffu);
    // For size 47 the keyed corner is a triangle with sides of 46 pixels: row 0 is keyed from x
    // 123 to 168, and column 168 from row 0 to 45. Pixels outside it keep the 0 of the new
    // surface.
    EXPECT_EQ(GetSurfacePixel(s, 122, 0), 0u);
    EXPECT_EQ(GetSurfacePixel(s, 123, 0), 0xff00ffu);
    EXPECT_EQ(GetSurfacePixel(s, 168, 47), 0u);
    EXPECT_EQ(GetSurfacePixel(s, 168, 46), 0u);
    EXPECT_EQ(GetSurfacePixel(s, 168, 45), 0xff00ffu);
    FreeSurface(s);
}

}  // namespace

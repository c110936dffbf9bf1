/*
 * Checks how a sprite animation picks its current frame over time and cuts that frame out of a
 * sheet. Play or PlayRange starts it, Update moves current by the elapsed time, and Draw or
 * DrawHalfAlpha copies the rectangle stored for current. The synthetic sheet encodes its own
 * coordinates in the pixel colours, so a drawn pixel tells which sheet position it came from.
 * Other tests cover sheets that cannot be used and the ownership of a sheet shared between copies.
 */
#include "platform/art/sprite_animation.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/platform/surface_fixtures.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

// A sheet whose pixel (x, y) is blue x, green y, red 200, alpha 255.
std::unique_ptr<Image> Sheet(int w, int h) {
    SurfacePtr s = MakeArgb(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) SetPixel32(s.get(), x, y, 0xffc80000u | (y << 8) | x);
    return std::unique_ptr<Image>(Image::Wrap(s.release()));
}

TEST(SpriteAnimation, FrameSequences) {
    struct Case {
        const char* name;
        int frameCount;
        int range[2];  // PlayRange start and end; start -1: Play
        // 0 repeats without end.
        float loops;
        std::vector<int> shown;  // after each update
        int stopsOn;             // -1: still playing
    };
    // The end of a range is exclusive. PlayRange stops on its last frame, end - 1, while Play
    // finishes back on frame 0: two loops of four frames take eight updates and the eighth shows
    // 0. A range of 1 to 3 played twice shows 2, 1, 2 and then holds 2.
    const std::vector<Case> cases = {
        {"two loops of four", 4, {-1, 0}, 2, {1, 2, 3, 0, 1, 2, 3, 0}, 0},
        {"range 2..5 once holds the last", 6, {2, 5}, 1, {3, 4, 4}, 4},
        {"range twice", 6, {1, 3}, 2, {2, 1, 2, 2}, 2},
        {"forever", 3, {-1, 0}, 0, {1, 2, 0, 1, 2, 0, 1}, -1},
        {"range past the end is clamped", 4, {2, 99}, 1, {3, 3}, 3},
        {"range that starts past the end", 4, {7, 9}, 1, {3}, 3},
    };
    auto sheet = Sheet(40, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sheet has room for four frames, so in the six-frame cases frames 4 and 5 lie below
        // it. That does not matter here because nothing is drawn.
        auto a = SpriteAnimation::FromImage(c.frameCount, sheet.get(), 10, 10);
        if (c.range[0] < 0) {
            a->Play(c.loops, 0.1f);
        } else {
            a->PlayRange(c.range[0], c.loops, 0.1f, c.range[1]);
        }
        std::vector<int> shown;
        for (size_t i = 0; i < c.shown.size(); ++i) {
            a->Update(0.1f);
            shown.push_back(a->current);
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(a->stopped, c.stopsOn >= 0 ? 1 : 0);
        if (c.stopsOn >= 0) {
            EXPECT_EQ(a->current, c.stopsOn);
        }
    }
}

TEST(SpriteAnimation, UpdatesStepAtMostOneFrameAndPlayResumes) {
    auto sheet = Sheet(40, 10);
    auto a = SpriteAnimation::FromImage(4, sheet.get(), 10, 10);
    a->Update(5);
    EXPECT_EQ(a->current, 0);  // not playing yet
    a->Play(0, 0.1f);
    a->Update(0.05f);
    EXPECT_EQ(a->current, 0);
    a->Update(3.0f);  // many delays at once: still one step, the excess dropped
    EXPECT_EQ(a->current, 1);
    // If the time left over from the 3 seconds had been kept, this short update would step again.
    a->Update(0.05f);
    EXPECT_EQ(a->current, 1);
    a->Play(0, 0.1f);  // a second Play carries on from frame 1
    a->Update(0.1f);
    EXPECT_EQ(a->current, 2);
}

TEST(SpriteAnimation, FramesWrapByColumnsOfTheSheet) {
    auto sheet = Sheet(100, 40);
    // 100 / 34 gives two whole columns, and the remaining 32 pixels go unused. Frame 2 therefore
    // starts the second row at (0, 20), and frame 3 is at (34, 20).
    auto a = SpriteAnimation::FromImage(5, sheet.get(), 34, 20);
    EXPECT_EQ(a->columns, 2);
    ASSERT_EQ(a->frames->size(), 5u);
    const Rect& frame2 = (*a->frames)[2];
    EXPECT_EQ(frame2.x, 0);
    EXPECT_EQ(frame2.y, 20);
    EXPECT_EQ((*a->frames)[3].x, 34);

    // PlayRange puts current on the start frame at once, so Draw needs no Update first.
    a->PlayRange(3, 1, 0.1f, 4);
    SurfacePtr target = MakeScreenLike(40, 30);
    a->Draw(target.get(), 2, 1);
    EXPECT_EQ(Pixel32(target.get(), 2, 1) & 0xffffff, 0xc81422u);  // sheet (34, 20)
    EXPECT_EQ(Pixel32(target.get(), 1, 1), 0u);
}

TEST(SpriteAnimation, MissingOrNarrowSheetsDrawNothing) {
    TempDir dir;
    ScopedWorkingDirectory cwd(dir.path());
    auto narrow = Sheet(20, 10);
    // A missing file, a frame wider than the sheet (20 / 30 leaves no column), a frame width of 0
    // and a null sheet. They must still accept the full run of calls below.
    std::vector<std::unique_ptr<SpriteAnimation>> broken;
    broken.push_back(std::make_unique<SpriteAnimation>(4, "data\\none.png", 10, 10));
    broken.push_back(SpriteAnimation::FromImage(4, narrow.get(), 30, 10));
    broken.push_back(SpriteAnimation::FromImage(4, narrow.get(), 0, 10));
    broken.push_back(SpriteAnimation::FromImage(4, nullptr, 10, 10));
    SurfacePtr target = MakeScreenLike(50, 50);
    for (auto& a : broken) {
        a->PlayRange(0, 0, 0.01f, 4);
        for (int i = 0; i < 6; ++i) a->Update(0.02f);
        a->Draw(target.get(), 0, 0);
        a->DrawHalfAlpha(target.get(), 0, 0);
    }
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x) ASSERT_EQ(Pixel32(target.get(), x, y), 0u);
}

TEST(SpriteAnimation, LoadsItsOwnSheet) {
    TempDir dir;
    ScopedWorkingDirectory cwd(dir.path());
    WriteScrambledFile(dir / "data" / "s.png", EncodePng(PatternImage(30, 10, 4)));
    SpriteAnimation a(3, "data\\s.png", 10, 10);
    ASSERT_TRUE(a.GetImage());
    EXPECT_EQ(a.ownsImage, 1);
    EXPECT_EQ(a.columns, 3);
}

TEST(SpriteAnimation, HalfAlphaClipsToTargetAndSheet) {
    auto sheet = Sheet(102, 40);
    auto a = SpriteAnimation::FromImage(3, sheet.get(), 34, 20);
    a->PlayRange(2, 1, 0.1f, 3);  // frame 2 lies at sheet x 68
    SurfacePtr screen = MakeScreenLike(800, 600);
    // The non-zero top byte makes it visible that blending leaves that byte of the screen alone.
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) SetPixel32(screen.get(), x, y, 0x7f000000u);

    a->DrawHalfAlpha(screen.get(), -10, 5);
    // Weight 127 over black: (s x 127) >> 8, from sheet column 78 onwards, 24 columns.
    EXPECT_EQ(Pixel32(screen.get(), 0, 5), 0x7f000000u | ((200 * 127) >> 8) << 16 | 78 * 127 >> 8);
    EXPECT_EQ(Pixel32(screen.get(), 23, 5) & 0xff, uint32_t((101 * 127) >> 8));
    EXPECT_EQ(Pixel32(screen.get(), 24, 5), 0x7f000000u);

    // From (780, 590) there is room for 20 columns and 10 rows, but drawing stops one short of the
    // right and bottom edges, which gives 19 and 9. The same rule leaves (4, 4) of the 5x5 target
    // empty below.
    a->DrawHalfAlpha(screen.get(), 780, 590);
    int columns = 0, rows = 0;
    for (int x = 770; x < 800; ++x) columns += Pixel32(screen.get(), x, 590) != 0x7f000000u;
    for (int y = 580; y < 600; ++y) rows += Pixel32(screen.get(), 785, y) != 0x7f000000u;
    EXPECT_EQ(columns, 19);
    EXPECT_EQ(rows, 9);

    // A small target is not written past its edges; the frame is cut where the sheet ends.
    SurfacePtr small = MakeScreenLike(5, 5);
    auto tall = SpriteAnimation::FromImage(1, sheet.get(), 34, 60);
    tall->PlayRange(0, 1, 0.1f, 1);
    tall->DrawHalfAlpha(small.get(), -20, -30);
    EXPECT_NE(Pixel32(small.get(), 3, 3), 0u);
    EXPECT_EQ(Pixel32(small.get(), 4, 4), 0u);
    SurfacePtr fresh = MakeScreenLike(5, 5);
    // Sheet row 39 lands on target row 0; row 1 would need sheet row 40, which does not exist.
    tall->DrawHalfAlpha(fresh.get(), 0, -39);  // one sheet row left
    EXPECT_NE(Pixel32(fresh.get(), 0, 0), 0u);
    EXPECT_EQ(Pixel32(fresh.get(), 0, 1), 0u);
}

TEST(SpriteAnimation, CopiesShareFramesAndSheet) {
    TempDir dir;
    ScopedWorkingDirectory cwd(dir.path());
    WriteScrambledFile(dir / "data" / "s.png", EncodePng(PatternImage(20, 10, 4)));
    auto original = std::make_unique<SpriteAnimation>(2, "data\\s.png", 10, 10);
    original->PlayRange(1, 1, 0.1f, 2);
    auto copy = SpriteAnimation::CopyFrom(*original);
    // A copy takes over the range but not the playback: the original is on frame 1 and running,
    // the copy starts stopped on frame 0.
    EXPECT_EQ(copy->current, 0);
    EXPECT_EQ(copy->stopped, 1);
    EXPECT_EQ(copy->end, 2);
    EXPECT_EQ(copy->ownsImage, 0);
    auto second = SpriteAnimation::CopyFrom(*copy);
    second.reset();  // deleting a copy leaves the others whole
    ASSERT_EQ(original->frames->size(), 2u);
    original.reset();  // and the original may go first
    SurfacePtr target = MakeScreenLike(10, 10);
    copy->Draw(target.get(), 0, 0);
    ASSERT_TRUE(copy->GetImage());
    SurfacePtr expected = MakeScreenLike(10, 10);
    // Frame 0 is the top-left of the sheet, so blitting the whole sheet at the origin gives the
    // same pixels to compare with.
    ASSERT_EQ(BlitSurface(copy->GetImage(), nullptr, expected.get(), nullptr), 0);
    EXPECT_EQ(Pixel32(target.get(), 3, 3), Pixel32(expected.get(), 3, 3));
    EXPECT_NE(Pixel32(target.get(), 3, 3), 0u);
}

}  // namespace

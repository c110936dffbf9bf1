/*
 * Compares two ways of halving 32-bit art, each turning a 2 x 2 block into one pixel.
 * ShrinkSurfaceHalf divides each byte by 4 before adding, while HalveSurfaceBytes adds first and
 * so loses less. The same pixel values go through both to show the difference, and the last test
 * repeats it through the loaders, which join a colour file and an alpha file.
 */
#include <gtest/gtest.h>

#include "platform/art/half_size_image.h"
#include "platform/art/image.h"
#include "platform/data/datastream.h"
#include "platform/imaging/bmp_writer.h"
#include "tests/platform/surface_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(HalfSize, ShrinkDividesEachChannelFirst) {
    auto src = MakeArgb(5, 3);  // the odd last column and row are dropped
    Fill32(src.get(), 0xffffffff);
    SetPixel32(src.get(), 2, 0, 0x04030201);
    SetPixel32(src.get(), 3, 0, 0x04030201);
    SetPixel32(src.get(), 2, 1, 0x07070707);
    SetPixel32(src.get(), 3, 1, 0x00000000);
    SurfacePtr half(ShrinkSurfaceHalf(src.get()));
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->w, 2);
    EXPECT_EQ(half->h, 1);
    EXPECT_EQ(half->format->aMask, 0xff000000u);
    // 255 / 4 rounds down to 63, and 4 x 63 = 252 = 0xfc, so white comes out slightly darker.
    EXPECT_EQ(Pixel32(half.get(), 0, 0), 0xfcfcfcfcu);
    // Alpha 4/4 + 4/4 + 7/4 + 0 = 3 where the sum first would give 15 / 4 = 3 as well;
    // red 3/4 + 3/4 + 7/4 = 1 where the sum first would give 3.
    EXPECT_EQ(Pixel32(half.get(), 1, 0), 0x03010101u);
}

TEST(HalfSize, HalveSumsBytesThenShifts) {
    auto src = MakeArgb(4, 2);
    Fill32(src.get(), 0xffffffff);
    SetPixel32(src.get(), 2, 0, 0x04030201);
    SetPixel32(src.get(), 3, 0, 0x04030201);
    SetPixel32(src.get(), 2, 1, 0x07070707);
    SetPixel32(src.get(), 3, 1, 0x00000000);
    SurfacePtr half(HalveSurfaceBytes(src.get()));
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(Pixel32(half.get(), 0, 0), 0xffffffffu);
    EXPECT_EQ(Pixel32(half.get(), 1, 0),
              0x03030202u);  // (4+4+7)/4, (3+3+7)/4, (2+2+7)/4, (1+1+7)/4
}

TEST(HalfSize, TooSmallOrMissingGivesNothing) {
    auto thin = MakeArgb(1, 8);
    // Half of one column rounds down to none, so there is no image to return.
    EXPECT_EQ(ShrinkSurfaceHalf(thin.get()), nullptr);
    EXPECT_EQ(HalveSurfaceBytes(thin.get()), nullptr);
    EXPECT_EQ(ShrinkSurfaceHalf(nullptr), nullptr);
}

// The loaders read the colour and alpha files through the data stream, as the shelf does.
TEST(HalfSize, LoadersHalveTheArtWithItsAlpha) {
    TempDir dir;
    // Declared after the TempDir and so destroyed before it: the working directory is given up
    // before the folder's own cleanup.
    ScopedWorkingDirectory cwd(dir.path());
    SurfacePtr colour(CreateSurface(4, 2, 24, 0, 0, 0, 0));
    SurfacePtr alpha(CreateSurface(4, 2, 24, 0, 0, 0, 0));
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y) {
            PutSurfacePixel(colour.get(), x < 2 ? 0xffffff : 0x030303, x, y);
            PutSurfacePixel(alpha.get(), x < 2 ? 0xffffff : 0x000007, x, y);
        }
    DataStream c = OpenDataStream("c.bmp", false);
    ASSERT_EQ(SaveBmp(colour.get(), &c, true), 0);
    DataStream a = OpenDataStream("a.bmp", false);
    ASSERT_EQ(SaveBmp(alpha.get(), &a, true), 0);

    Image* shrunk = ShrinkImageHalf("c.bmp", "a.bmp");
    ASSERT_NE(shrunk, nullptr);
    ASSERT_NE(shrunk->GetSurface(), nullptr);
    EXPECT_EQ(shrunk->GetSurface()->w, 2);
    EXPECT_EQ(shrunk->GetSurface()->h, 1);
    EXPECT_EQ(Pixel32(shrunk->GetSurface(), 0, 0), 0xfcfcfcfcu);
    // The alpha file's 7 arrives as alpha: 7 / 4 = 1, four times, gives 4, while colour 3 / 4 = 0
    // vanishes. LoadHalfSizeImage below keeps 28 / 4 = 7 and 12 / 4 = 3.
    EXPECT_EQ(Pixel32(shrunk->GetSurface(), 1, 0), 0x04000000u);
    delete shrunk;
    Image* halved = LoadHalfSizeImage("c.bmp", "a.bmp");
    ASSERT_NE(halved->GetSurface(), nullptr);
    EXPECT_EQ(Pixel32(halved->GetSurface(), 0, 0), 0xffffffffu);
    EXPECT_EQ(Pixel32(halved->GetSurface(), 1, 0), 0x07030303u);
    delete halved;

    Image* missing = ShrinkImageHalf("nothing.bmp", "a.bmp");
    // A missing file still gives an Image, which the caller must delete; only its surface is null.
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->GetSurface(), nullptr);
    delete missing;
    Image* missing2 = LoadHalfSizeImage("c.bmp", "nothing.bmp");
    EXPECT_EQ(missing2->GetSurface(), nullptr);
    delete missing2;
}

}  // namespace

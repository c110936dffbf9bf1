#include <gtest/gtest.h>

#include "platform/half_size_image.h"
#include "tests/platform/surface_fixtures.h"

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
    EXPECT_EQ(ShrinkSurfaceHalf(thin.get()), nullptr);
    EXPECT_EQ(HalveSurfaceBytes(thin.get()), nullptr);
    EXPECT_EQ(ShrinkSurfaceHalf(nullptr), nullptr);
}

}  // namespace

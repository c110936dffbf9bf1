/*
 * Checks how a pixel format is built from a depth and four masks, and how colours pass through it
 * in both directions. The first tests cover the derived losses and shifts, the palettes of shallow
 * depths and the masks that are refused. The later ones unpack pixels with GetRgba and pack them
 * with MapRgba, including full round trips. Formats are raw pointers here, so each test hands its
 * own back to FreePixelFormat.
 */
#include <gtest/gtest.h>

#include <array>

#include "platform/graphics/pixel_format.h"

namespace {

// A loss is 8 minus the channel's bits and a shift is the position of its lowest bit: red 0xf800
// has 5 bits from bit 11 up, so loss 3 and shift 11. A missing alpha has loss 8 and shift 0.
// Colour masks that are all 0 ask for the depth's default split, which the want fields spell out.
struct FormatCase {
    int bits;
    uint32_t r, g, b, a;
    uint32_t wantR, wantG, wantB;
    uint8_t rLoss, gLoss, bLoss, aLoss;
    uint8_t rShift, gShift, bShift, aShift;
};

TEST(PixelFormat, DepthAndMasksGiveLossesAndShifts) {
    const FormatCase cases[] = {
        {16, 0, 0, 0, 0, 0xf800, 0x7e0, 0x1f, 3, 2, 3, 8, 11, 5, 0, 0},
        {15, 0, 0, 0, 0, 0x7c00, 0x3e0, 0x1f, 3, 3, 3, 8, 10, 5, 0, 0},
        {24, 0, 0, 0, 0, 0xff0000, 0xff00, 0xff, 0, 0, 0, 8, 16, 8, 0, 0},
        // Above 24 bits the colour split is that of 24 bits.
        {32, 0, 0, 0, 0, 0xff0000, 0xff00, 0xff, 0, 0, 0, 8, 16, 8, 0, 0},
        {32, 0xff, 0xff00, 0xff0000, 0xff000000, 0xff, 0xff00, 0xff0000, 0, 0, 0, 0, 0, 8, 16, 24},
        {16, 0xf00, 0xf0, 0xf, 0xf000, 0xf00, 0xf0, 0xf, 4, 4, 4, 4, 8, 4, 0, 12},
        {16, 0x7c00, 0x3e0, 0x1f, 0x8000, 0x7c00, 0x3e0, 0x1f, 3, 3, 3, 7, 10, 5, 0, 15},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits, r " << std::hex << c.r);
        PixelFormat* f = CreatePixelFormat(c.bits, c.r, c.g, c.b, c.a);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->rMask, c.wantR);
        EXPECT_EQ(f->gMask, c.wantG);
        EXPECT_EQ(f->bMask, c.wantB);
        EXPECT_EQ(f->aMask, c.a);
        EXPECT_EQ(f->rLoss, c.rLoss);
        EXPECT_EQ(f->gLoss, c.gLoss);
        EXPECT_EQ(f->bLoss, c.bLoss);
        EXPECT_EQ(f->aLoss, c.aLoss);
        EXPECT_EQ(f->rShift, c.rShift);
        EXPECT_EQ(f->gShift, c.gShift);
        EXPECT_EQ(f->bShift, c.bShift);
        EXPECT_EQ(f->aShift, c.aShift);
        // Rounded up to whole bytes, so 15 bits take (15 + 7) / 8 = 2.
        EXPECT_EQ(f->bytesPerPixel, (c.bits + 7) / 8);
        EXPECT_EQ(f->alpha, 255);
        EXPECT_EQ(f->palette, nullptr);
        FreePixelFormat(f);
    }
}

TEST(PixelFormat, PaletteDepths) {
    PixelFormat* one = CreatePixelFormat(1, 0, 0, 0, 0);
    ASSERT_NE(one, nullptr);
    ASSERT_EQ(one->palette->count, 2);
    // The two-colour palette starts with white at index 0 and has black at 1.
    EXPECT_EQ(one->palette->colors[0].r, 255);
    EXPECT_EQ(one->palette->colors[0].b, 255);
    EXPECT_EQ(one->palette->colors[1].r, 0);
    EXPECT_EQ(one->rLoss, 8);
    EXPECT_EQ(one->aLoss, 8);
    FreePixelFormat(one);
    for (int bits : {4, 8}) {
        PixelFormat* f = CreatePixelFormat(bits, 0, 0, 0, 0);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->palette->count, bits == 4 ? 16 : 256);
        EXPECT_EQ(f->palette->colors[f->palette->count - 1].g, 0);
        EXPECT_EQ(f->rMask, 0u);
        FreePixelFormat(f);
    }
    FreePixelFormat(nullptr);
}

// A refusal is a null result, so a caller has to test the pointer before using the format.
TEST(PixelFormat, MasksThatDescribeNoPixelAreRefused) {
    struct Bad {
        int bits;
        uint32_t r, g, b, a;
    } cases[] = {
        {16, 0xf00f, 0xf0, 0xf00, 0},        // red not one run
        {32, 0xfff000, 0xf00, 0xff, 0},      // red of 12 bits
        {32, 0xff0000, 0xff8000, 0xff, 0},   // red and green overlap
        {16, 0x1f0000, 0x7e0, 0x1f, 0},      // red outside 16 bits
        {32, 0xff0000, 0xff00, 0xff, 0xff},  // alpha on blue
        {24, 0, 0, 0, 0xff},                 // alpha on the default blue
        {12, 0, 0, 0, 0},                    // no such depth
        {0, 0, 0, 0, 0},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " " << std::hex << c.r << " " << c.g);
        EXPECT_EQ(CreatePixelFormat(c.bits, c.r, c.g, c.b, c.a), nullptr);
    }
}

TEST(PixelFormat, MapAndUnpack) {
    PixelFormat* argb = CreatePixelFormat(32, 0xff0000, 0xff00, 0xff, 0xff000000);
    PixelFormat* rgb = CreatePixelFormat(32, 0xff0000, 0xff00, 0xff, 0);
    PixelFormat* f565 = CreatePixelFormat(16, 0, 0, 0, 0);
    PixelFormat* f4444 = CreatePixelFormat(16, 0xf00, 0xf0, 0xf, 0xf000);
    PixelFormat* f2 = CreatePixelFormat(8 + 8, 0x3, 0xc, 0x30, 0xc0);  // 2 bits per channel
    ASSERT_TRUE(argb && rgb && f565 && f4444 && f2);

    EXPECT_EQ(MapRgba(argb, 1, 2, 3, 4), 0x04010203u);
    EXPECT_EQ(MapRgba(rgb, 1, 2, 3, 4), 0x010203u);

    uint8_t r, g, b, a;
    GetRgba(f565, 0xffff, &r, &g, &b, &a);
    EXPECT_EQ((std::array<int, 4>{r, g, b, a}), (std::array<int, 4>{255, 255, 255, 255}));
    GetRgba(rgb, 0xff123456, &r, &g, &b, &a);
    // Without an alpha mask the pixel's top byte is ignored and alpha reads as 255.
    EXPECT_EQ((std::array<int, 4>{r, g, b, a}), (std::array<int, 4>{0x12, 0x34, 0x56, 255}));
    GetRgba(f4444, 0x8421, &r, &g, &b, &a);
    EXPECT_EQ((std::array<int, 4>{r, g, b, a}), (std::array<int, 4>{0x44, 0x22, 0x11, 0x88}));
    // Channels of fewer than 4 bits repeat their bits all the way down.
    GetRgba(f2, 0b10'01'11'10, &r, &g, &b, &a);
    // Red sits in the lowest two bits and alpha in the highest, so the literal reads a, b, g, r.
    // Red 10 repeated four times is 10101010, or 0xaa, and blue 01 becomes 0x55.
    EXPECT_EQ((std::array<int, 4>{r, g, b, a}), (std::array<int, 4>{0xaa, 0xff, 0x55, 0xaa}));

    // Every value of a 5-6-5 pixel survives unpack and map.
    for (uint32_t v = 0; v <= 0xffff; ++v) {
        GetRgba(f565, v, &r, &g, &b, &a);
        // Widening keeps a channel's own bits on top, so dropping the low ones brings it back: the
        // 5-bit value 17 widens to 140, and 140 / 8 rounds down to 17.
        ASSERT_EQ(MapRgba(f565, r, g, b, a), v);
    }
    // Every colour of an 8-bit channel format survives map and unpack.
    for (int c = 0; c < 256; ++c) {
        GetRgba(argb, MapRgba(argb, uint8_t(c), uint8_t(255 - c), uint8_t(c / 2), uint8_t(c)), &r,
                &g, &b, &a);
        ASSERT_EQ((std::array<int, 4>{r, g, b, a}), (std::array<int, 4>{c, 255 - c, c / 2, c}));
    }
    for (PixelFormat* f : {argb, rgb, f565, f4444, f2}) FreePixelFormat(f);
}

TEST(PixelFormat, PaletteColoursAreLookedUp) {
    PixelFormat* f = CreatePixelFormat(8, 0, 0, 0, 0);
    ASSERT_NE(f, nullptr);
    f->palette->colors[7] = {200, 100, 50, 0};
    uint8_t r, g, b, a;
    GetRgba(f, 7, &r, &g, &b, &a);
    // The entry's fourth member is 0, yet alpha reads as 255: a palette colour counts as opaque.
    EXPECT_EQ((std::array<int, 4>{r, g, b, a}), (std::array<int, 4>{200, 100, 50, 255}));
    f->palette->count = 4;  // a short palette: indexes past it read black
    GetRgba(f, 7, &r, &g, &b, &a);
    EXPECT_EQ((std::array<int, 4>{r, g, b, a}), (std::array<int, 4>{0, 0, 0, 255}));
    f->palette->count = 256;
    // Mapping does not search the palette. Entry 7 holds exactly this colour and is in range again
    // after the count is restored, and still the result is 0.
    EXPECT_EQ(MapRgba(f, 200, 100, 50, 255), 0u);
    FreePixelFormat(f);
}

}  // namespace

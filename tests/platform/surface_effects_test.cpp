/*
 * Pins the 32-bit pixel effects to exact results. Most tests build surfaces of one or a few
 * pixels, run an effect and compare the channels, which fixes the rounding, the caps and the fate
 * of the alpha byte. Two others use random pixels from fixed seeds: one compares a small target
 * with the same window of a larger one, the other compares BlitAdditive with its reference loop.
 * The last test checks that a 16-bit surface comes through unchanged.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <random>

#include "platform/graphics/pixel_effects.h"
#include "tests/platform/surface_fixtures.h"

namespace {

// Pixels as (r, g, b, a); stored blue first in memory.
uint32_t Rgba(int r, int g, int b, int a) {
    // The casts come before the shifts because an int alpha of 128 or more would overflow 24 bits
    // up. Nothing is masked, so a channel outside 0 to 255 would spill into the others.
    return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

std::array<int, 4> Channels(uint32_t v) {
    return {int(v >> 16 & 0xff), int(v >> 8 & 0xff), int(v & 0xff), int(v >> 24)};
}

// With alpha false the surface has no alpha mask, yet SetPixel32 still writes the whole word. The
// top byte of v stays in memory, so the tests can see whether an effect keeps it.
SurfacePtr OnePixel(uint32_t v, bool alpha = true) {
    SurfacePtr s = alpha ? MakeArgb(1, 1) : MakeScreenLike(1, 1);
    SetPixel32(s.get(), 0, 0, v);
    return s;
}

std::array<int, 4> At0(const SurfacePtr& s) {
    return Channels(Pixel32(s.get(), 0, 0));
}

TEST(PixelEffects, AdditiveFamily) {
    auto t = OnePixel(Rgba(100, 100, 100, 7), false);
    auto m = OnePixel(Rgba(200, 100, 0, 99));
    BlitAdditive(t.get(), m.get(), 0, 0);
    // 100 + 200 stops at 255, 100 + 100 gives 200 and 100 + 0 stays 100. The image's alpha of 99
    // does not weight the sum, and the target's top byte 7 is kept.
    EXPECT_EQ(At0(t), (std::array<int, 4>{255, 200, 100, 7}));

    t = OnePixel(Rgba(10, 20, 30, 7), false);
    m = OnePixel(Rgba(100, 120, 5, 0));
    BlitAdditiveDouble(t.get(), m.get(), 0, 0);
    EXPECT_EQ(At0(t), (std::array<int, 4>{210, 255, 40, 7}));
    t = OnePixel(Rgba(10, 20, 30, 7), false);
    BlitAdditiveScaled(t.get(), m.get(), 0, 0, 256 + 128);  // low 8 bits: 128
    // At weight 128 half of each image channel is added, rounded down: 100 gives 50, 120 gives 60
    // and 5 gives 2, hence 60, 80 and 32.
    EXPECT_EQ(At0(t), (std::array<int, 4>{60, 80, 32, 7}));

    // Halves of a 5-wide image: columns 0 to 2 and 3 to 4.
    auto row = MakeArgb(5, 1);
    Fill32(row.get(), Rgba(1, 1, 1, 0));
    // The odd width shows which half owns the middle column: column 2 goes to the left half only,
    // so the two halves together light each column once.
    auto left = MakeScreenLike(5, 1), right = MakeScreenLike(5, 1);
    BlitAdditiveLeftHalf(left.get(), row.get(), 0, 0);
    BlitAdditiveRightHalf(right.get(), row.get(), 0, 0);
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(Pixel32(left.get(), x, 0), x <= 2 ? Rgba(1, 1, 1, 0) : 0u) << x;
        EXPECT_EQ(Pixel32(right.get(), x, 0), x > 2 ? Rgba(1, 1, 1, 0) : 0u) << x;
    }

    // Partial: image pixels 2, 3, 4 onto the first three places of the rectangle.
    auto img = MakeArgb(3, 2);
    for (int i = 0; i < 6; ++i) SetPixel32(img.get(), i % 3, i / 3, Rgba(0, 0, 10 * (i + 1), 0));
    auto target = MakeScreenLike(4, 3);
    BlitAdditivePartial(target.get(), img.get(), 1, 1, 0, 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(Pixel32(target.get(), x, y), 0u);
    // The last two arguments are the first image pixel and the count, numbered along the rows.
    // Pixel 2 ends the image's first row and 3 and 4 begin the second, yet they land side by side,
    // because places are counted from the rectangle's start and not from the pixel's own column.
    BlitAdditivePartial(target.get(), img.get(), 1, 1, 2, 3);
    EXPECT_EQ(Pixel32(target.get(), 1, 1), Rgba(0, 0, 30, 0));
    EXPECT_EQ(Pixel32(target.get(), 2, 1), Rgba(0, 0, 40, 0));
    EXPECT_EQ(Pixel32(target.get(), 3, 1), Rgba(0, 0, 50, 0));
    EXPECT_EQ(Pixel32(target.get(), 1, 2), 0u);
    // Counts past the image's end stop there.
    BlitAdditivePartial(target.get(), img.get(), 1, 1, 4, 100);
    // Only image pixels 4 and 5 are left to draw, and they add to the earlier result: 30 + 50 = 80
    // and 40 + 60 = 100.
    EXPECT_EQ(Pixel32(target.get(), 1, 1), Rgba(0, 0, 80, 0));
    EXPECT_EQ(Pixel32(target.get(), 2, 1), Rgba(0, 0, 100, 0));
    EXPECT_EQ(Pixel32(target.get(), 3, 1), Rgba(0, 0, 50, 0));
    // A run of whole rows, as a strip's frame is drawn, lands row by row and clips.
    auto fresh = MakeScreenLike(4, 3);
    BlitAdditivePartial(fresh.get(), img.get(), 2, 2, 0, 6);
    EXPECT_EQ(Pixel32(fresh.get(), 2, 2), Rgba(0, 0, 10, 0));
    EXPECT_EQ(Pixel32(fresh.get(), 3, 2), Rgba(0, 0, 20, 0));
    EXPECT_EQ(Pixel32(fresh.get(), 1, 2), 0u);
    BlitAdditivePartial(fresh.get(), img.get(), 0, 0, 3, 4);
    EXPECT_EQ(Pixel32(fresh.get(), 0, 0), Rgba(0, 0, 40, 0));
    EXPECT_EQ(Pixel32(fresh.get(), 2, 0), Rgba(0, 0, 60, 0));
    EXPECT_EQ(Pixel32(fresh.get(), 0, 1), 0u);  // the fourth pixel lies past the image
}

TEST(PixelEffects, Blends) {
    auto t = OnePixel(Rgba(100, 100, 100, 9), false);
    BlitAlphaScaled(t.get(), OnePixel(Rgba(50, 100, 200, 255)).get(), 0, 0, 128);
    // Weight 128 makes the opaque image count for about half. Rounding down shows in green, where
    // 100 mixed with 100 gives 99.
    EXPECT_EQ(At0(t), (std::array<int, 4>{74, 99, 149, 9}));

    t = OnePixel(Rgba(100, 100, 100, 9), false);
    // This call and BlitGreyBlend take the image first and the target second, the reverse of the
    // other blits here. Swapped arguments would still compile.
    BlitSepiaTint(OnePixel(Rgba(90, 60, 30, 128)).get(), t.get(), 0, 0);
    EXPECT_EQ(At0(t), (std::array<int, 4>{79, 73, 52, 9}));
    t = OnePixel(Rgba(100, 100, 100, 9), false);
    BlitGreyBlend(OnePixel(Rgba(90, 60, 30, 128)).get(), t.get(), 0, 0);
    EXPECT_EQ(At0(t), (std::array<int, 4>{79, 79, 79, 9}));

    // Composite in the target's format: a target without alpha reads as opaque.
    t = OnePixel(Rgba(0, 0, 255, 0), false);
    BlitComposite(t.get(), OnePixel(Rgba(200, 100, 0, 128)).get(), 0, 0);
    EXPECT_EQ(At0(t), (std::array<int, 4>{100, 50, 127, 0}));
    t = OnePixel(Rgba(0, 0, 255, 50));
    BlitComposite(t.get(), OnePixel(Rgba(200, 100, 0, 128)).get(), 0, 0);
    // With an alpha mask the alphas add up, 128 + 50 = 178. The colours equal those over the
    // opaque target, so the target's low alpha does not weaken its blue.
    EXPECT_EQ(At0(t), (std::array<int, 4>{100, 50, 127, 178}));
    t = OnePixel(Rgba(0, 0, 255, 200));
    BlitComposite(t.get(), OnePixel(Rgba(17, 34, 51, 255)).get(), 0, 0);
    EXPECT_EQ(At0(t), (std::array<int, 4>{17, 34, 51, 255}));
}

TEST(PixelEffects, InPlaceGreys) {
    // The grey is the plain mean of the channels: (90 + 60 + 30) / 3 = 60, which greyscale at 128
    // halves to 30. Desaturate at 0 gives 59, a step lost to rounding. Its amount runs the other
    // way: 0 is full grey and 255 nearly the original colour.
    struct Case {
        const char* name;
        std::function<void(Surface*)> op;
        uint32_t in;
        // GreyscaleDoubled doubles alpha too, so 128 is held at 255. GreyscaleToneCurve raises
        // alpha by half with the same cap: 100 to 150, 170 to exactly 255, 171 held at 255. Its
        // grey climbs 117 between inputs 100 and 215, then 88 over the last 40.
        std::array<int, 4> want;
    } cases[] = {
        {"greyscale 0",
         [](Surface* s) { GreyscaleSurface(s, 0); },
         Rgba(90, 60, 30, 5),
         {0, 0, 0, 5}},
        {"greyscale 128",
         [](Surface* s) { GreyscaleSurface(s, 128); },
         Rgba(90, 60, 30, 5),
         {30, 30, 30, 5}},
        {"desaturate 0",
         [](Surface* s) { DesaturateSurface(s, 0); },
         Rgba(90, 60, 30, 5),
         {59, 59, 59, 5}},
        {"desaturate 255",
         [](Surface* s) { DesaturateSurface(s, 255); },
         Rgba(90, 60, 30, 5),
         {89, 59, 29, 5}},
        {"half desaturate",
         [](Surface* s) { HalfDesaturateSurface(s, 128); },
         Rgba(90, 60, 30, 5),
         {34, 29, 22, 5}},
        {"doubled",
         [](Surface* s) { GreyscaleDoubled(s); },
         Rgba(100, 100, 100, 100),
         {200, 200, 200, 200}},
        {"doubled caps",
         [](Surface* s) { GreyscaleDoubled(s); },
         Rgba(200, 250, 1, 128),
         {255, 255, 255, 255}},
        {"doubled truncates",
         [](Surface* s) { GreyscaleDoubled(s); },
         Rgba(1, 0, 0, 3),
         {0, 0, 0, 6}},
        {"tone curve",
         [](Surface* s) { GreyscaleToneCurve(s); },
         Rgba(100, 100, 100, 100),
         {49, 49, 49, 150}},
        {"tone curve top",
         [](Surface* s) { GreyscaleToneCurve(s); },
         Rgba(255, 255, 255, 171),
         {254, 254, 254, 255}},
        {"tone curve bottom",
         [](Surface* s) { GreyscaleToneCurve(s); },
         Rgba(16, 17, 17, 170),
         {0, 0, 0, 255}},
        {"tone curve knee",
         [](Surface* s) { GreyscaleToneCurve(s); },
         Rgba(215, 215, 215, 0),
         {166, 166, 166, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = OnePixel(c.in);
        c.op(s.get());
        EXPECT_EQ(At0(s), c.want);
    }
}

TEST(PixelEffects, CopyWithBrightness) {
    auto src = MakeScreenLike(2, 1), dst = MakeArgb(2, 1);
    SetPixel32(src.get(), 0, 0, Rgba(255, 101, 0, 1));
    SetPixel32(src.get(), 1, 0, Rgba(7, 8, 9, 1));
    Fill32(dst.get(), Rgba(1, 1, 1, 77));
    CopyWithBrightness(src.get(), dst.get(), 128);
    // The factor is the amount over 256, rounded down: 255 x 128 / 256 = 127 and 101 x 128 / 256 =
    // 50. Even an amount of 255 therefore dims 255 to 254.
    EXPECT_EQ(Channels(Pixel32(dst.get(), 0, 0)), (std::array<int, 4>{127, 50, 0, 77}));
    EXPECT_EQ(Channels(Pixel32(dst.get(), 1, 0)), (std::array<int, 4>{3, 4, 4, 77}));
    CopyWithBrightness(src.get(), dst.get(), 255);
    EXPECT_EQ(Channels(Pixel32(dst.get(), 0, 0)), (std::array<int, 4>{254, 100, 0, 77}));
    // Surfaces of different sizes: only the pixels both have.
    auto small = MakeScreenLike(1, 1);
    CopyWithBrightness(src.get(), small.get(), 255);
    EXPECT_EQ(Channels(Pixel32(small.get(), 0, 0)), (std::array<int, 4>{254, 100, 0, 0}));
    CopyWithBrightness(small.get(), dst.get(), 0);
    // The 1 x 1 source reaches only column 0. Column 1 keeps what the copy at 255 left there, 7, 8
    // and 9 dimmed to 6, 7 and 8.
    EXPECT_EQ(Channels(Pixel32(dst.get(), 1, 0)), (std::array<int, 4>{6, 7, 8, 77}));
}

TEST(PixelEffects, Hue) {
    // Hue, saturation and value run from 0 to 240, so a third of the colour circle is 80. White
    // and black get hue 0. The last entry is a red so near the circle's end that its hue rounds to
    // 240 instead of starting again at 0.
    struct Hsv {
        int r, g, b, h, s, v;
    } known[] = {{255, 0, 0, 0, 240, 240},   {0, 255, 0, 80, 240, 240},
                 {0, 0, 255, 160, 240, 240}, {255, 0, 255, 200, 240, 240},
                 {255, 255, 255, 0, 0, 240}, {0, 0, 0, 0, 0, 0},
                 {128, 64, 64, 0, 120, 120}, {255, 0, 1, 240, 240, 240}};
    for (const Hsv& k : known) {
        int h, s, v;
        RgbToHsv240(k.r, k.g, k.b, &h, &s, &v);
        EXPECT_EQ((std::array<int, 3>{h, s, v}), (std::array<int, 3>{k.h, k.s, k.v}))
            << k.r << "," << k.g << "," << k.b;
    }
    int r = 1, g = 2, b = 3;
    // Hue 240 leaves the outputs untouched, which the starting values 1, 2 and 3 make visible.
    HsvToRgb240(240, 240, 240, &r, &g, &b);
    EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{1, 2, 3}));
    HsvToRgb240(1, 240, 240, &r, &g, &b);  // hue 1 counts as 0
    EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{255, 0, 0}));
    HsvToRgb240(120, 0, 120, &r, &g, &b);
    EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{128, 128, 128}));
    HsvToRgb240(40, 240, 240, &r, &g, &b);
    EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{255, 255, 0}));

    auto s = OnePixel(Rgba(255, 0, 0, 33));
    ShiftHue(s.get(), 80);
    EXPECT_EQ(At0(s), (std::array<int, 4>{0, 255, 0, 33}));
    s = OnePixel(Rgba(255, 0, 0, 33));
    ShiftHue(s.get(), 240);
    EXPECT_EQ(At0(s), (std::array<int, 4>{255, 0, 0, 33}));
    // Past 255 the hue wraps: 160 + 120 = 280 -> 24.
    s = OnePixel(Rgba(0, 0, 255, 33));
    // The low 8 bits of the shift count, so 376 acts as 120. Hue 24 is 24 / 40 of the way from red
    // to yellow, so green is 255 x 24 / 40 = 153.
    ShiftHue(s.get(), 120 + 256);
    EXPECT_EQ(At0(s), (std::array<int, 4>{255, 153, 0, 33}));
    // A 240 reached by the shift leaves that pixel's own colour.
    s = OnePixel(Rgba(0, 0, 255, 0), false);
    // Blue's 160 + 90 makes 250, too small to wrap at 256. That value beyond 240 leaves the pixel
    // alone as well.
    ShiftHue(s.get(), 90);
    EXPECT_EQ(At0(s), (std::array<int, 4>{0, 0, 255, 0}));
}

TEST(PixelEffects, Scale) {
    auto big = MakeArgb(100, 100);
    SurfacePtr scaled(ScaleSurface(big.get(), 0.65, 0.65));
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(scaled->w, 65);
    EXPECT_EQ(scaled->h, 65);
    EXPECT_EQ(scaled->flags & kSurfaceAlpha, kSurfaceAlpha);
    EXPECT_EQ(scaled->format->alpha, 255);
    EXPECT_EQ(scaled->format->aMask, 0xff000000u);
    auto wider = MakeArgb(52, 10);
    SurfacePtr fromWider(ScaleSurface(wider.get(), 0.65, 0.65));
    // Sizes are rounded down: 52 x 0.65 = 33.8 gives 33 and 10 x 0.65 = 6.5 gives 6.
    EXPECT_EQ(fromWider->w, 33);
    EXPECT_EQ(fromWider->h, 6);

    // 2 x 1 to 4 x 1: steps of a quarter between the two pixels, per byte.
    auto pair = MakeArgb(2, 1);
    SetPixel32(pair.get(), 0, 0, Rgba(0, 200, 40, 0));
    SetPixel32(pair.get(), 1, 0, Rgba(200, 0, 40, 255));
    // The step between samples is (source size - 1) / new size, here 1 / 4. The last sample stops
    // at 3 / 4 and does not reach the second pixel, so red ends at 150 and not 200. Fractions are
    // dropped: alpha 255 / 4 gives 63.
    SurfacePtr wide(ScaleSurface(pair.get(), 2, 1));
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(Channels(Pixel32(wide.get(), 0, 0)), (std::array<int, 4>{0, 200, 40, 0}));
    EXPECT_EQ(Channels(Pixel32(wide.get(), 1, 0)), (std::array<int, 4>{50, 150, 40, 63}));
    EXPECT_EQ(Channels(Pixel32(wide.get(), 2, 0)), (std::array<int, 4>{100, 100, 40, 127}));
    EXPECT_EQ(Channels(Pixel32(wide.get(), 3, 0)), (std::array<int, 4>{150, 50, 40, 191}));

    // 2 x 2 to 1 x 1 takes the top-left; 3 x 3 down to 2 x 2 mixes in both directions.
    auto sq = MakeArgb(3, 3);
    for (int i = 0; i < 9; ++i) SetPixel32(sq.get(), i % 3, i / 3, Rgba(0, 0, 20 * i, 0));
    SurfacePtr two(ScaleSurface(sq.get(), 0.7, 0.7));
    ASSERT_NE(two, nullptr);
    ASSERT_EQ(two->w, 2);
    // step 65536 x 2 / 2 = 65536: whole pixels, no fraction.
    EXPECT_EQ(Pixel32(two.get(), 1, 1), Rgba(0, 0, 20 * 4, 0));
    SurfacePtr three(ScaleSurface(sq.get(), 1.5, 1.5));  // 4 x 4, step 32768
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(Pixel32(three.get(), 1, 1), Rgba(0, 0, 40, 0));  // between 0, 20, 60, 80

    // A one-pixel image grows without reading past its row.
    auto dot = OnePixel(Rgba(9, 8, 7, 6));
    SurfacePtr grown(ScaleSurface(dot.get(), 3, 2));
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(Pixel32(grown.get(), 2, 1), Rgba(9, 8, 7, 6));

    // 100 x 0.005 = 0.5 rounds down to no width at all, and a factor of 1e9 asks for more columns
    // than an int can count. Both give null, not an empty surface.
    EXPECT_EQ(ScaleSurface(big.get(), 0.005, 1), nullptr);
    EXPECT_EQ(ScaleSurface(big.get(), 1, 0), nullptr);
    EXPECT_EQ(ScaleSurface(big.get(), -1, 1), nullptr);
    EXPECT_EQ(ScaleSurface(big.get(), 1e9, 1), nullptr);
    EXPECT_EQ(ScaleSurface(nullptr, 1, 1), nullptr);
}

// Every placed effect gives, inside a small target, the pixels it gives on a large one
// that holds the whole image; nothing outside the small target is touched.
TEST(PixelEffects, ClipToTheTarget) {
    using Op = std::function<void(Surface * target, Surface * image, int x, int y)>;
    const std::pair<const char*, Op> ops[] = {
        {"additive", BlitAdditive},
        {"additive left", BlitAdditiveLeftHalf},
        {"additive right", BlitAdditiveRightHalf},
        {"additive double", BlitAdditiveDouble},
        {"additive partial",
         [](Surface* t, Surface* m, int x, int y) { BlitAdditivePartial(t, m, x, y, 3, 20); }},
        {"additive scaled",
         [](Surface* t, Surface* m, int x, int y) { BlitAdditiveScaled(t, m, x, y, 77); }},
        {"composite", BlitComposite},
        {"alpha scaled",
         [](Surface* t, Surface* m, int x, int y) { BlitAlphaScaled(t, m, x, y, 200); }},
        {"sepia", [](Surface* t, Surface* m, int x, int y) { BlitSepiaTint(m, t, x, y); }},
        {"grey blend", [](Surface* t, Surface* m, int x, int y) { BlitGreyBlend(m, t, x, y); }},
    };
    // The image is 7 x 6 and the small target 8 x 7, so the first four places each cut two edges.
    // (1, 1) fits exactly, and at (-20, 0) and (9, 9) nothing may be drawn.
    const int places[][2] = {{-3, -2}, {4, 5}, {-6, 3}, {2, -4}, {1, 1}, {-20, 0}, {9, 9}};
    std::mt19937 random(7);
    auto image = MakeArgb(7, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 7; ++x) SetPixel32(image.get(), x, y, random());
    auto base = MakeArgb(26, 26);
    for (int y = 0; y < 26; ++y)
        for (int x = 0; x < 26; ++x) SetPixel32(base.get(), x, y, random());
    SetSurfaceAlpha(base.get(), false, 0);  // plain copies below
    for (const auto& [name, op] : ops) {
        for (const auto& p : places) {
            SCOPED_TRACE(testing::Message() << name << " at " << p[0] << "," << p[1]);
            auto large = MakeArgb(26, 26);
            // The large surface is itself the source of the window copy, so its alpha must be off
            // too, or the small one would start from blended pixels.
            SetSurfaceAlpha(large.get(), false, 0);
            BlitSurface(base.get(), nullptr, large.get(), nullptr);
            SurfacePtr small = MakeArgb(8, 7);  // the window (10, 10) of the large one
            Rect window{10, 10, 8, 7};
            BlitSurface(large.get(), &window, small.get(), nullptr);
            op(large.get(), image.get(), 10 + p[0], 10 + p[1]);
            op(small.get(), image.get(), p[0], p[1]);
            for (int y = 0; y < 7; ++y)
                for (int x = 0; x < 8; ++x)
                    ASSERT_EQ(Pixel32(small.get(), x, y), Pixel32(large.get(), 10 + x, 10 + y))
                        << x << "," << y;
        }
    }
}

TEST(PixelEffects, AdditiveFastPathMatchesReference) {
    std::mt19937 random(11);
    for (int trial = 0; trial < 200; ++trial) {
        // Widths of 1 to 37 on a 40-wide target, placed from -10 to 39, give long rows, short
        // leftovers and clipped edges.
        const int w = 1 + random() % 37, h = 1 + random() % 9;
        auto image = MakeArgb(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) SetPixel32(image.get(), x, y, random());
        auto a = MakeScreenLike(40, 12), b = MakeScreenLike(40, 12);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 40; ++x) {
                uint32_t v = random();
                SetPixel32(a.get(), x, y, v);
                SetPixel32(b.get(), x, y, v);
            }
        const int x = int(random() % 50) - 10, y = int(random() % 16) - 4;
        BlitAdditive(a.get(), image.get(), x, y);
        BlitAdditiveReference(b.get(), image.get(), x, y);
        // Whole rows are compared as bytes, so the targets' random top bytes must match too.
        ASSERT_EQ(std::memcmp(a->pixels, b->pixels, size_t(a->pitch) * 12), 0) << trial;
    }
}

TEST(PixelEffects, OtherDepthsAreLeftAlone) {
    SurfacePtr s16(CreateSurface(4, 4, 16, 0, 0, 0, 0));
    FillRect(s16.get(), nullptr, 0x1234);
    auto image = MakeArgb(4, 4);
    BlitAdditive(s16.get(), image.get(), 0, 0);
    // Amount 0 would turn the pixels black if the effect ran on this depth.
    GreyscaleSurface(s16.get(), 0);
    ShiftHue(s16.get(), 3);
    EXPECT_EQ(GetSurfacePixel(s16.get(), 3, 3), 0x1234u);
    EXPECT_EQ(ScaleSurface(s16.get(), 2, 2), nullptr);
}

}  // namespace

/*
 * Checks a software blitter from the choice of a routine to the pixels it writes. BlitSurface
 * clips the rectangles and runs the routine recorded in the source's blitMap, which MapBlitter
 * fills from the two formats, the colour key and the surface alpha. The map is kept between calls,
 * so it must be rebuilt when the destination or the source's settings change. The tests take these
 * parts in turn: the choice, the clipping, the pixel values, the cached map, and moves within one
 * surface.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "platform/graphics/blit.h"
#include "platform/graphics/surface.h"
#include "tests/platform/surface_fixtures.h"

namespace {

std::array<int, 4> R(const Rect& r) {
    return {r.x, r.y, r.w, r.h};
}

// One pairing of source and destination formats with the routine MapBlitter must pick. When the
// four masks are all 0, CreateSurface settles the layout itself.
struct ChoiceCase {
    const char* name;
    int srcBits;
    uint32_t sr, sg, sb, sa;
    uint32_t flags;
    uint8_t alpha;
    int dstBits;
    uint32_t dr, dg, db, da;
    // Null means the pairing is refused.
    Blitter want;
};

TEST(Blit, BlitterChoice) {
    // Swapped green and blue masks still count as the same format, whereas an extra alpha mask on
    // the destination needs BlitConvert and a swapped red keeps a blended source off BlitArgbFast.
    // Surface alpha 255 counts as no blending, but 0 still selects BlitConstantAlpha. A source
    // with an alpha mask is blended when kSurfaceAlpha is set and merely copied or converted when
    // it is not.
    const ChoiceCase cases[] = {
        {"same format", 32, 0xff0000, 0xff00, 0xff, 0, 0, 255, 32, 0xff0000, 0xff00, 0xff, 0,
         BlitCopyRows},
        {"argb onto argb, blending off", 32, 0xff0000, 0xff00, 0xff, 0xff000000, 0, 255, 32,
         0xff0000, 0xff00, 0xff, 0xff000000, BlitCopyRows},
        {"identical ignores green and blue", 32, 0xff0000, 0xff, 0xff00, 0, 0, 255, 32, 0xff0000,
         0xff00, 0xff, 0, BlitCopyRows},
        {"palette onto 32 bits", 8, 0, 0, 0, 0, 0, 255, 32, 0xff0000, 0xff00, 0xff, 0,
         BlitPalette8},
        {"palette with key", 8, 0, 0, 0, 0, kSurfaceColorKey, 255, 32, 0xff0000, 0xff00, 0xff, 0,
         nullptr},
        {"palette with blend", 8, 0, 0, 0, 0, kSurfaceAlpha, 100, 32, 0xff0000, 0xff00, 0xff, 0,
         nullptr},
        {"palette onto 16 bits", 8, 0, 0, 0, 0, 0, 255, 16, 0, 0, 0, 0, nullptr},
        {"palette onto 24 bits", 8, 0, 0, 0, 0, 0, 255, 24, 0, 0, 0, 0, nullptr},
        {"palette onto palette", 8, 0, 0, 0, 0, 0, 255, 8, 0, 0, 0, 0, nullptr},
        {"1-bit source", 1, 0, 0, 0, 0, 0, 255, 32, 0xff0000, 0xff00, 0xff, 0, nullptr},
        {"4-bit source", 4, 0, 0, 0, 0, 0, 255, 32, 0xff0000, 0xff00, 0xff, 0, nullptr},
        {"argb onto screen", 32, 0xff0000, 0xff00, 0xff, 0xff000000, kSurfaceAlpha, 255, 32,
         0xff0000, 0xff00, 0xff, 0, BlitArgbFast},
        {"abgr onto screen", 32, 0xff, 0xff00, 0xff0000, 0xff000000, kSurfaceAlpha, 255, 32,
         0xff0000, 0xff00, 0xff, 0, BlitPerPixelAlpha},
        {"argb onto 24 bits", 32, 0xff0000, 0xff00, 0xff, 0xff000000, kSurfaceAlpha, 255, 24, 0, 0,
         0, 0, BlitPerPixelAlpha},
        {"4444 onto screen", 16, 0xf00, 0xf0, 0xf, 0xf000, kSurfaceAlpha, 255, 32, 0xff0000, 0xff00,
         0xff, 0, BlitPerPixelAlpha},
        {"keyed with surface alpha", 32, 0xff0000, 0xff00, 0xff, 0, kSurfaceAlpha | kSurfaceColorKey,
         100, 32, 0xff0000, 0xff00, 0xff, 0, BlitKeyedConstantAlpha},
        {"surface alpha", 32, 0xff0000, 0xff00, 0xff, 0, kSurfaceAlpha, 0, 32, 0xff0000, 0xff00,
         0xff, 0, BlitConstantAlpha},
        {"surface alpha, swapped red", 32, 0xff, 0xff00, 0xff0000, 0, kSurfaceAlpha, 100, 32,
         0xff0000, 0xff00, 0xff, 0, nullptr},
        {"surface alpha from 16 bits", 16, 0, 0, 0, 0, kSurfaceAlpha, 100, 32, 0xff0000, 0xff00,
         0xff, 0, nullptr},
        {"surface alpha onto 24 bits", 32, 0xff0000, 0xff00, 0xff, 0, kSurfaceAlpha, 100, 24, 0, 0,
         0, 0, nullptr},
        {"surface alpha 255 is no blend", 32, 0xff0000, 0xff00, 0xff, 0, kSurfaceAlpha, 255, 32,
         0xff0000, 0xff00, 0xff, 0, BlitCopyRows},
        {"onto 4 bits", 32, 0xff0000, 0xff00, 0xff, 0, 0, 255, 4, 0, 0, 0, 0, nullptr},
        {"argb onto 1 bit", 32, 0xff0000, 0xff00, 0xff, 0xff000000, kSurfaceAlpha, 255, 1, 0, 0, 0,
         0, nullptr},
        {"keyed", 32, 0xff0000, 0xff00, 0xff, 0, kSurfaceColorKey, 255, 32, 0xff0000, 0xff00, 0xff,
         0, BlitConvertKeyed},
        {"alpha to alpha", 32, 0xff0000, 0xff00, 0xff, 0xff000000, 0, 255, 16, 0xf00, 0xf0, 0xf,
         0xf000, BlitConvertKeepAlpha},
        {"24 to 32", 24, 0, 0, 0, 0, 0, 255, 32, 0xff0000, 0xff00, 0xff, 0, BlitConvert},
        {"32 to argb", 32, 0xff0000, 0xff00, 0xff, 0, 0, 255, 32, 0xff0000, 0xff00, 0xff,
         0xff000000, BlitConvert},
        {"argb to 24 without blend", 32, 0xff0000, 0xff00, 0xff, 0xff000000, 0, 255, 24, 0, 0, 0, 0,
         BlitConvert},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        SurfacePtr src(CreateSurface(4, 4, c.srcBits, c.sr, c.sg, c.sb, c.sa));
        SurfacePtr dst(CreateSurface(4, 4, c.dstBits, c.dr, c.dg, c.db, c.da));
        ASSERT_TRUE(src && dst);
        // CreateSurface turns blending on by itself for a format with an alpha mask, which
        // GoldenPixels depends on, so the flags are replaced outright to give the case exactly its
        // own.
        src->flags = c.flags;
        src->format->alpha = c.alpha;
        // MapBlitter returns 0 even for a refused pairing; the refusal shows as a null blitter,
        // and BlitSurface is what turns it into -1.
        ASSERT_EQ(MapBlitter(src.get(), dst.get()), 0);
        EXPECT_EQ(src->blitMap->blitter, c.want);
        if (c.want) {
            EXPECT_EQ(src->blitMap->dst, dst.get());
            EXPECT_EQ(src->blitMap->dstId, dst->id);
            EXPECT_EQ(BlitSurface(src.get(), nullptr, dst.get(), nullptr), 0);
        } else {
            EXPECT_EQ(src->blitMap->dst, nullptr);
            EXPECT_EQ(src->blitMap->dstId, -1);
            EXPECT_EQ(BlitSurface(src.get(), nullptr, dst.get(), nullptr), -1);
        }
    }
}

TEST(Blit, Clipping) {
    // dstRect gives the position; its width and height of 0 do not limit the blit and are
    // overwritten with the area drawn. A source rectangle starting before the source moves the
    // destination: source x -3 with width 8 at destination 2 draws 5 columns from x 5. Cutting by
    // the clip moves the source start instead: destination x -3 draws 5 columns from source column
    // 3.
    struct Case {
        const char* name;
        bool hasSrcRect;
        Rect srcRect;
        Rect dstRect;
        Rect clip;
        Rect want;
        int firstSrcX, firstSrcY;  // source pixel drawn at want's top-left
    } cases[] = {
        {"whole at origin", false, {}, {0, 0, 0, 0}, {0, 0, 20, 20}, {0, 0, 8, 6}, 0, 0},
        {"negative source x",
         true,
         {-3, 0, 8, 6},
         {2, 1, 0, 0},
         {0, 0, 20, 20},
         {5, 1, 5, 6},
         0,
         0},
        {"negative source y",
         true,
         {1, -2, 4, 4},
         {0, 0, 0, 0},
         {0, 0, 20, 20},
         {0, 2, 4, 2},
         1,
         0},
        {"source rect past the source",
         true,
         {6, 4, 10, 10},
         {0, 0, 0, 0},
         {0, 0, 20, 20},
         {0, 0, 2, 2},
         6,
         4},
        {"left of the clip", false, {}, {-3, -2, 0, 0}, {0, 0, 20, 20}, {0, 0, 5, 4}, 3, 2},
        {"past the clip's far side",
         false,
         {},
         {15, 16, 0, 0},
         {2, 2, 18, 16},
         {15, 16, 5, 2},
         0,
         0},
        {"inside a small clip", false, {}, {0, 0, 0, 0}, {3, 2, 2, 2}, {3, 2, 2, 2}, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SurfacePtr src = MakeScreenLike(8, 6), dst = MakeScreenLike(20, 20);
        // The + 1 keeps source pixel (0, 0) from being 0, so drawn pixels can be counted against
        // the zeroed destination, and the value names its own source position.
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) SetPixel32(src.get(), x, y, uint32_t(0x100 * y + x + 1));
        SetClipRect(dst.get(), &c.clip);
        Rect at = c.dstRect;
        const Rect srcBefore = c.srcRect;
        ASSERT_EQ(BlitSurface(src.get(), c.hasSrcRect ? &srcBefore : nullptr, dst.get(), &at), 0);
        EXPECT_EQ(R(at), R(c.want));
        EXPECT_EQ(R(srcBefore), R(c.srcRect));
        int drawn = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) drawn += Pixel32(dst.get(), x, y) != 0;
        // The count catches pixels drawn in excess or left out, and the corner pixel catches a
        // wrong source offset.
        EXPECT_EQ(drawn, c.want.w * c.want.h);
        EXPECT_EQ(Pixel32(dst.get(), c.want.x, c.want.y),
                  uint32_t(0x100 * c.firstSrcY + c.firstSrcX + 1));
    }
    SurfacePtr src = MakeScreenLike(4, 4), dst = MakeScreenLike(10, 10);
    Rect clip{2, 2, 4, 4};
    SetClipRect(dst.get(), &clip);
    // The clip covers columns 2 to 5, so x 7 misses it. Having nothing to draw is a success with
    // an empty rectangle, not an error.
    Rect away{7, 0, 0, 0};
    EXPECT_EQ(BlitSurface(src.get(), nullptr, dst.get(), &away), 0);
    EXPECT_EQ(away.w, 0);
    EXPECT_EQ(away.h, 0);
}

TEST(Blit, GoldenPixels) {
    auto screen = MakeScreenLike(3, 1);
    // Blending reads what is already on the screen, so known pixels are put back before the next
    // blit onto it.
    auto reset = [&](uint32_t a, uint32_t b, uint32_t c) {
        SetPixel32(screen.get(), 0, 0, a);
        SetPixel32(screen.get(), 1, 0, b);
        SetPixel32(screen.get(), 2, 0, c);
    };
    auto px = [&](int x) { return Pixel32(screen.get(), x, 0); };

    // Per-pixel ARGB over the screen: alpha 0 keeps, 255 replaces the colour, 128 halves.
    auto art = MakeArgb(3, 1);
    SetPixel32(art.get(), 0, 0, 0x00ffffff);
    SetPixel32(art.get(), 1, 0, 0xff123456);
    SetPixel32(art.get(), 2, 0, 0x80c8641e);
    reset(0x11abcdef, 0x22000000, 0x33000000);
    BlitSurface(art.get(), nullptr, screen.get(), nullptr);
    EXPECT_EQ(px(0), 0x11abcdefu);
    // This path takes alpha 255 as a plain copy of the colour and leaves the screen's top byte,
    // 0x22, in place.
    EXPECT_EQ(px(1), 0x22123456u);
    EXPECT_EQ(px(2),
              0x33000000u | ((200 * 128) >> 8) << 16 | ((100 * 128) >> 8) << 8 | ((30 * 128) >> 8));

    // Blending rounds toward the destination's floor: 10 over 200 at 100 gives 125.
    SetPixel32(art.get(), 2, 0, 0x640a0a0a);
    reset(0, 0, 0x00c8c8c8);
    BlitSurface(art.get(), nullptr, screen.get(), nullptr);
    // (10 - 200) * 100 is -19000, and shifting right by 8 rounds down to -75. Dividing by 256
    // would round to -74 and give 126.
    EXPECT_EQ(px(2), 0x007d7d7du);

    // The general per-pixel path: RGBA strips as the fonts keep them.
    SurfacePtr rgba(CreateSurface(3, 1, 32, 0xff, 0xff00, 0xff0000, 0xff000000));
    SetPixel32(rgba.get(), 0, 0, 0x00ffffff);
    SetPixel32(rgba.get(), 1, 0, 0xff563412);  // r 0x12, g 0x34, b 0x56
    SetPixel32(rgba.get(), 2, 0, 0x801e64c8);  // r 200, g 100, b 30
    reset(0x11abcdef, 0x22000000, 0x33000000);
    BlitSurface(rgba.get(), nullptr, screen.get(), nullptr);
    EXPECT_EQ(px(0), 0x11abcdefu);
    // Here alpha 255 is weighted like other values, so these channels come out one lower: 0x12 *
    // 255 >> 8 is 0x11. The screen's top byte, 0x22, is also cleared, though a pixel with alpha 0
    // is left whole.
    EXPECT_EQ(px(1), uint32_t((0x12 * 255) >> 8) << 16 | uint32_t((0x34 * 255) >> 8) << 8 |
                         uint32_t((0x56 * 255) >> 8));
    EXPECT_EQ(px(2), 0x0064320fu);  // 200, 100, 30 at 128 over black

    // Constant alpha: 0 leaves the colour but makes the alpha byte opaque.
    auto plain = MakeScreenLike(3, 1);
    SetPixel32(plain.get(), 0, 0, 0x00ffffff);
    SetPixel32(plain.get(), 1, 0, 0x00ff00ff);
    SetPixel32(plain.get(), 2, 0, 0x00000000);
    SetSurfaceAlpha(plain.get(), true, 0);
    reset(0x00102030, 0x00102030, 0x00102030);
    BlitSurface(plain.get(), nullptr, screen.get(), nullptr);
    EXPECT_EQ(plain->blitMap->blitter, BlitConstantAlpha);
    EXPECT_EQ(px(0), 0xff102030u);
    SetSurfaceAlpha(plain.get(), true, 64);
    reset(0x00102030, 0x00102030, 0x00804020);
    BlitSurface(plain.get(), nullptr, screen.get(), nullptr);
    EXPECT_EQ(px(0), 0xff000000u | uint32_t(0x10 + ((0xff - 0x10) * 64 >> 8)) << 16 |
                         uint32_t(0x20 + ((0xff - 0x20) * 64 >> 8)) << 8 |
                         uint32_t(0x30 + ((0xff - 0x30) * 64 >> 8)));
    // Black over 0x80 at 64: -128 * 64 >> 8 is -32, which leaves 0x60.
    EXPECT_EQ(px(2), 0xff603018u);

    // Keyed with surface alpha: alpha 0 draws nothing, not even the alpha byte.
    SetColorKey(plain.get(), true, 0x00ff00ff);
    SetSurfaceAlpha(plain.get(), true, 0);
    // Values this small have a zero top byte, so a change to the alpha byte alone would show.
    reset(1, 2, 3);
    BlitSurface(plain.get(), nullptr, screen.get(), nullptr);
    EXPECT_EQ(plain->blitMap->blitter, BlitKeyedConstantAlpha);
    EXPECT_EQ((std::array<uint32_t, 3>{px(0), px(1), px(2)}), (std::array<uint32_t, 3>{1, 2, 3}));
    SetSurfaceAlpha(plain.get(), true, 128);
    auto argbDst = MakeArgb(3, 1);
    BlitSurface(plain.get(), nullptr, argbDst.get(), nullptr);
    // 255 * 128 >> 8 is 127, or 0x7f, over a target that starts at 0. Black in the last pixel adds
    // no colour but still sets the alpha byte.
    EXPECT_EQ(Pixel32(argbDst.get(), 0, 0), 0xff7f7f7fu);
    EXPECT_EQ(Pixel32(argbDst.get(), 1, 0), 0u);  // the key
    EXPECT_EQ(Pixel32(argbDst.get(), 2, 0), 0xff000000u);

    // Keyed copy: the key is skipped; the top byte of the source does not reach the screen.
    SetSurfaceAlpha(plain.get(), false, 0);
    SetPixel32(plain.get(), 2, 0, 0x77010203);
    reset(5, 6, 7);
    BlitSurface(plain.get(), nullptr, screen.get(), nullptr);
    EXPECT_EQ(plain->blitMap->blitter, BlitConvertKeyed);
    EXPECT_EQ((std::array<uint32_t, 3>{px(0), px(1), px(2)}),
              (std::array<uint32_t, 3>{0xffffff, 6, 0x010203}));

    // Palette source through its table, opaque alpha into an ARGB target.
    SurfacePtr pal(CreateSurface(3, 1, 8, 0, 0, 0, 0));
    pal->format->palette->colors[1] = {10, 20, 30, 0};
    pal->format->palette->count = 2;
    pal->pixels[0] = 1;
    pal->pixels[1] = 0;
    pal->pixels[2] = 200;  // past the palette
    BlitSurface(pal.get(), nullptr, argbDst.get(), nullptr);
    EXPECT_EQ(Pixel32(argbDst.get(), 0, 0), 0xff0a141eu);
    EXPECT_EQ(Pixel32(argbDst.get(), 1, 0), 0xff000000u);
    // This pixel held 0xff000000 from the keyed blit, so 0 shows that an index past the palette is
    // written as transparent black, not skipped.
    EXPECT_EQ(Pixel32(argbDst.get(), 2, 0), 0u);

    // Conversions: 24-bit source read little-endian; 5-6-5 unpacks without low-bit fill;
    // the surface alpha fills an alpha channel; keep-alpha carries all four channels.
    SurfacePtr s24(CreateSurface(1, 1, 24, 0, 0, 0, 0));
    PutSurfacePixel(s24.get(), 0xa1b2c3, 0, 0);
    BlitSurface(s24.get(), nullptr, argbDst.get(), nullptr);
    EXPECT_EQ(Pixel32(argbDst.get(), 0, 0), 0xffa1b2c3u);
    SurfacePtr s565(CreateSurface(1, 1, 16, 0, 0, 0, 0));
    PutSurfacePixel(s565.get(), 0xffff, 0, 0);
    BlitSurface(s565.get(), nullptr, screen.get(), nullptr);
    // Five bits of 31 shift up to 0xf8 and six bits of 63 to 0xfc; the low bits stay 0.
    EXPECT_EQ(px(0), 0xf8fcf8u);
    SurfacePtr d4444(CreateSurface(1, 1, 16, 0xf00, 0xf0, 0xf, 0xf000));
    SetPixel32(art.get(), 0, 0, 0x9a5b6c7d);
    // With blending off, alpha is one more channel to convert. The 4-bit channels keep the high
    // half of each byte, so 0x9a5b6c7d becomes 0x9567.
    SetSurfaceAlpha(art.get(), false, 0);
    BlitSurface(art.get(), nullptr, d4444.get(), nullptr);
    EXPECT_EQ(art->blitMap->blitter, BlitConvertKeepAlpha);
    EXPECT_EQ(GetSurfacePixel(d4444.get(), 0, 0), 0x9567u);
    SurfacePtr d24(CreateSurface(1, 1, 24, 0, 0, 0, 0));
    BlitSurface(art.get(), nullptr, d24.get(), nullptr);
    EXPECT_EQ(GetSurfacePixel(d24.get(), 0, 0), 0x5b6c7du);
}

TEST(Blit, CacheFollowsDestinationAndSettings) {
    auto src = MakeScreenLike(2, 1), dst = MakeScreenLike(2, 1);
    SetPixel32(src.get(), 0, 0, 0xff00ff);
    SetPixel32(src.get(), 1, 0, 0x123456);
    BlitSurface(src.get(), nullptr, dst.get(), nullptr);
    EXPECT_EQ(src->blitMap->blitter, BlitCopyRows);
    // The destination is the same as in the blit before, so the new key has to invalidate the
    // cached BlitCopyRows by itself; otherwise the key pixel would be copied over the 7.
    SetColorKey(src.get(), true, 0xff00ff);
    Fill32(dst.get(), 7);
    BlitSurface(src.get(), nullptr, dst.get(), nullptr);
    EXPECT_EQ(src->blitMap->blitter, BlitConvertKeyed);
    EXPECT_EQ(Pixel32(dst.get(), 0, 0), 7u);

    // A new destination with a new id is never taken for the old one.
    Surface* old = dst.release();
    // Read before FreeSurface, after which old must not be used.
    const int32_t oldId = old->id;
    FreeSurface(old);
    auto again = MakeScreenLike(2, 1);
    EXPECT_NE(again->id, oldId);
    // The pointer now matches but the id does not, so the id comparison is what forces a new
    // mapping.
    src->blitMap->dst = again.get();  // as if the allocator had reused the address
    src->blitMap->dstId = oldId;
    BlitSurface(src.get(), nullptr, again.get(), nullptr);
    EXPECT_EQ(src->blitMap->dstId, again->id);
}

TEST(Blit, OverlappingWithinOneSurface) {
    // Every direction of a move within one surface, plain and keyed, against a copy made
    // through a second surface.
    const int moves[][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {2, 3}, {-3, -2}, {3, -1}};
    for (bool keyed : {false, true}) {
        for (const auto& m : moves) {
            SCOPED_TRACE(testing::Message() << m[0] << "," << m[1] << (keyed ? " keyed" : ""));
            auto s = MakeScreenLike(9, 8), expect = MakeScreenLike(9, 8),
                 scratch = MakeScreenLike(9, 8);
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 9; ++x)
                    SetPixel32(s.get(), x, y, uint32_t(y * 16 + x) % 7 ? y * 16 + x : 0xff00ff);
            // Both copies are made before the key is set; a keyed copy would skip the key pixels
            // and leave zeros, and the comparison would start from a different picture.
            BlitSurface(s.get(), nullptr, expect.get(), nullptr);
            BlitSurface(s.get(), nullptr, scratch.get(), nullptr);
            if (keyed) {
                SetColorKey(s.get(), true, 0xff00ff);
                SetColorKey(scratch.get(), true, 0xff00ff);
            }
            Rect from{2, 2, 5, 4};
            Rect to{int16_t(2 + m[0]), int16_t(2 + m[1]), 0, 0};
            // BlitSurface overwrites the destination rectangle, so the two calls need one each.
            Rect to2 = to;
            BlitSurface(scratch.get(), &from, expect.get(), &to2);
            BlitSurface(s.get(), &from, s.get(), &to);
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 9; ++x)
                    ASSERT_EQ(Pixel32(s.get(), x, y), Pixel32(expect.get(), x, y)) << x << "," << y;
        }
    }
}

}  // namespace

/*
 * Builds small surfaces, runs creation, clipping, filling, blitting, keying and conversion on
 * them, and checks the pixels and bookkeeping left behind. A surface is held by a SurfacePtr and
 * read back through pixel helpers or its raw bytes. Two pieces of state outlive a single call: the
 * global id counter, which one test sets by hand, and a source surface's blitMap, which remembers
 * the destination it was last matched to. Only the last test opens a display, because
 * ToDisplayFormat returns null without one.
 */
#include "platform/graphics/surface.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

#include "platform/display/display.h"
#include "platform/display/display_format.h"
#include "platform/graphics/blit.h"
#include "tests/platform/surface_fixtures.h"
#include "tests/support/display_fixture.h"
#include "tests/support/null_audio.h"

namespace {

TEST(Surface, CreationAndPitch) {
    // A row's bits are rounded up to whole bytes, then to a multiple of 4. Three 24-bit pixels
    // need 9 bytes and get 12; nine 4-bit pixels need 36 bits, so 5 bytes, and get 8. The last
    // case, 16383 * 4 = 65532, is the largest multiple of 4 that a uint16_t pitch can hold.
    struct Case {
        int w, bits;
        uint16_t pitch;
    } cases[] = {{3, 32, 12}, {3, 24, 12}, {5, 24, 16}, {3, 16, 8},      {3, 8, 4},
                 {9, 1, 4},   {33, 1, 8},  {9, 4, 8},   {800, 32, 3200}, {16383, 32, 65532}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.bits);
        SurfacePtr s(CreateSurface(c.w, 2, c.bits, 0, 0, 0, 0));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->pitch, c.pitch);
        EXPECT_EQ(ComputePitch(s.get()), c.pitch);
        ASSERT_NE(s->pixels, nullptr);
        // Padding has to start at zero as well: the fill test reads padding bytes to show that a
        // fill left them alone.
        for (size_t i = 0; i < size_t(c.pitch) * 2; ++i) ASSERT_EQ(s->pixels[i], 0);
        EXPECT_EQ(s->clipRect.w, c.w);
        EXPECT_EQ(s->clipRect.h, 2);
        EXPECT_NE(s->blitMap, nullptr);
        EXPECT_EQ(s->flags, 0u);
    }
    SurfacePtr argb = MakeArgb(1, 1);
    EXPECT_EQ(argb->flags, kSurfaceAlpha);
    EXPECT_EQ(argb->format->alpha, 255);
}

TEST(Surface, RefusesSizesItCannotAddress) {
    // A row above 65532 bytes does not fit the pitch; sides beyond 32767 no Rect reaches.
    EXPECT_EQ(CreateSurface(16384, 1, 32, 0, 0, 0, 0), nullptr);
    // 21845 * 3 = 65535 would fit 16 bits, but padding the row to a multiple of 4 makes it 65536,
    // so the limit applies to the padded pitch.
    EXPECT_EQ(CreateSurface(21845, 1, 24, 0, 0, 0, 0), nullptr);
    EXPECT_EQ(CreateSurface(32768, 1, 8, 0, 0, 0, 0), nullptr);
    EXPECT_EQ(CreateSurface(1, 32768, 8, 0, 0, 0, 0), nullptr);
    EXPECT_EQ(CreateSurface(-1, 1, 32, 0, 0, 0, 0), nullptr);
    // Two channel masks claim the same bits, so creation fails although the size is fine.
    EXPECT_EQ(CreateSurface(4, 4, 32, 0xff0000, 0xff0000, 0xff, 0), nullptr);
    // 32767 bytes pad to 32768, far below the pitch limit, so here only the side limit counts, and
    // 32767 is still allowed.
    SurfacePtr widest(CreateSurface(32767, 1, 8, 0, 0, 0, 0));
    EXPECT_NE(widest, nullptr);
}

TEST(Surface, EmptySurfaceHasNoPixels) {
    // A 0 by 0 surface is a valid object with a null pixel pointer. Callers can therefore tell
    // failure only by a null surface, and blits and fills must cope with having no pixels.
    SurfacePtr empty = MakeScreenLike(0, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->pixels, nullptr);
    EXPECT_EQ(empty->clipRect.w, 0);
    EXPECT_EQ(empty->clipRect.h, 0);
    SurfacePtr src = MakeScreenLike(4, 4);
    // The incoming 9 by 9 size is overwritten with what was drawn, hence w 0, while the return
    // value 0 still means success.
    Rect at{0, 0, 9, 9};
    EXPECT_EQ(BlitSurface(src.get(), nullptr, empty.get(), &at), 0);
    EXPECT_EQ(at.w, 0);
    EXPECT_EQ(FillRect(empty.get(), nullptr, 5), 0);
}

TEST(Surface, IdsCountFromOneAndWrapToOne) {
    // The counter holds the last id given out, so 0 makes the next surface 1. Set one below the
    // maximum, it gives out the maximum and then restarts at 1, skipping 0 and the negative
    // numbers.
    SetSurfaceIdCounter(0);
    SurfacePtr first = MakeScreenLike(1, 1);
    EXPECT_EQ(first->id, 1);
    SetSurfaceIdCounter(std::numeric_limits<int32_t>::max() - 1);
    SurfacePtr last = MakeScreenLike(1, 1);
    SurfacePtr wrapped = MakeScreenLike(1, 1);
    EXPECT_EQ(last->id, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(wrapped->id, 1);
}

TEST(Rect, Intersection) {
    // Each axis is worked out alone: the start is the larger start, the size is the smaller end
    // minus that start, but at least 0. Rects that only touch at x 10 therefore give {10, 0, 0, 5}
    // and false. In the last case one right edge is 32000 + 65535 = 97535, which 16 bits cannot
    // hold; the width is 65535 - 32000 = 33535.
    struct Case {
        Rect a, b, want;
        bool overlap;
    } cases[] = {
        {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}, true},
        {{-5, -5, 10, 10}, {0, 0, 10, 10}, {0, 0, 5, 5}, true},
        {{0, 0, 10, 10}, {10, 0, 5, 5}, {10, 0, 0, 5}, false},
        {{0, 0, 10, 10}, {20, 20, 5, 5}, {20, 20, 0, 0}, false},
        {{0, 0, 0, 10}, {0, 0, 5, 5}, {0, 0, 0, 5}, false},
        {{32000, 0, 65535, 1}, {0, 0, 65535, 1}, {32000, 0, 33535, 1}, true},
    };
    for (const Case& c : cases) {
        // Starting from ones exposes a field the call fails to write, which zeros would hide
        // wherever 0 is expected.
        Rect out{1, 1, 1, 1};
        EXPECT_EQ(IntersectRect(&c.a, &c.b, &out), c.overlap);
        EXPECT_EQ((std::array<int, 4>{out.x, out.y, out.w, out.h}),
                  (std::array<int, 4>{c.want.x, c.want.y, c.want.w, c.want.h}));
    }
    // The edges must be taken before the output is written. With a.x already changed to 4, a's
    // right edge would move from 10 to 14 and the width would be 10, not 10 - 4 = 6.
    Rect a{0, 0, 10, 10}, b{4, 2, 10, 10};
    IntersectRect(&a, &b, &a);  // out may be an input
    EXPECT_EQ((std::array<int, 4>{a.x, a.y, a.w, a.h}), (std::array<int, 4>{4, 2, 6, 8}));
}

TEST(Surface, ClipRectIsCutToTheSurface) {
    SurfacePtr s = MakeScreenLike(10, 8);
    Rect big{-5, 2, 100, 100};
    EXPECT_TRUE(SetClipRect(s.get(), &big));
    EXPECT_EQ((std::array<int, 4>{s->clipRect.x, s->clipRect.y, s->clipRect.w, s->clipRect.h}),
              (std::array<int, 4>{0, 2, 10, 6}));
    // A null rect fills the clip rect, not the whole surface, so rows 2 to 7 change and row 1
    // stays 0.
    FillRect(s.get(), nullptr, 0x123456);
    EXPECT_EQ(Pixel32(s.get(), 9, 7), 0x123456u);
    EXPECT_EQ(Pixel32(s.get(), 0, 1), 0u);
    // A blit aimed across the cut clip rect stays inside the pixels.
    SurfacePtr src = MakeScreenLike(40, 40);
    Fill32(src.get(), 0xabcdef);
    // Only x and y of the destination rect matter on input; the zero size does not stop the 40 by
    // 40 source from being drawn. It would cover -20 to 19 on both axes, and the part inside the
    // clip rect is written back.
    Rect at{-20, -20, 0, 0};
    EXPECT_EQ(BlitSurface(src.get(), nullptr, s.get(), &at), 0);
    EXPECT_EQ((std::array<int, 4>{at.x, at.y, at.w, at.h}), (std::array<int, 4>{0, 2, 10, 6}));
    EXPECT_TRUE(SetClipRect(s.get(), nullptr));
    EXPECT_EQ(s->clipRect.h, 8);
    EXPECT_FALSE(SetClipRect(nullptr, nullptr));
}

TEST(Surface, FillRect) {
    SurfacePtr s = MakeScreenLike(6, 4);
    Rect clip{1, 1, 4, 2};
    SetClipRect(s.get(), &clip);
    // The clip covers x 1 to 4 and y 1 to 2. Starting at x 3 and y 0, the fill keeps columns 3 and
    // 4 of rows 1 and 2, and r is rewritten to that area.
    Rect r{3, 0, 10, 10};
    FillRect(s.get(), &r, 0xff00ff);
    EXPECT_EQ((std::array<int, 4>{r.x, r.y, r.w, r.h}), (std::array<int, 4>{3, 1, 2, 2}));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(Pixel32(s.get(), x, y),
                      (x >= 3 && x <= 4 && y >= 1 && y <= 2) ? 0xff00ffu : 0u)
                << x << "," << y;
    Rect outside{20, 20, 3, 3};
    FillRect(s.get(), &outside, 1);
    EXPECT_EQ(outside.w, 0);

    // Two- and three-byte pixels take the low bits of the value, low byte first.
    SurfacePtr s16(CreateSurface(3, 1, 16, 0, 0, 0, 0));
    FillRect(s16.get(), nullptr, 0xabcd1234);
    EXPECT_EQ(GetSurfacePixel(s16.get(), 2, 0), 0x1234u);
    SurfacePtr s24(CreateSurface(3, 1, 24, 0, 0, 0, 0));
    FillRect(s24.get(), nullptr, 0xab123456);
    // Pixel 2 starts at byte 2 * 3 = 6. The three pixels end at byte 8, so a fill storing four
    // bytes per pixel would spill into byte 9.
    EXPECT_EQ(s24->pixels[6], 0x56);
    EXPECT_EQ(GetSurfacePixel(s24.get(), 2, 0), 0x123456u);
    EXPECT_EQ(s24->pixels[9], 0);  // the row's padding
    SurfacePtr s8(CreateSurface(5, 1, 8, 0, 0, 0, 0));
    FillRect(s8.get(), nullptr, 0x1207);
    EXPECT_EQ(s8->pixels[4], 7);
    EXPECT_EQ(s8->pixels[5], 0);
    // Sub-byte pixels are set bit by bit, never past the row.
    SurfacePtr s1(CreateSurface(12, 2, 1, 0, 0, 0, 0));
    // Twelve 1-bit pixels take a pitch of 4, so row 1 starts at byte 4. Pixels 2 to 9 are set with
    // the leftmost pixel in the highest bit: 00111111, then 11000000.
    Rect bits{2, 1, 8, 1};
    FillRect(s1.get(), &bits, 1);
    EXPECT_EQ(s1->pixels[4], 0x3f);
    EXPECT_EQ(s1->pixels[5], 0xc0);
    EXPECT_EQ(s1->pixels[0], 0);
}

TEST(Surface, SinglePixels) {
    for (int bits : {8, 16, 24, 32}) {
        SurfacePtr s(CreateSurface(3, 2, bits, 0, 0, 0, 0));
        // Shifting a 32-bit value by 32 is undefined in C++, so that depth gets its mask written
        // out. At 16 bits the value kept is 0xcdef.
        uint32_t value = 0x89abcdef & (bits == 32 ? 0xffffffff : (1u << bits) - 1);
        PutSurfacePixel(s.get(), 0x89abcdef, 2, 1);
        EXPECT_EQ(GetSurfacePixel(s.get(), 2, 1), value) << bits;
        EXPECT_EQ(GetSurfacePixel(s.get(), 1, 1), 0u);
        EXPECT_EQ(s->pixels[s->pitch + 2 * s->format->bytesPerPixel], 0xef);
    }
    // A 1-bit row of 40 pixels has 8 bytes: pixel 39 has no byte to write.
    SurfacePtr bits(CreateSurface(40, 1, 1, 0, 0, 0, 0));
    PutSurfacePixel(bits.get(), 0xff, 39, 0);
    EXPECT_EQ(GetSurfacePixel(bits.get(), 39, 0), 0u);
    EXPECT_EQ(bits->pixels[0], 0);
}

TEST(Surface, ColorKeyAndAlphaForgetTheCachedBlitter) {
    SurfacePtr src = MakeScreenLike(2, 2), dst = MakeScreenLike(2, 2);
    // A blit records its destination in the source's map. A setter that changes how the source
    // must be drawn has to clear that record, or the next blit would reuse a routine chosen for
    // the old settings.
    auto mapped = [&] { return src->blitMap->dst == dst.get(); };
    BlitSurface(src.get(), nullptr, dst.get(), nullptr);
    ASSERT_TRUE(mapped());
    SetColorKey(src.get(), false, 0);  // no key yet: nothing changes
    EXPECT_TRUE(mapped());
    SetColorKey(src.get(), true, 0xff00ff);
    EXPECT_FALSE(mapped());
    EXPECT_EQ(src->flags & kSurfaceColorKey, kSurfaceColorKey);
    // Maps the destination again, so that the next check tells only about the call just before it.
    BlitSurface(src.get(), nullptr, dst.get(), nullptr);
    SetColorKey(src.get(), true, 0xff00ff);  // same key
    EXPECT_TRUE(mapped());
    SetColorKey(src.get(), false, 0);
    EXPECT_FALSE(mapped());
    EXPECT_EQ(src->format->colorKey, 0u);

    BlitSurface(src.get(), nullptr, dst.get(), nullptr);
    // The cached choice depends on the alpha flag and on whether the value is 255. Going from 100
    // to 50 changes neither, while 50 to 255 does.
    SetSurfaceAlpha(src.get(), true, 100);
    EXPECT_FALSE(mapped());
    BlitSurface(src.get(), nullptr, dst.get(), nullptr);
    SetSurfaceAlpha(src.get(), true, 50);  // flags and 255-ness unchanged
    EXPECT_TRUE(mapped());
    SetSurfaceAlpha(src.get(), true, 255);
    EXPECT_FALSE(mapped());
    BlitSurface(src.get(), nullptr, dst.get(), nullptr);
    // Switching alpha off ignores the 0 passed and puts the value back to 255.
    SetSurfaceAlpha(src.get(), false, 0);
    EXPECT_FALSE(mapped());
    EXPECT_EQ(src->format->alpha, 255);
    EXPECT_EQ(src->flags & kSurfaceAlpha, 0u);
}

TEST(Surface, ConvertKeyedImageToArgb) {
    SurfacePtr src(CreateSurface(3, 1, 24, 0, 0, 0, 0));
    PutSurfacePixel(src.get(), 0xff00ff, 0, 0);
    PutSurfacePixel(src.get(), 0x102030, 1, 0);
    // One step away from the key in blue: only an exact match becomes transparent, so this pixel
    // turns out opaque.
    PutSurfacePixel(src.get(), 0xff00fe, 2, 0);
    SetColorKey(src.get(), true, 0xff00ff);
    SurfacePtr argb(ToDisplayFormatAlpha(src.get()));
    ASSERT_NE(argb, nullptr);
    EXPECT_EQ(Pixel32(argb.get(), 0, 0), 0u);
    EXPECT_EQ(Pixel32(argb.get(), 1, 0), 0xff102030u);
    EXPECT_EQ(Pixel32(argb.get(), 2, 0), 0xffff00feu);
    EXPECT_EQ(argb->flags & kSurfaceColorKey, 0u);
    // The source keeps its key and its cache holds nothing chosen while it was changed.
    EXPECT_EQ(src->flags, kSurfaceColorKey);
    EXPECT_EQ(src->format->colorKey, 0xff00ffu);
    EXPECT_EQ(src->blitMap->dst, nullptr);
}

TEST(Surface, ConvertCarriesKeyAndAlpha) {
    // A keyed 5-6-5 image asked to keep its key: the key is translated to the new format.
    SurfacePtr s16(CreateSurface(2, 1, 16, 0, 0, 0, 0));
    PutSurfacePixel(s16.get(), 0xf81f, 0, 0);  // magenta
    PutSurfacePixel(s16.get(), 0x07e0, 1, 0);  // green
    SetColorKey(s16.get(), true, 0xf81f);
    PixelFormat* rgb = CreatePixelFormat(32, 0xff0000, 0xff00, 0xff, 0);
    SurfacePtr out(ConvertSurface(s16.get(), rgb, kSurfaceColorKey));
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->flags & kSurfaceColorKey, kSurfaceColorKey);
    // The key's 5-bit red of 31 is widened to the full 255, while pixel data is only shifted up,
    // giving 31 * 8 = 248, or 0xf8. Green's 63 likewise becomes 252, or 0xfc.
    EXPECT_EQ(out->format->colorKey, 0xff00ffu);
    EXPECT_EQ(Pixel32(out.get(), 0, 0), 0xf800f8u);  // the key pixel copied as it unpacks
    EXPECT_EQ(Pixel32(out.get(), 1, 0), 0x00fc00u);

    // Surface alpha survives a conversion to a format without alpha, on both sides.
    SurfacePtr faded = MakeScreenLike(1, 1);
    // The pixel must arrive unblended. Applying alpha 77 during the copy would darken 0x40 to
    // about 64 * 77 / 255 = 19.
    SetPixel32(faded.get(), 0, 0, 0x404040);
    SetSurfaceAlpha(faded.get(), true, 77);
    SurfacePtr copy(ConvertSurface(faded.get(), rgb, kSurfaceAlpha));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->flags & kSurfaceAlpha, kSurfaceAlpha);
    EXPECT_EQ(copy->format->alpha, 77);
    EXPECT_EQ(Pixel32(copy.get(), 0, 0), 0x404040u);
    EXPECT_EQ(faded->format->alpha, 77);
    EXPECT_EQ(faded->flags, kSurfaceAlpha);

    // An ARGB image converted to ARGB keeps its pixels and stays opaque as a surface.
    SurfacePtr art = MakeArgb(1, 1);
    SetPixel32(art.get(), 0, 0, 0x80112233);
    PixelFormat* argb = CreatePixelFormat(32, 0xff0000, 0xff00, 0xff, 0xff000000);
    SurfacePtr art2(ConvertSurface(art.get(), argb, 0));
    ASSERT_NE(art2, nullptr);
    EXPECT_EQ(Pixel32(art2.get(), 0, 0), 0x80112233u);
    EXPECT_EQ(art2->flags & kSurfaceAlpha, kSurfaceAlpha);
    EXPECT_EQ(art2->format->alpha, 255);
    EXPECT_EQ(art->flags, kSurfaceAlpha);
    // Drawn over white the copy blends per pixel, as the original does.
    SurfacePtr white = MakeScreenLike(1, 1);
    Fill32(white.get(), 0xffffff);
    // Alpha 0x80 is 128 of 256, so each channel lands halfway to white: red (17 + 255) / 2 = 136,
    // or 0x88, and green 144.5 is cut to 144, or 0x90.
    BlitSurface(art2.get(), nullptr, white.get(), nullptr);
    EXPECT_EQ(Pixel32(white.get(), 0, 0), 0x889099u);
    FreePixelFormat(rgb);
    FreePixelFormat(argb);
}

TEST(Surface, ConvertRefusesAnAllBlackPalette) {
    SurfacePtr src = MakeScreenLike(2, 2);
    // A new 8-bit format starts with a black palette, which no colour could be matched to. One
    // entry with red at 1 is enough for the conversion to go ahead.
    PixelFormat* pal = CreatePixelFormat(8, 0, 0, 0, 0);
    EXPECT_EQ(ConvertSurface(src.get(), pal, 0), nullptr);
    pal->palette->colors[3] = {1, 0, 0, 0};
    SurfacePtr out(ConvertSurface(src.get(), pal, 0));
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->format->palette->colors[3].r, 1);
    FreePixelFormat(pal);
    EXPECT_EQ(ToDisplayFormat(nullptr), nullptr);
}

TEST(Surface, PaletteKeySurvivesDisplayConversion) {
    // A keyed palette image keeps its key colour, not black, once converted.
    SurfacePtr pal(CreateSurface(2, 1, 8, 0, 0, 0, 0));
    pal->format->palette->colors[1] = {255, 0, 255, 0};
    pal->format->palette->colors[2] = {0, 0, 0, 0};
    pal->pixels[0] = 1;
    pal->pixels[1] = 2;
    // For a palette image the key is an index, here 1, and conversion has to look its colour up to
    // get 0xff00ff.
    SetColorKey(pal.get(), true, 1);
    PixelFormat* rgb = CreatePixelFormat(32, 0xff0000, 0xff00, 0xff, 0);
    SurfacePtr out(ConvertSurface(pal.get(), rgb, kSurfaceColorKey));
    // Freed before out is read, so the converted surface must not rely on the caller's format
    // staying alive.
    FreePixelFormat(rgb);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->format->colorKey, 0xff00ffu);
    EXPECT_EQ(Pixel32(out.get(), 0, 0), 0xff00ffu);
    EXPECT_EQ(Pixel32(out.get(), 1, 0), 0u);
}

TEST(Surface, ToDisplayFormatNeedsTheScreen) {
    SurfacePtr src(CreateSurface(2, 1, 24, 0, 0, 0, 0));
    PutSurfacePixel(src.get(), 0xff00ff, 0, 0);
    PutSurfacePixel(src.get(), 0x123456, 1, 0);
    SetColorKey(src.get(), true, 0xff00ff);
    EXPECT_EQ(ToDisplayFormat(src.get()), nullptr);  // no display open

    // Declared ahead of the display so that both outlive it: C++ destroys locals in reverse order.
    ScopedNullDisplayHost host;
    ScopedNullAudio audio;
    AppDisplay display;
    ASSERT_TRUE(display.Open(800, 600, false, "Quillora"));
    SurfacePtr shown(ToDisplayFormat(src.get()));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->format->bitsPerPixel, 32);
    EXPECT_EQ(shown->format->aMask, 0u);
    EXPECT_EQ(shown->flags, kSurfaceColorKey);
    EXPECT_EQ(shown->format->colorKey, 0xff00ffu);
    EXPECT_EQ(Pixel32(shown.get(), 1, 0), 0x123456u);
    // The same source loses its key here and gets per-pixel alpha instead: 0 for the keyed pixel,
    // 0xff for the other.
    SurfacePtr withAlpha(ToDisplayFormatAlpha(src.get()));
    ASSERT_NE(withAlpha, nullptr);
    EXPECT_EQ(withAlpha->format->rMask, 0xff0000u);
    EXPECT_EQ(Pixel32(withAlpha.get(), 0, 0), 0u);
    EXPECT_EQ(Pixel32(withAlpha.get(), 1, 0), 0xff123456u);
    // Keyed art drawn on the screen leaves the keyed pixel alone.
    Surface* screen = GetScreenSurface();
    Rect at{10, 10, 0, 0};
    EXPECT_EQ(BlitSurface(shown.get(), nullptr, screen, &at), 0);
    EXPECT_EQ(Pixel32(screen, 10, 10), 0u);
    EXPECT_EQ(Pixel32(screen, 11, 10), 0x123456u);
    display.Close();
}

}  // namespace

#include "platform/art/bitmap_font.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/platform/surface_fixtures.h"
#include "tests/support/fuzz_seeds.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

using Bytes = std::vector<unsigned char>;
constexpr int kHeight = 6;

// A strip with one glyph per width, in code order from 33: row 0 is magenta between
// glyphs and black over them; below, glyph i is filled with red i + 1 (white when `white`),
// and the gaps are transparent black, like the bottom-left key pixel.
FixtureImage Strip(const std::vector<int>& widths, bool white = false) {
    int w = 1;
    for (int width : widths) w += width + 1;
    FixtureImage image(w, kHeight, 4);
    for (int x = 0; x < w; ++x)
        image.At(x, 0)[0] = 255, image.At(x, 0)[2] = 255, image.At(x, 0)[3] = 255;
    int x = 1;
    for (size_t i = 0; i < widths.size(); ++i) {
        for (int c = 0; c < widths[i]; ++c, ++x) {
            unsigned char* top = image.At(x, 0);
            top[0] = top[2] = 0;
            for (int y = 1; y < kHeight; ++y) {
                unsigned char* p = image.At(x, y);
                p[0] = white ? 255 : (unsigned char)(i + 1);
                p[1] = p[2] = white ? 255 : 0;
                p[3] = 255;
            }
        }
        ++x;
    }
    return image;
}

// Glyph pixels are opaque, but the per-pixel alpha blend weighs them by 255 / 256.
uint32_t Drawn(uint32_t red) {
    return red * 255 >> 8;
}

BitmapFont* LoadFont(const Bytes& bytes) {
    DataStream stream = OpenMemoryDataStream(bytes.data(), bytes.size());
    BitmapFont* font = BitmapFont::Load(&stream);
    EXPECT_FALSE(stream.IsOpen());
    return font;
}

struct FontDeleter {
    void operator()(BitmapFont* f) const {
        if (f) f->Free();
    }
};
using FontPtr = std::unique_ptr<BitmapFont, FontDeleter>;

// Widths for codes 33..: code 33 is 3 wide (so is the space), 'A' 10 and 'B' 8, others 1.
std::vector<int> TextWidths() {
    std::vector<int> widths(66 - 33 + 1, 1);
    widths[0] = 3;
    widths['A' - 33] = 10;
    widths['B' - 33] = 8;
    return widths;
}

TEST(BitmapFont, CutsGlyphsFromTheTopRow) {
    FontPtr font(LoadFont(EncodePng(Strip({3, 5}))));
    ASSERT_TRUE(font);
    const Rect& a = font->glyphs[33];
    const Rect& b = font->glyphs[34];
    EXPECT_EQ(std::vector<int>({a.x, a.y, a.w, a.h}), std::vector<int>({1, 1, 3, kHeight}));
    EXPECT_EQ(std::vector<int>({b.x, b.y, b.w, b.h}), std::vector<int>({5, 1, 5, kHeight}));
    EXPECT_EQ(font->glyphs[32].w, 3);
    EXPECT_EQ(font->glyphs[32].x, 0);
    EXPECT_EQ(font->glyphs[35].w, 0);  // fewer runs than codes: the rest stay empty
    EXPECT_EQ(font->glyphs[255].w, 0);
    EXPECT_EQ(font->glyphs[10].w, 0);
    EXPECT_EQ(font->height, kHeight);
    EXPECT_TRUE(font->surface->flags & kSurfaceColorKey);
    EXPECT_EQ(font->surface->format->colorKey, 0u);  // the transparent bottom-left pixel
}

TEST(BitmapFont, StripsOfOtherDepthsAreMadeThirtyTwoBit) {
    FixtureImage strip = Strip({3, 5});
    FixtureImage rgb(strip.width, strip.height, 3);
    for (int y = 0; y < strip.height; ++y)
        for (int x = 0; x < strip.width; ++x)
            for (int c = 0; c < 3; ++c) rgb.At(x, y)[c] = strip.At(x, y)[c];
    FontPtr font(LoadFont(EncodeBmp(rgb, 24)));
    ASSERT_TRUE(font);
    EXPECT_EQ(font->surface->format->bytesPerPixel, 4);
    EXPECT_EQ(font->glyphs[34].x, 5);
    EXPECT_EQ(font->glyphs[34].w, 5);

    const Bytes png = EncodePng(strip);
    for (const Bytes& broken : {Bytes(png.begin(), png.begin() + png.size() / 2), Bytes{1, 2, 3}}) {
        EXPECT_FALSE(LoadFont(broken));
    }
}

TEST(BitmapFont, WidthsAndAdvances) {
    FontPtr font(LoadFont(EncodePng(Strip(TextWidths()))));
    ASSERT_TRUE(font);
    EXPECT_EQ(font->TextWidth("A B"), 21);
    EXPECT_EQ(font->CondensedTextWidth("A B"), 18);
    EXPECT_EQ(font->TextWidth(""), 0);
    EXPECT_EQ(font->TextWidth("\x01\x1f"), 0);

    // Condensed: A at 0, the space advances 4, B at 9 + 4 = 13.
    SurfacePtr target = MakeScreenLike(40, 10);
    font->DrawTextCondensed("A B", target.get(), 0, 0);
    auto redAt = [&](int x) { return (Pixel32(target.get(), x, 0) >> 16) & 0xff; };
    EXPECT_EQ(redAt(0), Drawn('A' - 33 + 1));
    EXPECT_EQ(redAt(9), Drawn('A' - 33 + 1));
    EXPECT_EQ(redAt(12), 0u);
    EXPECT_EQ(redAt(13), Drawn('B' - 33 + 1));
    EXPECT_EQ(redAt(20), Drawn('B' - 33 + 1));
    EXPECT_EQ(redAt(21), 0u);
    // Glyph rows start at strip row 1, so the glyph's last drawn row is at y + height - 2.
    EXPECT_NE(Pixel32(target.get(), 0, kHeight - 2), 0u);
    EXPECT_EQ(Pixel32(target.get(), 0, kHeight - 1), 0u);

    // Without the space the two differ: plain "AB" puts B at 10, condensed at 9.
    SurfacePtr plain = MakeScreenLike(40, 10), close = MakeScreenLike(40, 10);
    font->DrawText("AB", plain.get(), 0, 0);
    font->DrawTextCondensed("AB", close.get(), 0, 0);
    EXPECT_EQ((Pixel32(plain.get(), 9, 0) >> 16) & 0xff, Drawn('A' - 33 + 1));
    EXPECT_EQ((Pixel32(plain.get(), 10, 0) >> 16) & 0xff, Drawn('B' - 33 + 1));
    EXPECT_EQ((Pixel32(close.get(), 9, 0) >> 16) & 0xff, Drawn('B' - 33 + 1));

    // Centred: 100 / 2 - 21 / 2 = 40.
    SurfacePtr wide = MakeScreenLike(100, 10);
    font->DrawCentered(wide.get(), 2, "A B");
    EXPECT_EQ(Pixel32(wide.get(), 39, 2), 0u);
    EXPECT_NE(Pixel32(wide.get(), 40, 2), 0u);
    EXPECT_EQ(font->DrawChar(' ', wide.get(), 0, 0), 3);
}

TEST(BitmapFont, CodesIndexAsUnsignedBytes) {
    FontPtr font(LoadFont(EncodePng(Strip(std::vector<int>(223, 1)))));
    ASSERT_TRUE(font);
    EXPECT_EQ(font->glyphs[255].w, 1);
    SurfacePtr target = MakeScreenLike(4, 8);
    font->DrawText("\xE9", target.get(), 1, 1);
    EXPECT_EQ((Pixel32(target.get(), 1, 1) >> 16) & 0xff, Drawn(233 - 33 + 1));
    EXPECT_EQ(font->TextWidth("\xE9\xff"), 2);
}

TEST(BitmapFont, FormattedTextIsCutAtTheBufferLength) {
    FontPtr font(LoadFont(EncodePng(Strip(TextWidths()))));
    ASSERT_TRUE(font);
    SurfacePtr target = MakeScreenLike(3000, kHeight);
    const std::string longText(3000, '"');  // code 34, one pixel wide
    font->DrawFormat(target.get(), 0, 0, "%s", longText.c_str());
    int drawn = 0;
    for (int x = 0; x < 3000; ++x) drawn += Pixel32(target.get(), x, 0) != 0;
    EXPECT_EQ(drawn, BitmapFont::kFormatBufferLength);

    SurfacePtr small = MakeScreenLike(60, kHeight);
    font->DrawFormatCentered(small.get(), 0, "%c%d", 'A', 7);  // 'A' 10 + '7' 1: x = 30 - 5
    EXPECT_EQ(Pixel32(small.get(), 24, 0), 0u);
    EXPECT_NE(Pixel32(small.get(), 25, 0), 0u);
}

TEST(BitmapFont, TintScalesColourAndKeepsAlphaAndKey) {
    FixtureImage strip = Strip({2, 2}, true);
    strip.At(4, 3)[3] = 100;  // one half-transparent pixel of the second glyph
    FontPtr font(LoadFont(EncodePng(strip)));
    ASSERT_TRUE(font);
    FontPtr tinted(font->CreateTinted(255, 102, 51));
    ASSERT_TRUE(tinted);
    EXPECT_EQ(tinted->height, font->height);
    EXPECT_EQ(tinted->glyphs[34].x, font->glyphs[34].x);
    const Surface* s = tinted->surface;
    uint8_t r, g, b, a;
    GetRgba(s->format, GetSurfacePixel(s, 1, 2), &r, &g, &b, &a);
    EXPECT_EQ(std::vector<int>({r, g, b, a}), std::vector<int>({255, 102, 51, 255}));
    GetRgba(s->format, GetSurfacePixel(s, 4, 3), &r, &g, &b, &a);
    EXPECT_EQ(a, 100);
    EXPECT_EQ(GetSurfacePixel(s, 0, kHeight - 1), GetSurfacePixel(font->surface, 0, kHeight - 1));
    EXPECT_TRUE(s->flags & kSurfaceColorKey);
    // The original is untouched.
    GetRgba(font->surface->format, GetSurfacePixel(font->surface, 1, 2), &r, &g, &b, &a);
    EXPECT_EQ(b, 255);
}

// The fuzz target's committed seeds are strips it takes as fonts.
TEST(BitmapFont, FuzzSeedsLoad) {
    const auto seeds = FuzzSeeds("bitmap_font_fuzz");
    ASSERT_FALSE(seeds.empty());
    for (const auto& seed : seeds) {
        FontPtr font(LoadFont(ReadFileBytes(seed)));
        EXPECT_TRUE(font) << seed;
    }
}

}  // namespace

/*
 * Runs encoded pictures through the image loader and checks the surface that comes back: its size,
 * channel masks, palette, colour key and pixels. Most tests build bytes with a fixture encoder,
 * patch or cut them where damage is wanted, and pass them to Decode, which wraps them in a memory
 * stream. ColorAt and ExpectPixels then compare colours through the surface's own format, so one
 * check serves different layouts. Damaged input is mostly expected to give null, but a truncated
 * JPEG still yields a surface and BMP runs that overshoot are clipped. Some JPEG-2000 tests call
 * that decoder directly to see that it closes the stream.
 */
#include "platform/imaging/image_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/imaging/bmp_decoder.h"
#include "platform/imaging/decode_support.h"
#include "platform/imaging/jp2_decoder.h"
#include "platform/imaging/jpeg_decoder.h"
#include "platform/imaging/png_decoder.h"
#include "tests/platform/surface_fixtures.h"
#include "tests/support/fuzz_seeds.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The surface goes straight into a SurfacePtr, so tests can check a failed load as a false pointer
// and need no cleanup of their own.
SurfacePtr Decode(const Bytes& bytes) {
    DataStream stream = OpenMemoryDataStream(bytes.data(), bytes.size());
    return SurfacePtr(LoadImageFromStream(&stream, true));
}

struct Rgba {
    uint8_t r, g, b, a;
};
// Reads the pixel through the surface's format, so masks and palettes are both resolved to 8-bit
// channels before a comparison.
Rgba ColorAt(const Surface* s, int x, int y) {
    Rgba c;
    GetRgba(s->format, GetSurfacePixel(s, x, y), &c.r, &c.g, &c.b, &c.a);
    return c;
}

// Every pixel of a decoded true-colour or palette surface against the source picture,
// channel by channel, each dropped to `bits` bits.
void ExpectPixels(const Surface* s, const FixtureImage& image, int bits = 8) {
    ASSERT_EQ(s->w, image.width);
    ASSERT_EQ(s->h, image.height);
    // Low bits lost in a shallow format must not count as errors. With bits = 5 the shift is 3, so
    // a source value of 200 and a decoded 205 both become 25 and match.
    const int drop = 8 - bits;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const unsigned char* p = image.At(x, y);
            Rgba c = ColorAt(s, x, y);
            // One- and two-channel pictures hold grey in channel 0, so all three colours are
            // compared with it; channel 1 of a two-channel picture is alpha, not green.
            const int grey = image.channels <= 2;
            EXPECT_EQ(c.r >> drop, p[0] >> drop) << x << "," << y;
            EXPECT_EQ(c.g >> drop, p[grey ? 0 : 1] >> drop) << x << "," << y;
            EXPECT_EQ(c.b >> drop, p[grey ? 0 : 2] >> drop) << x << "," << y;
        }
    }
}

// Makes a one-channel picture of palette indices that fit the given depth. The steps of 3 across
// and 5 down make neighbouring pixels differ even after the modulo: at 4 bits, (1, 0) gives 4 and
// (1, 1) gives 9.
FixtureImage Indices(int w, int h, int bits) {
    FixtureImage image(w, h, 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.At(x, y)[0] = (unsigned char)((x * 3 + y * 5 + 1) % (1 << bits));
    return image;
}

// Builds four-byte table entries in the BMP order of blue, green, red and a zero byte. The three
// colours follow different rules so that swapped channels show up: entry 5 is blue 5, green 10,
// red 250. Green wraps past entry 127, since it is stored in one byte.
Bytes Palette(int entries) {
    Bytes palette(size_t(entries) * 4, 0);
    for (int i = 0; i < entries; ++i) {
        palette[size_t(i) * 4] = uint8_t(i);
        palette[size_t(i) * 4 + 1] = uint8_t(2 * i);
        palette[size_t(i) * 4 + 2] = uint8_t(255 - i);
    }
    return palette;
}

// ------------------------------------------------------------------ BMP

TEST(BmpDecoder, PaletteDepthsExpandToEightBitWithTheirPalette) {
    for (int bits : {1, 4, 8}) {
        SCOPED_TRACE(bits);
        // Width 5 makes every depth pad its rows (a 4-bit row is 3 bytes plus 1 pad byte).
        FixtureImage image = Indices(5, 3, bits);
        SurfacePtr s = Decode(EncodeBmp(image, bits, Palette(1 << bits)));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->format->bitsPerPixel, 8);
        ASSERT_TRUE(s->format->palette);
        // The surface palette has 256 entries even when the file's table holds just 2 or 16.
        EXPECT_EQ(s->format->palette->count, 256);
        // Rows are stepped by pitch, not by width, because a surface row may be longer than its
        // five visible pixels.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) EXPECT_EQ(s->pixels[y * s->pitch + x], image.At(x, y)[0]);
        // Entry 1 is stored as blue 1, green 2, red 254, so reading the table in red-first order
        // would fail here.
        const PaletteColor& c = s->format->palette->colors[1];
        EXPECT_EQ(c.r, 254);
        EXPECT_EQ(c.g, 2);
        EXPECT_EQ(c.b, 1);
    }
}

TEST(BmpDecoder, TrueColourDepthsKeepTheirLayout) {
    struct Case {
        int bits;
        uint32_t rMask;
        int channelBits;
    };
    // An uncompressed 16-bit BMP is laid out as 5-5-5, which is why the 15 and 16 rows share a red
    // mask and are compared at 5 bits per channel.
    for (Case c :
         {Case{15, 0x7c00, 5}, Case{16, 0x7c00, 5}, Case{24, 0xff0000, 8}, Case{32, 0xff0000, 8}}) {
        SCOPED_TRACE(c.bits);
        FixtureImage image = PatternImage(5, 3, 4);
        SurfacePtr s = Decode(EncodeBmp(image, c.bits));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->format->bitsPerPixel, c.bits);
        EXPECT_EQ(s->format->rMask, c.rMask);
        EXPECT_EQ(s->format->aMask, 0u);  // a 32-bit BMP has no alpha
        ExpectPixels(s.get(), image, c.channelBits);
    }
}

TEST(BmpDecoder, CoreHeaderBitFieldsAndLargerHeaders) {
    // Core header: 16-bit sizes and a 3-byte palette.
    FixtureImage indices = Indices(4, 2, 8);
    BmpFixtureLayout core;
    core.width = 4;
    core.height = 2;
    core.bitCount = 8;
    core.headerSize = 12;
    // Each three-byte entry is blue, green, red, so entry 3 is blue 3, green 7, red 9. A reader
    // stepping by four bytes would drift off after the first entry.
    for (int i = 0; i < 256; ++i) core.palette.insert(core.palette.end(), {uint8_t(i), 7, 9});
    SurfacePtr s = Decode(MakeBmp(core, PackBmpRows(indices, 8)));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->pixels[1], indices.At(1, 0)[0]);
    EXPECT_EQ(s->format->palette->colors[3].b, 3);
    EXPECT_EQ(s->format->palette->colors[3].r, 9);

    // 5-6-5 bit fields.
    BmpFixtureLayout fields;
    fields.width = 2;
    fields.height = 1;
    fields.bitCount = 16;
    // Compression 3 means the channel masks are given in the file instead of being implied by the
    // bit count.
    fields.compression = 3;
    fields.masks = {0xf800, 0x7e0, 0x1f};
    // Pixels are little-endian: 00 f8 is 0xf800, full red, and e0 07 is 0x07e0, full green. Two
    // 16-bit pixels fill the four-byte row, so no padding follows.
    s = Decode(MakeBmp(fields, {0x00, 0xf8, 0xe0, 0x07}));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->format->gMask, 0x7e0u);
    // Full scale must reach 255 from both widths: red's 5-bit 31 and green's 6-bit 63.
    EXPECT_EQ(ColorAt(s.get(), 0, 0).r, 255);
    EXPECT_EQ(ColorAt(s.get(), 1, 0).g, 255);

    // A larger info header: the palette follows the whole header.
    BmpFixtureLayout v4;
    v4.width = 2;
    v4.height = 1;
    v4.bitCount = 8;
    v4.headerSize = 108;
    v4.palette = Palette(256);
    // Two index bytes plus two bytes of row padding. Index 5 has red 255 - 5 = 250; taking the
    // table from right after a 40-byte header would read the other 68 header bytes as colours.
    s = Decode(MakeBmp(v4, {5, 6, 0, 0}));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->format->palette->colors[5].r, 250);
}

// The colour table holds the entries the file says it uses and lies between the info
// header and the pixels; a header whose size is none the format knows is damaged.
TEST(BmpDecoder, ColourTableComesFromTheFilesOwnFields) {
    const FixtureImage indices = Indices(6, 3, 2);  // indices 0..3
    BmpFixtureLayout three;
    three.width = 6;
    three.height = 3;
    three.bitCount = 4;
    // Four of the sixteen possible entries are declared and stored, so the pixels start 16 bytes
    // after the table does. Entry 3 is the last real one, with red 252.
    three.coloursUsed = 4;
    three.palette = Palette(4);
    SurfacePtr s = Decode(MakeBmp(three, PackBmpRows(indices, 4)));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->pixels[1], indices.At(1, 0)[0]);
    EXPECT_EQ(s->format->palette->colors[3].r, 252);
    // Beyond the table the entries stay black instead of taking the pixel bytes.
    EXPECT_EQ(s->format->palette->colors[4].r, 0);
    EXPECT_EQ(s->format->palette->colors[4].b, 0);

    // More colours claimed than the bit count allows: the table's 2^bits entries are used.
    BmpFixtureLayout tooMany = three;
    tooMany.coloursUsed = 1000;
    tooMany.palette = Palette(16);
    s = Decode(MakeBmp(tooMany, PackBmpRows(indices, 4)));
    ASSERT_TRUE(s);
    // The claim of 1000 is cut to 16 for a 4-bit file, so the last usable entry is 15, with red
    // 255 - 15 = 240.
    EXPECT_EQ(s->format->palette->colors[15].r, 240);

    // "All colours" with a shorter table before the pixels: the table ends where they begin.
    BmpFixtureLayout shortTable;
    shortTable.width = 6;
    shortTable.height = 3;
    shortTable.bitCount = 8;
    shortTable.palette = Palette(16);
    s = Decode(MakeBmp(shortTable, PackBmpRows(indices, 8)));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->format->palette->colors[15].r, 240);
    EXPECT_EQ(s->format->palette->colors[16].r, 0);

    BmpFixtureLayout eightBit;
    eightBit.width = 6;
    eightBit.height = 3;
    eightBit.bitCount = 8;
    eightBit.palette = Palette(256);
    const Bytes good = MakeBmp(eightBit, PackBmpRows(indices, 8));
    ASSERT_TRUE(Decode(good));
    // Rewrites the info header's size field, which sits right after the 14-byte file header and is
    // stored low byte first. The rest of the file stays valid, so the size alone decides the
    // outcome.
    auto withHeaderSize = [&](uint32_t size) {
        Bytes bytes = good;
        for (int i = 0; i < 4; ++i) bytes[14 + i] = uint8_t(size >> (8 * i));
        return bytes;
    };
    BmpFixtureLayout noTable = eightBit;
    noTable.palette.clear();
    BmpFixtureLayout offsetInHeader = eightBit;
    offsetInHeader.dataOffset = 30;
    // 16424 is 0x4028, whose low byte is 40, so a reader that kept just that byte would take it
    // for an ordinary header. The cut table keeps 400 bytes after the 54 header bytes, which is
    // 100 of 256 entries. A pixel offset of 30 falls before byte 54, where the headers end.
    const std::vector<std::pair<const char*, Bytes>> refused = {
        {"info header size 16424", withHeaderSize(16424)},
        {"info header size 20", withHeaderSize(20)},
        {"info header size 0", withHeaderSize(0)},
        {"table cut short", Bytes(good.begin(), good.begin() + 54 + 400)},
        {"no room for a table", MakeBmp(noTable, PackBmpRows(indices, 8))},
        {"pixels inside the header", MakeBmp(offsetInHeader, PackBmpRows(indices, 8))},
    };
    for (const auto& [name, bytes] : refused) EXPECT_FALSE(Decode(bytes)) << name;
}

// RLE data is written by hand: the bottom row first.
Bytes RleBmp(int w, int h, bool rle8, const Bytes& data) {
    // Compression 1 is RLE8 and 2 is RLE4, and each goes with its own bit count. The palette is
    // full size so that a refusal or a wrong pixel comes from the run data and not from the table.
    BmpFixtureLayout layout;
    layout.width = w;
    layout.height = h;
    layout.bitCount = rle8 ? 8 : 4;
    layout.compression = rle8 ? 1 : 2;
    layout.palette = Palette(rle8 ? 256 : 16);
    return MakeBmp(layout, data);
}

// Turns the surface into one string per row, top row first, with a hex digit for each pixel, so a
// failed comparison prints as a small picture. Only the low four bits are shown, so test data
// should keep its indices below 16.
std::vector<std::string> Rows(const Surface* s) {
    std::vector<std::string> rows;
    for (int y = 0; y < s->h; ++y) {
        std::string row;
        for (int x = 0; x < s->w; ++x) row += "0123456789abcdef"[s->pixels[y * s->pitch + x] & 15];
        rows.push_back(row);
    }
    return rows;
}

TEST(BmpDecoder, RleRunsEscapesAndEarlyEnd) {
    // RLE8: a run, an odd absolute run with its pad byte, end of line, a delta, and the end
    // of the bitmap before the top row was written (it stays zero).
    SurfacePtr s = Decode(RleBmp(6, 4, true,
                                 {3, 7,              // 777 on the bottom row
                                  0, 3, 1, 2, 3, 0,  // absolute 1 2 3 + pad
                                  0, 0,              // next row
                                  0, 2, 2, 1,        // delta: 2 right, 1 up
                                  2, 9,              // 99
                                  0, 1}));
    ASSERT_TRUE(s);
    // The rows read top down while the data runs bottom up. After the line break the position is
    // column 0 of the second row from the bottom; the delta moves it to column 2 one row higher,
    // so 99 lands in the second string.
    EXPECT_EQ(Rows(s.get()), (std::vector<std::string>{"000000", "009900", "000000", "777123"}));

    // RLE4: nibbles alternate high then low; an absolute run of 5 pixels takes 3 bytes and
    // a pad byte.
    s = Decode(RleBmp(7, 2, false, {5, 0x12, 0, 0, 0, 5, 0x34, 0x56, 0x70, 0, 0, 1}));
    ASSERT_TRUE(s);
    // The run repeats the nibbles 1 and 2 for five pixels, giving 12121, and the last two pixels
    // of that row stay zero. In the absolute run the fifth pixel is the high nibble of 0x70 and
    // its low nibble is unused.
    EXPECT_EQ(Rows(s.get()), (std::vector<std::string>{"3456700", "1212100"}));
}

TEST(BmpDecoder, RleThatLeavesTheSurfaceIsClipped) {
    // A run wider than the row, a delta past the right edge and above the top row, then more
    // pixels: nothing lands outside the pixel rows.
    SurfacePtr s = Decode(RleBmp(3, 2, true, {200, 5,          // clipped to 555
                                              0,   0, 2,   4,  // next row, run 44
                                              0,   2, 250, 9,  // off to the right and far above
                                              255, 6, 0,   4, 1, 2, 3, 4, 0, 0, 7, 8, 0, 1}));
    ASSERT_TRUE(s);
    // The delta moves from column 2, row 1 to column 252, row 10, so everything after it is
    // outside. The four absolute bytes must still be consumed there, or 1, 2 would be read as a
    // new run and the later commands would fall out of step.
    EXPECT_EQ(Rows(s.get()), (std::vector<std::string>{"440", "555"}));
}

TEST(BmpDecoder, RefusesWhatIsNotAUsablePicture) {
    const Bytes good = EncodeBmp(PatternImage(4, 4, 3), 24);
    // Overwrites header bytes of a copy in place, leaving the length unchanged. The offsets used
    // below are 10 for the pixel offset, 18 for width, 22 for height and 28 for the bit count.
    auto withField = [&](size_t at, std::vector<unsigned char> value) {
        Bytes bytes = good;
        std::copy(value.begin(), value.end(), bytes.begin() + at);
        return bytes;
    };
    BmpFixtureLayout rleOn24;
    rleOn24.width = 2;
    rleOn24.height = 2;
    rleOn24.bitCount = 24;
    rleOn24.compression = 1;
    BmpFixtureLayout overlapping;
    overlapping.width = 1;
    overlapping.height = 1;
    overlapping.bitCount = 16;
    overlapping.compression = 3;
    // Red and green both claim bit 10: 0x7c00 and 0x7e0 share 0x400, so a pixel could not be split
    // into separate channels.
    overlapping.masks = {0x7c00, 0x7e0, 0x1f};

    // Values are little-endian: fc ff ff ff is -4, and 0, 0, 1, 0 is an offset of 65536 in a file
    // of about a hundred bytes. The last case fills one row of four pixels and then stops with no
    // end marker, which is refused, whereas an explicit early end is accepted.
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"bit count 2", withField(28, {2, 0})},
        {"bit count 0", withField(28, {0, 0})},
        {"bit count 64", withField(28, {64, 0})},
        {"zero width", withField(18, {0, 0, 0, 0})},
        {"negative width", withField(18, {0xfc, 0xff, 0xff, 0xff})},
        {"negative (top-down) height", withField(22, {0xfc, 0xff, 0xff, 0xff})},
        {"huge size", withField(18, {0xff, 0xff, 0, 0})},
        {"data offset past the end", withField(10, {0, 0, 1, 0})},
        {"rle on 24 bits", MakeBmp(rleOn24, {0, 1})},
        {"overlapping masks", MakeBmp(overlapping, {0, 0, 0, 0})},
        {"truncated pixels", Bytes(good.begin(), good.end() - 5)},
        {"truncated header", Bytes(good.begin(), good.begin() + 20)},
        {"rle without end", RleBmp(4, 4, true, {2, 1, 2, 1})},
    };
    for (const auto& [name, bytes] : cases) {
        EXPECT_FALSE(Decode(bytes)) << name;
    }
}

// ------------------------------------------------------------------ PNG

TEST(PngDecoder, ColourTypesComeOutAsThePartsLayouts) {
    struct Case {
        const char* name;
        int channels;
        int bitDepth;
        int bits;
        uint32_t aMask;
    };
    // Sixteen-bit samples come down to 8 bits per channel, and grey with alpha widens to 32 bits
    // with the grey repeated in red, green and blue.
    for (Case c :
         {Case{"rgb", 3, 8, 24, 0}, Case{"rgba", 4, 8, 32, 0xff000000}, Case{"rgb16", 3, 16, 24, 0},
          Case{"grey+alpha", 2, 8, 32, 0xff000000}, Case{"rgba16", 4, 16, 32, 0xff000000}}) {
        SCOPED_TRACE(c.name);
        FixtureImage image = PatternImage(6, 5, c.channels);
        PngFixtureOptions options;
        options.bitDepth = c.bitDepth;
        SurfacePtr s = Decode(EncodePng(image, options));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->format->bitsPerPixel, c.bits);
        // Red sits in the lowest byte here, the reverse of the BMP surfaces above, so callers have
        // to go by the masks and not assume one order.
        EXPECT_EQ(s->format->rMask, 0xffu);
        EXPECT_EQ(s->format->bMask, 0xff0000u);
        EXPECT_EQ(s->format->aMask, c.aMask);
        EXPECT_FALSE(s->flags & kSurfaceColorKey);
        ExpectPixels(s.get(), image);
        if (c.aMask) {
            // Alpha is the last source channel: index 1 for grey with alpha, index 3 for rgba.
            EXPECT_EQ(ColorAt(s.get(), 2, 3).a, image.At(2, 3)[c.channels - 1]);
        }
    }
}

TEST(PngDecoder, GreyBecomesAnEightBitRampAtEveryDepth) {
    for (int depth : {1, 2, 4, 8, 16}) {
        SCOPED_TRACE(depth);
        FixtureImage image(3, 2, 1);
        // The largest sample the fixture picture can carry at this depth. It stops at 255 because
        // the picture stores one byte per sample, also when the file is written with 16 bits.
        const int top = depth >= 8 ? 255 : (1 << depth) - 1;
        image.At(1, 0)[0] = (unsigned char)top;
        image.At(2, 1)[0] = 1;
        PngFixtureOptions options;
        options.bitDepth = depth;
        SurfacePtr s = Decode(EncodePng(image, options));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->format->bitsPerPixel, 8);
        ASSERT_TRUE(s->format->palette);
        EXPECT_EQ(s->format->palette->count, 256);
        // Each palette entry equals its own index, so a pixel byte is the grey level itself.
        EXPECT_EQ(s->format->palette->colors[77].g, 77);
        EXPECT_EQ(s->pixels[1], 255);  // low depths are scaled to the full range
        EXPECT_EQ(s->pixels[0], 0);
        // A sample of 1 is scaled by 255 / top: 255 at one bit, 85 at two and 17 at four. From 8
        // bits up it stays 1.
        EXPECT_EQ(s->pixels[s->pitch + 2], depth >= 8 ? 1 : 255 / top);
    }
}

TEST(PngDecoder, PaletteTransparencyGivesKeyOrAlpha) {
    FixtureImage image(3, 1, 1);
    image.At(0, 0)[0] = 0;
    image.At(1, 0)[0] = 1;
    image.At(2, 0)[0] = 2;
    struct Case {
        Bytes alpha;
        int key;  // -1: no key
        bool rgba;
    };
    // Exactly one fully transparent entry, with the others opaque, becomes a colour key and the
    // surface stays 8-bit. Two transparent entries, or one that is partly transparent, cannot be
    // expressed by a single key, so the picture turns into 32-bit. Entries past the end of the
    // alpha list are opaque, which is why {0} gives key 0.
    const std::vector<Case> cases = {
        {{}, -1, false}, {{255, 0, 255}, 1, false}, {{255, 255, 255}, -1, false},
        {{0}, 0, false}, {{255, 0, 0}, -1, true},   {{128, 255}, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.alpha));
        PngFixtureOptions options;
        options.palette = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}};
        options.paletteAlpha = c.alpha;
        SurfacePtr s = Decode(EncodePng(image, options));
        ASSERT_TRUE(s);
        if (c.rgba) {
            EXPECT_EQ(s->format->bitsPerPixel, 32);
            EXPECT_EQ(s->format->aMask, 0xff000000u);
            for (int x = 0; x < 3; ++x) {
                Rgba px = ColorAt(s.get(), x, 0);
                EXPECT_EQ(px.a, x < int(c.alpha.size()) ? c.alpha[x] : 255);
                // The greens of the three entries are 20, 50 and 80, so this shows that each index
                // was replaced by its own colour.
                EXPECT_EQ(px.g, 20 + 30 * x);
            }
            continue;
        }
        EXPECT_EQ(s->format->bitsPerPixel, 8);
        // Unlike the BMP and grey surfaces, this palette keeps the file's own entry count.
        EXPECT_EQ(s->format->palette->count, 3);
        EXPECT_EQ(s->format->palette->colors[2].b, 90);
        EXPECT_EQ(s->pixels[2], 2);
        EXPECT_EQ(bool(s->flags & kSurfaceColorKey), c.key >= 0);
        if (c.key >= 0) {
            EXPECT_EQ(s->format->colorKey, uint32_t(c.key));
        }
    }
}

TEST(PngDecoder, GreyAndRgbTransparencyBecomeAlpha) {
    FixtureImage grey(2, 1, 1);
    grey.At(0, 0)[0] = 40;
    // The second pixel misses the key by one, as does the blue of the second rgb pixel below, so a
    // match that is loose or skips a channel would make it transparent.
    grey.At(1, 0)[0] = 41;
    PngFixtureOptions greyKey;
    greyKey.transparentColor = std::array<uint16_t, 3>{40, 0, 0};
    FixtureImage rgb(2, 1, 3);
    rgb.At(0, 0)[0] = 1, rgb.At(0, 0)[1] = 2, rgb.At(0, 0)[2] = 3;
    rgb.At(1, 0)[0] = 1, rgb.At(1, 0)[1] = 2, rgb.At(1, 0)[2] = 4;
    PngFixtureOptions rgbKey;
    rgbKey.transparentColor = std::array<uint16_t, 3>{1, 2, 3};
    PngFixtureOptions grey4Key;
    grey4Key.bitDepth = 4;
    grey4Key.transparentColor = std::array<uint16_t, 3>{0, 0, 0};

    // The pair is bound by value, so the loop works on a copy and can still change the picture
    // before encoding it.
    for (auto [image, options] : {std::pair{grey, greyKey}, std::pair{rgb, rgbKey},
                                  std::pair{FixtureImage(2, 1, 1), grey4Key}}) {
        if (options.bitDepth == 4) image.At(1, 0)[0] = 15;
        SurfacePtr s = Decode(EncodePng(image, options));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->format->bitsPerPixel, 32);
        EXPECT_EQ(s->format->aMask, 0xff000000u);
        EXPECT_FALSE(s->flags & kSurfaceColorKey);
        EXPECT_EQ(ColorAt(s.get(), 0, 0).a, 0);
        EXPECT_EQ(ColorAt(s.get(), 1, 0).a, 255);
        // A 4-bit sample of 15 expands by 17 to 255; the 8-bit samples come through unchanged.
        EXPECT_EQ(ColorAt(s.get(), 1, 0).r, image.At(1, 0)[0] * (options.bitDepth == 4 ? 17 : 1));
    }
}

TEST(PngDecoder, InterlacedDecodesLikePlain) {
    // Neither side is a multiple of 8, the block size of PNG interlacing, so the passes have to
    // cope with partial blocks at the right and bottom edges.
    FixtureImage image = PatternImage(13, 11, 3);
    PngFixtureOptions interlaced;
    interlaced.interlaced = true;
    SurfacePtr s = Decode(EncodePng(image, interlaced));
    ASSERT_TRUE(s);
    ExpectPixels(s.get(), image);
}

TEST(PngDecoder, DamagedFilesGiveNull) {
    const Bytes good = EncodePng(PatternImage(40, 30, 3));
    Bytes badCrc = good;
    badCrc[good.size() / 2] ^= 0x5a;  // inside the image data
    Bytes badHeader = good;
    // The width is a big-endian field at byte 16, after the 8-byte signature and the chunk's
    // length and type, so these two bytes are its highest.
    badHeader[16] = 0xff;  // width far beyond any picture
    badHeader[17] = 0xff;
    // The first cut removes the 12-byte end chunk and 28 bytes before it. The second leaves the
    // signature and header chunk, 33 bytes together, and 7 bytes more.
    for (const Bytes& bytes : {Bytes(good.begin(), good.end() - 40),
                               Bytes(good.begin(), good.begin() + 40), badCrc, badHeader}) {
        EXPECT_FALSE(Decode(bytes));
    }
}

// ------------------------------------------------------------------ JPEG

TEST(JpegDecoder, DecodesRgbAndGreyToTwentyFourBits) {
    for (int channels : {3, 1}) {
        SCOPED_TRACE(channels);
        FixtureImage image(16, 8, channels);
        // Two flat halves survive the compression almost exactly.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x)
                for (int c = 0; c < channels; ++c) image.At(x, y)[c] = x < 8 ? 200 - 60 * c : 30;
        SurfacePtr s = Decode(EncodeJpeg(image, 100));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->format->bitsPerPixel, 24);
        EXPECT_EQ(s->format->rMask, 0xffu);
        EXPECT_EQ(s->format->bMask, 0xff0000u);
        // Each half is one 8 x 8 block wide, so the edge falls on a block border, and both samples
        // are taken away from it. The tolerance of 3 covers rounding in the colour conversion and
        // the transform.
        Rgba left = ColorAt(s.get(), 2, 3), right = ColorAt(s.get(), 13, 3);
        EXPECT_NEAR(left.r, 200, 3);
        EXPECT_NEAR(left.g, channels == 3 ? 140 : 200, 3);
        EXPECT_NEAR(left.b, channels == 3 ? 80 : 200, 3);
        EXPECT_NEAR(right.g, 30, 3);
    }
}

TEST(JpegDecoder, TruncatedDataStillGivesTheWholePicture) {
    Bytes bytes = EncodeJpeg(PatternImage(64, 48, 3), 90);
    for (bool progressive : {false, true}) {
        Bytes file = progressive ? EncodeJpeg(PatternImage(64, 48, 3), 90, true) : bytes;
        // A third of the file is cut off. A baseline file then lacks its lower rows, while a
        // progressive one lacks later refinements of the whole picture. Only the size is checked,
        // since the missing pixels have no exact expected value.
        SurfacePtr s = Decode(Bytes(file.begin(), file.begin() + file.size() * 2 / 3));
        ASSERT_TRUE(s) << progressive;
        EXPECT_EQ(s->w, 64);
        EXPECT_EQ(s->h, 48);
    }
}

TEST(JpegDecoder, BrokenFilesGiveNull) {
    const Bytes good = EncodeJpeg(PatternImage(16, 16, 3));
    Bytes noJfif = good;
    // The four letters start at byte 6, after the two-byte start marker and the segment's marker
    // and length, so byte 9 is the last of them.
    noJfif[9] = 'X';  // "JFIX": not recognised, and not JPEG-2000 either
    Bytes badFrame = good;
    // The frame header's precision byte: 8 is the only one baseline JPEG allows here.
    for (size_t i = 2; i + 4 < badFrame.size(); ++i) {
        // FF C0 starts the baseline frame header; two length bytes follow, which puts the
        // precision at i + 4. The first match is enough, so the loop stops there.
        if (badFrame[i] == 0xFF && badFrame[i + 1] == 0xC0) {
            badFrame[i + 4] = 3;
            break;
        }
    }
    for (const Bytes& bytes : {noJfif, badFrame, Bytes(good.begin(), good.begin() + 30)}) {
        EXPECT_FALSE(Decode(bytes));
    }
}

// ------------------------------------------------------------------ JPEG-2000

std::vector<std::pair<int32_t, int32_t>> progressCalls;  // (range or -1, position or -1)

TEST(Jpeg2000Decoder, DecodesFilesAndCodestreamsExactly) {
    // The callbacks capture nothing and write to the list at namespace scope. Each fills one half
    // of the pair and puts -1 in the other, so a single list keeps the order of both kinds of
    // call.
    SetJpeg2000Progress({[](int32_t n) {
                             progressCalls.push_back({n, -1});
                         },
                         [](int32_t i) {
                             progressCalls.push_back({-1, i});
                         }});
    FixtureImage image = PatternImage(9, 7, 3);
    for (bool codestream : {false, true}) {
        SCOPED_TRACE(codestream);
        // Without this the second round would still see the first round's calls at the front of
        // the list.
        progressCalls.clear();
        Jpeg2000FixtureOptions options;
        options.codestream = codestream;
        SurfacePtr s = Decode(EncodeJpeg2000(image, options));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->format->bitsPerPixel, 32);
        EXPECT_EQ(s->format->rMask, 0xff0000u);
        EXPECT_EQ(s->format->aMask, 0u);
        ExpectPixels(s.get(), image);
        // Byte 3 of the fourth pixel is the one no colour mask covers, and it must be left zero.
        EXPECT_EQ(s->pixels[3 * 4 + 3], 0);
        ASSERT_GE(progressCalls.size(), 3u);
        // The expected order is position 0, then a range of 7, which is the picture's height, and
        // at the end position 6, its last row.
        EXPECT_EQ(progressCalls.front(), std::make_pair(-1, 0));
        EXPECT_EQ(progressCalls[1], std::make_pair(7, -1));
        EXPECT_EQ(progressCalls.back(), std::make_pair(-1, 6));
    }
    // The hooks stay installed across tests, so they are removed before other tests decode
    // JPEG-2000 data.
    SetJpeg2000Progress({});
}

TEST(Jpeg2000Decoder, RefusesWhatIsNotEightBitRgb) {
    struct Case {
        const char* name;
        int channels;
        Jpeg2000FixtureOptions options;
    };
    // Each of these departs in one property from three unsigned 8-bit components at full
    // resolution, so a refusal points to that property.
    Jpeg2000FixtureOptions twelve, sign, sub;
    twelve.precision = 12;
    sign.isSigned = true;
    sub.subsampling = 2;
    for (const Case& c :
         {Case{"grey", 1, {}}, Case{"four components", 4, {}}, Case{"12 bits", 3, twelve},
          Case{"signed", 3, sign}, Case{"subsampled", 3, sub}}) {
        EXPECT_FALSE(Decode(EncodeJpeg2000(PatternImage(8, 8, c.channels), c.options))) << c.name;
    }
}

TEST(Jpeg2000Decoder, DamagedDataGivesNullAndClosesTheStream) {
    const Bytes good = EncodeJpeg2000(PatternImage(32, 32, 3));
    // Broken structure: the codestream's first marker after the signature boxes, and the
    // end-of-codestream marker, damaged. (Entropy-coded data has no check sums: damage there
    // only changes pixels.)
    Bytes noCodestream = good;
    // FF 4F is the marker that opens a codestream. Searching for it avoids relying on how long the
    // boxes in front of it are.
    for (size_t i = 0; i + 1 < good.size(); ++i) {
        if (good[i] == 0xFF && good[i + 1] == 0x4F) {
            noCodestream[i + 1] = 0x00;
            break;
        }
    }
    // Lying size fields of a codestream: 1 x 1 tiles (6400 of them), a side past what a
    // surface can hold. Both are refused before the library builds anything.
    Bytes codestream = EncodeJpeg2000(PatternImage(80, 80, 3), {.codestream = true});
    Bytes tinyTiles = codestream, wide = codestream;
    // The size fields are four bytes each with the highest first, so setting the last to 1 and the
    // others to 0 gives a tile side of 1, and an 80 x 80 picture needs 80 * 80 tiles.
    tinyTiles[27] = 1, tinyTiles[26] = tinyTiles[25] = tinyTiles[24] = 0;  // XTsiz
    tinyTiles[31] = 1, tinyTiles[30] = tinyTiles[29] = tinyTiles[28] = 0;  // YTsiz
    // Byte 9 is the second highest of the width at bytes 8 to 11, so 80 becomes 65536 + 80 =
    // 65616.
    wide[9] = 0x01;                                                        // Xsiz
    const std::vector<Bytes> cases = {Bytes(good.begin(), good.begin() + good.size() / 2),
                                      tinyTiles,
                                      wide,
                                      Bytes(good.begin(), good.end() - 2),
                                      noCodestream,
                                      Bytes{0, 0, 0, 12, 'j', 'P'},
                                      Bytes{1, 2, 3, 4, 5, 6, 7, 8}};
    for (size_t i = 0; i < cases.size(); ++i) {
        DataStream stream = OpenMemoryDataStream(cases[i].data(), cases[i].size());
        // The decoder is called directly so that even data with no known signature reaches it, and
        // so that the stream remains at hand to show it was closed on failure.
        SurfacePtr s(DecodeJpeg2000(&stream));
        EXPECT_FALSE(s) << i;
        EXPECT_FALSE(stream.IsOpen()) << i;
    }
}

// A picture is only ever given whole: tiles missing from the codestream, or a size header
// that claims more tiles than the codestream holds, refuse the file.
TEST(Jpeg2000Decoder, RefusesPicturesWithTilesMissing) {
    const FixtureImage image = PatternImage(320, 240, 3);
    for (bool codestream : {false, true}) {
        SCOPED_TRACE(codestream);
        // Tiles of 64 divide 320 x 240 into 5 columns and 4 rows, the last row being 48 high, so
        // there are 20 tiles.
        const Bytes whole = EncodeJpeg2000(image, {.codestream = codestream, .tileSize = 64});
        // The unaltered file must decode first; otherwise the refusals below could come from the
        // encoding and not from the missing tiles.
        SurfacePtr s = Decode(whole);
        ASSERT_TRUE(s);
        ExpectPixels(s.get(), image);
        // Dropping 5 parts removes exactly one row of tiles. A width of 330 needs a sixth column,
        // so 24 tiles are claimed with 20 present, and 640 x 480 claims 10 * 8 = 80.
        const std::vector<std::pair<const char*, Bytes>> cases = {
            {"last tile missing", DropLastTileParts(whole, 1)},
            {"last row of tiles missing", DropLastTileParts(whole, 5)},
            {"claims 640 x 480", WithClaimedSize(whole, 640, 480)},
            {"claims one column more", WithClaimedSize(whole, 330, 240)},
            {"untiled, claims twice the size",
             WithClaimedSize(EncodeJpeg2000(image, {.codestream = codestream}), 640, 480)},
        };
        for (const auto& [name, bytes] : cases) {
            DataStream stream = OpenMemoryDataStream(bytes.data(), bytes.size());
            EXPECT_FALSE(SurfacePtr(DecodeJpeg2000(&stream))) << name;
            EXPECT_FALSE(stream.IsOpen()) << name;
        }
    }
}

// ------------------------------------------------------------------ choosing the decoder

TEST(LoadImageFromStream, ChoosesByContentFromTheCurrentPosition) {
    const FixtureImage image = PatternImage(5, 4, 3);
    const std::vector<std::pair<const char*, Bytes>> files = {
        {"bmp", EncodeBmp(image, 24)},
        {"png", EncodePng(image)},
        {"jpeg", EncodeJpeg(image, 100)},
        {"jp2", EncodeJpeg2000(image)},
        {"j2k", EncodeJpeg2000(image, {.codestream = true})},
    };
    for (const auto& [name, file] : files) {
        SCOPED_TRACE(name);
        // Four foreign bytes go in front, so a loader that tested the start of the stream would
        // recognise nothing, and a decoder that counted offsets from there would read four bytes
        // too early.
        Bytes bytes = {'j', 'u', 'n', 'k'};
        bytes.insert(bytes.end(), file.begin(), file.end());
        DataStream stream = OpenMemoryDataStream(bytes.data(), bytes.size());
        stream.Seek(4, SEEK_SET);
        SurfacePtr s(LoadImageFromStream(&stream, true));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->w, 5);
        EXPECT_EQ(s->h, 4);
        EXPECT_FALSE(stream.IsOpen());
    }
    // A null stream is accepted and gives null.
    EXPECT_FALSE(LoadImageFromStream(nullptr, true));
    DataStream left = OpenMemoryDataStream(files[1].second.data(), files[1].second.size());
    // With false the stream stays open after a successful load, and closing it is left to the
    // caller.
    SurfacePtr s(LoadImageFromStream(&left, false));
    EXPECT_TRUE(s);
    EXPECT_TRUE(left.IsOpen());
}

TEST(LoadImageFromStream, NamesDoNotDecideAndMissingFilesGiveNull) {
    TempDir dir;
    ScopedWorkingDirectory cwd(dir.path());
    const FixtureImage image = PatternImage(6, 6, 3);
    // Each file holds a different format from the one its extension suggests: PNG data under .jpg
    // and a JPEG-2000 codestream under .bmp. Only a choice made from the content can decode both.
    WriteScrambledFile(dir / "data" / "art.jpg", EncodePng(image));
    WriteScrambledFile(dir / "data" / "art.bmp", EncodeJpeg2000(image, {.codestream = true}));
    for (const char* path : {"data\\art.jpg", "DATA//Art.BMP"}) {
        DataStream stream = OpenDataStream(path, true);
        SurfacePtr s(LoadImageFromStream(&stream, true));
        ASSERT_TRUE(s) << path;
        ExpectPixels(s.get(), image);
    }
    // Opening a file that does not exist still returns a stream object; the failure shows up as a
    // null surface from the loader.
    DataStream missing = OpenDataStream("data\\none.png", true);
    EXPECT_FALSE(LoadImageFromStream(&missing, true));
}

}  // namespace

namespace {

// The fuzz target's committed seeds are pictures of every format that decode, and the
// damaged files the decoders must refuse ("seed_refused_*": tiles missing, a size header
// that claims more, a damaged BMP info header).
TEST(LoadImageFromStream, FuzzSeedsDecodeOrAreRefused) {
    const auto seeds = FuzzSeeds("image_decoder_fuzz");
    // An empty seed folder would let the loop pass without checking anything.
    ASSERT_FALSE(seeds.empty());
    for (const auto& seed : seeds) {
        // With a start position of 0, rfind can match only at the beginning, so this tests for the
        // prefix and ignores the same text later in a name.
        const bool refused = seed.filename().string().rfind("seed_refused_", 0) == 0;
        EXPECT_EQ(bool(Decode(ReadFileBytes(seed))), !refused) << seed;
    }
}

}  // namespace

/*
 * Checks a BMP writer by saving small surfaces to a temporary directory and reading the bytes
 * back. The tests compare header fields, palette and pixel rows at fixed offsets, then the error
 * returns. SaveBmp's last argument makes it close the stream, which has to happen before ReadBack
 * opens the same file.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/data/datastream.h"
#include "platform/graphics/surface.h"
#include "platform/imaging/bmp_writer.h"
#include "tests/platform/surface_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

// The top byte is widened first because a value of 0x80 or more shifted by 24 as an int would
// reach the sign bit.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

std::vector<uint8_t> ReadBack(const std::filesystem::path& file) {
    DataStream in = OpenDataStream(file.string(), true);
    // Enough for the files read here, the largest being 1082 bytes; a longer one would be cut off.
    std::vector<uint8_t> bytes(4096);
    bytes.resize(size_t(in.Read(bytes.data(), 1, bytes.size())));
    return bytes;
}

TEST(SaveBmp, ThirtyTwoBitsAreWrittenAs24BottomUp) {
    TempDir dir;
    auto s = MakeScreenLike(3, 2);
    for (int x = 0; x < 3; ++x) {
        SetPixel32(s.get(), x, 0, 0xff102030u + x);
        SetPixel32(s.get(), x, 1, 0x00a0b0c0u + x);
    }
    DataStream out = OpenDataStream((dir / "out.bmp").string(), false);
    EXPECT_EQ(SaveBmp(s.get(), &out, true), 0);
    EXPECT_FALSE(out.IsOpen());
    std::vector<uint8_t> b = ReadBack(dir / "out.bmp");
    // A row of 3 pixels takes 9 bytes and is padded to a multiple of 4, so 12; the two headers
    // take 14 + 40.
    ASSERT_EQ(b.size(), 54u + 12 * 2);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(Le32(b, 2), 54u + 24);
    EXPECT_EQ(Le32(b, 10), 54u);
    EXPECT_EQ(Le32(b, 14), 40u);
    EXPECT_EQ(Le32(b, 18), 3u);
    EXPECT_EQ(Le32(b, 22), 2u);
    EXPECT_EQ(b[26] | b[27] << 8, 1);
    EXPECT_EQ(b[28] | b[29] << 8, 24);
    EXPECT_EQ(Le32(b, 34), 24u);  // pitch 12 x 2 rows
    EXPECT_EQ(Le32(b, 46), 0u);
    // Bottom row first: 9 pixel bytes, then 3 zeros.
    const std::vector<uint8_t> bottom = {0xc0, 0xb0, 0xa0, 0xc1, 0xb0, 0xa0,
                                         0xc2, 0xb0, 0xa0, 0,    0,    0};
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 54, b.begin() + 66), bottom);
    // The top row comes second: 0x30 is the blue of its first pixel and 0x10 the red of its third.
    EXPECT_EQ(b[66], 0x30);
    EXPECT_EQ(b[66 + 8], 0x10);
}

TEST(SaveBmp, PaletteImagesKeepTheirPalette) {
    TempDir dir;
    SurfacePtr s(CreateSurface(2, 1, 8, 0, 0, 0, 0));
    s->format->palette->colors[5] = {1, 2, 3, 4};
    s->pixels[0] = 5;
    s->pixels[1] = 9;
    DataStream out = OpenDataStream((dir / "p.bmp").string(), false);
    EXPECT_EQ(SaveBmp(s.get(), &out, true), 0);
    std::vector<uint8_t> b = ReadBack(dir / "p.bmp");
    // The palette is 256 entries of 4 bytes, followed by one row of 2 pixels padded to 4.
    ASSERT_EQ(b.size(), 54u + 1024 + 4);
    EXPECT_EQ(Le32(b, 10), 54u + 1024);
    EXPECT_EQ(Le32(b, 46), 256u);
    EXPECT_EQ(b[28], 8);
    // Entry 5 starts 5 * 4 bytes into the table and is stored blue first, with the fourth byte
    // kept.
    EXPECT_EQ((std::vector<uint8_t>(b.begin() + 54 + 20, b.begin() + 54 + 24)),
              (std::vector<uint8_t>{3, 2, 1, 4}));
    EXPECT_EQ(b[54 + 1024], 5);
    EXPECT_EQ(b[54 + 1025], 9);
}

TEST(SaveBmp, FailuresAreReported) {
    TempDir dir;
    SurfacePtr four(CreateSurface(2, 2, 4, 0, 0, 0, 0));
    DataStream out = OpenDataStream((dir / "four.bmp").string(), false);
    EXPECT_EQ(SaveBmp(four.get(), &out, true), -1);  // closed although nothing was written
    EXPECT_FALSE(out.IsOpen());
    EXPECT_TRUE(ReadBack(dir / "four.bmp").empty());

    auto s = MakeScreenLike(2, 2);
    // The directory does not exist, so the file cannot be created and SaveBmp gets a stream that
    // is not open.
    DataStream nowhere = OpenDataStream((dir / "missing" / "x.bmp").string(), false);
    EXPECT_EQ(SaveBmp(s.get(), &nowhere, false), -1);
    EXPECT_EQ(SaveBmp(nullptr, &nowhere, true), -1);

    // A full device fails part-way through the rows.
    if (std::filesystem::exists("/dev/full")) {
        DataStream full = OpenDataStream("/dev/full", false);
        auto big = MakeScreenLike(500, 500);
        EXPECT_EQ(SaveBmp(big.get(), &full, true), -1);
    }
}

}  // namespace

#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// Image files made on the spot from plain pixel buffers, for tests of the decoders and of
// everything that loads art. PNG goes through libpng, JPEG through libjpeg, JPEG-2000
// through OpenJPEG's encoder; BMP bytes are put together by hand so that every header
// field can be chosen.

// Pixels row by row, top row first, `channels` bytes per pixel, no padding:
// 1 grey (or palette index), 2 grey + alpha, 3 RGB, 4 RGBA.
struct FixtureImage {
    int width = 0;
    int height = 0;
    int channels = 0;
    std::vector<unsigned char> pixels;

    FixtureImage() = default;
    FixtureImage(int w, int h, int channels, unsigned char fill = 0);
    unsigned char* At(int x, int y) { return &pixels[(size_t(y) * width + x) * channels]; }
    const unsigned char* At(int x, int y) const {
        return &pixels[(size_t(y) * width + x) * channels];
    }
};

// A picture in which every pixel and channel differs from its neighbours, so a shifted row,
// a swapped channel or a lost column shows.
FixtureImage PatternImage(int w, int h, int channels, unsigned seed = 1);

struct PngFixtureOptions {
    int bitDepth = 8;  // 1, 2, 4, 8 or 16; samples below 8 bits are given at their own range
    // Non-empty: a palette image, whose 1-channel pixels are indices.
    std::vector<std::array<unsigned char, 3>> palette;
    // The transparency chunk of a palette image (one alpha per leading entry).
    std::vector<unsigned char> paletteAlpha;
    // The transparency chunk of a grey (first value) or RGB image, at the file's bit depth.
    std::optional<std::array<uint16_t, 3>> transparentColor;
    bool interlaced = false;
};
std::vector<unsigned char> EncodePng(const FixtureImage& image,
                                     const PngFixtureOptions& options = {});

// A JFIF file from a grey or RGB picture.
std::vector<unsigned char> EncodeJpeg(const FixtureImage& image, int quality = 95,
                                      bool progressive = false);

struct Jpeg2000FixtureOptions {
    bool codestream = false;  // a bare codestream instead of a JP2 file
    int precision = 8;        // samples are scaled up from 8 bits to this
    bool isSigned = false;
    int subsampling = 1;  // dx and dy of every component after the first
    int tileSize = 0;     // non-zero: square tiles of this side, one tile-part each
};
// Lossless, so the decoded samples equal the given ones.
std::vector<unsigned char> EncodeJpeg2000(const FixtureImage& image,
                                          const Jpeg2000FixtureOptions& options = {});

// Damaged copies of a JP2 file or codestream from EncodeJpeg2000 that the structure still
// admits. The last `count` tile-parts dropped, the end-of-codestream marker kept and the
// codestream box's length fixed: a file with tiles missing.
std::vector<unsigned char> DropLastTileParts(std::vector<unsigned char> file, int count);
// The size header claiming another picture size (the tiles stay as they are).
std::vector<unsigned char> WithClaimedSize(std::vector<unsigned char> file, uint32_t width,
                                           uint32_t height);

// The header of a hand-made BMP. Masks are written right after the 40-byte info fields,
// the palette after the whole info header, the pixel data at dataOffset (by default right
// after the palette).
struct BmpFixtureLayout {
    int32_t width = 0;
    int32_t height = 0;
    uint16_t bitCount = 24;
    uint32_t compression = 0;
    uint32_t headerSize = 40;  // 12 writes the core header
    std::vector<uint32_t> masks;
    std::vector<unsigned char> palette;  // blue, green, red, spare per entry (no spare for 12)
    std::optional<uint32_t> dataOffset;
    uint32_t coloursUsed = 0;  // the info header's count of table entries (0: all 2^bits)
};
std::vector<unsigned char> MakeBmp(const BmpFixtureLayout& layout,
                                   const std::vector<unsigned char>& pixelData);

// Uncompressed BMP rows, bottom row first, each padded to 4 bytes: 1-, 4- and 8-bit from
// 1-channel indices, 16-bit as 5-5-5 and 24- and 32-bit from RGB or RGBA pixels.
std::vector<unsigned char> PackBmpRows(const FixtureImage& image, int bitCount);

// A complete uncompressed BMP; palette depths get a grey ramp unless a palette is given.
std::vector<unsigned char> EncodeBmp(const FixtureImage& image, int bitCount,
                                     const std::vector<unsigned char>& palette = {});

/*
 * Averages 2 x 2 blocks of source pixels into a new 32-bit surface, in two ways that differ in
 * rounding and in how they treat the pixel value. Both start from the same checked, zero-filled
 * output, whose size sets the loop bounds, so the source reads stay inside the source. The loaders
 * pass one of the two as a function to a shared helper that handles loading and ownership.
 */
#include "platform/art/half_size_image.h"

#include "platform/art/image.h"

namespace {

// Integer division drops the odd edge: a 5 x 3 source gives 2 x 1. A side below 2 is refused
// because it would halve to 0.
Surface* BlankHalf(const Surface* source) {
    if (!source || !source->format || source->w < 2 || source->h < 2 || !source->pixels) {
        return nullptr;
    }
    Surface* out =
        CreateSurface(source->w / 2, source->h / 2, 32, 0xff0000, 0xff00, 0xff, 0xff000000);
    if (out) FillRect(out, nullptr, 0);
    return out;
}

}  // namespace

Surface* ShrinkSurfaceHalf(const Surface* source) {
    Surface* out = BlankHalf(source);
    if (!out) return nullptr;
    for (int j = 0; j < out->h; ++j) {
        for (int i = 0; i < out->w; ++i) {
            int sum[4] = {0, 0, 0, 0};
            const int xs[4] = {2 * i, 2 * i + 1, 2 * i, 2 * i + 1};
            const int ys[4] = {2 * j, 2 * j, 2 * j + 1, 2 * j + 1};
            for (int k = 0; k < 4; ++k) {
                uint8_t c[4];
                GetRgba(source->format, GetSurfacePixel(source, xs[k], ys[k]), &c[0], &c[1], &c[2],
                        &c[3]);
                // Dividing before adding loses each remainder: 10, 20, 30 and 41 give 2 + 5 + 7 +
                // 10 = 24. The sum cannot pass 252, so it fits a byte.
                for (int n = 0; n < 4; ++n) sum[n] += c[n] / 4;
            }
            PutSurfacePixel(out,
                            MapRgba(out->format, uint8_t(sum[0]), uint8_t(sum[1]), uint8_t(sum[2]),
                                    uint8_t(sum[3])),
                            i, j);
        }
    }
    return out;
}

Surface* HalveSurfaceBytes(const Surface* source) {
    Surface* out = BlankHalf(source);
    if (!out) return nullptr;
    for (int row = 0; row < out->h; ++row) {
        for (int col = 0; col < out->w; ++col) {
            const uint32_t p[4] = {GetSurfacePixel(source, 2 * col, 2 * row),
                                   GetSurfacePixel(source, 2 * col + 1, 2 * row),
                                   GetSurfacePixel(source, 2 * col, 2 * row + 1),
                                   GetSurfacePixel(source, 2 * col + 1, 2 * row + 1)};
            // Works on raw bytes without either pixel format, so a byte keeps its position in the
            // value. Here 10, 20, 30 and 41 sum to 101 and give 25; the largest sum, 1020, gives
            // 255 and cannot spill into the next byte.
            uint32_t value = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                uint32_t sum = 0;
                for (uint32_t v : p) sum += (v >> shift) & 0xff;
                value |= (sum >> 2) << shift;
            }
            PutSurfacePixel(out, value, col, row);
        }
    }
    return out;
}

namespace {

// The halved surface is a separate one, so the full-size image can go before the result is
// wrapped.
Image* LoadHalved(std::string_view path, const char* alphaPath, Surface* (*halve)(const Surface*)) {
    Image* source = Image::LoadWithAlpha(path, alphaPath);
    Surface* half = source ? halve(source->GetSurface()) : nullptr;
    delete source;
    return Image::Wrap(half);
}

}  // namespace

Image* ShrinkImageHalf(std::string_view imagePath, const char* alphaPath) {
    return LoadHalved(imagePath, alphaPath, ShrinkSurfaceHalf);
}

Image* LoadHalfSizeImage(std::string_view colourPath, const char* alphaPath) {
    return LoadHalved(colourPath, alphaPath, HalveSurfaceBytes);
}

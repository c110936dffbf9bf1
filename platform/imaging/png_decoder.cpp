/*
 * Decodes a PNG with libpng into an 8-, 24- or 32-bit surface. LoadPng reads the header, checks
 * the size, picks transformations from the colour type and transparency, and creates the surface
 * to fit the resulting layout. Then it reads the rows straight into it and fills in the palette.
 * Errors from libpng, the read callback and LoadPng's own checks all return to one setjmp block
 * that releases everything.
 */
#include "platform/imaging/png_decoder.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>

#include "platform/imaging/decode_support.h"

namespace {

// Errors go back to the loader's jump point without a word; warnings are dropped.
[[noreturn]] void PngSilentError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void PngSilentWarning(png_structp, png_const_charp) {}

void PngReadCallback(png_structp png, png_bytep data, png_size_t length) {
    DataStream* stream = static_cast<DataStream*>(png_get_io_ptr(png));
    if (length == 0) return;
    // The length is bounded first, so the cast in the comparison can't change its value. A short
    // read doesn't return to libpng but jumps to the cleanup.
    if (length > size_t(INT32_MAX) || stream->Read(data, 1, length) != int32_t(length)) {
        png_error(png, "short read");
    }
}

}  // namespace

Surface* LoadPng(DataStream* stream) {
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngSilentError, PngSilentWarning);
    if (!png) return nullptr;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return nullptr;
    }

    // Set after the jump point and needed when libpng jumps back.
    Surface* volatile surface = nullptr;
    png_bytep* volatile rows = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::free(rows);
        FreeSurface(surface);
        return nullptr;
    }

    png_set_read_fn(png, stream, PngReadCallback);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
    // Comes before the surface and the row table are allocated, so both sizes are bounded.
    if (!DecodedSizeAcceptable(width, height)) png_error(png, "too large");

    // Samples of 16 bits are cut to 8, and packing spreads 1-, 2- and 4-bit pixels to one byte
    // each.
    png_set_strip_16(png);
    png_set_packing(png);
    const bool hasTransparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    int keyIndex = -1;
    if (colorType == PNG_COLOR_TYPE_PALETTE && hasTransparency) {
        png_bytep alphas = nullptr;
        int alphaCount = 0;
        png_get_tRNS(png, info, &alphas, &alphaCount, nullptr);
        int zeros = 0, zeroIndex = -1, others = 0;
        for (int i = 0; i < alphaCount; ++i) {
            if (alphas[i] == 0) {
                ++zeros;
                zeroIndex = i;
            } else if (alphas[i] != 255) {
                ++others;
            }
        }
        // One fully transparent entry among opaque ones becomes a colour key and the picture stays
        // 8-bit. Alphas 255, 0, 255 give key 1, while 0, 128 count one other and expand to 32-bit.
        if (zeros == 1 && others == 0) {
            keyIndex = zeroIndex;
        } else if (zeros > 0 || others > 0) {
            png_set_expand(png);  // per-pixel alpha
        }
    } else if (colorType == PNG_COLOR_TYPE_GRAY) {
        png_set_expand(png);  // low bit depths to 8-bit grey; a tRNS entry to alpha
        // Grey with alpha would be 16 bits per pixel, which the layout check below refuses, so it
        // is widened to four channels. Plain grey stays at one.
        if (hasTransparency) png_set_gray_to_rgb(png);
    } else if (colorType == PNG_COLOR_TYPE_RGB && hasTransparency) {
        png_set_tRNS_to_alpha(png);
    } else if (colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(png);
    }
    png_set_interlace_handling(png);
    // Must follow the transformation calls and precede the queries below, which then report the
    // converted layout, not the file's.
    png_read_update_info(png, info);

    const int channels = png_get_channels(png, info);
    const int depth = channels * png_get_bit_depth(png, info);
    const bool hasPalette = depth == 8;
    if (depth != 8 && depth != 24 && depth != 32) png_error(png, "unexpected layout");

    if (hasPalette) {
        surface = CreateSurface(int(width), int(height), 8, 0, 0, 0, 0);
    } else {
        // Red is the lowest byte, matching libpng's output order on a little-endian host.
        surface = CreateSurface(int(width), int(height), depth, 0xff, 0xff00, 0xff0000,
                                channels == 4 ? 0xff000000u : 0);
    }
    if (!surface) png_error(png, "no memory");
    if (keyIndex >= 0) SetColorKey(surface, true, uint32_t(keyIndex));

    rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
    if (!rows) png_error(png, "no memory");
    for (png_uint_32 y = 0; y < height; ++y) {
        // The row pointers lead into the surface itself, spaced by its pitch, so no copy is needed
        // after reading.
        rows[y] = static_cast<png_bytep>(surface->pixels) + size_t(y) * surface->pitch;
    }
    png_read_image(png, rows);

    if (hasPalette) {
        Palette* palette = surface->format->palette;
        png_colorp colors = nullptr;
        int count = 0;
        // An 8-bit result is either palette indices or grey. Grey has no colour table in the file
        // and gets a ramp in which entry i is the shade i.
        if (colorType == PNG_COLOR_TYPE_PALETTE &&
            png_get_PLTE(png, info, &colors, &count) == PNG_INFO_PLTE) {
            for (int i = 0; i < count && i < palette->count; ++i) {
                palette->colors[i] = {colors[i].red, colors[i].green, colors[i].blue, 0};
            }
            // The count drops to the file's when that is smaller, so entries not filled from the
            // file are left out.
            palette->count = std::min(count, palette->count);
        } else {
            for (int i = 0; i < palette->count; ++i) {
                palette->colors[i] = {uint8_t(i), uint8_t(i), uint8_t(i), 0};
            }
        }
    }

    Surface* result = surface;
    std::free(rows);
    png_destroy_read_struct(&png, &info, nullptr);
    return result;
}

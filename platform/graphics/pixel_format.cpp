/*
 * Builds the description of a pixel layout from its channel masks, then uses it to turn single
 * colours into raw pixel values and back. CreatePixelFormat checks the depth and the masks and
 * derives a shift and a loss for each channel. MapRgba and GetRgba rely on those derived numbers
 * without checking them, so a mask changed later needs its shift and loss worked out again. Depths
 * up to 8 bits go another way: they get a palette owned by the format and keep zero masks, and
 * GetRgba looks colours up there.
 */
#include "platform/graphics/pixel_format.h"

#include <bit>
#include <new>

namespace {

// An empty mask gives shift 0, because countr_zero would answer 32 and shifting a 32-bit value
// that far is undefined.
uint8_t TrailingZeros(uint32_t mask) {
    return mask ? uint8_t(std::countr_zero(mask)) : 0;
}

// Relies on at most 8 set bits, which MaskIsRun enforces. 0xf800 has five and gives 3; an empty
// mask gives 8.
uint8_t LossOf(uint32_t mask) {
    return uint8_t(8 - std::popcount(mask));
}

// Moved down to bit 0, a single run is one less than a power of two: 0x7e0 becomes 0x3f, and 0x3f
// & 0x40 is 0. With a gap, 0x5 leaves 5 & 6 = 4. A run of all 32 bits passes this test by wrapping
// to 0, so the bit count has to refuse it.
bool MaskIsRun(uint32_t mask) {
    if (mask == 0) return true;
    uint32_t shifted = mask >> std::countr_zero(mask);
    return (shifted & (shifted + 1)) == 0 && std::popcount(mask) <= 8;
}

// Widens the high-aligned channel bits to 8 by repeating them; bits 1 to 8.
uint8_t Widen(uint32_t value, int bits) {
    if (bits <= 0) return 0;
    uint32_t result = value << (8 - bits);
    // Five bits 10110 start as 10110000, and one pass fills the rest to 10110101. A single bit
    // needs seven passes to reach 255.
    for (int filled = bits; filled < 8; filled += bits) result |= result >> bits;
    return uint8_t(result);
}

uint8_t Channel(uint32_t pixel, uint32_t mask, uint8_t shift, uint8_t loss) {
    if (mask == 0) return 0;
    return Widen((pixel & mask) >> shift, 8 - loss);
}

}  // namespace

bool ChannelMasksValid(int bitsPerPixel, uint32_t rMask, uint32_t gMask, uint32_t bMask,
                       uint32_t aMask) {
    const uint32_t masks[4] = {rMask, gMask, bMask, aMask};
    uint32_t seen = 0;
    for (uint32_t mask : masks) {
        if (!MaskIsRun(mask) || (seen & mask) != 0) return false;
        seen |= mask;
    }
    // The depth is compared first because a shift by 32 is undefined. At 15 bits, a mask of 0x8000
    // leaves 1 and is refused.
    if (bitsPerPixel < 32 && (seen >> bitsPerPixel) != 0) return false;
    return true;
}

PixelFormat* CreatePixelFormat(int bitsPerPixel, uint32_t rMask, uint32_t gMask, uint32_t bMask,
                               uint32_t aMask) {
    switch (bitsPerPixel) {
        case 1:
        case 4:
        case 8:
        case 15:
        case 16:
        case 24:
        case 32:
            break;
        default:
            return nullptr;
    }
    PixelFormat* format = new (std::nothrow) PixelFormat;
    if (!format) return nullptr;
    format->bitsPerPixel = uint8_t(bitsPerPixel);
    format->bytesPerPixel = uint8_t((bitsPerPixel + 7) / 8);

    if (bitsPerPixel <= 8) {
        int count = bitsPerPixel == 1 ? 2 : bitsPerPixel == 4 ? 16 : 256;
        format->palette = new (std::nothrow) Palette;
        if (format->palette) format->palette->colors = new (std::nothrow) PaletteColor[count]();
        // Either allocation may have failed; FreePixelFormat copes with both, since colors starts
        // out null.
        if (!format->palette || !format->palette->colors) {
            FreePixelFormat(format);
            return nullptr;
        }
        format->palette->count = count;
        if (bitsPerPixel == 1) format->palette->colors[0] = {255, 255, 255, 0};
        // With loss 8 and zero masks, MapRgba returns 0 for every colour in a palette format.
        format->rLoss = format->gLoss = format->bLoss = format->aLoss = 8;
        return format;
    }

    if (!ChannelMasksValid(bitsPerPixel, rMask, gMask, bMask, aMask)) {
        delete format;
        return nullptr;
    }
    if (rMask == 0 && gMask == 0 && bMask == 0) {
        // No colour masks: spread the depth over red, green and blue, green taking the rest.
        int bits = bitsPerPixel > 24 ? 24 : bitsPerPixel;
        // 16 bits give e = 5 and extra = 1, hence masks 0xf800, 0x7e0 and 0x1f. A depth of 32
        // counts as 24, which leaves the top byte free for alpha.
        int e = bits / 3, extra = bits % 3;
        uint8_t rbLoss = uint8_t(8 - e), gLoss = uint8_t(8 - e - extra);
        rMask = (255u >> rbLoss) << (2 * e + extra);
        gMask = (255u >> gLoss) << e;
        bMask = 255u >> rbLoss;
        // The check above ran while the colour masks were still 0, so the alpha mask must be
        // compared again with the derived ones. At 16 bits, an alpha mask of 0x8000 collides with
        // red.
        if ((aMask & (rMask | gMask | bMask)) != 0) {
            delete format;
            return nullptr;
        }
    }
    format->rMask = rMask, format->gMask = gMask, format->bMask = bMask, format->aMask = aMask;
    format->rShift = TrailingZeros(rMask), format->rLoss = LossOf(rMask);
    format->gShift = TrailingZeros(gMask), format->gLoss = LossOf(gMask);
    format->bShift = TrailingZeros(bMask), format->bLoss = LossOf(bMask);
    format->aShift = TrailingZeros(aMask), format->aLoss = LossOf(aMask);
    return format;
}

void FreePixelFormat(PixelFormat* format) {
    if (!format) return;
    if (format->palette) {
        delete[] format->palette->colors;
        delete format->palette;
    }
    delete format;
}

// Low bits are cut off, not rounded: with 5-6-5 masks, r = 255 becomes 31 << 11 = 0xf800.
uint32_t MapRgba(const PixelFormat* format, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return (uint32_t(r >> format->rLoss) << format->rShift) |
           (uint32_t(g >> format->gLoss) << format->gShift) |
           (uint32_t(b >> format->bLoss) << format->bShift) |
           ((uint32_t(a >> format->aLoss) << format->aShift) & format->aMask);
}

void GetRgba(const PixelFormat* format, uint32_t pixel, uint8_t* r, uint8_t* g, uint8_t* b,
             uint8_t* a) {
    const Palette* palette = format->palette;
    if (palette) {
        // Past the palette's end a pixel reads as black.
        PaletteColor c{};
        if (pixel < uint32_t(palette->count)) c = palette->colors[pixel];
        *r = c.r, *g = c.g, *b = c.b, *a = 255;
        return;
    }
    *r = Channel(pixel, format->rMask, format->rShift, format->rLoss);
    *g = Channel(pixel, format->gMask, format->gShift, format->gLoss);
    *b = Channel(pixel, format->bMask, format->bShift, format->bLoss);
    *a = format->aMask ? Channel(pixel, format->aMask, format->aShift, format->aLoss) : 255;
}

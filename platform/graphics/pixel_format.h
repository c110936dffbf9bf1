#pragma once
#include <cstdint>

struct PaletteColor {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t spare = 0;
};

struct Palette {
    int32_t count = 0;
    PaletteColor* colors = nullptr;  // owned, count entries
};

// How a pixel value splits into channels. A loss is how many low bits of an 8-bit channel
// the format drops (8 for an absent channel); a shift is the channel's bit position.
struct PixelFormat {
    uint8_t rLoss = 0, gLoss = 0, bLoss = 0, aLoss = 0;
    uint8_t rShift = 0, gShift = 0, bShift = 0, aShift = 0;
    uint32_t rMask = 0, gMask = 0, bMask = 0, aMask = 0;
    Palette* palette = nullptr;  // 1, 4 and 8 bits per pixel only
    uint32_t colorKey = 0;
    uint8_t alpha = 255;
    uint8_t bitsPerPixel = 0;
    uint8_t bytesPerPixel = 0;
};

// Null when out of memory, for a depth other than 1, 4, 8, 15, 16, 24 or 32, and for
// channel masks that do not describe a pixel (see ChannelMasksValid).
[[nodiscard]] PixelFormat* CreatePixelFormat(int bitsPerPixel, uint32_t rMask, uint32_t gMask,
                                             uint32_t bMask, uint32_t aMask);
void FreePixelFormat(PixelFormat* format);

// Masks taken from files must each be one run of at most 8 bits, must not overlap and must
// lie inside the pixel's bits; only then can losses and shifts be derived from them.
bool ChannelMasksValid(int bitsPerPixel, uint32_t rMask, uint32_t gMask, uint32_t bMask,
                       uint32_t aMask);

uint32_t MapRgba(const PixelFormat* format, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
// Channels of fewer than 8 bits are widened by repeating their high bits (a 5-bit 31 gives
// 255). A palette format looks the colour up in its palette. Without alpha mask, a = 255.
void GetRgba(const PixelFormat* format, uint32_t pixel, uint8_t* r, uint8_t* g, uint8_t* b,
             uint8_t* a);

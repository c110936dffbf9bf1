#pragma once
#include <cstdint>

#include "platform/graphics/blit.h"

inline uint8_t AddSat(int t, int v) {
    return uint8_t(t + v > 255 ? 255 : t + v);
}

// The image's blue, green and red added to the target's; the alpha byte stays.
inline void AddPixel(uint8_t* t, const uint8_t* m) {
    t[0] = AddSat(t[0], m[0]), t[1] = AddSat(t[1], m[1]), t[2] = AddSat(t[2], m[2]);
}

// The per-frame effects on rows of 32-bit pixels (bytes blue, green, red, alpha), from the
// source rows onto the destination rows of a blit, in their plain per-pixel form. The
// vector kernels (fast_kernels.h) must give the same bytes. The destination's alpha byte
// always stays; weights are 0 to 255.

// Colour = source colour x weight >> 8.
void BrightnessRowsReference(BlitInfo* rows, int weight);
// The source over the destination by source alpha x weight >> 8, each side truncated.
void AlphaScaledRowsReference(BlitInfo* rows, int weight);
// The source's colour added to the destination's, saturating.
void AdditiveRowsReference(BlitInfo* rows);

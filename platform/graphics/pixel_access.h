#pragma once
#include <cstdint>
#include <cstring>

#include "platform/graphics/blit.h"

// 32-bit pixels at any byte address, in the machine's (little-endian) order.
inline uint32_t Load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline void Store32(uint8_t* p, uint32_t v) {
    std::memcpy(p, &v, 4);
}

// Walks the rows of a blit, calling op(srcPixel, dstPixel) for every pair.
template <typename Op>
inline void EachBlitPixel(const BlitInfo* info, Op op) {
    const int sb = info->srcFormat->bytesPerPixel, db = info->dstFormat->bytesPerPixel;
    const uint8_t* s = info->srcPixels;
    uint8_t* d = info->dstPixels;
    for (int y = 0; y < info->dstH; ++y) {
        for (int x = 0; x < info->dstW; ++x, s += sb, d += db) op(s, d);
        s += info->srcSkip;
        d += info->dstSkip;
    }
}

/*
 * Gives the surface tests an owning pointer that frees through FreeSurface, makers for two 32-bit
 * layouts, and raw pixel access. The pixel helpers check no bounds and assume 4 bytes per pixel.
 */
#pragma once
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/graphics/surface.h"

struct SurfaceDeleter {
    void operator()(Surface* s) const { FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<Surface, SurfaceDeleter>;

// The screen's layout and the game's 32-bit ARGB art.
inline SurfacePtr MakeScreenLike(int w, int h) {
    return SurfacePtr(CreateSurface(w, h, 32, 0xff0000, 0xff00, 0xff, 0));
}
inline SurfacePtr MakeArgb(int w, int h) {
    return SurfacePtr(CreateSurface(w, h, 32, 0xff0000, 0xff00, 0xff, 0xff000000));
}

// Rows are pitch bytes apart, which need not equal w * 4; memcpy avoids alignment and aliasing
// trouble.
inline uint32_t Pixel32(const Surface* s, int x, int y) {
    uint32_t v;
    std::memcpy(&v, s->pixels + size_t(y) * s->pitch + size_t(x) * 4, 4);
    return v;
}
inline void SetPixel32(Surface* s, int x, int y, uint32_t v) {
    std::memcpy(s->pixels + size_t(y) * s->pitch + size_t(x) * 4, &v, 4);
}
inline void Fill32(Surface* s, uint32_t v) {
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) SetPixel32(s, x, y, v);
}

#pragma once
#include <cstdint>

#include "platform/graphics/pixel_format.h"
#include "platform/graphics/rect.h"

struct BlitMap;

// Surface::flags
constexpr uint32_t kSurfaceColorKey = 0x1000;  // colour key active
constexpr uint32_t kSurfaceAlpha = 0x10000;    // blending active

// A pixel image: rows top first, pitch bytes apart, little-endian pixels (a 32-bit
// 0xAARRGGBB is stored B, G, R, A).
struct Surface {
    uint32_t flags = 0;
    PixelFormat* format = nullptr;  // owned
    int32_t w = 0;
    int32_t h = 0;
    int32_t id = 0;  // serial number; blit caches compare it
    uint16_t pitch = 0;
    uint8_t* pixels = nullptr;   // owned; null for a surface without pixels
    Rect clipRect;               // what blits and fills may write as destination
    BlitMap* blitMap = nullptr;  // owned: the cached blitter choice as a source
};

// The largest width or height: a Rect must be able to address every pixel.
constexpr int32_t kMaxSurfaceSide = 32767;

// Null when out of memory, for a bad depth or masks, a negative size, a side above
// kMaxSurfaceSide, or a row that would not fit the 16-bit pitch.
[[nodiscard]] Surface* CreateSurface(int w, int h, int bitsPerPixel, uint32_t rMask, uint32_t gMask,
                                     uint32_t bMask, uint32_t aMask);
void FreeSurface(Surface* surface);

// Bytes per row rounded up to a multiple of 4; 0 when the row would not fit in 16 bits.
uint16_t ComputePitch(const Surface* surface);

// rect null = the whole surface; otherwise the rect as cut to the surface. False only for
// a null surface.
bool SetClipRect(Surface* surface, const Rect* rect);

// rect null = the clip rect; otherwise rect is cut to the clip rect and rewritten with the
// result. Returns 0, or -1 for a null surface.
int FillRect(Surface* surface, Rect* rect, uint32_t pixel);

void SetColorKey(Surface* surface, bool on, uint32_t key);
void SetSurfaceAlpha(Surface* surface, bool on, uint8_t alpha);

// Copies of a surface in another format; null on failure. The source keeps its settings.
[[nodiscard]] Surface* ConvertSurface(Surface* surface, const PixelFormat* format, uint32_t flags);

// Copies srcRect of src (null = all of it) to dst at dstRect's x and y (null = 0, 0),
// clipped to src and to dst's clip rect. dstRect receives what was drawn. Returns 0 when
// done (also when nothing was left to draw), -1 when the formats have no blitter.
int BlitSurface(Surface* src, const Rect* srcRect, Surface* dst, Rect* dstRect);

// Single pixels, unclipped: callers stay inside the surface. Depths of 8 to 32 bits;
// other depths (1 and 4 bits) write nothing and read 0.
void PutSurfacePixel(Surface* surface, uint32_t value, int x, int y);
uint32_t GetSurfacePixel(const Surface* surface, int x, int y);

// The process-wide serial number of surfaces. The next id is the counter plus one, and
// after the largest positive value it starts again at 1. Tests move the counter.
int32_t NextSurfaceId();
void SetSurfaceIdCounter(int32_t value);

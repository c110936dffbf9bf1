#pragma once
#include <cstdint>

#include "platform/graphics/surface.h"

struct BlitInfo;
using Blitter = void (*)(BlitInfo* info);

// The blitter chosen for one source surface, cached until the destination or the source's
// key or alpha settings change.
struct BlitMap {
    Surface* dst = nullptr;     // the destination it was chosen for (null = nothing cached)
    Blitter blitter = nullptr;  // null = none
    uint8_t* table = nullptr;   // owned: 256 translated colours for 8-bit palette sources
    int32_t dstId = -1;         // dst->id at mapping time
};

// What a blitter receives. srcW equals dstW and srcH equals dstH.
struct BlitInfo {
    uint8_t* srcPixels = nullptr;
    uint8_t* dstPixels = nullptr;
    int srcW = 0, srcH = 0;
    int srcSkip = 0;  // bytes from the end of a row's pixels to the next row
    int dstW = 0, dstH = 0;
    int dstSkip = 0;
    const PixelFormat* srcFormat = nullptr;
    const PixelFormat* dstFormat = nullptr;
    const uint8_t* table = nullptr;
};

// Chooses src's blitter for dst and stores it in src's map. -1 when the translation table
// cannot be allocated; a pair without blitter leaves the map empty and still answers 0.
int MapBlitter(Surface* src, Surface* dst);
void InvalidateBlitMap(BlitMap* map);
// Runs the mapped blitter over rectangles already clipped. Returns -1 only when a blit
// within one surface cannot get its scratch memory.
int RunBlitter(const Rect* srcRect, Surface* src, const Rect* dstRect, Surface* dst);

void BlitCopyRows(BlitInfo* info);
void BlitPalette8(BlitInfo* info);
void BlitConstantAlpha(BlitInfo* info);
void BlitArgbFast(BlitInfo* info);
void BlitKeyedConstantAlpha(BlitInfo* info);
void BlitPerPixelAlpha(BlitInfo* info);
void BlitConvert(BlitInfo* info);
void BlitConvertKeepAlpha(BlitInfo* info);
void BlitConvertKeyed(BlitInfo* info);

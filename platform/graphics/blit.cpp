/*
 * Copies pixel rectangles between surfaces of differing formats: it clips first, then runs a
 * blitter picked for the pair. BlitSurface clips, checks whether the map cached on the source
 * still fits the destination, and calls MapBlitter when it does not; RunBlitter then turns the
 * rectangles into pointers and row skips. The map holds one destination, so a source drawn to two
 * surfaces in turn is mapped anew at each switch. RunBlitter does no clipping and expects a
 * blitter in the map.
 */
#include "platform/graphics/blit.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// True for four-byte pixels with green in the second byte and red and blue in the first and third,
// in either order. The alpha mask is not looked at.
bool ConstantAlphaLayout(const PixelFormat* f) {
    return f->bytesPerPixel == 4 && f->gMask == 0xff00 && (f->rMask | f->bMask) == 0xff00ff;
}

// With no loss and shifts 16, 8 and 0, the colour 0x12, 0x34, 0x56 packs to 0x123456; an alpha
// mask of 0xff000000 makes it 0xff123456.
uint32_t PackOpaque(const PixelFormat* f, const PaletteColor& c) {
    uint32_t v = (uint32_t(c.r >> f->rLoss) << f->rShift) |
                 (uint32_t(c.g >> f->gLoss) << f->gShift) |
                 (uint32_t(c.b >> f->bLoss) << f->bShift);
    if (f->aMask) v |= (uint32_t(255 >> f->aLoss) << f->aShift) & f->aMask;
    return v;
}

// Null refuses the pair. The order of the tests matters: a plain copy is tried first, palette
// sources leave before the colour masks decide, and a source with an alpha mask takes its
// per-pixel path before the constant weight is considered.
Blitter ChooseBlitter(const Surface* src, const Surface* dst) {
    const PixelFormat* sf = src->format;
    const PixelFormat* df = dst->format;
    const bool key = (src->flags & kSurfaceColorKey) != 0;
    // Weight 255 without an alpha mask would change nothing, so it does not count as blending and
    // may still end in a plain copy.
    const bool blend = (src->flags & kSurfaceAlpha) && (sf->alpha != 255 || sf->aMask != 0);
    // One-byte formats are left out because equal depth does not mean equal palettes.
    const bool identical = sf->bytesPerPixel != 1 && sf->bitsPerPixel == df->bitsPerPixel &&
                           sf->rMask == df->rMask && sf->aMask == df->aMask;

    if (identical && !key && !blend) return BlitCopyRows;
    if (sf->bytesPerPixel == 1) {
        // The palette blitter reads whole bytes and writes 4-byte pixels only.
        if (sf->bitsPerPixel != 8 || key || blend || df->bytesPerPixel != 4) return nullptr;
        return BlitPalette8;
    }
    if (df->bitsPerPixel < 8) return nullptr;
    if (blend && sf->aMask) {
        if (df->bytesPerPixel == 4 && sf->bytesPerPixel == 4 && sf->aMask == 0xff000000 &&
            sf->rMask == df->rMask && sf->gMask == df->gMask && sf->bMask == df->bMask) {
            return BlitArgbFast;
        }
        return BlitPerPixelAlpha;
    }
    if (blend) {
        if (key) return BlitKeyedConstantAlpha;
        // The constant-alpha blitter blends bytes in place: both sides need its layout.
        if (!ConstantAlphaLayout(sf) || !ConstantAlphaLayout(df) || sf->rMask != df->rMask) {
            return nullptr;
        }
        return BlitConstantAlpha;
    }
    if (key) return BlitConvertKeyed;
    if (sf->aMask && df->aMask) return BlitConvertKeepAlpha;
    return BlitConvert;
}

// A blit within one surface whose rectangles overlap must read every source pixel before
// it is overwritten, as memmove does.
bool Overlaps(const Rect* a, const Rect* b) {
    Rect r;
    return IntersectRect(a, b, &r);
}

// The skip is the gap after a row, so adding the row bytes gives the full pitch back. When the
// destination lies higher in memory the rows go bottom up: moving rows 0 to 2 down by one copies 2
// to 3, then 1 to 2, then 0 to 1, so no row is overwritten before it is read. memmove covers
// overlap within a row.
void MoveRows(BlitInfo* info, int bytesPerPixel) {
    const size_t rowBytes = size_t(info->dstW) * bytesPerPixel;
    const size_t srcPitch = rowBytes + info->srcSkip, dstPitch = rowBytes + info->dstSkip;
    if (info->dstPixels > info->srcPixels) {
        for (int y = info->dstH - 1; y >= 0; --y) {
            std::memmove(info->dstPixels + y * dstPitch, info->srcPixels + y * srcPitch, rowBytes);
        }
    } else {
        for (int y = 0; y < info->dstH; ++y) {
            std::memmove(info->dstPixels + y * dstPitch, info->srcPixels + y * srcPitch, rowBytes);
        }
    }
}

}  // namespace

void InvalidateBlitMap(BlitMap* map) {
    if (!map) return;
    map->dst = nullptr;
    map->dstId = -1;
    map->blitter = nullptr;
    std::free(map->table);
    map->table = nullptr;
}

int MapBlitter(Surface* src, Surface* dst) {
    BlitMap* map = src->blitMap;
    InvalidateBlitMap(map);
    const PixelFormat* sf = src->format;
    const PixelFormat* df = dst->format;
    Blitter blitter = ChooseBlitter(src, dst);
    if (blitter == BlitPalette8) {
        // Always 256 entries, so any byte indexes the table; colours past the palette are 0.
        uint32_t* table = static_cast<uint32_t*>(std::calloc(256, sizeof(uint32_t)));
        if (!table) return -1;
        const int count = sf->palette->count < 256 ? sf->palette->count : 256;
        for (int i = 0; i < count; ++i) table[i] = PackOpaque(df, sf->palette->colors[i]);
        map->table = reinterpret_cast<uint8_t*>(table);
    }
    map->dst = dst;
    // A new surface may be allocated at the address of a freed one; BlitSurface compares the id as
    // well as the pointer.
    map->dstId = dst->id;
    map->blitter = blitter;
    if (!blitter) InvalidateBlitMap(map);
    return 0;
}

int RunBlitter(const Rect* srcRect, Surface* src, const Rect* dstRect, Surface* dst) {
    if (srcRect->w == 0 || srcRect->h == 0 || dstRect->w == 0 || dstRect->h == 0) return 0;
    const int sbpp = src->format->bytesPerPixel, dbpp = dst->format->bytesPerPixel;
    BlitInfo info;
    info.srcPixels = src->pixels + size_t(srcRect->y) * src->pitch + size_t(srcRect->x) * sbpp;
    info.dstPixels = dst->pixels + size_t(dstRect->y) * dst->pitch + size_t(dstRect->x) * dbpp;
    info.srcW = srcRect->w, info.srcH = srcRect->h;
    // A pitch of 100 bytes and 20 pixels of 4 bytes leave a skip of 20.
    info.srcSkip = src->pitch - srcRect->w * sbpp;
    info.dstW = dstRect->w, info.dstH = dstRect->h;
    info.dstSkip = dst->pitch - dstRect->w * dbpp;
    info.srcFormat = src->format;
    info.dstFormat = dst->format;
    info.table = src->blitMap->table;
    Blitter blitter = src->blitMap->blitter;

    if (src == dst && Overlaps(srcRect, dstRect)) {
        if (blitter == BlitCopyRows) {
            MoveRows(&info, sbpp);
            return 0;
        }
        // Other blitters may write a pixel before its old value is read, so the source is first
        // packed into scratch memory, without gaps between rows.
        const size_t rowBytes = size_t(info.srcW) * sbpp;
        uint8_t* copy = static_cast<uint8_t*>(std::malloc(rowBytes * info.srcH));
        if (!copy) return -1;
        for (int y = 0; y < info.srcH; ++y) {
            std::memcpy(copy + y * rowBytes, info.srcPixels + size_t(y) * src->pitch, rowBytes);
        }
        info.srcPixels = copy;
        info.srcSkip = 0;
        blitter(&info);
        std::free(copy);
        return 0;
    }
    blitter(&info);
    return 0;
}

// Only the position in dstRect is used on entry. On return it holds the area drawn, or zero width
// and height when nothing is left, which answers 0 and not an error.
int BlitSurface(Surface* src, const Rect* srcRect, Surface* dst, Rect* dstRect) {
    if (!src || !dst || !src->format || !dst->format || !src->blitMap) return -1;
    int dx = dstRect ? dstRect->x : 0, dy = dstRect ? dstRect->y : 0;
    int sx = 0, sy = 0, w = src->w, h = src->h;
    if (srcRect) {
        sx = srcRect->x, w = srcRect->w;
        // Columns cut from the left push the destination right: sx -3, dx 10, w 20 become sx 0, dx
        // 13, w 17.
        if (sx < 0) dx -= sx, w += sx, sx = 0;
        if (w > src->w - sx) w = src->w - sx;
        sy = srcRect->y, h = srcRect->h;
        if (sy < 0) dy -= sy, h += sy, sy = 0;
        if (h > src->h - sy) h = src->h - sy;
    }
    const Rect& clip = dst->clipRect;
    // Here the source start moves instead: with clip.x 0, dx -5 and w 20 become dx 0 and w 15, and
    // sx grows by 5.
    if (dx < clip.x) sx += clip.x - dx, w -= clip.x - dx, dx = clip.x;
    if (dx + w > clip.x + clip.w) w = clip.x + clip.w - dx;
    if (dy < clip.y) sy += clip.y - dy, h -= clip.y - dy, dy = clip.y;
    if (dy + h > clip.y + clip.h) h = clip.y + clip.h - dy;
    // Rectangles that do not meet leave w or h negative, which would turn into a large uint16_t in
    // the Rect below.
    if (w < 1 || h < 1 || !src->pixels || !dst->pixels) {
        if (dstRect) dstRect->w = dstRect->h = 0;
        return 0;
    }
    Rect drawn{int16_t(dx), int16_t(dy), uint16_t(w), uint16_t(h)};
    if (dstRect) *dstRect = drawn;

    BlitMap* map = src->blitMap;
    if (map->dst != dst || map->dstId != dst->id || !map->blitter) {
        // MapBlitter answers 0 for a pair without blitter too, hence the second test.
        if (MapBlitter(src, dst) != 0 || !map->blitter) return -1;
    }
    Rect from{int16_t(sx), int16_t(sy), uint16_t(w), uint16_t(h)};
    return RunBlitter(&from, src, &drawn, dst);
}

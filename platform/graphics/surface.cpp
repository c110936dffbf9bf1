/*
 * Creates, fills, converts and frees pixel surfaces. CreateSurface builds the format first, since
 * the pitch is computed from it, then the clip rect, id, zeroed pixels and blit map; FreeSurface
 * also takes a partly built surface. SetClipRect keeps the clip rect inside the image, and
 * FillRect relies on that to address memory without further checks. Changes to the colour key or
 * blending drop the cached blitter choice, and ConvertSurface switches these settings off on the
 * source, copies, and puts them back.
 */
#include "platform/graphics/surface.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "platform/graphics/blit.h"

namespace {

int32_t surfaceIdCounter = 0;

// Packed bytes before any padding. Depths of 1 and 4 bits round up to a whole byte: 9 pixels at 1
// bit give (9 + 7) / 8 = 2 bytes, 5 pixels at 4 bits give 3.
size_t RowBytes(int w, int bitsPerPixel, int bytesPerPixel) {
    size_t width = size_t(w);
    if (bitsPerPixel == 1) return (width + 7) / 8;
    if (bitsPerPixel == 4) return (width + 1) / 2;
    return width * size_t(bytesPerPixel);
}

// Largest multiple of 4 that a 16-bit pitch holds.
constexpr size_t kMaxPitch = 65532;

// Changes one pixel at a time by read-modify-write, because a rectangle may begin or end in the
// middle of a byte and the neighbours there must keep their values. r must already be clipped.
void FillSubBytePixels(Surface* surface, const Rect& r, uint32_t pixel) {
    const int bits = surface->format->bitsPerPixel;
    const int perByte = 8 / bits;
    const uint8_t valueMask = uint8_t((1u << bits) - 1);
    const uint8_t value = uint8_t(pixel) & valueMask;
    for (int y = r.y; y < r.y + r.h; ++y) {
        uint8_t* row = surface->pixels + size_t(y) * surface->pitch;
        for (int x = r.x; x < r.x + r.w; ++x) {
            // First pixel in the high bits, as the files store them.
            int shift = 8 - bits * (x % perByte + 1);
            // At 4 bits, x = 5 gives byte 2 and shift 8 - 4 * 2 = 0, the low half; x = 4 gives the
            // same byte with shift 4, the high half.
            uint8_t& byte = row[x / perByte];
            byte = uint8_t((byte & ~(valueMask << shift)) | (value << shift));
        }
    }
}

}  // namespace

// The limit is tested before adding, so the signed counter never overflows. Ids start at 1; 0, the
// value of a surface not yet numbered, is not handed out.
int32_t NextSurfaceId() {
    surfaceIdCounter =
        surfaceIdCounter >= std::numeric_limits<int32_t>::max() ? 1 : surfaceIdCounter + 1;
    return surfaceIdCounter;
}

// Negative values become 0, so that the ids that follow stay positive.
void SetSurfaceIdCounter(int32_t value) {
    surfaceIdCounter = value < 0 ? 0 : value;
}

// Zero stands for a missing format, a negative width and a width of 0 as well as for an overlong
// row.
uint16_t ComputePitch(const Surface* surface) {
    if (!surface || !surface->format || surface->w < 0) return 0;
    size_t bytes =
        RowBytes(surface->w, surface->format->bitsPerPixel, surface->format->bytesPerPixel);
    // At three bytes per pixel, 21844 pixels give 65532, which fits; one pixel more gives 65535,
    // which rounds up to 65536 and yields 0.
    size_t pitch = (bytes + 3) & ~size_t(3);
    return pitch > kMaxPitch ? 0 : uint16_t(pitch);
}

Surface* CreateSurface(int w, int h, int bitsPerPixel, uint32_t rMask, uint32_t gMask,
                       uint32_t bMask, uint32_t aMask) {
    if (w < 0 || h < 0 || w > kMaxSurfaceSide || h > kMaxSurfaceSide) return nullptr;
    Surface* surface = new (std::nothrow) Surface;
    if (!surface) return nullptr;
    surface->format = CreatePixelFormat(bitsPerPixel, rMask, gMask, bMask, aMask);
    if (!surface->format) {
        delete surface;
        return nullptr;
    }
    if (aMask != 0) surface->flags |= kSurfaceAlpha;
    surface->w = w;
    surface->h = h;
    surface->pitch = ComputePitch(surface);
    // An empty row has a pitch of 0 too, so only together with a real width does 0 mean failure.
    if (w > 0 && surface->pitch == 0) {
        FreeSurface(surface);
        return nullptr;
    }
    // Needs w and h to be set, as the whole-surface clip is built from them.
    SetClipRect(surface, nullptr);
    surface->id = NextSurfaceId();
    // An empty surface keeps pixels null, which FillRect tests before it writes.
    if (w > 0 && h > 0) {
        surface->pixels = static_cast<uint8_t*>(std::calloc(size_t(h) * surface->pitch, 1));
        if (!surface->pixels) {
            FreeSurface(surface);
            return nullptr;
        }
    }
    surface->blitMap = new (std::nothrow) BlitMap;
    if (!surface->blitMap) {
        FreeSurface(surface);
        return nullptr;
    }
    return surface;
}

// The members start as null, so a surface that CreateSurface gave up on half-way can be passed in;
// the blit map is checked before it is touched.
void FreeSurface(Surface* surface) {
    if (!surface) return;
    if (surface->blitMap) {
        InvalidateBlitMap(surface->blitMap);
        delete surface->blitMap;
    }
    std::free(surface->pixels);
    FreePixelFormat(surface->format);
    delete surface;
}

// Adds positions and sizes as int, so the 16-bit fields cannot overflow, and reads both inputs
// before writing, so out may be the same object as a or b. Without an overlap along an axis that
// size becomes 0: x 0, w 10 against x 20, w 5 gives x = 20, right = 10 and w = 0.
bool IntersectRect(const Rect* a, const Rect* b, Rect* out) {
    int x = a->x > b->x ? a->x : b->x;
    int y = a->y > b->y ? a->y : b->y;
    int right = a->x + a->w < b->x + b->w ? a->x + a->w : b->x + b->w;
    int bottom = a->y + a->h < b->y + b->h ? a->y + a->h : b->y + b->h;
    int w = right - x > 0 ? right - x : 0;
    int h = bottom - y > 0 ? bottom - y : 0;
    out->x = int16_t(x);
    out->y = int16_t(y);
    out->w = uint16_t(w);
    out->h = uint16_t(h);
    return w > 0 && h > 0;
}

bool SetClipRect(Surface* surface, const Rect* rect) {
    if (!surface) return false;
    Rect whole{0, 0, uint16_t(surface->w), uint16_t(surface->h)};
    if (!rect) {
        surface->clipRect = whole;
    } else {
        IntersectRect(rect, &whole, &surface->clipRect);
    }
    return true;
}

int FillRect(Surface* surface, Rect* rect, uint32_t pixel) {
    if (!surface || !surface->format) return -1;
    Rect r = surface->clipRect;
    if (rect) {
        IntersectRect(rect, &surface->clipRect, rect);
        r = *rect;
    }
    if (r.w == 0 || r.h == 0 || !surface->pixels) return 0;
    const PixelFormat* f = surface->format;
    if (f->bitsPerPixel < 8) {
        FillSubBytePixels(surface, r, pixel);
        return 0;
    }
    const int bpp = f->bytesPerPixel;
    uint8_t* row = surface->pixels + size_t(r.y) * surface->pitch + size_t(r.x) * bpp;
    for (int y = 0; y < r.h; ++y, row += surface->pitch) {
        // memset repeats one byte, which suits palette indexes and a pixel of 0 at any depth; a
        // value such as 0x00FF8000 has differing bytes and needs the loops below.
        if (f->palette || pixel == 0) {
            std::memset(row, int(pixel & 0xff), size_t(r.w) * bpp);
        } else if (bpp == 4) {
            // The pitch is a multiple of 4, so each row of 32-bit pixels starts aligned for
            // whole-pixel stores.
            uint32_t* p = reinterpret_cast<uint32_t*>(row);
            for (int x = 0; x < r.w; ++x) p[x] = pixel;
        } else if (bpp == 2) {
            uint16_t* p = reinterpret_cast<uint16_t*>(row);
            for (int x = 0; x < r.w; ++x) p[x] = uint16_t(pixel);
        } else {
            uint8_t* p = row;
            for (int x = 0; x < r.w; ++x, p += 3) {
                p[0] = uint8_t(pixel), p[1] = uint8_t(pixel >> 8), p[2] = uint8_t(pixel >> 16);
            }
        }
    }
    return 0;
}

void SetColorKey(Surface* surface, bool on, uint32_t key) {
    if (!surface) return;
    if (on) {
        // Setting the key already in force keeps the cached blitter choice.
        if ((surface->flags & kSurfaceColorKey) && surface->format->colorKey == key) return;
        surface->format->colorKey = key;
        surface->flags |= kSurfaceColorKey;
    } else {
        if (!(surface->flags & kSurfaceColorKey)) return;
        surface->format->colorKey = 0;
        surface->flags &= ~kSurfaceColorKey;
    }
    InvalidateBlitMap(surface->blitMap);
}

// Switching off resets the weight to 255, so a caller that needs the old value must save it first.
void SetSurfaceAlpha(Surface* surface, bool on, uint8_t alpha) {
    if (!surface) return;
    const uint32_t oldFlags = surface->flags;
    const uint8_t oldAlpha = surface->format->alpha;
    if (on) {
        surface->format->alpha = alpha;
        surface->flags |= kSurfaceAlpha;
    } else {
        surface->format->alpha = 255;
        surface->flags &= ~kSurfaceAlpha;
    }
    const uint8_t newAlpha = surface->format->alpha;
    // Only a change of the flag or a move to or from full opacity drops the cached choice: with
    // blending on, 255 to 128 does, 128 to 64 does not.
    if (oldFlags != surface->flags || ((oldAlpha == 255) != (newAlpha == 255))) {
        InvalidateBlitMap(surface->blitMap);
    }
}

// The source is altered while the copy runs and restored before the blit result is examined, so it
// is put back on failure too. The caller owns the result.
Surface* ConvertSurface(Surface* surface, const PixelFormat* format, uint32_t flags) {
    if (!surface || !format) return nullptr;
    if (format->palette) {
        // A target palette without entries, or with nothing but black, is refused, since it offers
        // no colours to tell pixels apart.
        bool allBlack = true;
        for (int i = 0; i < format->palette->count; ++i) {
            const PaletteColor& c = format->palette->colors[i];
            if (c.r || c.g || c.b) allBlack = false;
        }
        if (allBlack) return nullptr;
    }
    Surface* result = CreateSurface(surface->w, surface->h, format->bitsPerPixel, format->rMask,
                                    format->gMask, format->bMask, format->aMask);
    if (!result) return nullptr;
    if (format->palette && result->format->palette) {
        int n = format->palette->count < result->format->palette->count
                    ? format->palette->count
                    : result->format->palette->count;
        // The colours must be in place before the key is mapped into the result's format below.
        for (int i = 0; i < n; ++i) result->format->palette->colors[i] = format->palette->colors[i];
    }

    bool keyKept = false;
    uint32_t key = 0;
    if (surface->flags & kSurfaceColorKey) {
        // With the key lifted, pixels of that colour are copied like the others, and the key is
        // set again on the result. If the target has an alpha mask and the caller did not ask for
        // a key, the key stays active during the blit and the result gets none.
        if ((flags & kSurfaceColorKey) || format->aMask == 0) {
            keyKept = true;
            key = surface->format->colorKey;
            SetColorKey(surface, false, 0);
        }
    }
    const bool hadAlpha = (surface->flags & kSurfaceAlpha) != 0;
    uint8_t savedAlpha = 255;
    if (hadAlpha) {
        // Only the flag is dropped here, which leaves the weight in format->alpha untouched;
        // SetSurfaceAlpha resets it to 255, hence the saved copy in the other branch.
        if (format->aMask) {
            surface->flags &= ~kSurfaceAlpha;
        } else {
            savedAlpha = surface->format->alpha;
            SetSurfaceAlpha(surface, false, 0);
        }
    }

    Rect at{0, 0, 0, 0};
    const int blitResult = BlitSurface(surface, nullptr, result, &at);
    // Set after the blit, which is clipped to the destination's clip rect; done earlier, a source
    // with a narrow clip would be copied only in part.
    SetClipRect(result, &surface->clipRect);

    if (keyKept) {
        uint8_t r, g, b, a;
        // A key is a raw pixel value of one format, so it passes through r, g, b and a to become
        // the matching value in the other.
        GetRgba(surface->format, key, &r, &g, &b, &a);
        SetColorKey(result, true, MapRgba(result->format, r, g, b, a));
        SetColorKey(surface, true, key);
    }
    if (hadAlpha) {
        if (format->aMask) {
            // Per-pixel alpha carries the blending; the surface weight stays opaque.
            SetSurfaceAlpha(result, true, 255);
            surface->flags |= kSurfaceAlpha;
        } else {
            SetSurfaceAlpha(result, true, savedAlpha);
            SetSurfaceAlpha(surface, true, savedAlpha);
        }
    }
    // The copy was mapped with the source's flags changed; that choice must not outlive it.
    InvalidateBlitMap(surface->blitMap);
    if (blitResult != 0) {
        FreeSurface(result);
        return nullptr;
    }
    return result;
}

void PutSurfacePixel(Surface* surface, uint32_t value, int x, int y) {
    // Pixels smaller than a byte have no byte of their own: such depths are not written.
    if (surface->format->bitsPerPixel < 8) return;
    uint8_t* p =
        surface->pixels + size_t(y) * surface->pitch + size_t(x) * surface->format->bytesPerPixel;
    switch (surface->format->bytesPerPixel) {
        case 1:
            p[0] = uint8_t(value);
            break;
        case 2: {
            uint16_t v = uint16_t(value);
            // memcpy needs no alignment and keeps the processor's byte order, low byte first on a
            // little-endian machine; the 3-byte case spells out that order by hand.
            std::memcpy(p, &v, 2);
            break;
        }
        case 3:
            p[0] = uint8_t(value), p[1] = uint8_t(value >> 8), p[2] = uint8_t(value >> 16);
            break;
        case 4:
            std::memcpy(p, &value, 4);
            break;
        default:
            break;
    }
}

// Reads back what PutSurfacePixel stores, widened with zeros: a 24-bit pixel returns with its top
// byte 0.
uint32_t GetSurfacePixel(const Surface* surface, int x, int y) {
    if (surface->format->bitsPerPixel < 8) return 0;
    const uint8_t* p =
        surface->pixels + size_t(y) * surface->pitch + size_t(x) * surface->format->bytesPerPixel;
    switch (surface->format->bytesPerPixel) {
        case 1:
            return p[0];
        case 2: {
            uint16_t v;
            std::memcpy(&v, p, 2);
            return v;
        }
        case 3:
            return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
        case 4: {
            uint32_t v;
            std::memcpy(&v, p, 4);
            return v;
        }
        default:
            return 0;
    }
}

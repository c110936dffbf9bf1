/*
 * Moves rectangles of pixels from a source to a destination as a BlitInfo describes them: plain
 * copies, palette lookups, format conversions, colour keys and alpha blends. In the general path a
 * pixel is read as an integer, spread into 8-bit channels by the source format, blended where
 * needed and packed again by the destination format. The functions ending in Reference work pixel
 * by pixel and set the exact result; their partners without that ending test the formats and run a
 * vector kernel when one fits, or else the Reference form. No state is kept between calls here, so
 * the choice of kernel rests on the active set alone.
 */
#include <cstring>

#include "platform/graphics/blit.h"
#include "platform/graphics/blit_fast.h"
#include "platform/graphics/fast_kernels.h"
#include "platform/graphics/pixel_access.h"

namespace {

// Puts the lowest address in the lowest bits, which agrees with Load32 on a little-endian machine.
// A three-byte pixel is read byte by byte because a 32-bit load would run past the end of the last
// pixel in a buffer.
inline uint32_t ReadPixel(const uint8_t* p, int bytes) {
    switch (bytes) {
        case 1:
            return p[0];
        case 2:
            return uint32_t(p[0]) | (uint32_t(p[1]) << 8);
        case 3:
            return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
        default:
            return Load32(p);
    }
}

inline void WritePixel(uint8_t* p, int bytes, uint32_t v) {
    switch (bytes) {
        case 1:
            p[0] = uint8_t(v);
            break;
        case 2:
            p[0] = uint8_t(v), p[1] = uint8_t(v >> 8);
            break;
        case 3:
            p[0] = uint8_t(v), p[1] = uint8_t(v >> 8), p[2] = uint8_t(v >> 16);
            break;
        default:
            Store32(p, v);
            break;
    }
}

// Channels as the blitters see them: shifted to 8 bits, low bits left 0.
struct Rgba {
    int r, g, b, a;
};

// A 5-bit channel with mask 0xF800, shift 11 and loss 3 turns 0xF800 into 31 and then 248, not
// 255. A format with no alpha mask gives a = 0.
inline Rgba Unpack(const PixelFormat* f, uint32_t v) {
    return {int(((v & f->rMask) >> f->rShift) << f->rLoss),
            int(((v & f->gMask) >> f->gShift) << f->gLoss),
            int(((v & f->bMask) >> f->bShift) << f->bLoss),
            int(((v & f->aMask) >> f->aShift) << f->aLoss)};
}

// There is no masking here, so each channel must be 0 to 255; a larger value would spill into the
// neighbouring channel's bits.
inline uint32_t PackColor(const PixelFormat* f, int r, int g, int b) {
    return ((uint32_t(r) >> f->rLoss) << f->rShift) | ((uint32_t(g) >> f->gLoss) << f->gShift) |
           ((uint32_t(b) >> f->bLoss) << f->bShift);
}

// The final mask makes this 0 for a format without alpha, so callers can OR the result in without
// a test.
inline uint32_t PackAlpha(const PixelFormat* f, int a) {
    return ((uint32_t(a) >> f->aLoss) << f->aShift) & f->aMask;
}

// The shift rounds down, so the result stays between d and s for weights 0 to 255. At 255, going
// from 0 up to 255 stops at 254, while going from 255 down to 0 arrives at 0.
inline int Blend(int s, int d, int a) {
    return d + (((s - d) * a) >> 8);
}

// Treats each of the low byteCount bytes as a channel, so it needs no format but both pixels must
// use the same byte order. Bytes above those keep the value from d.
inline uint32_t BlendBytes(uint32_t s, uint32_t d, int a, int byteCount) {
    uint32_t out = d;
    for (int i = 0; i < byteCount; ++i) {
        int shift = 8 * i;
        int v = Blend(int((s >> shift) & 0xff), int((d >> shift) & 0xff), a);
        out = (out & ~(0xffu << shift)) | (uint32_t(v) << shift);
    }
    return out;
}

// The fast kernel of the active set, or the plain form when there is none or the blit
// does not meet the kernel's conditions.
void RunFastOrPlain(BlitInfo* info, Blitter FastKernels::*kernel, Blitter plain, bool fits = true) {
    // The active set is looked up on each blit, so a change made through UseKernels counts from
    // the next one.
    const FastKernels* kernels = fits ? ActiveKernels() : nullptr;
    (kernels ? kernels->*kernel : plain)(info);
}

// Alpha masks are left out of the comparison, so the two formats may differ there and callers must
// handle alpha themselves.
bool SameColorBytes32(const PixelFormat* s, const PixelFormat* d) {
    return s->bytesPerPixel == 4 && d->bytesPerPixel == 4 && s->rMask == d->rMask &&
           s->gMask == d->gMask && s->bMask == d->bMask && s->rLoss == 0 && s->gLoss == 0 &&
           s->bLoss == 0;
}

}  // namespace

void BlitCopyRows(BlitInfo* info) {
    // The row size comes from the destination alone, so the source must have the same bytes per
    // pixel.
    const size_t rowBytes = size_t(info->dstW) * info->dstFormat->bytesPerPixel;
    // With no gap after either row the pixels form one block, and a single copy covers all rows.
    if (info->srcSkip == 0 && info->dstSkip == 0) {
        std::memcpy(info->dstPixels, info->srcPixels, rowBytes * info->dstH);
        return;
    }
    const uint8_t* s = info->srcPixels;
    uint8_t* d = info->dstPixels;
    for (int y = 0; y < info->dstH; ++y) {
        std::memcpy(d, s, rowBytes);
        s += rowBytes + info->srcSkip;
        d += rowBytes + info->dstSkip;
    }
}

// Each source byte picks a four-byte table entry that is copied unchanged, so the table must
// already hold pixels in the destination's layout and the destination must be 32-bit.
void BlitPalette8(BlitInfo* info) {
    const uint32_t* table = reinterpret_cast<const uint32_t*>(info->table);
    EachBlitPixel(info, [table](const uint8_t* s, uint8_t* d) { std::memcpy(d, &table[*s], 4); });
}

// One alpha from the source format weighs the whole blit. The source's own top byte is ignored and
// the written pixel is made opaque.
void BlitConstantAlphaReference(BlitInfo* info) {
    const int a = info->srcFormat->alpha;
    EachBlitPixel(info, [a](const uint8_t* s, uint8_t* d) {
        uint32_t sv = ReadPixel(s, 4), dv = ReadPixel(d, 4);
        WritePixel(d, 4, (BlendBytes(sv, dv, a, 3) & 0xffffff) | 0xff000000u);
    });
}

void BlitConstantAlpha(BlitInfo* info) {
    RunFastOrPlain(info, &FastKernels::constantAlpha, BlitConstantAlphaReference);
}

void BlitArgbFastReference(BlitInfo* info) {
    EachBlitPixel(info, [](const uint8_t* s, uint8_t* d) {
        uint32_t sv = ReadPixel(s, 4), dv = ReadPixel(d, 4);
        int a = int(sv >> 24);
        if (a == 0) return;
        // More than a shortcut: Blend at weight 255 would turn 255 over 0 into 254, whereas an
        // opaque pixel must arrive unchanged.
        if (a == 255) {
            WritePixel(d, 4, (sv & 0xffffff) | (dv & 0xff000000u));
            return;
        }
        WritePixel(d, 4, (BlendBytes(sv, dv, a, 3) & 0xffffff) | (dv & 0xff000000u));
    });
}

void BlitArgbFast(BlitInfo* info) {
    RunFastOrPlain(info, &FastKernels::argbBlend, BlitArgbFastReference);
}

void BlitKeyedConstantAlphaReference(BlitInfo* info) {
    const PixelFormat* sf = info->srcFormat;
    const PixelFormat* df = info->dstFormat;
    const int a = sf->alpha;
    // Blending at weight 0 would keep the colour but still set the destination's alpha to full, so
    // nothing may be written at all.
    if (a == 0) return;
    const uint32_t key = sf->colorKey;
    const int sb = sf->bytesPerPixel, db = df->bytesPerPixel;
    EachBlitPixel(info, [=](const uint8_t* s, uint8_t* d) {
        uint32_t sv = ReadPixel(s, sb);
        // The key is compared with the raw pixel, so in a 32-bit source the alpha or unused bits
        // must match as well.
        if (sv == key) return;
        Rgba sc = Unpack(sf, sv), dc = Unpack(df, ReadPixel(d, db));
        WritePixel(d, db,
                   PackColor(df, Blend(sc.r, dc.r, a), Blend(sc.g, dc.g, a), Blend(sc.b, dc.b, a)) |
                       PackAlpha(df, 255));
    });
}

void BlitPerPixelAlphaReference(BlitInfo* info) {
    const PixelFormat* sf = info->srcFormat;
    const PixelFormat* df = info->dstFormat;
    const int sb = sf->bytesPerPixel, db = df->bytesPerPixel;
    EachBlitPixel(info, [=](const uint8_t* s, uint8_t* d) {
        Rgba sc = Unpack(sf, ReadPixel(s, sb));
        // Only zero alpha is special here. Alpha 255 goes through Blend, so white over black ends
        // at 254, unlike in BlitArgbFastReference.
        if (sc.a == 0) return;
        uint32_t dv = ReadPixel(d, db);
        Rgba dc = Unpack(df, dv);
        WritePixel(d, db,
                   PackColor(df, Blend(sc.r, dc.r, sc.a), Blend(sc.g, dc.g, sc.a),
                             Blend(sc.b, dc.b, sc.a)) |
                       (dv & df->aMask));
    });
}

void BlitKeyedConstantAlpha(BlitInfo* info) {
    const PixelFormat* sf = info->srcFormat;
    const PixelFormat* df = info->dstFormat;
    // Alpha 0 is sent to the plain form, which returns without writing.
    RunFastOrPlain(info, &FastKernels::keyedConstantAlpha, BlitKeyedConstantAlphaReference,
                   sf->alpha != 0 && SameColorBytes32(sf, df) &&
                       (sf->rMask | sf->gMask | sf->bMask) == 0xffffff);
}

void BlitPerPixelAlpha(BlitInfo* info) {
    const PixelFormat* sf = info->srcFormat;
    const PixelFormat* df = info->dstFormat;
    // Every channel must fill a whole byte, but source and destination may hold their colours in a
    // different byte order.
    const bool bytes = sf->bytesPerPixel == 4 && df->bytesPerPixel == 4 && sf->rLoss == 0 &&
                       sf->gLoss == 0 && sf->bLoss == 0 && sf->aLoss == 0 && df->rLoss == 0 &&
                       df->gLoss == 0 && df->bLoss == 0 && sf->rShift % 8 == 0 &&
                       sf->gShift % 8 == 0 && sf->bShift % 8 == 0 && sf->aShift % 8 == 0 &&
                       (df->rMask | df->gMask | df->bMask) == 0xffffff;
    RunFastOrPlain(info, &FastKernels::perPixelAlpha, BlitPerPixelAlphaReference, bytes);
}

void BlitConvertReference(BlitInfo* info) {
    const PixelFormat* sf = info->srcFormat;
    const PixelFormat* df = info->dstFormat;
    const int sb = sf->bytesPerPixel, db = df->bytesPerPixel;
    // The surface's alpha replaces whatever alpha the source pixels carry, so it is the same for
    // all of them and is packed once.
    const uint32_t alpha = PackAlpha(df, sf->alpha);
    EachBlitPixel(info, [=](const uint8_t* s, uint8_t* d) {
        Rgba c = Unpack(sf, ReadPixel(s, sb));
        WritePixel(d, db, PackColor(df, c.r, c.g, c.b) | alpha);
    });
}

void BlitConvertKeyedReference(BlitInfo* info) {
    const PixelFormat* sf = info->srcFormat;
    const PixelFormat* df = info->dstFormat;
    const int sb = sf->bytesPerPixel, db = df->bytesPerPixel;
    const uint32_t alpha = PackAlpha(df, sf->alpha);
    const uint32_t key = sf->colorKey;
    EachBlitPixel(info, [=](const uint8_t* s, uint8_t* d) {
        uint32_t sv = ReadPixel(s, sb);
        if (sv == key) return;
        Rgba c = Unpack(sf, sv);
        WritePixel(d, db, PackColor(df, c.r, c.g, c.b) | alpha);
    });
}

void BlitConvert(BlitInfo* info) {
    RunFastOrPlain(info, &FastKernels::convert, BlitConvertReference,
                   SameColorBytes32(info->srcFormat, info->dstFormat));
}

void BlitConvertKeyed(BlitInfo* info) {
    RunFastOrPlain(info, &FastKernels::convertKeyed, BlitConvertKeyedReference,
                   SameColorBytes32(info->srcFormat, info->dstFormat));
}

// Carries each pixel's own alpha across, cut to the destination's depth: 200 with an alpha loss of
// 4 is stored as 12. A source without an alpha mask gives alpha 0.
void BlitConvertKeepAlpha(BlitInfo* info) {
    const PixelFormat* sf = info->srcFormat;
    const PixelFormat* df = info->dstFormat;
    const int sb = sf->bytesPerPixel, db = df->bytesPerPixel;
    EachBlitPixel(info, [=](const uint8_t* s, uint8_t* d) {
        Rgba c = Unpack(sf, ReadPixel(s, sb));
        WritePixel(d, db, PackColor(df, c.r, c.g, c.b) | PackAlpha(df, c.a));
    });
}

#pragma once
// The vector kernels, written once for every instruction set. Only the files of one
// instruction set include this, inside their target region, after defining their Ops V:
//   Vec, kLanes: the register and how many 32-bit pixels it holds;
//   Load, Store (unaligned), Splat (32-bit lanes), Splat16 (16-bit lanes);
//   Equal32 (lane masks), AllSet, NoneSet (every lane or no lane of a mask set),
//   NoBits(v, m), AllBits(v, m) (v has none or all of the bits of m), Select (mask ? a : b);
//   Low16, High16 (bytes of the low or high half widened to 16 bits), Low16Up, High16Up
//   (the same bytes times 256), Pack16 (back to bytes, saturating), Mul16, MulHigh16
//   (unsigned product >> 16), Add16, Sub16, Shr8 (16-bit lanes), Alpha16 (each pixel's top
//   16-bit lane copied to its four lanes), Add8 (bytes, wrapping), AddSat8 (bytes,
//   saturating);
//   Reorder(from): moves byte from[k] of each pixel to byte k; StoreWhere(p, m, v): stores
//   the pixels of v whose lanes of m are set and leaves the others in memory untouched.
// Bitwise &, | and ~ act on Vec directly.
//
// Each lane does exactly what the plain per-pixel form does. A blend is
// d + ((s - d) x a >> 8), rounded down, and always lies between d and s. The product
// (s - d) x a taken in 16 bits (modulo 65536) still has the rounded-down quotient's low
// byte as its high byte, so adding that byte to d modulo 256 gives exactly the blend.
#include <cstddef>
#include <cstdint>
#include <utility>

#include "platform/graphics/blit_fast.h"
#include "platform/graphics/effect_rows.h"
#include "platform/graphics/fast_kernels.h"
#include "platform/graphics/pixel_format.h"

namespace {

// kVectors vectors from s and d on, written out one after the other: on a sprite a few
// vectors wide the loop's own counting would cost about as much as the pixels.
template <class V, int kVectors, class Op>
void RunVectors(const uint8_t* s, uint8_t* d, const Op& op) {
    constexpr int kStep = 4 * V::kLanes;
    [&]<size_t... kAt>(std::index_sequence<kAt...>) {
        typename V::Vec out;
        ((op(s + kAt * kStep, d + kAt * kStep, &out) ? V::Store(d + kAt * kStep, out) : void()),
         ...);
    }(std::make_index_sequence<kVectors>{});
}

// Rows of kVectors whole vectors and perhaps a tail (see RunRows).
template <class V, int kVectors, class Op>
void RunShortRows(BlitInfo* info, const Op& op) {
    using Vec = typename V::Vec;
    const int w = info->dstW, h = info->dstH;
    const bool ragged = w % V::kLanes != 0;
    const int lastX = (w - V::kLanes) * 4;
    const ptrdiff_t srcPitch = 4 * w + info->srcSkip, dstPitch = 4 * w + info->dstSkip;
    const uint8_t* s = info->srcPixels;
    uint8_t* d = info->dstPixels;
    for (int y = 0; y < h; ++y, s += srcPitch, d += dstPitch) {
        Vec tail = V::Splat(0);
        const bool storeTail = ragged && op(s + lastX, d + lastX, &tail);
        RunVectors<V, kVectors>(s, d, op);
        if (storeTail) V::Store(d + lastX, tail);
    }
}

constexpr int kShortRowVectors = 8;
// Wider rows go kWideStep vectors at a time.
constexpr int kWideStep = 4;

// Picks RunShortRows for rows of 1 to kShortRowVectors whole vectors; false for wider ones.
template <class V, class Op, size_t... kLess>
bool RunShortRowsIfShort(BlitInfo* info, const Op& op, std::index_sequence<kLess...>) {
    const int vectors = info->dstW / V::kLanes;
    return ((vectors == int(kLess) + 1 ? (RunShortRows<V, int(kLess) + 1>(info, op), true)
                                       : false) ||
            ...);
}

// Runs op over every row in whole vectors. A row that does not end on a vector boundary
// gets one more vector over its last kLanes pixels, worked out from the row as it was
// before: the pixels it shares with the vector before it come out the same, so storing it
// last is exact and needs no masked store. Blits narrower than a vector go to the plain
// form. Every op reads a pixel of the destination before it writes it, so a source that
// is the destination itself, at the same place, gives the same bytes too. An op may store
// its pixels itself and answer false where each depends on its source pixel alone.
template <class V, class Op>
void RunRows(BlitInfo* info, const Op& op) {
    using Vec = typename V::Vec;
    constexpr int kLanes = V::kLanes;
    const int w = info->dstW;
    if (w < kLanes) {
        op.Plain(info);
        return;
    }
    if (RunShortRowsIfShort<V>(info, op, std::make_index_sequence<kShortRowVectors>{})) return;
    const bool ragged = w % kLanes != 0;
    const int lastX = (w - kLanes) * 4;
    const uint8_t* s = info->srcPixels;
    uint8_t* d = info->dstPixels;
    const int h = info->dstH, srcSkip = info->srcSkip, dstSkip = info->dstSkip;
    for (int y = 0; y < h; ++y) {
        Vec tail = V::Splat(0);
        const bool storeTail = ragged && op(s + lastX, d + lastX, &tail);
        int x = 0;
        for (; x + kWideStep * kLanes <= w;
             x += kWideStep * kLanes, s += 4 * kWideStep * kLanes, d += 4 * kWideStep * kLanes) {
            RunVectors<V, kWideStep>(s, d, op);
        }
        for (; x + kLanes <= w; x += kLanes, s += 4 * kLanes, d += 4 * kLanes) {
            Vec out = tail;
            if (op(s, d, &out)) V::Store(d, out);
        }
        if (storeTail) V::Store(d - 4 * x + lastX, tail);
        s += 4 * (w - x) + srcSkip;
        d += 4 * (w - x) + dstSkip;
    }
}

// The high byte of (s - d) x a in each 16-bit lane (see above).
template <class V>
typename V::Vec Step16(typename V::Vec s16, typename V::Vec d16, typename V::Vec a16) {
    return V::Shr8(V::Mul16(V::Sub16(s16, d16), a16));
}

// (b x w) >> 8 for bytes b taken times 256 and weights w up to 256: one high product.
template <class V>
typename V::Vec Scale16(typename V::Vec bUp, typename V::Vec w) {
    return V::MulHigh16(bUp, w);
}

// Every byte of s over d by the 16-bit weights aLo (low half) and aHi (high half).
template <class V>
typename V::Vec BlendBytes(typename V::Vec s, typename V::Vec d, typename V::Vec aLo,
                           typename V::Vec aHi) {
    return V::Add8(d, V::Pack16(Step16<V>(V::Low16(s), V::Low16(d), aLo),
                                Step16<V>(V::High16(s), V::High16(d), aHi)));
}

// Weighted by each source pixel's top byte.
template <class V>
typename V::Vec BlendByTopByte(typename V::Vec s, typename V::Vec d) {
    return BlendBytes<V>(s, d, V::Alpha16(V::Low16(s)), V::Alpha16(V::High16(s)));
}

template <class V>
struct ArgbBlendOp {
    using Vec = typename V::Vec;
    bool operator()(const uint8_t* s, const uint8_t* d, Vec* out) const {
        const Vec top = V::Splat(0xff000000u);
        const Vec sv = V::Load(s);
        // Art is mostly clear or solid: whole vectors of either skip the arithmetic.
        if (V::NoBits(sv, top)) return false;
        const Vec dv = V::Load(d);
        Vec color = sv;
        if (!V::AllBits(sv, top)) {
            color = V::Select(V::Equal32(sv & top, top), sv, BlendByTopByte<V>(sv, dv));
        }
        *out = V::Select(top, dv, color);
        return true;
    }
    void Plain(BlitInfo* info) const { BlitArgbFastReference(info); }
};

template <class V>
struct ConstantAlphaOp {
    using Vec = typename V::Vec;
    Vec weight;
    bool operator()(const uint8_t* s, const uint8_t* d, Vec* out) const {
        *out = BlendBytes<V>(V::Load(s), V::Load(d), weight, weight) | V::Splat(0xff000000u);
        return true;
    }
    void Plain(BlitInfo* info) const { BlitConstantAlphaReference(info); }
};

// Colour bits under keep, or extra; with a key, source pixels equal to it are skipped.
template <class V, bool kKeyed>
struct MaskedCopyOp {
    using Vec = typename V::Vec;
    Vec keep, extra, key;
    bool operator()(const uint8_t* s, uint8_t* d, Vec* out) const {
        const Vec sv = V::Load(s);
        *out = (sv & keep) | extra;
        if (kKeyed) {
            // A keyed surround needs nothing at all. Elsewhere the drawn pixels are stored
            // under a mask: each depends on its source pixel alone, so storing them at once
            // is exact, and a small sprite's edges cost neither a guess nor the destination.
            const Vec skip = V::Equal32(sv, key);
            if (V::AllSet(skip)) return false;
            V::StoreWhere(d, ~skip, *out);
            return false;
        }
        return true;
    }
    void Plain(BlitInfo* info) const {
        if (kKeyed) {
            BlitConvertKeyedReference(info);
        } else {
            BlitConvertReference(info);
        }
    }
};

template <class V>
struct KeyedConstantAlphaOp {
    using Vec = typename V::Vec;
    Vec weight, extra, key;
    bool operator()(const uint8_t* s, const uint8_t* d, Vec* out) const {
        const Vec sv = V::Load(s);
        const Vec skip = V::Equal32(sv, key);
        if (V::AllSet(skip)) return false;
        const Vec dv = V::Load(d);
        const Vec color = BlendBytes<V>(sv, dv, weight, weight) & V::Splat(0x00ffffff);
        *out = V::Select(skip, dv, color | extra);
        return true;
    }
    void Plain(BlitInfo* info) const { BlitKeyedConstantAlphaReference(info); }
};

// Any 32-bit source with 8-bit channels: each pixel is first rearranged into the
// destination's byte order with its alpha on top.
template <class V>
struct PerPixelAlphaOp {
    using Vec = typename V::Vec;
    typename V::Reorder reorder;
    Vec keepTop;
    bool operator()(const uint8_t* s, const uint8_t* d, Vec* out) const {
        const Vec top = V::Splat(0xff000000u);
        const Vec sv = reorder(V::Load(s));
        if (V::NoBits(sv, top)) return false;
        const Vec clear = V::Equal32(sv & top, V::Splat(0));
        const Vec dv = V::Load(d);
        const Vec color = BlendByTopByte<V>(sv, dv);
        *out = V::Select(clear, dv, (color & ~top) | (dv & keepTop));
        return true;
    }
    void Plain(BlitInfo* info) const { BlitPerPixelAlphaReference(info); }
};

template <class V>
struct BrightnessOp {
    using Vec = typename V::Vec;
    Vec weight;
    int plainWeight;
    bool operator()(const uint8_t* s, const uint8_t* d, Vec* out) const {
        const Vec top = V::Splat(0xff000000u);
        const Vec sv = V::Load(s);
        const Vec scaled =
            V::Pack16(Scale16<V>(V::Low16Up(sv), weight), Scale16<V>(V::High16Up(sv), weight));
        *out = V::Select(top, V::Load(d), scaled);
        return true;
    }
    void Plain(BlitInfo* rows) const { BrightnessRowsReference(rows, plainWeight); }
};

template <class V>
struct AlphaScaledOp {
    using Vec = typename V::Vec;
    Vec weight;
    int plainWeight;
    // One half of the pixels, bytes times 256 in 16-bit lanes: m x w >> 8 plus
    // t x (255 - w) >> 8, which stays below 255, with w = alpha x weight >> 8.
    Vec Half(Vec mUp, Vec tUp) const {
        const Vec w16 = Scale16<V>(V::Alpha16(mUp), weight);
        return V::Add16(Scale16<V>(mUp, w16), Scale16<V>(tUp, V::Sub16(V::Splat16(255), w16)));
    }
    bool operator()(const uint8_t* s, const uint8_t* d, Vec* out) const {
        const Vec top = V::Splat(0xff000000u);
        const Vec mv = V::Load(s), tv = V::Load(d);
        const Vec mixed =
            V::Pack16(Half(V::Low16Up(mv), V::Low16Up(tv)), Half(V::High16Up(mv), V::High16Up(tv)));
        *out = V::Select(top, tv, mixed);
        return true;
    }
    void Plain(BlitInfo* rows) const { AlphaScaledRowsReference(rows, plainWeight); }
};

template <class V>
struct AdditiveOp {
    using Vec = typename V::Vec;
    bool operator()(const uint8_t* s, const uint8_t* d, Vec* out) const {
        *out = V::AddSat8(V::Load(d), V::Load(s) & V::Splat(0x00ffffff));
        return true;
    }
    void Plain(BlitInfo* rows) const { AdditiveRowsReference(rows); }
};

template <class V>
typename V::Reorder SourceToDestination(const BlitInfo* info) {
    const PixelFormat* sf = info->srcFormat;
    const PixelFormat* df = info->dstFormat;
    uint8_t from[4];
    from[df->rShift / 8] = uint8_t(sf->rShift / 8);
    from[df->gShift / 8] = uint8_t(sf->gShift / 8);
    from[df->bShift / 8] = uint8_t(sf->bShift / 8);
    from[3] = uint8_t(sf->aShift / 8);
    return typename V::Reorder(from);
}

template <class V>
void ArgbBlend(BlitInfo* info) {
    RunRows<V>(info, ArgbBlendOp<V>{});
}

template <class V>
void ConstantAlpha(BlitInfo* info) {
    RunRows<V>(info, ConstantAlphaOp<V>{V::Splat16(info->srcFormat->alpha)});
}

template <class V>
void PerPixelAlpha(BlitInfo* info) {
    RunRows<V>(info,
               PerPixelAlphaOp<V>{SourceToDestination<V>(info), V::Splat(info->dstFormat->aMask)});
}

template <class V>
void KeyedConstantAlpha(BlitInfo* info) {
    const PixelFormat* sf = info->srcFormat;
    if (sf->alpha == 0) return;  // nothing at all, not even the top byte
    RunRows<V>(info, KeyedConstantAlphaOp<V>{V::Splat16(sf->alpha),
                                             V::Splat(MapRgba(info->dstFormat, 0, 0, 0, 255)),
                                             V::Splat(sf->colorKey)});
}

template <class V, bool kKeyed>
void MaskedCopy(BlitInfo* info) {
    const PixelFormat* sf = info->srcFormat;
    RunRows<V>(info, MaskedCopyOp<V, kKeyed>{V::Splat(sf->rMask | sf->gMask | sf->bMask),
                                             V::Splat(MapRgba(info->dstFormat, 0, 0, 0, sf->alpha)),
                                             V::Splat(sf->colorKey)});
}

template <class V>
void BrightnessRows(BlitInfo* rows, int weight) {
    RunRows<V>(rows, BrightnessOp<V>{V::Splat16(weight), weight});
}

template <class V>
void AlphaScaledRows(BlitInfo* rows, int weight) {
    RunRows<V>(rows, AlphaScaledOp<V>{V::Splat16(weight), weight});
}

template <class V>
void AdditiveRows(BlitInfo* rows) {
    RunRows<V>(rows, AdditiveOp<V>{});
}

template <class V>
constexpr FastKernels MakeFastKernels(const char* name) {
    return FastKernels{name,
                       ArgbBlend<V>,
                       ConstantAlpha<V>,
                       PerPixelAlpha<V>,
                       KeyedConstantAlpha<V>,
                       MaskedCopy<V, false>,
                       MaskedCopy<V, true>,
                       BrightnessRows<V>,
                       AlphaScaledRows<V>,
                       AdditiveRows<V>};
}

}  // namespace

// Vector row loops of the 32-bit blitters. Each lane does exactly what the per-pixel form
// does: a blend is (d x (256 - A) + s x A) >> 8, which equals d + ((s - d) x A >> 8) and
// never leaves 16 bits, so the results are the same bytes.
#include <cstring>

#include "platform/graphics/blit_fast.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Selects the intrinsic half of the file. Elsewhere the #else half supplies the same function
// names as plain loops, so callers link either way.
#define QUILLORA_X86 1
#endif

namespace {

// memcpy reads four bytes at any alignment, which a cast of the byte pointer to uint32_t would not
// permit.
inline uint32_t Load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline void Store32(uint8_t* p, uint32_t v) {
    std::memcpy(p, &v, 4);
}

// Blends the three low bytes and leaves the top byte 0, so callers can or in their own. The
// weights add up to 256, which the shift by 8 divides out: s 200 over d 100 at a 128 gives (12800
// + 25600) >> 8 = 150.
inline uint32_t BlendColor(uint32_t s, uint32_t d, uint32_t a) {
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        uint32_t sc = (s >> shift) & 0xff, dc = (d >> shift) & 0xff;
        out |= ((dc * (256 - a) + sc * a) >> 8) << shift;
    }
    return out;
}

// The destination's top byte survives in each case, and alpha 0 writes nothing.
inline void ArgbPixel(const uint8_t* s, uint8_t* d) {
    uint32_t sv = Load32(s), dv = Load32(d);
    uint32_t a = sv >> 24;
    if (a == 0) return;
    // Alpha 255 needs its own case because the formula would weigh the source by 255/256: 255 over
    // 0 would come out as 65025 >> 8 = 254.
    uint32_t color = a == 255 ? (sv & 0xffffff) : BlendColor(sv, dv, a);
    Store32(d, color | (dv & 0xff000000u));
}

// The key is compared with the whole source value, top byte included, before keep is applied. With
// keep 0xffffff and extra 0xff000000, the pixel 0x00123456 is stored as 0xff123456.
inline void MaskedPixel(const uint8_t* s, uint8_t* d, uint32_t keep, uint32_t extra, bool keyed,
                        uint32_t key) {
    uint32_t sv = Load32(s);
    if (keyed && sv == key) return;
    Store32(d, (sv & keep) | extra);
}

}  // namespace

#ifdef QUILLORA_X86

// The processor is asked once and the answer kept. The functions marked with a target attribute
// use its instructions without checking, so calling them on a processor that lacks the set would
// fault.
bool CpuHasSse2() {
    static const bool has = __builtin_cpu_supports("sse2");
    return has;
}

bool CpuHasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// Handles four pixels at a time and gives the last one to three of a row to ArgbPixel. A group
// that is wholly clear is skipped, a wholly opaque one takes the source colour as it is, and a
// mixed one is blended with its opaque pixels put back afterwards.
__attribute__((target("sse2"))) void ArgbBlendSse2(const BlitInfo* info) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(int(0xff000000u));
    const __m128i c256 = _mm_set1_epi16(256);
    const uint8_t* s = info->srcPixels;
    uint8_t* d = info->dstPixels;
    const int w = info->dstW;
    for (int y = 0; y < info->dstH; ++y) {
        int x = 0;
        for (; x + 4 <= w; x += 4, s += 16, d += 16) {
            __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
            __m128i sa = _mm_and_si128(sv, alphaMask);
            // All sixteen byte bits set means all four pixels have alpha 0. The continue still
            // runs the loop's step, so x, s and d advance together.
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(sa, zero)) == 0xffff) continue;
            __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
            __m128i opaque = _mm_cmpeq_epi32(sa, alphaMask);
            __m128i color;
            if (_mm_movemask_epi8(opaque) == 0xffff) {
                color = sv;
            } else {
                // Interleaving with zero widens each byte to 16 bits; the low half holds pixels 0
                // and 1, the high half pixels 2 and 3.
                __m128i slo = _mm_unpacklo_epi8(sv, zero), shi = _mm_unpackhi_epi8(sv, zero);
                __m128i dlo = _mm_unpacklo_epi8(dv, zero), dhi = _mm_unpackhi_epi8(dv, zero);
                // Selector 0xff repeats the fourth word, the alpha, over all four channels of a
                // pixel. One shuffle serves the lower pixel of the register and the other the
                // upper.
                __m128i alo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(slo, 0xff), 0xff);
                __m128i ahi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(shi, 0xff), 0xff);
                // The sum reaches at most 255 x 256 = 65280. That fits 16 unsigned bits but not
                // signed ones, so the shift that follows has to be the logical one.
                __m128i rlo = _mm_add_epi16(_mm_mullo_epi16(dlo, _mm_sub_epi16(c256, alo)),
                                            _mm_mullo_epi16(slo, alo));
                __m128i rhi = _mm_add_epi16(_mm_mullo_epi16(dhi, _mm_sub_epi16(c256, ahi)),
                                            _mm_mullo_epi16(shi, ahi));
                // After the shift no lane exceeds 255, so the pack does not saturate, and it puts
                // the pixels back in their order before the unpack.
                color = _mm_packus_epi16(_mm_srli_epi16(rlo, 8), _mm_srli_epi16(rhi, 8));
                // Takes opaque pixels straight from the source, as ArgbPixel does for alpha 255.
                color = _mm_or_si128(_mm_and_si128(opaque, sv), _mm_andnot_si128(opaque, color));
            }
            // The top byte of color comes from the source or from blending the two alphas; it is
            // dropped here in favour of the destination's own.
            __m128i out =
                _mm_or_si128(_mm_andnot_si128(alphaMask, color), _mm_and_si128(dv, alphaMask));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), out);
        }
        for (; x < w; ++x, s += 4, d += 4) ArgbPixel(s, d);
        // Both pointers stand just past the last pixel of the row, so the skip alone reaches the
        // next one.
        s += info->srcSkip;
        d += info->dstSkip;
    }
}

// Lanes 0 .. n - 1 of eight set, for the last pixels of a row.
__attribute__((target("avx2"))) inline __m256i TailMask(int n) {
    // For n = 3 the first three lanes compare true and become all ones; the other five become
    // zero.
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

// Does the arithmetic of the mixed case in ArgbBlendSse2 on eight pixels. AVX2 unpacks and packs
// within each 128-bit half, so the low parts hold pixels 0, 1, 4, 5 and the high parts 2, 3, 6, 7;
// the pack works in the same halves and restores 0 to 7 with no permute. Clear pixels need no
// case, since d x 256 >> 8 is d.
__attribute__((target("avx2"))) inline __m256i ArgbBlend8(__m256i sv, __m256i dv) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaMask = _mm256_set1_epi32(int(0xff000000u));
    const __m256i c256 = _mm256_set1_epi16(256);
    __m256i opaque = _mm256_cmpeq_epi32(_mm256_and_si256(sv, alphaMask), alphaMask);
    __m256i slo = _mm256_unpacklo_epi8(sv, zero), shi = _mm256_unpackhi_epi8(sv, zero);
    __m256i dlo = _mm256_unpacklo_epi8(dv, zero), dhi = _mm256_unpackhi_epi8(dv, zero);
    __m256i alo = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(slo, 0xff), 0xff);
    __m256i ahi = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(shi, 0xff), 0xff);
    __m256i rlo = _mm256_add_epi16(_mm256_mullo_epi16(dlo, _mm256_sub_epi16(c256, alo)),
                                   _mm256_mullo_epi16(slo, alo));
    __m256i rhi = _mm256_add_epi16(_mm256_mullo_epi16(dhi, _mm256_sub_epi16(c256, ahi)),
                                   _mm256_mullo_epi16(shi, ahi));
    __m256i color = _mm256_packus_epi16(_mm256_srli_epi16(rlo, 8), _mm256_srli_epi16(rhi, 8));
    color = _mm256_blendv_epi8(color, sv, opaque);
    return _mm256_or_si256(_mm256_andnot_si256(alphaMask, color), _mm256_and_si256(dv, alphaMask));
}

__attribute__((target("avx2"))) void ArgbBlendAvx2(const BlitInfo* info) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alphaMask = _mm256_set1_epi32(int(0xff000000u));
    const uint8_t* s = info->srcPixels;
    uint8_t* d = info->dstPixels;
    const int w = info->dstW;
    for (int y = 0; y < info->dstH; ++y) {
        int x = 0;
        for (; x + 8 <= w; x += 8, s += 32, d += 32) {
            __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
            __m256i sa = _mm256_and_si256(sv, alphaMask);
            // Art is mostly clear or solid: whole runs of either skip the arithmetic.
            if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(sa, zero)) == -1) continue;
            __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d));
            __m256i out;
            // The mask has 32 bits, one for each byte, so -1 means that all eight pixels match.
            if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(sa, alphaMask)) == -1) {
                out = _mm256_or_si256(_mm256_andnot_si256(alphaMask, sv),
                                      _mm256_and_si256(dv, alphaMask));
            } else {
                out = ArgbBlend8(sv, dv);
            }
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), out);
        }
        if (x < w) {
            const __m256i lanes = TailMask(w - x);
            // A masked load gives zero for the lanes that are off without reading past the row,
            // and the masked store leaves their memory alone. A full load here could run beyond
            // the end of the pixel buffer.
            __m256i sv = _mm256_maskload_epi32(reinterpret_cast<const int*>(s), lanes);
            __m256i dv = _mm256_maskload_epi32(reinterpret_cast<const int*>(d), lanes);
            _mm256_maskstore_epi32(reinterpret_cast<int*>(d), lanes, ArgbBlend8(sv, dv));
            // The tail has no loop step to move the pointers. A width of 13 leaves 5 pixels, so
            // both advance 20 bytes before the skip.
            s += (w - x) * 4, d += (w - x) * 4;
        }
        s += info->srcSkip;
        d += info->dstSkip;
    }
}

// One weight from the source format serves the whole blit, so no alpha is read from the pixels.
// Bytes are blended in place, which needs the same colour order on both sides, and the
// destination's top byte is always written as 0xff.
__attribute__((target("sse2"))) void ConstantAlphaSse2(const BlitInfo* info) {
    const uint32_t a = info->srcFormat->alpha;
    const __m128i zero = _mm_setzero_si128();
    // With alpha 64 the weights are 64 and 192: a source byte of 80 over 40 gives (7680 + 5120) >>
    // 8 = 50. Alpha 0 makes the second weight 256, which still fits a 16-bit lane.
    const __m128i sw = _mm_set1_epi16(short(a)), dw = _mm_set1_epi16(short(256 - a));
    const __m128i opaque = _mm_set1_epi32(int(0xff000000u));
    const uint8_t* s = info->srcPixels;
    uint8_t* d = info->dstPixels;
    const int w = info->dstW;
    for (int y = 0; y < info->dstH; ++y) {
        int x = 0;
        for (; x + 4 <= w; x += 4, s += 16, d += 16) {
            __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
            __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
            __m128i rlo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(dv, zero), dw),
                                        _mm_mullo_epi16(_mm_unpacklo_epi8(sv, zero), sw));
            __m128i rhi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(dv, zero), dw),
                                        _mm_mullo_epi16(_mm_unpackhi_epi8(sv, zero), sw));
            __m128i out = _mm_packus_epi16(_mm_srli_epi16(rlo, 8), _mm_srli_epi16(rhi, 8));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_or_si128(out, opaque));
        }
        for (; x < w; ++x, s += 4, d += 4) {
            Store32(d, BlendColor(Load32(s), Load32(d), a) | 0xff000000u);
        }
        s += info->srcSkip;
        d += info->dstSkip;
    }
}

// Copies pixels whose colour bytes already lie where the destination wants them: keep selects the
// source bits and extra is or-ed in, with no channel moved. When keyed is set, pixels equal to key
// leave the destination as it was.
__attribute__((target("sse2"))) void MaskedCopySse2(const BlitInfo* info, uint32_t keep,
                                                    uint32_t extra, bool keyed, uint32_t key) {
    const __m128i keepV = _mm_set1_epi32(int(keep)), extraV = _mm_set1_epi32(int(extra));
    const __m128i keyV = _mm_set1_epi32(int(key));
    const uint8_t* s = info->srcPixels;
    uint8_t* d = info->dstPixels;
    const int w = info->dstW;
    for (int y = 0; y < info->dstH; ++y) {
        int x = 0;
        for (; x + 4 <= w; x += 4, s += 16, d += 16) {
            __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
            __m128i out = _mm_or_si128(_mm_and_si128(sv, keepV), extraV);
            if (keyed) {
                // Compared on the untouched source, not on out, because keep may clear bits that
                // the key contains.
                __m128i skip = _mm_cmpeq_epi32(sv, keyV);
                int m = _mm_movemask_epi8(skip);
                if (m == 0xffff) continue;
                if (m != 0) {
                    __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
                    // In a mixed group the keyed pixels are stored too, but with the destination's
                    // own bytes, so they do not change.
                    out = _mm_or_si128(_mm_and_si128(skip, dv), _mm_andnot_si128(skip, out));
                }
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), out);
        }
        for (; x < w; ++x, s += 4, d += 4) MaskedPixel(s, d, keep, extra, keyed, key);
        s += info->srcSkip;
        d += info->dstSkip;
    }
}

// Gives the same bytes as MaskedCopySse2, eight pixels at a time. It has no early exit for a fully
// keyed group: the destination is read and written back there.
__attribute__((target("avx2"))) void MaskedCopyAvx2(const BlitInfo* info, uint32_t keep,
                                                    uint32_t extra, bool keyed, uint32_t key) {
    const __m256i keepV = _mm256_set1_epi32(int(keep)), extraV = _mm256_set1_epi32(int(extra));
    const __m256i keyV = _mm256_set1_epi32(int(key));
    const __m256i none = _mm256_setzero_si256();
    const uint8_t* s = info->srcPixels;
    uint8_t* d = info->dstPixels;
    const int w = info->dstW;
    for (int y = 0; y < info->dstH; ++y) {
        int x = 0;
        for (; x + 8 <= w; x += 8, s += 32, d += 32) {
            __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
            __m256i out = _mm256_or_si256(_mm256_and_si256(sv, keepV), extraV);
            if (keyed) {
                // No branch on the key: keyed pixels come and go too irregularly.
                __m256i skip = _mm256_cmpeq_epi32(sv, keyV);
                __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d));
                out = _mm256_blendv_epi8(out, dv, skip);
            }
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), out);
        }
        if (x < w) {
            const __m256i lanes = TailMask(w - x);
            __m256i sv = _mm256_maskload_epi32(reinterpret_cast<const int*>(s), lanes);
            __m256i out = _mm256_or_si256(_mm256_and_si256(sv, keepV), extraV);
            // Without a key no lane is skipped, so the whole tail is written.
            __m256i skip = keyed ? _mm256_cmpeq_epi32(sv, keyV) : none;
            // The tail leaves keyed pixels out of the store mask instead of blending them, so the
            // destination need not be loaded. A lane is written when it lies inside the row and is
            // not keyed.
            _mm256_maskstore_epi32(reinterpret_cast<int*>(d), _mm256_andnot_si256(skip, lanes),
                                   out);
            s += (w - x) * 4, d += (w - x) * 4;
        }
        s += info->srcSkip;
        d += info->dstSkip;
    }
}

// Per-pixel alpha from any 32-bit source with 8-bit channels onto a 32-bit destination
// whose colour lies in its low three bytes: the source is first rearranged into the
// destination's byte order with alpha on top.
__attribute__((target("avx2"))) void PerPixelAlphaAvx2(const BlitInfo* info) {
    const PixelFormat* sf = info->srcFormat;
    const PixelFormat* df = info->dstFormat;
    alignas(32) uint8_t order[32];
    // order[k] names the source byte that lands in byte k. A source with shifts 0, 8, 16, 24 for
    // red, green, blue, alpha and a destination with 16, 8, 0 for its colours give 2, 1, 0, 3 for
    // the first pixel. The division needs shifts that are multiples of 8.
    for (int i = 0; i < 32; i += 4) {
        order[i + df->rShift / 8] = uint8_t(i + sf->rShift / 8);
        order[i + df->gShift / 8] = uint8_t(i + sf->gShift / 8);
        order[i + df->bShift / 8] = uint8_t(i + sf->bShift / 8);
        order[i + 3] = uint8_t(i + sf->aShift / 8);
    }
    // The shuffle looks bytes up within each half, so the upper four pixels count from 0 again: an
    // entry of 18 becomes 2.
    for (int i = 16; i < 32; ++i) order[i] = uint8_t(order[i] - 16);  // per 128-bit lane
    const __m256i shuffle = _mm256_load_si256(reinterpret_cast<const __m256i*>(order));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i top = _mm256_set1_epi32(int(0xff000000u));
    // A destination with alpha mask 0xff000000 keeps its top byte. With mask 0 this is zero, and a
    // blended pixel gets a zero top byte.
    const __m256i keepTop = _mm256_set1_epi32(int(df->aMask));
    const __m256i c256 = _mm256_set1_epi16(256);
    const uint8_t* s = info->srcPixels;
    uint8_t* d = info->dstPixels;
    const int w = info->dstW;
    for (int y = 0; y < info->dstH; ++y) {
        int x = 0;
        for (; x + 8 <= w; x += 8, s += 32, d += 32) {
            __m256i sv = _mm256_shuffle_epi8(
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s)), shuffle);
            __m256i clear = _mm256_cmpeq_epi32(_mm256_and_si256(sv, top), zero);
            if (_mm256_movemask_epi8(clear) == -1) continue;
            __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d));
            // Unlike ArgbBlend8 this has no opaque case: alpha 255 goes through the formula, so
            // 255 over 0 gives 254. A shortcut for solid pixels would change the bytes.
            __m256i slo = _mm256_unpacklo_epi8(sv, zero), shi = _mm256_unpackhi_epi8(sv, zero);
            __m256i dlo = _mm256_unpacklo_epi8(dv, zero), dhi = _mm256_unpackhi_epi8(dv, zero);
            __m256i alo = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(slo, 0xff), 0xff);
            __m256i ahi = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(shi, 0xff), 0xff);
            __m256i rlo = _mm256_add_epi16(_mm256_mullo_epi16(dlo, _mm256_sub_epi16(c256, alo)),
                                           _mm256_mullo_epi16(slo, alo));
            __m256i rhi = _mm256_add_epi16(_mm256_mullo_epi16(dhi, _mm256_sub_epi16(c256, ahi)),
                                           _mm256_mullo_epi16(shi, ahi));
            __m256i color =
                _mm256_packus_epi16(_mm256_srli_epi16(rlo, 8), _mm256_srli_epi16(rhi, 8));
            __m256i out =
                _mm256_or_si256(_mm256_andnot_si256(top, color), _mm256_and_si256(dv, keepTop));
            // Clear pixels get the whole destination value back. Without this a destination with
            // no alpha mask would lose their top byte.
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), _mm256_blendv_epi8(out, dv, clear));
        }
        if (x < w) {
            // The last pixels go to the per-pixel form as a blit of one row. The copy keeps the
            // formats and replaces just the pointers and sizes; the const_cast is there because
            // the field is not const.
            BlitInfo rest = *info;
            rest.srcPixels = const_cast<uint8_t*>(s);
            rest.dstPixels = d;
            rest.srcW = rest.dstW = w - x;
            rest.srcH = rest.dstH = 1;
            BlitPerPixelAlphaReference(&rest);
            s += (w - x) * 4, d += (w - x) * 4;
        }
        s += info->srcSkip;
        d += info->dstSkip;
    }
}

// Keyed art at a constant weight, source and destination colour in the same low three
// bytes; extra fills the destination's top byte.
__attribute__((target("sse2"))) void KeyedConstantAlphaSse2(const BlitInfo* info, uint32_t extra) {
    const uint32_t a = info->srcFormat->alpha;
    if (a == 0) return;  // nothing at all, not even the top byte
    const __m128i zero = _mm_setzero_si128();
    const __m128i sw = _mm_set1_epi16(short(a)), dw = _mm_set1_epi16(short(256 - a));
    const __m128i color = _mm_set1_epi32(0x00ffffff), extraV = _mm_set1_epi32(int(extra));
    const __m128i keyV = _mm_set1_epi32(int(info->srcFormat->colorKey));
    const uint8_t* s = info->srcPixels;
    uint8_t* d = info->dstPixels;
    const int w = info->dstW;
    for (int y = 0; y < info->dstH; ++y) {
        int x = 0;
        for (; x + 4 <= w; x += 4, s += 16, d += 16) {
            __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
            __m128i skip = _mm_cmpeq_epi32(sv, keyV);
            // A fully keyed group leaves the destination neither read nor written.
            if (_mm_movemask_epi8(skip) == 0xffff) continue;
            __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
            __m128i rlo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(dv, zero), dw),
                                        _mm_mullo_epi16(_mm_unpacklo_epi8(sv, zero), sw));
            __m128i rhi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(dv, zero), dw),
                                        _mm_mullo_epi16(_mm_unpackhi_epi8(sv, zero), sw));
            __m128i out = _mm_packus_epi16(_mm_srli_epi16(rlo, 8), _mm_srli_epi16(rhi, 8));
            // The blended top byte is cleared first, since extra may be 0 and could not cover it.
            out = _mm_or_si128(_mm_and_si128(out, color), extraV);
            // Keyed pixels take the old destination whole, so extra does not reach their top byte.
            out = _mm_or_si128(_mm_and_si128(skip, dv), _mm_andnot_si128(skip, out));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), out);
        }
        for (; x < w; ++x, s += 4, d += 4) {
            uint32_t sv = Load32(s);
            // The same key test as in the vector loop, but here a keyed pixel is simply not
            // stored.
            if (sv != info->srcFormat->colorKey) {
                Store32(d, BlendColor(sv, Load32(d), a) | extra);
            }
        }
        s += info->srcSkip;
        d += info->dstSkip;
    }
}

#else  // no vector unit known here: the plain loops stand in

void PerPixelAlphaAvx2(const BlitInfo* info) {
    BlitPerPixelAlphaReference(const_cast<BlitInfo*>(info));
}
// extra has no name because it is not passed on; the per-pixel form receives only the info, with
// its formats. The cast is needed because that form takes a non-const pointer.
void KeyedConstantAlphaSse2(const BlitInfo* info, uint32_t) {
    BlitKeyedConstantAlphaReference(const_cast<BlitInfo*>(info));
}

// Both checks answer false in this half, so code that asks first does not count on vector speed.
// The functions below still work when called.
bool CpuHasSse2() {
    return false;
}
bool CpuHasAvx2() {
    return false;
}

// Both names end in the one plain loop, so the choice between them makes no difference here.
void ArgbBlendSse2(const BlitInfo* info) {
    ArgbBlendAvx2(info);
}
void ArgbBlendAvx2(const BlitInfo* info) {
    const uint8_t* s = info->srcPixels;
    uint8_t* d = info->dstPixels;
    // The inner loop walks s and d across the pixels; the step of the outer loop then adds the
    // skips between rows.
    for (int y = 0; y < info->dstH; ++y, s += info->srcSkip, d += info->dstSkip) {
        for (int x = 0; x < info->dstW; ++x, s += 4, d += 4) ArgbPixel(s, d);
    }
}
void ConstantAlphaSse2(const BlitInfo* info) {
    const uint32_t a = info->srcFormat->alpha;
    const uint8_t* s = info->srcPixels;
    uint8_t* d = info->dstPixels;
    for (int y = 0; y < info->dstH; ++y, s += info->srcSkip, d += info->dstSkip) {
        for (int x = 0; x < info->dstW; ++x, s += 4, d += 4) {
            // Uses the same formula and the same 0xff top byte as the vector version.
            Store32(d, BlendColor(Load32(s), Load32(d), a) | 0xff000000u);
        }
    }
}
void MaskedCopySse2(const BlitInfo* info, uint32_t keep, uint32_t extra, bool keyed, uint32_t key) {
    MaskedCopyAvx2(info, keep, extra, keyed, key);
}
void MaskedCopyAvx2(const BlitInfo* info, uint32_t keep, uint32_t extra, bool keyed, uint32_t key) {
    const uint8_t* s = info->srcPixels;
    uint8_t* d = info->dstPixels;
    for (int y = 0; y < info->dstH; ++y, s += info->srcSkip, d += info->dstSkip) {
        for (int x = 0; x < info->dstW; ++x, s += 4, d += 4) {
            // MaskedPixel also finishes the rows of the SSE2 version, so keyed and plain copies
            // follow one rule in both halves.
            MaskedPixel(s, d, keep, extra, keyed, key);
        }
    }
}

#endif

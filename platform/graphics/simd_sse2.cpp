// The vector kernels on SSE2, four pixels a register.
#include "platform/graphics/cpu_features.h"
#include "platform/graphics/fast_kernels.h"

#if defined(__x86_64__) || defined(__i386__)
#include <emmintrin.h>

#include "platform/graphics/blit_fast.h"
#include "platform/graphics/effect_rows.h"
#include "platform/graphics/pixel_format.h"
#include "platform/graphics/simd_target.h"

// The kernels header is included before this region ends, so its templates are compiled for SSE2
// together with the operations they call.
QUILLORA_TARGET_BEGIN("sse2")
namespace {

struct Sse2 {
    using Vec = __m128i;
    static constexpr int kLanes = 4;
    static Vec Load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const Vec*>(p)); }
    static void Store(uint8_t* p, Vec v) { _mm_storeu_si128(reinterpret_cast<Vec*>(p), v); }
    // Reads the old pixels, merges and writes the whole register back. Skipped pixels get their
    // own bytes again, so all 16 bytes at p must be readable and writable.
    static void StoreWhere(uint8_t* p, Vec m, Vec v) { Store(p, Select(m, v, Load(p))); }
    static Vec Splat(uint32_t v) { return _mm_set1_epi32(int(v)); }
    static Vec Splat16(int v) { return _mm_set1_epi16(short(v)); }
    static Vec Equal32(Vec a, Vec b) { return _mm_cmpeq_epi32(a, b); }
    static bool AllSet(Vec m) { return _mm_movemask_epi8(m) == 0xffff; }
    static bool NoneSet(Vec m) { return _mm_movemask_epi8(m) == 0; }
    // SSE2 has no single bit-test instruction, so the masked lanes are compared with zero and the
    // comparison has to hold in all four.
    static bool NoBits(Vec v, Vec m) { return AllSet(_mm_cmpeq_epi32(v & m, _mm_setzero_si128())); }
    static bool AllBits(Vec v, Vec m) { return AllSet(_mm_cmpeq_epi32(v & m, m)); }
    // Works bit by bit, so m may cover part of a lane, as the kernels' 0xff000000 does. andnot
    // inverts its first operand, so b survives where m is clear.
    static Vec Select(Vec m, Vec a, Vec b) { return _mm_or_si128(m & a, _mm_andnot_si128(m, b)); }
    static Vec Low16(Vec v) { return _mm_unpacklo_epi8(v, _mm_setzero_si128()); }
    static Vec High16(Vec v) { return _mm_unpackhi_epi8(v, _mm_setzero_si128()); }
    // With zero as the first operand each byte lands in the upper half of its 16-bit lane: 0x12
    // becomes 0x1200, ready for MulHigh16.
    static Vec Low16Up(Vec v) { return _mm_unpacklo_epi8(_mm_setzero_si128(), v); }
    static Vec High16Up(Vec v) { return _mm_unpackhi_epi8(_mm_setzero_si128(), v); }
    static Vec MulHigh16(Vec a, Vec b) { return _mm_mulhi_epu16(a, b); }
    // Saturation reads the lanes as signed: 256 to 32767 become 255, but a lane of 0x8000 or more
    // would become 0.
    static Vec Pack16(Vec lo, Vec hi) { return _mm_packus_epi16(lo, hi); }
    static Vec Mul16(Vec a, Vec b) { return _mm_mullo_epi16(a, b); }
    static Vec Add16(Vec a, Vec b) { return _mm_add_epi16(a, b); }
    static Vec Sub16(Vec a, Vec b) { return _mm_sub_epi16(a, b); }
    static Vec Shr8(Vec v) { return _mm_srli_epi16(v, 8); }
    // The selector 0xff repeats word 3 four times. The first shuffle does this for the low pixel
    // and the second for the high one, each leaving the other half alone.
    static Vec Alpha16(Vec v) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xff), 0xff); }
    static Vec Add8(Vec a, Vec b) { return _mm_add_epi8(a, b); }
    static Vec AddSat8(Vec a, Vec b) { return _mm_adds_epu8(a, b); }

    // No byte shuffle before SSSE3: each byte is shifted down, masked and shifted into place.
    class Reorder {
      public:
        // The shift counts are kept in registers because from is known only at run time. Each is 8
        // times a byte position, so entries must be 0 to 3.
        explicit Reorder(const uint8_t from[4]) {
            for (int k = 0; k < 4; ++k) {
                down_[k] = _mm_cvtsi32_si128(8 * from[k]);
                up_[k] = _mm_cvtsi32_si128(8 * k);
            }
        }
        Vec operator()(Vec v) const {
            const Vec byte = _mm_set1_epi32(0xff);
            Vec out = _mm_setzero_si128();
            for (int k = 0; k < 4; ++k) {
                // With from = {2, 1, 0, 3}, pixel 0x44332211 gives 0x33 for k = 0, then 0x22, 0x11
                // and 0x44, which join to 0x44112233.
                out = out | _mm_sll_epi32(_mm_srl_epi32(v, down_[k]) & byte, up_[k]);
            }
            return out;
        }

      private:
        Vec down_[4], up_[4];
    };
};

}  // namespace

#include "platform/graphics/simd_kernels.h"

namespace {
constexpr FastKernels kSse2Kernels = MakeFastKernels<Sse2>("sse2");
}  // namespace
QUILLORA_TARGET_END()

const FastKernels* Sse2Kernels() {
    // The processor is asked on each call, and the answer is null without SSE2, so the result
    // needs a test before use.
    return CpuHasSse2() ? &kSse2Kernels : nullptr;
}

#else

const FastKernels* Sse2Kernels() {
    return nullptr;
}

#endif

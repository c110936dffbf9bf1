// The vector kernels on AVX2, eight pixels a register. Byte unpacking, packing and
// shuffling act within each 128-bit half, which the kernels' pairs of Low16 / High16 and
// Pack16 undo in the same way.
#include "platform/graphics/cpu_features.h"
#include "platform/graphics/fast_kernels.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include "platform/graphics/blit_fast.h"
#include "platform/graphics/effect_rows.h"
#include "platform/graphics/pixel_format.h"
#include "platform/graphics/simd_target.h"

// The region stays open across the include of simd_kernels.h, because the templates there call the
// intrinsics through Avx2 and must be compiled under the same target.
QUILLORA_TARGET_BEGIN("avx2")
namespace {

struct Avx2 {
    using Vec = __m256i;
    static constexpr int kLanes = 8;
    static Vec Load(const uint8_t* p) {
        return _mm256_loadu_si256(reinterpret_cast<const Vec*>(p));
    }
    static void Store(uint8_t* p, Vec v) { _mm256_storeu_si256(reinterpret_cast<Vec*>(p), v); }
    // The store looks only at the top bit of each 32-bit lane, so m has to be a whole-lane mask
    // such as Equal32 gives.
    static void StoreWhere(uint8_t* p, Vec m, Vec v) {
        _mm256_maskstore_epi32(reinterpret_cast<int*>(p), m, v);
    }
    static Vec Splat(uint32_t v) { return _mm256_set1_epi32(int(v)); }
    static Vec Splat16(int v) { return _mm256_set1_epi16(short(v)); }
    static Vec Equal32(Vec a, Vec b) { return _mm256_cmpeq_epi32(a, b); }
    // One bit is gathered from each of the 32 bytes, so a full mask reads as -1 in a signed int.
    static bool AllSet(Vec m) { return _mm256_movemask_epi8(m) == -1; }
    static bool NoneSet(Vec m) { return _mm256_movemask_epi8(m) == 0; }
    static bool NoBits(Vec v, Vec m) { return _mm256_testz_si256(v, m); }
    // testc is true when ~v & m is zero, so swapping the arguments would ask a different question.
    static bool AllBits(Vec v, Vec m) { return _mm256_testc_si256(v, m); }
    // blendv takes its second operand where the mask byte's top bit is set, which is why b comes
    // first. It decides byte by byte, so a mask covering only the alpha bytes works too.
    static Vec Select(Vec m, Vec a, Vec b) { return _mm256_blendv_epi8(b, a, m); }
    // Widens pixels 0, 1, 4 and 5, and High16 widens 2, 3, 6 and 7; Pack16 of the two restores the
    // order 0 to 7.
    static Vec Low16(Vec v) { return _mm256_unpacklo_epi8(v, _mm256_setzero_si256()); }
    static Vec High16(Vec v) { return _mm256_unpackhi_epi8(v, _mm256_setzero_si256()); }
    static Vec Low16Up(Vec v) { return _mm256_unpacklo_epi8(_mm256_setzero_si256(), v); }
    static Vec High16Up(Vec v) { return _mm256_unpackhi_epi8(_mm256_setzero_si256(), v); }
    static Vec MulHigh16(Vec a, Vec b) { return _mm256_mulhi_epu16(a, b); }
    static Vec Pack16(Vec lo, Vec hi) { return _mm256_packus_epi16(lo, hi); }
    static Vec Mul16(Vec a, Vec b) { return _mm256_mullo_epi16(a, b); }
    static Vec Add16(Vec a, Vec b) { return _mm256_add_epi16(a, b); }
    static Vec Sub16(Vec a, Vec b) { return _mm256_sub_epi16(a, b); }
    static Vec Shr8(Vec v) { return _mm256_srli_epi16(v, 8); }
    // Bytes 6 and 7 are the alpha lane of a half's first widened pixel, 14 and 15 that of its
    // second.
    static Vec Alpha16(Vec v) {
        // One byte shuffle instead of two word shuffles.
        const Vec top = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6,
                                         7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
        return _mm256_shuffle_epi8(v, top);
    }
    static Vec Add8(Vec a, Vec b) { return _mm256_add_epi8(a, b); }
    static Vec AddSat8(Vec a, Vec b) { return _mm256_adds_epu8(a, b); }

    class Reorder {
      public:
        explicit Reorder(const uint8_t from[4]) {
            alignas(32) uint8_t order[32];
            // Shuffle indices count from 0 again in the upper half, hence the & 15: i = 21 gives 4
            // + from[1]. Entries of from must be 0 to 3 to stay inside the pixel.
            for (int i = 0; i < 32; ++i) order[i] = uint8_t((i & ~3 & 15) + from[i & 3]);
            shuffle_ = _mm256_load_si256(reinterpret_cast<const Vec*>(order));
        }
        Vec operator()(Vec v) const { return _mm256_shuffle_epi8(v, shuffle_); }

      private:
        Vec shuffle_;
    };
};

}  // namespace

#include "platform/graphics/simd_kernels.h"

namespace {
// A compile-time constant, so no AVX2 instruction runs until a caller goes through one of its
// pointers.
constexpr FastKernels kAvx2Kernels = MakeFastKernels<Avx2>("avx2");
}  // namespace
QUILLORA_TARGET_END()

const FastKernels* Avx2Kernels() {
    // Null when the processor lacks AVX2, so callers must test the result before using the table.
    return CpuHasAvx2() ? &kAvx2Kernels : nullptr;
}

#else

const FastKernels* Avx2Kernels() {
    return nullptr;
}

#endif

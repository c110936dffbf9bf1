#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/graphics/blit.h"
#include "platform/graphics/blit_fast.h"
#include "platform/graphics/fast_kernels.h"
#include "platform/graphics/pixel_effects.h"
#include "tests/platform/surface_fixtures.h"

namespace {

// Fills with values that hit the special cases often: alpha 0 and 255, the colour key.
// They come in runs of 1 to 12 pixels, as in art, so that whole vectors of clear, solid or
// keyed pixels take their shortcuts too.
void RandomPixels(Surface* s, std::mt19937& random, uint32_t key) {
    int kind = 0, left = 0;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            if (left-- == 0) kind = int(random() % 6), left = int(random() % 12);
            uint32_t v = random();
            switch (kind) {
                case 0:
                    v &= 0x00ffffff;
                    break;
                case 1:
                    v |= 0xff000000;
                    break;
                case 2:
                    v = key;
                    break;
                default:
                    break;
            }
            SetPixel32(s, x, y, v);
        }
}

// The vector sets this processor has; each is checked on its own.
std::vector<const FastKernels*> KernelSets() {
    std::vector<const FastKernels*> sets;
    for (const FastKernels* k : {Sse2Kernels(), Avx2Kernels()})
        if (k) sets.push_back(k);
    return sets;
}

// Puts one set in place for the blitters and the effects, and the processor's choice back.
class KernelsInUse {
  public:
    explicit KernelsInUse(const FastKernels* kernels) { UseKernels(kernels); }
    ~KernelsInUse() { UseBestKernels(); }
};

// Runs one blit with the blitter that BlitSurface would choose replaced by `use`.
void BlitWith(Surface* src, const Rect* from, Surface* dst, Rect at, Blitter use,
              Blitter expected) {
    ASSERT_EQ(MapBlitter(src, dst), 0);
    ASSERT_EQ(src->blitMap->blitter, expected);
    src->blitMap->blitter = use;
    ASSERT_EQ(BlitSurface(src, from, dst, &at), 0);
}

// Each fast path against the plain loop on random pixels, sizes, positions and clip
// rectangles. The source flags pick the path: ARGB art blends, keyed art copies, a
// surface alpha blends by constant weight, plain art converts. Half the trials are
// 40 to 72 pixels wide, around the board's 51-pixel sprites, where rows of up to eight
// vectors take their own path and wider ones the general loop.
TEST(FastBlit, MatchesReferenceBitForBit) {
    const uint32_t key = 0x00ff00ff;
    constexpr int kTargetW = 100;
    struct Family {
        const char* name;
        Blitter blitter;  // what BlitSurface picks for the source
        Blitter reference;
    };
    const Family families[] = {
        {"argb", BlitArgbFast, BlitArgbFastReference},
        {"constant alpha", BlitConstantAlpha, BlitConstantAlphaReference},
        {"keyed", BlitConvertKeyed, BlitConvertKeyedReference},
        {"convert", BlitConvert, BlitConvertReference},
        {"per-pixel", BlitPerPixelAlpha, BlitPerPixelAlphaReference},
        {"keyed constant alpha", BlitKeyedConstantAlpha, BlitKeyedConstantAlphaReference},
    };
    std::mt19937 random(1234);
    for (const FastKernels* kernels : KernelSets())
        for (const Family& v : families) {
            SCOPED_TRACE(std::string(kernels->name) + " " + v.name);
            const KernelsInUse use(kernels);
            for (int trial = 0; trial < 300; ++trial) {
                const bool argb = v.reference == BlitArgbFastReference;
                const bool rgba = v.reference == BlitPerPixelAlphaReference;
                const bool convert = v.reference == BlitConvertReference;
                const bool spriteWide = trial % 2 == 0;
                const int w = spriteWide ? 40 + int(random() % 33) : 1 + int(random() % 80);
                const int h = 1 + random() % 7;
                // The font strips' RGBA layout for the general per-pixel path.
                SurfacePtr src =
                    argb   ? MakeArgb(w, h)
                    : rgba ? SurfacePtr(CreateSurface(w, h, 32, 0xff, 0xff00, 0xff0000, 0xff000000))
                           : MakeScreenLike(w, h);
                RandomPixels(src.get(), random, key);
                if (v.reference == BlitConstantAlphaReference) {
                    SetSurfaceAlpha(src.get(), true, uint8_t(random() % 255));
                } else if (v.reference == BlitConvertKeyedReference) {
                    SetColorKey(src.get(), true, key);
                } else if (v.reference == BlitKeyedConstantAlphaReference) {
                    SetColorKey(src.get(), true, key);
                    SetSurfaceAlpha(src.get(), true, uint8_t(random() % 255));
                }
                // Converting into ARGB exercises the alpha the plain conversion adds.
                const bool argbTarget =
                    convert ||
                    ((rgba || v.reference == BlitKeyedConstantAlphaReference) && trial % 2);
                SurfacePtr a = argbTarget ? MakeArgb(kTargetW, 10) : MakeScreenLike(kTargetW, 10);
                SurfacePtr b = argbTarget ? MakeArgb(kTargetW, 10) : MakeScreenLike(kTargetW, 10);
                RandomPixels(a.get(), random, key);
                std::memcpy(b->pixels, a->pixels, size_t(a->pitch) * 10);
                Rect clip{int16_t(random() % 12), int16_t(random() % 4),
                          uint16_t((spriteWide ? 80 : 20) + random() % 20),
                          uint16_t(3 + random() % 7)};
                SetClipRect(a.get(), &clip);
                SetClipRect(b.get(), &clip);
                Rect from{int16_t(int(random() % 5) - 2), int16_t(int(random() % 3) - 1),
                          uint16_t(random() % 85), uint16_t(random() % 8)};
                const int x = int(random() % (spriteWide ? 30 : 110)) - 10;
                Rect at{int16_t(x), int16_t(int(random() % 14) - 3), 0, 0};
                BlitWith(src.get(), &from, a.get(), at, v.blitter, v.blitter);
                BlitWith(src.get(), &from, b.get(), at, v.reference, v.blitter);
                ASSERT_EQ(std::memcmp(a->pixels, b->pixels, size_t(a->pitch) * 10), 0)
                    << "trial " << trial << " size " << w << "x" << h << " at " << x;
            }
        }
}

// The per-frame effects on each vector set against their plain forms, on random pixels,
// image sizes (half of them around a sprite's width) and placements partly off the
// target, and drawn onto themselves in place.
TEST(FastEffects, MatchReferenceBitForBit) {
    using Effect = void (*)(Surface * target, Surface * image, int x, int y, int c);
    struct Case {
        const char* name;
        Effect fast, plain;
    };
    const Case cases[] = {
        {"brightness", [](Surface* t, Surface* m, int, int, int c) { CopyWithBrightness(m, t, c); },
         [](Surface* t, Surface* m, int, int, int c) { CopyWithBrightnessReference(m, t, c); }},
        {"alpha scaled", BlitAlphaScaled, BlitAlphaScaledReference},
        {"additive", [](Surface* t, Surface* m, int x, int y, int) { BlitAdditive(t, m, x, y); },
         [](Surface* t, Surface* m, int x, int y, int) { BlitAdditiveReference(t, m, x, y); }},
    };
    std::mt19937 random(4321);
    for (const FastKernels* kernels : KernelSets())
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kernels->name) + " " + c.name);
            const KernelsInUse use(kernels);
            for (int trial = 0; trial < 300; ++trial) {
                const bool inPlace = trial % 10 == 0;
                const int w = trial % 2 ? 1 + int(random() % 80) : 40 + int(random() % 33);
                const int h = 1 + random() % 7;
                SurfacePtr image = MakeArgb(w, h);
                RandomPixels(image.get(), random, 0);
                SurfacePtr a = inPlace ? MakeArgb(w, h) : MakeScreenLike(100, 10);
                SurfacePtr b = inPlace ? MakeArgb(w, h) : MakeScreenLike(100, 10);
                RandomPixels(a.get(), random, 0);
                std::memcpy(b->pixels, a->pixels, size_t(a->pitch) * a->h);
                const int x = inPlace ? 0 : int(random() % 110) - 10;
                const int y = inPlace ? 0 : int(random() % 14) - 3;
                const int weight = int(random() % 512);  // the effects use the low 8 bits
                c.fast(a.get(), inPlace ? a.get() : image.get(), x, y, weight);
                c.plain(b.get(), inPlace ? b.get() : image.get(), x, y, weight);
                ASSERT_EQ(std::memcmp(a->pixels, b->pixels, size_t(a->pitch) * a->h), 0)
                    << "trial " << trial << " size " << w << "x" << h << " at " << x << "," << y;
            }
        }
}

}  // namespace

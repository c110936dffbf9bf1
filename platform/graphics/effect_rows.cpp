/*
 * Plain per-pixel loops for dimming, weighted alpha blending and saturating addition, each walking
 * its rows through EachBlitPixel and writing three colour bytes.
 */
#include "platform/graphics/effect_rows.h"

#include "platform/graphics/pixel_access.h"

void BrightnessRowsReference(BlitInfo* rows, int weight) {
    EachBlitPixel(rows, [weight](const uint8_t* s, uint8_t* t) {
        for (int k = 0; k < 3; ++k) t[k] = uint8_t((s[k] * weight) >> 8);
    });
}

void AlphaScaledRowsReference(BlitInfo* rows, int weight) {
    EachBlitPixel(rows, [weight](const uint8_t* m, uint8_t* t) {
        // Alpha 255 at weight 255 gives 254, so 200 over 100 becomes 198 + 0.
        const int w = (m[3] * weight) >> 8;
        for (int k = 0; k < 3; ++k) t[k] = uint8_t(((m[k] * w) >> 8) + ((t[k] * (255 - w)) >> 8));
    });
}

void AdditiveRowsReference(BlitInfo* rows) {
    EachBlitPixel(rows, [](const uint8_t* m, uint8_t* t) { AddPixel(t, m); });
}

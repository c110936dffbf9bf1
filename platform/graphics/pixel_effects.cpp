/*
 * Draws and recolours 32-bit surfaces: bilinear scaling, additive and alpha blits, tints, and
 * effects applied in place. Functions that place one image on another clip it with PlacedRows,
 * which describes the overlap as a BlitInfo; the rows then go to a vector kernel, to its plain
 * form, or through EachOverlap to a per-pixel lambda. In-place effects go through EachPixel
 * instead. Surfaces that are null, lack pixels or are not four bytes per pixel are left untouched.
 * Most effects take the bytes as blue, green, red, alpha, while BlitComposite and ShiftHue go
 * through the pixel format.
 */
#include "platform/graphics/pixel_effects.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/graphics/effect_rows.h"
#include "platform/graphics/fast_kernels.h"
#include "platform/graphics/pixel_access.h"

namespace {

bool Is32(const Surface* s) {
    return s && s->format && s->format->bytesPerPixel == 4 && s->pixels;
}

// Coordinates must already be inside the surface: a negative one would become a huge size_t.
uint8_t* At(Surface* s, int x, int y) {
    return s->pixels + size_t(y) * s->pitch + size_t(x) * 4;
}

// The part of an image placed at (x, y) that lies on the target, in image coordinates.
struct Span {
    int i0, i1, j0, j1;  // columns [i0, i1), rows [j0, j1)
    bool Empty() const { return i0 >= i1 || j0 >= j1; }
};

// A 30-wide image at x = -10 keeps columns 10 to 29; at x = 90 on a 100-wide target it keeps 0 to
// 9. At x = 120 the end becomes -20, which Empty reports, so an image wholly off the target needs
// no case of its own.
Span Overlap(const Surface* target, const Surface* image, int x, int y) {
    Span s{0, image->w, 0, image->h};
    if (x < 0) s.i0 = -x;
    if (y < 0) s.j0 = -y;
    if (long(x) + image->w > target->w) s.i1 = target->w - x;
    if (long(y) + image->h > target->h) s.j1 = target->h - y;
    return s;
}

// The image's pixels that land on the target at (x, y), restricted to image columns
// [c0, c1), as the rows of a blit from the image onto the target. False when none land.
bool PlacedRows(Surface* target, Surface* image, int x, int y, int c0, int c1, BlitInfo* rows) {
    if (!Is32(target) || !Is32(image)) return false;
    Span s = Overlap(target, image, x, y);
    if (s.i0 < c0) s.i0 = c0;
    if (s.i1 > c1) s.i1 = c1;
    // This must come before the At calls, which do no bounds checks. A column range can also empty
    // the span, as the right half of a one-column image does.
    if (s.Empty()) return false;
    const int w = s.i1 - s.i0;
    rows->srcPixels = At(image, s.i0, s.j0);
    rows->dstPixels = At(target, x + s.i0, y + s.j0);
    rows->srcW = rows->dstW = w;
    rows->srcH = rows->dstH = s.j1 - s.j0;
    // The walk has already moved w pixels when a row ends, so the skip is only the remainder: a
    // pitch of 400 with w = 30 leaves 280 bytes.
    rows->srcSkip = image->pitch - 4 * w;
    rows->dstSkip = target->pitch - 4 * w;
    rows->srcFormat = image->format;
    rows->dstFormat = target->format;
    return true;
}

// Calls op(targetPixel, imagePixel) for every image pixel that lands on the target,
// restricted to image columns [c0, c1).
template <typename Op>
void EachOverlap(Surface* target, Surface* image, int x, int y, int c0, int c1, Op op) {
    BlitInfo rows;
    if (!PlacedRows(target, image, x, y, c0, c1, &rows)) return;
    // EachBlitPixel passes the source first, while the lambdas in this file take the target first.
    EachBlitPixel(&rows, [&op](const uint8_t* m, uint8_t* t) { op(t, m); });
}

// The vector kernels, unless there are none or the image is the target itself moved: a
// kernel reads pixels ahead of those it writes.
const FastKernels* KernelsFor(const Surface* target, const Surface* image, int x, int y) {
    return target == image && (x != 0 || y != 0) ? nullptr : ActiveKernels();
}

// The pointer is set anew for each row from the pitch, so padding after a row is never touched.
template <typename Op>
void EachPixel(Surface* surface, Op op) {
    if (!Is32(surface)) return;
    for (int y = 0; y < surface->h; ++y) {
        uint8_t* p = At(surface, 0, y);
        for (int x = 0; x < surface->w; ++x, p += 4) op(p);
    }
}

void AddColumns(Surface* target, Surface* image, int x, int y, int c0, int c1) {
    BlitInfo rows;
    if (!PlacedRows(target, image, x, y, c0, c1, &rows)) return;
    const FastKernels* kernels = KernelsFor(target, image, x, y);
    (kernels ? kernels->additiveRows : AdditiveRowsReference)(&rows);
}

constexpr std::array<uint8_t, 256> MakeToneCurve() {
    std::array<uint8_t, 256> curve{};
    int i = 0;
    // Fills from where the last run stopped up to and including last, so the calls must go upward:
    // run(33, 1) after run(16, 0) sets entries 17 to 33.
    auto run = [&](int last, int value) {
        while (i <= last) curve[i++] = uint8_t(value);
    };
    run(16, 0), run(33, 1), run(50, 2), run(67, 3), run(77, 4), run(79, 5);
    // These are the 165 values for inputs 80 to 244. The tail loop starts wherever the list ends,
    // so a change in length moves the rest of the curve.
    const uint8_t listed[] = {
        // 80 to 104
        6, 7, 8, 9, 10, 12, 14, 16, 18, 21, 24, 27, 30, 33, 35, 38, 41, 43, 45, 47, 49, 50, 52, 53,
        54,
        // 105 to 114
        54, 55, 56, 56, 57, 58, 58, 59, 59, 60,
        // 115 to 122
        61, 61, 62, 62, 63, 63, 64, 64,
        // 123 to 139
        65, 66, 66, 67, 67, 68, 68, 69, 70, 70, 71, 71, 72, 72, 73, 73, 74,
        // 140 to 154
        74, 74, 75, 75, 75, 76, 76, 76, 77, 77, 77, 78, 78, 78, 79,
        // 155 to 180
        79, 79, 80, 80, 80, 81, 81, 81, 82, 82, 82, 83, 83, 84, 84, 85, 86, 86, 88, 88, 88, 89, 90,
        91, 91, 92,
        // 181 to 214
        93, 94, 94, 95, 96, 97, 98, 99, 101, 102, 103, 105, 107, 108, 110, 112, 114, 116, 119, 121,
        123, 125, 128, 130, 133, 135, 138, 141, 143, 146, 149, 152, 156, 159,
        // 215 to 244
        166, 169, 173, 177, 180, 184, 188, 191, 195, 199, 202, 206, 209, 213, 216, 219, 222, 225,
        227, 229, 232, 233, 235, 237, 238, 240, 241, 242, 243, 244};
    for (uint8_t v : listed) curve[i++] = v;
    while (i < 256) curve[i] = uint8_t(i - 1), ++i;
    return curve;
}

constexpr std::array<uint8_t, 256> toneCurve = MakeToneCurve();
// Checks the seams between the pieces, so a lost or extra entry stops the build.
static_assert(toneCurve[79] == 5 && toneCurve[80] == 6 && toneCurve[104] == 54 &&
              toneCurve[105] == 54 && toneCurve[180] == 92 && toneCurve[181] == 93 &&
              toneCurve[214] == 159 && toneCurve[215] == 166 && toneCurve[244] == 244 &&
              toneCurve[245] == 244 && toneCurve[255] == 254);

// Rounds halves up, for values of zero or more; int() cuts toward zero and would be off for
// negative ones.
int Round(double v) {
    return int(v + 0.5);
}

}  // namespace

// Builds a new surface in the source's format by bilinear sampling and leaves the source
// unchanged. Returns null for an unsuitable source, a size out of range or a failed allocation.
Surface* ScaleSurface(Surface* source, double sx, double sy) {
    if (!Is32(source)) return nullptr;
    const double wantW = source->w * sx, wantH = source->h * sy;
    // Written as a negated test so that a NaN scale is refused too, as its comparisons are false.
    // The upper limits are checked before the conversion to int, which could not hold a huge
    // value.
    if (!(wantW >= 1 && wantH >= 1) || wantW > kMaxSurfaceSide || wantH > kMaxSurfaceSide) {
        return nullptr;
    }
    const int dw = int(wantW), dh = int(wantH);
    const PixelFormat* f = source->format;
    Surface* out = CreateSurface(dw, dh, 32, f->rMask, f->gMask, f->bMask, f->aMask);
    if (!out) return nullptr;
    SetSurfaceAlpha(out, true, 255);

    const int sw = source->w, sh = source->h;
    // Steps are in 1/65536 of a source pixel. Using sw - 1 keeps samples from passing the last
    // column: 3 columns scaled to 4 give a step of 32768, so the samples lie at 0, 0.5, 1 and 1.5.
    // A one-pixel side gives step 0.
    const int64_t stepX = int64_t(65536) * (sw - 1) / dw;
    const int64_t stepY = int64_t(65536) * (sh - 1) / dh;
    // One entry more than there are pixels, because the loops read the next entry after the last
    // pixel as well.
    std::vector<int32_t> cols(size_t(dw) + 1), rows(size_t(dh) + 1);
    // Each entry holds the fraction left by the one before plus a step, so its whole part says how
    // many source columns to advance and its low 16 bits are the blend weight. With step 32768 the
    // entries run 0, 32768, 65536, 32768, and the source column moves on once, before the third
    // pixel.
    for (int i = 0; i < dw; ++i) cols[i + 1] = int32_t((cols[i] & 0xffff) + stepX);
    for (int i = 0; i < dh; ++i) rows[i + 1] = int32_t((rows[i] & 0xffff) + stepY);

    int srcY = 0;
    for (int y = 0; y < dh; ++y) {
        const int ey = rows[y] & 0xffff;
        // A one-pixel edge has no neighbour; its weight is 0 then, so the pixel stands in.
        const int belowY = srcY + 1 < sh ? srcY + 1 : srcY;
        const uint8_t* row0 = At(source, 0, srcY);
        const uint8_t* row1 = At(source, 0, belowY);
        uint8_t* d = At(out, 0, y);
        int srcX = 0;
        for (int x = 0; x < dw; ++x, d += 4) {
            const int ex = cols[x] & 0xffff;
            const int rightX = srcX + 1 < sw ? srcX + 1 : srcX;
            const uint8_t* c00 = row0 + srcX * 4;
            const uint8_t* c01 = row0 + rightX * 4;
            const uint8_t* c10 = row1 + srcX * 4;
            const uint8_t* c11 = row1 + rightX * 4;
            // Blends along x in both rows, then between the rows. Alpha is treated like the
            // colours, so the channel order does not matter.
            for (int k = 0; k < 4; ++k) {
                int t1 = (c00[k] + (((c01[k] - c00[k]) * ex) >> 16)) & 0xff;
                int t2 = (c10[k] + (((c11[k] - c10[k]) * ex) >> 16)) & 0xff;
                d[k] = uint8_t(t1 + (((t2 - t1) * ey) >> 16));
            }
            srcX += cols[x + 1] >> 16;
            if (srcX >= sw) srcX = sw - 1;
        }
        srcY += rows[y + 1] >> 16;
        if (srcY >= sh) srcY = sh - 1;
    }
    return out;
}

void BlitAdditiveReference(Surface* target, Surface* image, int x, int y) {
    BlitInfo rows;
    if (image && PlacedRows(target, image, x, y, 0, image->w, &rows)) AdditiveRowsReference(&rows);
}

void BlitAdditive(Surface* target, Surface* image, int x, int y) {
    if (image) AddColumns(target, image, x, y, 0, image->w);
}

// Takes the middle column too: a width of 10 gives columns 0 to 5 here and 6 to 9 in
// BlitAdditiveRightHalf, so drawing both adds each column once.
void BlitAdditiveLeftHalf(Surface* target, Surface* image, int x, int y) {
    if (image) AddColumns(target, image, x, y, 0, image->w / 2 + 1);
}

void BlitAdditiveRightHalf(Surface* target, Surface* image, int x, int y) {
    if (image) AddColumns(target, image, x, y, image->w / 2 + 1, image->w);
}

void BlitAdditiveDouble(Surface* target, Surface* image, int x, int y) {
    if (!image) return;
    EachOverlap(target, image, x, y, 0, image->w, [](uint8_t* t, const uint8_t* m) {
        // The doubling is done in int and limited only after the addition, so 100 added to 100
        // gives 300 and is stored as 255.
        for (int k = 0; k < 3; ++k) t[k] = AddSat(t[k], 2 * m[k]);
    });
}

// Treats the image as one long run of pixels, row after row, and adds count of them from index
// start. They are laid out from (x, y) in rows as wide as the image, so the first pixel drawn
// lands at the corner whatever its column in the image.
void BlitAdditivePartial(Surface* target, Surface* image, int x, int y, int start, int count) {
    if (!Is32(target) || !Is32(image) || count <= 0) return;
    const int64_t total = int64_t(image->w) * image->h;
    const int64_t w = image->w;
    const int64_t end = std::min<int64_t>(count, total);
    int64_t k = 0;
    // A run of whole rows (a frame of a strip) is a plain additive blit of those rows.
    if (start >= 0 && start % w == 0 && start < total) {
        const int64_t rows = std::min<int64_t>(end, total - start) / w;
        if (rows > 0) {
            Surface view = *image;  // a window on the rows, sharing the pixels
            view.pixels = image->pixels + size_t(start / w) * image->pitch;
            view.h = int32_t(rows);
            view.blitMap = nullptr;
            AddColumns(target, &view, x, y, 0, image->w);
            k = rows * w;
        }
    }
    // Pixel k of the run lies at (x + k mod w, y + k / w) and comes from source index
    // start + k; both positions are stepped along instead of divided out for every pixel.
    if (start < 0) k = std::min<int64_t>(-int64_t(start), end);
    int64_t tx = x + k % w, ty = y + k / w;
    int64_t source = int64_t(start) + k;
    int64_t sx = source % w, sy = source / w;
    for (; k < end; ++k) {
        if (source >= total) break;
        // Clipping is done per pixel, and a pixel off the target still advances both positions so
        // that the rest stay in line.
        if (tx >= 0 && ty >= 0 && tx < target->w && ty < target->h)
            AddPixel(At(target, int(tx), int(ty)), At(image, int(sx), int(sy)));
        ++source;
        if (++sx == w) sx = 0, ++sy;
        if (++tx == x + w) tx = x, ++ty;
    }
}

void BlitAdditiveScaled(Surface* target, Surface* image, int x, int y, int c) {
    if (!image) return;
    // Only the low byte counts, so 256 acts as 0. Even 255 dims slightly, since 255 x 255 >> 8 is
    // 254.
    const int weight = c & 0xff;
    EachOverlap(target, image, x, y, 0, image->w, [weight](uint8_t* t, const uint8_t* m) {
        for (int k = 0; k < 3; ++k) t[k] = AddSat(t[k], (m[k] * weight) >> 8);
    });
}

void BlitComposite(Surface* target, Surface* image, int x, int y) {
    if (!image) return;
    // A null target is allowed this far because EachOverlap returns before the lambda could use
    // the null format.
    const PixelFormat* tf = target ? target->format : nullptr;
    const PixelFormat* mf = image->format;
    EachOverlap(target, image, x, y, 0, image->w, [tf, mf](uint8_t* t, const uint8_t* m) {
        uint8_t ir, ig, ib, ia, tr, tg, tb, ta;
        GetRgba(mf, Load32(m), &ir, &ig, &ib, &ia);
        GetRgba(tf, Load32(t), &tr, &tg, &tb, &ta);
        // The alphas are added and capped at 255, so drawing over a pixel never makes it more
        // transparent.
        const int alpha = ia + ta > 255 ? 255 : ia + ta;
        // Exact: the truncated value of image x m / 255 + target x (255 - m) / 255.
        auto mix = [ia](int i, int d) {
            int v = (i * ia + d * (255 - ia)) / 255;
            return uint8_t(v > 255 ? 255 : v);
        };
        Store32(t, MapRgba(tf, mix(ir, tr), mix(ig, tg), mix(ib, tb), uint8_t(alpha)));
    });
}

void BlitAlphaScaled(Surface* target, Surface* image, int x, int y, int c) {
    BlitInfo rows;
    if (!image || !PlacedRows(target, image, x, y, 0, image->w, &rows)) return;
    const FastKernels* kernels = KernelsFor(target, image, x, y);
    (kernels ? kernels->alphaScaledRows : AlphaScaledRowsReference)(&rows, c & 0xff);
}

void BlitAlphaScaledReference(Surface* target, Surface* image, int x, int y, int c) {
    BlitInfo rows;
    if (image && PlacedRows(target, image, x, y, 0, image->w, &rows)) {
        AlphaScaledRowsReference(&rows, c & 0xff);
    }
}

// Takes the image first and the target second, the reverse of the blits above. The divisors colour
// the grey: over black, grey 200 at alpha 255 gives blue 24, green 164 and red 199.
void BlitSepiaTint(Surface* image, Surface* target, int x, int y) {
    if (!image) return;
    EachOverlap(target, image, x, y, 0, image->w, [](uint8_t* t, const uint8_t* m) {
        const int grey = (m[0] + m[1] + m[2]) / 3, a = m[3];
        t[0] = uint8_t(t[0] * (255 - a) / 256 + grey * a / 2048);
        t[1] = uint8_t(t[1] * (255 - a) / 256 + grey * a / 310);
        t[2] = uint8_t(t[2] * (255 - a) / 256 + grey * a / 256);
    });
}

void BlitGreyBlend(Surface* image, Surface* target, int x, int y) {
    if (!image) return;
    EachOverlap(target, image, x, y, 0, image->w, [](uint8_t* t, const uint8_t* m) {
        const int grey = (m[0] + m[1] + m[2]) / 3, a = m[3];
        // The two parts are truncated separately and cannot pass 254 together, so no clamp is
        // needed.
        for (int k = 0; k < 3; ++k) t[k] = uint8_t(t[k] * (255 - a) / 256 + grey * a / 256);
    });
}

void GreyscaleSurface(Surface* surface, int a) {
    const int weight = a & 0xff;
    EachPixel(surface, [weight](uint8_t* p) {
        const uint8_t grey = uint8_t((((p[0] + p[1] + p[2]) / 3) * weight) >> 8);
        p[0] = p[1] = p[2] = grey;
    });
}

void DesaturateSurface(Surface* surface, int a) {
    // The weight is the share of its own colour a pixel keeps. A byte of 200 with average 100 at
    // weight 128 gives (25600 + 12700) >> 8 = 149.
    const int weight = a & 0xff;
    EachPixel(surface, [weight](uint8_t* p) {
        const int k = (255 - weight) * ((p[0] + p[1] + p[2]) / 3);
        for (int c = 0; c < 3; ++c) p[c] = uint8_t((p[c] * weight + k) >> 8);
    });
}

void HalfDesaturateSurface(Surface* surface, int a) {
    const int weight = a & 0xff;
    EachPixel(surface, [weight](uint8_t* p) {
        const int b = p[0], g = p[1], r = p[2];
        // Each new channel enters the average of the next, so the order blue, green, red shapes
        // the result. The shift by 9 halves the sum of average and channel as well as applying the
        // weight: 30, 60, 90 at 255 becomes 44, 61, 77.
        const int b2 = (((b + g + r) / 3 + b) * weight) >> 9;
        const int g2 = (((b2 + g + r) / 3 + g) * weight) >> 9;
        const int r2 = (((b2 + g2 + r) / 3 + r) * weight) >> 9;
        p[0] = uint8_t(b2), p[1] = uint8_t(g2), p[2] = uint8_t(r2);
    });
}

// The pixels both have are the source placed at the target's corner.
void CopyWithBrightness(Surface* source, Surface* target, int a) {
    BlitInfo rows;
    if (!source || !PlacedRows(target, source, 0, 0, 0, source->w, &rows)) return;
    // With no offset a surface may be its own source and still use the kernels, as each pixel then
    // replaces itself.
    const FastKernels* kernels = KernelsFor(target, source, 0, 0);
    (kernels ? kernels->brightnessRows : BrightnessRowsReference)(&rows, a & 0xff);
}

void CopyWithBrightnessReference(Surface* source, Surface* target, int a) {
    BlitInfo rows;
    if (source && PlacedRows(target, source, 0, 0, 0, source->w, &rows)) {
        BrightnessRowsReference(&rows, a & 0xff);
    }
}

// Hue, saturation and value each come out as 0 to 240.
void RgbToHsv240(int r, int g, int b, int* h, int* s, int* v) {
    const double R = r / 255.0, G = g / 255.0, B = b / 255.0;
    const double mx = R > G ? (R > B ? R : B) : (G > B ? G : B);
    const double mn = R < G ? (R < B ? R : B) : (G < B ? G : B);
    *v = Round(mx * 240);
    *s = mx == 0 ? 0 : Round((mx - mn) * 240 / mx);
    // Near-greys whose saturation rounds to 0 count as grey with hue 0. Leaving here also keeps d
    // from being zero in the divisions below.
    if (*s == 0) {
        *h = 0;
        return;
    }
    const double d = mx - mn;
    // Red as the largest channel gives -1 to 1, green 1 to 3 and blue 3 to 5, in sixths of the
    // circle. For 255, 0, 128 the result is about -0.50, which becomes -0.084, wraps to 0.916 and
    // is stored as 220.
    double hue = R == mx ? (G - B) / d : G == mx ? 2 + (B - R) / d : 4 + (R - G) / d;
    hue /= 6;
    if (hue < 0) hue += 1;
    *h = Round(hue * 240);
}

void HsvToRgb240(int h, int s, int v, int* r, int* g, int* b) {
    if (h == 1) h = 0;
    const double V = v / 240.0;
    if (s == 0) {
        *r = *g = *b = Round(V * 255);
        return;
    }
    // Each sector spans 40 hue steps, so hue 100 is halfway through sector 2. E is the largest
    // channel and P the smallest, while Q falls and T rises across a sector.
    const double f = h / 240.0 * 6;
    const int sector = int(f);
    const double frac = f - sector, S = s / 240.0;
    const int P = Round((1 - S) * V * 255);
    const int Q = Round(V * (1 - S * frac) * 255);
    const int T = Round(V * (1 - S * (1 - frac)) * 255);
    const int E = Round(V * 255);
    switch (sector) {
        case 0:
            *r = E, *g = T, *b = P;
            break;
        case 1:
            *r = Q, *g = E, *b = P;
            break;
        case 2:
            *r = P, *g = E, *b = T;
            break;
        case 3:
            *r = P, *g = Q, *b = E;
            break;
        case 4:
            *r = T, *g = P, *b = E;
            break;
        case 5:
            *r = E, *g = P, *b = Q;
            break;
        default:
            break;  // hue 240: the caller's colour stays
    }
}

void ShiftHue(Surface* surface, int a) {
    if (!Is32(surface)) return;
    const PixelFormat* f = surface->format;
    const int shift = a & 0xff;
    EachPixel(surface, [f, shift](uint8_t* p) {
        uint8_t r8, g8, b8, a8;
        GetRgba(f, Load32(p), &r8, &g8, &b8, &a8);
        int h, s, v;
        RgbToHsv240(r8, g8, b8, &h, &s, &v);
        // The sum wraps at 256 although hues end at 240, and 241 to 255 are held at 240. Hue 200
        // shifted by 50 therefore gives 240, and by 60 gives 4.
        h = (h + shift) % 256;
        if (h > 240) h = 240;
        // The starting values matter: for a coloured pixel at hue 240 HsvToRgb240 writes nothing,
        // and the original colour is stored again.
        int r = r8, g = g8, b = b8;
        HsvToRgb240(h, s, v, &r, &g, &b);
        auto clamp = [](int c) { return uint8_t(c < 0 ? 0 : c > 255 ? 255 : c); };
        Store32(p, MapRgba(f, clamp(r), clamp(g), clamp(b), a8));
    });
}

void GreyscaleToneCurve(Surface* surface) {
    EachPixel(surface, [](uint8_t* p) {
        const uint8_t grey = toneCurve[(p[0] + p[1] + p[2]) / 3];
        p[0] = p[1] = p[2] = grey;
        // Alpha grows by half. 170 gives exactly 255, while 171 would give 256 and wrap to 0 in a
        // byte, hence the limit.
        p[3] = uint8_t(p[3] < 171 ? (p[3] * 3) >> 1 : 255);
    });
}

void GreyscaleDoubled(Surface* surface) {
    EachPixel(surface, [](uint8_t* p) {
        // 2 x sum / 3 in integers is the truncated quotient exactly.
        const int grey = 2 * (p[0] + p[1] + p[2]) / 3;
        p[0] = p[1] = p[2] = uint8_t(grey > 255 ? 255 : grey);
        // 127 doubles to 254, but 128 would reach 256 and wrap to 0, so from there on alpha is
        // full.
        p[3] = uint8_t(p[3] >= 128 ? 255 : p[3] * 2);
    });
}

// Surfaces of any depth and layout, rectangles anywhere, keys and alphas as the bytes say:
// every fill, blit, conversion and effect must stay inside the pixels it owns.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/art/half_size_image.h"
#include "platform/graphics/blit.h"
#include "platform/graphics/pixel_effects.h"
#include "platform/graphics/surface.h"

namespace {

// Reading past the end yields zeros, so an input of any length, even empty, drives the whole run
// and no caller has to check what is left.
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    uint16_t Word() { return uint16_t(Byte() | Byte() << 8); }
    uint32_t Long() { return uint32_t(Word()) | uint32_t(Word()) << 16; }
};

struct Layout {
    int bits;
    uint32_t r, g, b, a;
};

constexpr Layout Layouts[] = {
    {32, 0xff0000, 0xff00, 0xff, 0},
    {32, 0xff0000, 0xff00, 0xff, 0xff000000},
    {32, 0xff, 0xff00, 0xff0000, 0xff000000},
    {24, 0, 0, 0, 0},
    {16, 0, 0, 0, 0},
    {15, 0, 0, 0, 0},
    {16, 0xf00, 0xf0, 0xf, 0xf000},
    {8, 0, 0, 0, 0},
    {4, 0, 0, 0, 0},
    {1, 0, 0, 0, 0},
    {32, 0xff000000, 0xff0000, 0xff00, 0xff},
    {24, 0xff, 0xff00, 0xff0000, 0},
};

Surface* MakeSurface(Reader& in) {
    const Layout& l = Layouts[in.Byte() % (sizeof Layouts / sizeof Layouts[0])];
    // Sides run from 0 to 39, so surfaces without any pixels are among the cases.
    Surface* s = CreateSurface(in.Byte() % 40, in.Byte() % 40, l.bits, l.r, l.g, l.b, l.a);
    if (!s) return nullptr;
    // Fills whole rows by pitch, including any padding behind the visible pixels.
    for (size_t i = 0; s->pixels && i < size_t(s->pitch) * s->h; ++i) s->pixels[i] = in.Byte();
    if (s->format->palette) {
        // Sets every seventh colour only, which keeps the input short: 256 entries take 37
        // colours, or 111 bytes.
        for (int i = 0; i < s->format->palette->count; i += 7) {
            s->format->palette->colors[i] = {in.Byte(), in.Byte(), in.Byte(), 0};
        }
    }
    // The bits combine, and order matters: with flags 6 the alpha is first set by bit 2 and then
    // switched off by bit 4.
    const uint8_t flags = in.Byte();
    if (flags & 1) SetColorKey(s, true, in.Long());
    if (flags & 2) SetSurfaceAlpha(s, true, in.Byte());
    if (flags & 4) SetSurfaceAlpha(s, false, 0);
    if (flags & 8) {
        Rect clip{int16_t(in.Word()), int16_t(in.Word()), in.Word(), in.Word()};
        SetClipRect(s, &clip);
    }
    return s;
}

// The position may be negative and each side may reach 65535, far beyond surfaces of at most 39
// pixels, so clipping is put to work.
Rect AnyRect(Reader& in) {
    return Rect{int16_t(in.Word()), int16_t(in.Word()), in.Word(), in.Word()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in{data, size};
    Surface* a = MakeSurface(in);
    Surface* b = MakeSurface(in);
    if (a && b) {
        Rect from = AnyRect(in), to = AnyRect(in);
        BlitSurface(a, (in.Byte() & 1) ? &from : nullptr, b, &to);
        Rect self = AnyRect(in), place = AnyRect(in);
        // Source and target are the same surface, so the two rectangles may overlap.
        BlitSurface(b, &self, b, &place);
        Rect fill = AnyRect(in);
        FillRect(b, &fill, in.Long());
        if (Surface* c = ConvertSurface(a, b->format, in.Byte() & 1 ? kSurfaceColorKey : 0)) {
            FreeSurface(c);
        }
        // The remainder keeps its sign, so offsets run from -63 to 63: -70 gives -6. With sides
        // below 40 that reaches partly and wholly outside in each direction.
        const int x = int16_t(in.Word()) % 64, y = int16_t(in.Word()) % 64;
        switch (in.Byte() % 8) {
            case 0:
                BlitAdditive(b, a, x, y);
                break;
            case 1:
                BlitAdditivePartial(b, a, x, y, int(in.Long()), int(in.Word()));
                break;
            case 2:
                BlitComposite(b, a, x, y);
                break;
            case 3:
                BlitAlphaScaled(b, a, x, y, in.Byte());
                break;
            case 4:
                BlitSepiaTint(a, b, x, y);
                break;
            case 5:
                CopyWithBrightness(a, b, in.Byte());
                break;
            case 6:
                ShiftHue(b, in.Byte());
                break;
            default:
                BlitAdditiveRightHalf(b, a, x, y);
                break;
        }
        // Factors run from 1/64 to 4, with byte 63 giving 1.0, so a side of 39 can grow to about
        // 156.
        if (Surface* scaled = ScaleSurface(a, (in.Byte() + 1) / 64.0, (in.Byte() + 1) / 64.0)) {
            FreeSurface(scaled);
        }
        if (Surface* half = ShrinkSurfaceHalf(a)) FreeSurface(half);
        if (Surface* half = HalveSurfaceBytes(a)) FreeSurface(half);
    }
    FreeSurface(a);
    FreeSurface(b);
    return 0;
}

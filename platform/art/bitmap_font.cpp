/*
 * Cuts a strip image into glyph rectangles and draws single-byte text by copying them to a target.
 * Load brings the strip to 32 bits and passes it to the font, and CutGlyphs then fills the table
 * that the drawing and measuring methods index by character code. CreateTinted makes a separate
 * font with its own recoloured strip and the same rectangles. The formatted variants print into
 * one shared buffer first and then draw from it.
 */
#include "platform/art/bitmap_font.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/imaging/image_decoder.h"

namespace {

char formatBuffer[BitmapFont::kFormatBufferLength + 1];

// Copies the raw 32-bit value, so pixels can be compared without unpacking channels. Rows are
// found by pitch, which may exceed w * 4. Coordinates are not checked; callers must keep them
// inside the surface.
uint32_t PixelAt(const Surface* s, int x, int y) {
    uint32_t value;
    std::memcpy(&value,
                static_cast<const uint8_t*>(s->pixels) + size_t(y) * s->pitch + size_t(x) * 4, 4);
    return value;
}

void StorePixel(Surface* s, int x, int y, uint32_t value) {
    std::memcpy(static_cast<uint8_t*>(s->pixels) + size_t(y) * s->pitch + size_t(x) * 4, &value, 4);
}

// Strips are read as 32-bit pixels. Anything else is brought to the 32-bit RGBA layout that
// a PNG strip decodes to, keyed pixels becoming transparent.
Surface* AsThirtyTwoBit(Surface* decoded) {
    if (decoded->format->bytesPerPixel == 4) return decoded;
    PixelFormat* rgba = CreatePixelFormat(32, 0xff, 0xff00, 0xff0000, 0xff000000);
    Surface* converted = rgba ? ConvertSurface(decoded, rgba, 0) : nullptr;
    FreePixelFormat(rgba);
    FreeSurface(decoded);
    return converted;
}

}  // namespace

BitmapFont* BitmapFont::Load(DataStream* stream) {
    Surface* strip = LoadImageFromStream(stream, true);
    if (!strip) return nullptr;
    strip = AsThirtyTwoBit(strip);
    // Glyph rectangles are 16-bit.
    if (!strip || !strip->pixels || strip->w > 32767 || strip->h > 32767) {
        FreeSurface(strip);
        return nullptr;
    }
    BitmapFont* font = new (std::nothrow) BitmapFont;
    if (!font) {
        FreeSurface(strip);
        return nullptr;
    }
    // From here the font owns the strip and its destructor frees it.
    font->surface = strip;
    font->CutGlyphs();
    return font;
}

BitmapFont::~BitmapFont() {
    FreeSurface(surface);
}

void BitmapFont::Free() {
    // The font must have come from new, as in Load and CreateTinted, and must not be touched after
    // this call.
    delete this;
}

void BitmapFont::CutGlyphs() {
    for (Rect& glyph : glyphs) glyph = Rect{};
    if (!surface || !surface->pixels || surface->format->bytesPerPixel != 4) return;
    height = surface->h;
    const int width = surface->w;
    if (width >= 2) {
        const uint32_t separator = PixelAt(surface, 0, 0);
        int i = 0;
        // Only a run that differs from the separator uses up a code. With S as separator, a top
        // row of S S a a a S b b S gives code 33 x 2 and width 3, and code 34 x 6 and width 2.
        // Codes left over when the strip ends keep an empty rectangle.
        for (int code = 33; code < 256;) {
            if (PixelAt(surface, i, 0) == separator) {
                ++i;
            } else {
                const int first = i;
                while (i < width && PixelAt(surface, i, 0) != separator) ++i;
                Rect& glyph = glyphs[code++];
                glyph.x = int16_t(first);
                // Row 0 holds the markers, so glyphs start one row below it.
                glyph.y = 1;
                glyph.w = uint16_t(i - first);
                glyph.h = uint16_t(height);
            }
            // Stops before i can leave the row, which the PixelAt at the top of the loop relies
            // on.
            if (i >= width - 1) break;
        }
    }
    // The space has no run in the strip and borrows the width of code 33, so this has to follow
    // the cutting.
    glyphs[32].x = 0;
    glyphs[32].y = 0;
    glyphs[32].w = glyphs[33].w;
    glyphs[32].h = uint16_t(height);
    SetColorKey(surface, true, PixelAt(surface, 0, height - 1));
}

BitmapFont* BitmapFont::CreateTinted(uint8_t r, uint8_t g, uint8_t b) const {
    if (!surface) return nullptr;
    Surface* copy = ConvertSurface(surface, surface->format, surface->flags);
    if (!copy) return nullptr;
    BitmapFont* font = new (std::nothrow) BitmapFont;
    if (!font) {
        FreeSurface(copy);
        return nullptr;
    }
    const uint32_t key = PixelAt(copy, 0, copy->h - 1);
    for (int y = 0; y < surface->h; ++y) {
        for (int x = 0; x < surface->w; ++x) {
            const uint32_t pixel = PixelAt(surface, x, y);
            // Background pixels keep their exact value; once tinted they would no longer match the
            // key and would be drawn.
            if (pixel == key) continue;
            uint8_t pr, pg, pb, pa;
            GetRgba(surface->format, pixel, &pr, &pg, &pb, &pa);
            // Each channel is scaled in whole numbers: 200 with a factor of 128 becomes 200 * 128
            // / 255 = 100. Alpha is kept.
            StorePixel(copy, x, y,
                       MapRgba(copy->format, uint8_t(pr * r / 255), uint8_t(pg * g / 255),
                               uint8_t(pb * b / 255), pa));
        }
    }
    SetColorKey(copy, true, key);
    font->surface = copy;
    font->height = height;
    std::copy(std::begin(glyphs), std::end(glyphs), font->glyphs);
    return font;
}

int BitmapFont::DrawChar(unsigned char code, Surface* target, int x, int y) const {
    const Rect& glyph = glyphs[code];
    if (code != ' ' && glyph.w > 0 && surface && target) {
        Rect source = glyph;
        Rect where;
        where.x = int16_t(x);
        where.y = int16_t(y);
        where.w = 0;
        where.h = 0;
        BlitSurface(surface, &source, target, &where);
    }
    // The width is returned even when nothing was drawn, so text keeps its spacing.
    return glyph.w;
}

void BitmapFont::DrawText(const char* text, Surface* target, int x, int y) const {
    if (!text) return;
    // Read as unsigned, since codes above 127 could otherwise become negative table indexes. A
    // newline has no special meaning; all text stays on one line.
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c) {
        x += DrawChar(*c, target, x, y);
    }
}

void BitmapFont::DrawTextCondensed(const char* text, Surface* target, int x, int y) const {
    if (!text) return;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c) {
        const int width = DrawChar(*c, target, x, y);
        x += *c == ' ' ? width + 1 : width - 1;
    }
}

int BitmapFont::TextWidth(const char* text) const {
    int width = 0;
    if (!text) return 0;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c) {
        width += glyphs[*c].w;
    }
    return width;
}

int BitmapFont::CondensedTextWidth(const char* text) const {
    int width = 0;
    if (!text) return 0;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c) {
        width += glyphs[*c].w - 1;
    }
    return width;
}

void BitmapFont::DrawCentered(Surface* target, int y, const char* text) const {
    if (!target) return;
    // TextWidth adds up the same widths by which DrawText advances. On a 640 pixel target a text
    // 101 wide starts at 320 - 50 = 270; one wider than the target starts at a negative x.
    DrawText(text, target, target->w / 2 - TextWidth(text) / 2, y);
}

void BitmapFont::DrawFormat(Surface* target, int x, int y, const char* format, ...) const {
    va_list args;
    va_start(args, format);
    // The size includes the terminating zero, so a long result is cut but still ends properly. The
    // next formatted call overwrites the buffer.
    std::vsnprintf(formatBuffer, sizeof formatBuffer, format, args);
    va_end(args);
    DrawText(formatBuffer, target, x, y);
}

void BitmapFont::DrawFormatCentered(Surface* target, int y, const char* format, ...) const {
    va_list args;
    va_start(args, format);
    std::vsnprintf(formatBuffer, sizeof formatBuffer, format, args);
    va_end(args);
    DrawCentered(target, y, formatBuffer);
}

/*
 * Wraps the drawing calls so that callers need not test for null art. CopyArea takes pieces of a
 * surface that can later be put back through DrawImage.
 */
#include "gui/surface_ops.h"

#include "platform/art/bitmap_font.h"
#include "platform/display/display.h"
#include "platform/graphics/surface.h"

std::unique_ptr<Image> CopyArea(Surface* from, int x, int y, int w, int h) {
    std::unique_ptr<Image> copy(Image::CreateBlank(w, h, false));
    if (from && copy->GetSurface()) {
        // The whole source at (-x, -y): the copy's own clip keeps what falls inside it, so
        // an area partly off the source still lines up.
        Rect at{int16_t(-x), int16_t(-y), 0, 0};
        // For an area at (105, 528) the source is placed at (-105, -528), so that pixel lands at
        // (0, 0) of the copy.
        BlitSurface(from, nullptr, copy->GetSurface(), &at);
    }
    return copy;
}

std::unique_ptr<Image> CopyWhole(Surface* from) {
    // Null gives an image of no size, not a null pointer.
    if (!from) return std::unique_ptr<Image>(Image::CreateBlank(0, 0, false));
    return CopyArea(from, 0, 0, from->w, from->h);
}

void DrawSurface(Surface* picture, Surface* target, int x, int y) {
    if (!picture || !target) return;
    // Positions are narrowed to 16 bits, so they must lie within -32768 to 32767.
    Rect at{int16_t(x), int16_t(y), 0, 0};
    BlitSurface(picture, nullptr, target, &at);
}

void DrawImage(const Image* picture, Surface* target, int x, int y) {
    if (picture) DrawSurface(picture->GetSurface(), target, x, y);
}

void DrawText(const BitmapFont* font, const char* text, Surface* target, int x, int y) {
    if (font && text && target) font->DrawText(text, target, x, y);
}

int TextWidth(const BitmapFont* font, const char* text) {
    return font && text ? font->TextWidth(text) : 0;
}

Surface* ScreenSurface() {
    return GetScreenSurface();
}

/*
 * Converts pictures to pixel formats that suit the open screen, as new surfaces made by
 * ConvertSurface.
 */
#include "platform/display/display_format.h"

#include "platform/display/display.h"
#include "platform/graphics/pixel_format.h"

Surface* ToDisplayFormat(Surface* surface) {
    Surface* screen = GetScreenSurface();
    if (!surface || !screen) return nullptr;
    return ConvertSurface(surface, screen->format,
                          surface->flags & (kSurfaceColorKey | kSurfaceAlpha));
}

Surface* ToDisplayFormatAlpha(Surface* surface) {
    if (!surface) return nullptr;
    uint32_t r = 0xff0000, g = 0xff00, b = 0xff;
    const Surface* screen = GetScreenSurface();
    // Only a screen with red in the low byte and blue in the third swaps the two masks; otherwise,
    // and without a screen, red stays in the third byte.
    if (screen && screen->format->rMask == 0xff && screen->format->bMask == 0xff0000) {
        r = 0xff, b = 0xff0000;
    }
    PixelFormat* format = CreatePixelFormat(32, r, g, b, 0xff000000);
    if (!format) return nullptr;
    Surface* result = ConvertSurface(surface, format, 0);
    FreePixelFormat(format);
    return result;
}

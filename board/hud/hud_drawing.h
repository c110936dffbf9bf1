#pragma once
#include <memory>
#include <string_view>

#include "platform/art/image.h"
#include "platform/graphics/surface.h"

// Small drawing steps the HUD elements share. A null or empty image draws nothing.

inline Surface* SurfaceOf(const Image* image) {
    return image ? image->surface : nullptr;
}
inline Surface* SurfaceOf(const std::unique_ptr<Image>& image) {
    return SurfaceOf(image.get());
}

// The part (sx, sy, w, h) of src at (x, y) of dst; w or h 0 means the whole source.
inline void BlitPart(Surface* src, int sx, int sy, int w, int h, Surface* dst, int x, int y) {
    if (!src || !dst) return;
    Rect from{static_cast<int16_t>(sx), static_cast<int16_t>(sy),
              static_cast<uint16_t>(w ? w : src->w), static_cast<uint16_t>(h ? h : src->h)};
    Rect to{static_cast<int16_t>(x), static_cast<int16_t>(y), 0, 0};
    BlitSurface(src, &from, dst, &to);
}

inline void BlitAt(Surface* src, Surface* dst, int x, int y) {
    if (!src || !dst) return;
    Rect to{static_cast<int16_t>(x), static_cast<int16_t>(y), 0, 0};
    BlitSurface(src, nullptr, dst, &to);
}

// The same rectangle of src copied to dst, with blending and key switched off on src for
// the copy: the area is taken exactly as it is.
inline void CopyArea(Surface* src, int x, int y, int w, int h, Surface* dst, int dx, int dy) {
    if (!src || !dst) return;
    const uint32_t flags = src->flags;
    const uint32_t key = src->format ? src->format->colorKey : 0;
    const uint8_t alpha = src->format ? src->format->alpha : 255;
    if (flags & kSurfaceColorKey) SetColorKey(src, false, key);
    if (flags & kSurfaceAlpha) SetSurfaceAlpha(src, false, alpha);
    BlitPart(src, x, y, w, h, dst, dx, dy);
    if (flags & kSurfaceColorKey) SetColorKey(src, true, key);
    if (flags & kSurfaceAlpha) SetSurfaceAlpha(src, true, alpha);
}

inline std::unique_ptr<Image> LoadHudImage(std::string_view path) {
    return std::unique_ptr<Image>(Image::Load(path));
}
inline std::unique_ptr<Image> LoadHudImage(std::string_view path, const char* alphaPath) {
    return std::unique_ptr<Image>(Image::LoadWithAlpha(path, alphaPath));
}

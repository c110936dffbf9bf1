#pragma once
#include <cstdint>
#include <string_view>

#include "platform/graphics/surface.h"

// The one holder of a piece of art: it owns exactly one surface in display format, or none
// when loading failed (an empty holder, which draws nothing). The loaders always return a
// holder; delete it (or DeleteImage) to free it with its surface.
class Image {
  public:
    Image() = default;
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Decodes the file and converts it to the screen's format, or to 32-bit ARGB when the
    // file has an alpha channel.
    [[nodiscard]] static Image* Load(std::string_view path);
    // The colour file with its alpha taken from a second, greyscale file of the same size
    // (the first byte of each of its pixels). A null alphaPath is exactly Load.
    [[nodiscard]] static Image* LoadWithAlpha(std::string_view colourPath, const char* alphaPath);
    // Screen format with the given screen-format pixel value as colour key.
    [[nodiscard]] static Image* LoadKeyed(std::string_view path, uint32_t key);
    // A zeroed surface: 32-bit ARGB with blending when withAlpha, else the screen's depth and
    // masks. Without a screen only the ARGB kind can be made; the other stays empty.
    [[nodiscard]] static Image* CreateBlank(int w, int h, bool withAlpha);
    // Takes ownership of an existing surface (null gives an empty holder).
    [[nodiscard]] static Image* Wrap(Surface* surface);

    Surface* GetSurface() const { return surface; }
    // Frees the held surface; the holder is then empty.
    void FreeSurface();

    Surface* surface = nullptr;
};

void DeleteImage(Image* image);

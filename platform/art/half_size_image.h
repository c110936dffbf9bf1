#pragma once
#include <string_view>

#include "platform/graphics/surface.h"

class Image;

// Half-size copies of art, 32-bit ARGB of (w / 2) x (h / 2); an odd last row or column is
// dropped. Null for a null or too small source, or when out of memory.

// Each channel is the sum of the four source channels divided by 4 one by one (four
// values of 255 give 252): the component shelf's look.
[[nodiscard]] Surface* ShrinkSurfaceHalf(const Surface* source);
// Each byte of the pixel value is the sum of the four source bytes shifted right by 2
// (four values of 255 give 255).
[[nodiscard]] Surface* HalveSurfaceBytes(const Surface* source);

// The two loaders the game calls: the colour file with its alpha file (Image::LoadWithAlpha),
// halved as above. A file that cannot be loaded, or art smaller than 2 x 2, gives an empty
// image. The caller deletes the image.
// Halved with ShrinkSurfaceHalf.
[[nodiscard]] Image* ShrinkImageHalf(std::string_view imagePath, const char* alphaPath);
// Halved with HalveSurfaceBytes.
[[nodiscard]] Image* LoadHalfSizeImage(std::string_view colourPath, const char* alphaPath);

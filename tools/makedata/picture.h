#pragma once
#include <cstdint>
#include <vector>

// A drawn picture: straight (not premultiplied) RGBA bytes, rows top to bottom.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    Picture() = default;
    Picture(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}
    uint8_t* At(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    const uint8_t* At(int x, int y) const {
        return &rgba[(static_cast<size_t>(y) * width + x) * 4];
    }
};

// What the colour of a first-run or keyed file keeps of a picture.
enum class Flatten {
    KeyMagenta,   // transparent (alpha < 128) becomes 0xff00ff, the rest opaque
    OverGround,   // blended over a ground colour (art the game draws without a key)
    KeepColour,   // colour as drawn; the alpha lives in a separate file
    AlphaAsGrey,  // the alpha channel as grey, equal in all three channels
};

// Three bytes per pixel, as the RGB encoders take them.
std::vector<uint8_t> FlattenToRgb(const Picture& picture, Flatten how,
                                  const uint8_t ground[3] = nullptr);

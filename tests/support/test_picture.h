#pragma once
// Pictures a test keeps for a look after its run: <build>/test-output/<folder>/<name>.png.
#include <cstdint>
#include <filesystem>
#include <string>

#include "tests/support/image_fixtures.h"
#include "tests/support/temp_dir.h"

// pixel(x, y) gives 0xRRGGBB for every pixel of the w x h picture.
template <class PixelAt>
void KeepTestPicture(const std::string& folder, const std::string& name, int w, int h,
                     PixelAt pixel) {
    if (w <= 0 || h <= 0) return;
    const std::filesystem::path where =
        std::filesystem::path(QUILLORA_BINARY_DIR) / "test-output" / folder;
    std::filesystem::create_directories(where);
    FixtureImage shot(w, h, 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t p = pixel(x, y);
            unsigned char* o = shot.At(x, y);
            o[0] = uint8_t(p >> 16), o[1] = uint8_t(p >> 8), o[2] = uint8_t(p);
        }
    }
    WriteFileBytes(where / (name + ".png"), EncodePng(shot));
}

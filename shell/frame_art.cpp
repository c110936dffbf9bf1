/*
 * Fills and empties the shared slots for frame and button pictures. Loading starts by freeing, so
 * a repeated load replaces the old pictures instead of leaking them. Pointers copied from the
 * slots do not survive either call.
 */
#include "shell/frame_art.h"

#include <cstdio>
#include <utility>

#include "platform/art/image.h"

namespace FrameArt {
Image* corners[4] = {nullptr, nullptr, nullptr, nullptr};
Image* sides[4] = {nullptr, nullptr, nullptr, nullptr};
Image* buttonLeft = nullptr;
Image* buttonTile = nullptr;
Image* buttonRight = nullptr;
}  // namespace FrameArt

namespace {

// The pattern must take an int and then a string: with n = 2 the corner pattern gives
// FrameCorner2.bmp for the colour and FrameCorner2_a.bmp for the alpha. Each path must fit in 64
// bytes with its terminator, or snprintf cuts it short.
Image* LoadPiece(const char* pattern, int n) {
    char colour[64], alpha[64];
    std::snprintf(colour, sizeof colour, pattern, n, "");
    std::snprintf(alpha, sizeof alpha, pattern, n, "_a");
    return Image::LoadWithAlpha(colour, alpha);
}

}  // namespace

void LoadFrameArt() {
    FreeFrameArt();
    for (int i = 0; i < 4; ++i) {
        FrameArt::corners[i] = LoadPiece("data\\frame\\FrameCorner%d%s.bmp", i);
        FrameArt::sides[i] = LoadPiece("data\\frame\\FrameSides%d%s.bmp", i);
    }
    FrameArt::buttonLeft = Image::LoadWithAlpha("data\\frame\\GUI_button_left.bmp",
                                                "data\\frame\\GUI_button_left_a.bmp");
    FrameArt::buttonTile = Image::LoadWithAlpha("data\\frame\\GUI_button_tile.bmp",
                                                "data\\frame\\GUI_button_tile_a.bmp");
    FrameArt::buttonRight = Image::LoadWithAlpha("data\\frame\\GUI_button_right.bmp",
                                                 "data\\frame\\GUI_button_right_a.bmp");
}

void FreeFrameArt() {
    // The exchange nulls each slot as its picture is deleted, so calling this twice, or before any
    // load, only deletes null.
    for (Image*& image : FrameArt::corners) delete std::exchange(image, nullptr);
    for (Image*& image : FrameArt::sides) delete std::exchange(image, nullptr);
    delete std::exchange(FrameArt::buttonLeft, nullptr);
    delete std::exchange(FrameArt::buttonTile, nullptr);
    delete std::exchange(FrameArt::buttonRight, nullptr);
}

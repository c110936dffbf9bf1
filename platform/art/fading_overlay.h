#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/art/image.h"
#include "platform/graphics/rect.h"

// An image at a fixed place whose opacity moves between 0 and 255 at a set rate. It keeps
// the screen that was under it and puts that back before each draw, so it can fade without
// a redraw of what lies below.
struct FadingOverlay {
    int32_t x = 0;
    int32_t y = 0;
    uint8_t drawn = 0;  // whether the last Draw drew
    std::unique_ptr<Image> image;
    std::unique_ptr<Image> background;  // the screen under the overlay
    int32_t rate = 0;                   // opacity units per second
    float level = 0;                    // 0 to 255

    // The image flattened onto what the screen shows at (x, y) now. The source stays the
    // caller's; images held from before are freed.
    void FromImage(int x, int y, const Image* source, int rate);
    // The file's image as loaded (with its own alpha when it has one).
    void FromFile(int x, int y, std::string_view path, int rate);
    void Update(float dt, bool fadeIn);
    // Puts the saved background back, then the image at the current level. An overlay
    // without an image draws nothing.
    void Draw(Surface* target);
    void Free();
};

// The overlay's bounds (x, y, x + image width, y + image height); without an image the
// right and bottom equal x and y.
void GetFadingOverlayRect(const FadingOverlay* overlay, int32_t* left, int32_t* top, int32_t* right,
                          int32_t* bottom);
// The same bounds as a rectangle at (x, y), 0 x 0 without an image.
void GetFadingOverlayRect(const FadingOverlay* overlay, Rect* out);
// Frees the overlay's images and the overlay (made with new); null does nothing.
void DeleteFadingOverlay(FadingOverlay* overlay);

#pragma once
#include "platform/graphics/surface.h"

// Copies of a picture in the open display's own formats; null without a display or on
// failure. ToDisplayFormat keeps the colour key and surface alpha; ToDisplayFormatAlpha
// gives 32-bit ARGB in the screen's channel order.
[[nodiscard]] Surface* ToDisplayFormat(Surface* surface);
[[nodiscard]] Surface* ToDisplayFormatAlpha(Surface* surface);

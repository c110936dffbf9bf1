#pragma once
#include <cstdint>

// A rectangle on a surface: blits, clipping, dirty lists, glyphs, presentation.
// A rectangle with w or h 0 is empty.
struct Rect {
    int16_t x = 0;
    int16_t y = 0;
    uint16_t w = 0;
    uint16_t h = 0;
};

// True when a and b overlap. out always receives the overlap (w and h 0 when empty);
// out may be a or b.
bool IntersectRect(const Rect* a, const Rect* b, Rect* out);

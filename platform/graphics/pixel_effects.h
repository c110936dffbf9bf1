#pragma once
#include "platform/graphics/surface.h"

// Direct operations on 32-bit pixels (bytes blue, green, red, alpha in memory), for the
// screen's format and 32-bit ARGB. "x, y" place the image's top-left on the target; pixels
// that would fall outside the target are left out. Surfaces of another depth are left
// alone. c and a arguments use their low 8 bits.

// A bilinear copy of (w x sx) by (h x sy) pixels, truncated; null when a side would be 0
// or too large, or when out of memory.
Surface* ScaleSurface(Surface* source, double sx, double sy);

// Adds the image's blue, green and red to the target's, saturating at 255.
void BlitAdditive(Surface* target, Surface* image, int x, int y);
void BlitAdditiveLeftHalf(Surface* target, Surface* image, int x, int y);   // columns <= w / 2
void BlitAdditiveRightHalf(Surface* target, Surface* image, int x, int y);  // columns > w / 2
void BlitAdditiveDouble(Surface* target, Surface* image, int x, int y);
// Image pixels start .. start + count - 1 (row order) onto the first count pixels of the
// image's rectangle on the target.
void BlitAdditivePartial(Surface* target, Surface* image, int x, int y, int start, int count);
void BlitAdditiveScaled(Surface* target, Surface* image, int x, int y, int c);

// Image over target by the image's alpha, in the target's format; alphas add up.
void BlitComposite(Surface* target, Surface* image, int x, int y);
// Image over target by image alpha x c / 256; the target's alpha stays.
void BlitAlphaScaled(Surface* target, Surface* image, int x, int y, int c);
// The image's grey, by its alpha, tinted towards red (sepia) or plain.
void BlitSepiaTint(Surface* image, Surface* target, int x, int y);
void BlitGreyBlend(Surface* image, Surface* target, int x, int y);

void GreyscaleSurface(Surface* surface, int a);
void DesaturateSurface(Surface* surface, int a);
void HalfDesaturateSurface(Surface* surface, int a);
// target = source x a / 256 over the pixels both have; the target's alpha stays.
void CopyWithBrightness(Surface* source, Surface* target, int a);

// Hue, saturation and value on a 0 to 240 scale.
void ShiftHue(Surface* surface, int a);
void RgbToHsv240(int r, int g, int b, int* h, int* s, int* v);
// Hue 240 writes nothing: r, g and b keep what the caller put there.
void HsvToRgb240(int h, int s, int v, int* r, int* g, int* b);

void GreyscaleToneCurve(Surface* surface);
void GreyscaleDoubled(Surface* surface);

// The plain per-pixel forms that the vector paths must match.
void BlitAdditiveReference(Surface* target, Surface* image, int x, int y);
void BlitAlphaScaledReference(Surface* target, Surface* image, int x, int y, int c);
void CopyWithBrightnessReference(Surface* source, Surface* target, int a);

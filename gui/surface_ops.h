#pragma once
#include <memory>

#include "platform/art/image.h"

class BitmapFont;
struct Surface;

// Small drawing steps shared by the dialogs and widgets. Every one accepts null or empty art
// and then does nothing (or gives an empty image).

// A screen-format copy of (x, y, w, h) of from; parts outside from stay black.
std::unique_ptr<Image> CopyArea(Surface* from, int x, int y, int w, int h);
// A screen-format copy of the whole surface.
std::unique_ptr<Image> CopyWhole(Surface* from);
// Puts the picture at (x, y), blended by its alpha when it has one.
void DrawImage(const Image* picture, Surface* target, int x, int y);
void DrawSurface(Surface* picture, Surface* target, int x, int y);
void DrawText(const BitmapFont* font, const char* text, Surface* target, int x, int y);
int TextWidth(const BitmapFont* font, const char* text);
// The surface dialogs are shown on: the display's screen.
Surface* ScreenSurface();

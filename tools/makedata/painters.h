#pragma once
#include <string>

#include "tools/makedata/manifest.h"
#include "tools/makedata/picture.h"

// Draws the picture of a picture entry at its manifest size with cairo. Frame sheets are
// drawn frame by frame. Deterministic: the same entry always gives the same pixels.
Picture PaintPicture(const ManifestEntry& entry);

// Draws a caption line in the set's caption face (the contact sheets use it too).
void DrawCaption(struct _cairo* cr, const std::string& text, double x, double y, double size);

// True when a painter exists for the style (an unknown style would fall back to a plain
// labelled panel; the manifest should name none).
bool IsKnownStyle(const std::string& style);

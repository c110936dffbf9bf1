#pragma once
#include <string>

#include "tools/makedata/picture.h"

// The game's glyph strips: codes 33 to 255 side by side, row 0 marking where each glyph
// runs (separator colour at (0, 0) and between glyphs), transparent background, the
// colour key at the bottom-left pixel. Codes 128 to 159 carry the Windows-1252 letters.
struct FontStyle {
    std::string file;  // a DejaVu face under the fonts folder
    int pixelSize = 12;
    double red = 1, green = 1, blue = 1;
    bool outline = false;  // a dark rim for text over busy art
    int extraRows = 0;     // blank rows under the descent, for the line height the game expects
    int digitAdvance = 0;  // when set, every digit is centred in a cell this wide
    bool rimInBearings = false;  // the rim takes the glyphs' side bearings, not extra width
};

// The style of one of the game's four fonts ("font", "bubble", "score", "kara").
FontStyle FontStyleFor(const std::string& name);

// Cuts the strip with FreeType; an empty picture (and the reason) when the face is missing.
Picture CutFontStrip(const FontStyle& style, std::string* error);

// Where the DejaVu faces are read from.
extern const char* const kDejaVuFolder;

#include "tools/makedata/font_cutter.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <vector>

const char* const kDejaVuFolder = "/usr/share/fonts/truetype/dejavu/";

namespace {

// Unicode of each byte 128..159 in Windows-1252; 0 where the code page has no letter.
constexpr unsigned kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

unsigned CodePoint(int code) {
    if (code >= 128 && code < 160) return kCp1252High[code - 128] ? kCp1252High[code - 128] : '?';
    return static_cast<unsigned>(code);
}

struct Glyph {
    int advance = 0;
    int left = 0;  // bitmap left bearing
    int top = 0;   // bitmap top above the baseline
    int width = 0, rows = 0;
    std::vector<uint8_t> coverage;
};

}  // namespace

FontStyle FontStyleFor(const std::string& name) {
    FontStyle style;
    if (name == "bubble") {
        style = {"DejaVuSans.ttf", 13, 0.24, 0.13, 0.05, false};
    } else if (name == "score") {
        // The game lays numbers out at 15 pixels a character (right-aligned columns, the
        // centred counter) and fits its titles into 300-pixel panels and the level-lost lines
        // ("necessary components for the spell!") into 400: condensed letters, digits in
        // cells of 15.
        style = {"DejaVuSansCondensed-Bold.ttf", 18, 0.98, 0.86, 0.52, true, 0, 15, true};
    } else if (name == "kara") {
        style = {"DejaVuSansCondensed-Bold.ttf", 15, 1, 1, 1, true};
    } else {
        // Dialog text lines stand a font height apart: at 17 rows the profile dialogs' name
        // field ends where their line 4 starts, so the face's 16 rows get one more.
        style = {"DejaVuSansCondensed-Bold.ttf", 12, 1, 1, 1, false, 1};
    }
    return style;
}

Picture CutFontStrip(const FontStyle& style, std::string* error) {
    FT_Library library;
    if (FT_Init_FreeType(&library) != 0) {
        if (error) *error = "FreeType did not start";
        return {};
    }
    FT_Face face;
    const std::string path = std::string(kDejaVuFolder) + style.file;
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
        FT_Done_FreeType(library);
        if (error) *error = "cannot open " + path;
        return {};
    }
    FT_Set_Pixel_Sizes(face, 0, style.pixelSize);
    const int rim = style.outline ? 1 : 0;
    const int ascent = static_cast<int>(std::ceil(face->size->metrics.ascender / 64.0)) + rim;
    const int descent = static_cast<int>(std::ceil(-face->size->metrics.descender / 64.0)) + rim;

    std::vector<Glyph> glyphs(256);
    for (int code = 33; code < 256; ++code) {
        Glyph& g = glyphs[code];
        if (FT_Load_Char(face, CodePoint(code), FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) == 0) {
            const FT_GlyphSlot slot = face->glyph;
            g.advance = static_cast<int>(std::lround(slot->advance.x / 64.0)) + 2 * rim;
            g.left = slot->bitmap_left + rim;
            if (style.rimInBearings && rim) {
                // The rim grows into the glyph's own side bearings; the run widens only
                // where a bearing is narrower than the rim.
                const int natural = g.advance - 2 * rim;
                const int shift = std::max(0, rim - slot->bitmap_left);
                g.left = slot->bitmap_left + shift;
                g.advance = std::max(natural + shift,
                                     g.left + static_cast<int>(slot->bitmap.width) + rim);
            }
            g.top = slot->bitmap_top;
            g.width = static_cast<int>(slot->bitmap.width);
            g.rows = static_cast<int>(slot->bitmap.rows);
            g.coverage.resize(static_cast<size_t>(g.width) * g.rows);
            for (int y = 0; y < g.rows; ++y) {
                for (int x = 0; x < g.width; ++x) {
                    g.coverage[static_cast<size_t>(y) * g.width + x] =
                        slot->bitmap.buffer[y * slot->bitmap.pitch + x];
                }
            }
        }
        if (code >= '0' && code <= '9' && g.advance < style.digitAdvance) {
            g.left += (style.digitAdvance - g.advance) / 2;
            g.advance = style.digitAdvance;
        }
        // Every code needs a run of its own, or its neighbours would merge in row 0.
        g.advance = std::max(g.advance, 2);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    int width = 1;
    for (int code = 33; code < 256; ++code) width += glyphs[code].advance + 1;
    const int height = 1 + ascent + descent + std::max(style.extraRows, 0);
    Picture strip(width, height);
    const uint8_t separator[4] = {255, 0, 255, 255};
    auto put = [&](int x, int y, const uint8_t* rgba) {
        std::copy(rgba, rgba + 4, strip.At(x, y));
    };
    put(0, 0, separator);

    int x = 1;
    for (int code = 33; code < 256; ++code) {
        const Glyph& g = glyphs[code];
        // Row 0 under the glyph stays transparent black: not the separator, so it marks the run.
        put(x + g.advance, 0, separator);
        // Coverage with an optional dark rim: the rim is the coverage grown by one pixel.
        auto cover = [&](int gx, int gy) -> int {
            if (gx < 0 || gy < 0 || gx >= g.width || gy >= g.rows) return 0;
            return g.coverage[static_cast<size_t>(gy) * g.width + gx];
        };
        for (int py = 1; py < height; ++py) {
            for (int px = 0; px < g.advance; ++px) {
                const int gx = px - g.left;
                const int gy = (py - 1) - (ascent - g.top);
                const int c = cover(gx, gy);
                int ring = 0;
                if (rim) {
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                            ring = std::max(ring, cover(gx + dx, gy + dy));
                }
                const int alpha = std::max(c, ring);
                if (alpha == 0) continue;
                const double t = alpha ? static_cast<double>(c) / alpha : 0;
                const uint8_t rgba[4] = {
                    static_cast<uint8_t>(std::lround(255 * style.red * t + 25 * (1 - t))),
                    static_cast<uint8_t>(std::lround(255 * style.green * t + 10 * (1 - t))),
                    static_cast<uint8_t>(std::lround(255 * style.blue * t + 40 * (1 - t))),
                    static_cast<uint8_t>(alpha)};
                put(x + px, py, rgba);
            }
        }
        x += g.advance + 1;
    }
    return strip;
}

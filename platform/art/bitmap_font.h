#pragma once
#include <cstdint>

#include "platform/data/datastream.h"
#include "platform/graphics/surface.h"

// A proportional font cut from one image strip: glyphs of codes 33 to 255 side by side, the
// top row marking where each starts and ends (runs of pixels that differ from the pixel at
// (0, 0)), the bottom-left pixel giving the colour key. Text is single-byte; codes index the
// glyph table as unsigned bytes.
class BitmapFont {
  public:
    // Decodes the strip (the stream is closed) and cuts the glyphs. Null when the strip
    // cannot be decoded or made 32-bit.
    [[nodiscard]] static BitmapFont* Load(DataStream* stream);
    // Frees the strip and the font.
    void Free();
    ~BitmapFont();
    BitmapFont(const BitmapFont&) = delete;
    BitmapFont& operator=(const BitmapFont&) = delete;

    void CutGlyphs();
    // A copy whose glyphs are scaled by r / 255, g / 255, b / 255; null when memory runs out.
    [[nodiscard]] BitmapFont* CreateTinted(uint8_t r, uint8_t g, uint8_t b) const;

    // Each returns or advances by glyph widths; a font without a strip draws nothing.
    int DrawChar(unsigned char code, Surface* target, int x, int y) const;
    void DrawText(const char* text, Surface* target, int x, int y) const;
    // Glyphs one pixel closer: other characters advance width - 1, the space width + 1.
    void DrawTextCondensed(const char* text, Surface* target, int x, int y) const;
    int TextWidth(const char* text) const;
    int CondensedTextWidth(const char* text) const;
    void DrawCentered(Surface* target, int y, const char* text) const;
    // printf-style into one shared buffer of 2003 characters (longer results are cut), so
    // not re-entrant. The format is always the game's own literal, never outside text.
    void DrawFormat(Surface* target, int x, int y, const char* format, ...) const
        __attribute__((format(printf, 5, 6)));
    void DrawFormatCentered(Surface* target, int y, const char* format, ...) const
        __attribute__((format(printf, 4, 5)));

    static constexpr int kFormatBufferLength = 2003;

    Surface* surface = nullptr;
    int32_t height = 0;
    Rect glyphs[256] = {};

  private:
    BitmapFont() = default;
};

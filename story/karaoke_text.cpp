/*
 * Keeps a lyric position in step with the clock and paints it on demand. Advance moves litCount
 * and currentLine and sets redraw when a word lights or the band appears or disappears; Draw works
 * only while redraw is set and does not clear it. The lines are filled in from outside, and a null
 * line stops progress and leaves the band blank.
 */
#include "story/karaoke_text.h"

#include <algorithm>
#include <string>

#include "platform/art/bitmap_font.h"
#include "platform/data/datastream.h"
#include "platform/graphics/surface.h"
#include "shell/screen.h"

namespace {
constexpr int kMaxText = 255;

// The first n words joined by single spaces, cut at 255 characters.
std::string JoinWords(const LyricLine& line, int n) {
    std::string text;
    for (int k = 0; k < n && k < line.count; ++k) {
        if (k > 0) text += ' ';
        if (line.words[k].word) text += line.words[k].word;
    }
    if (text.size() > kMaxText) text.resize(kMaxText);
    return text;
}
}  // namespace

LyricLine::LyricLine(int n) : words(new LyricWord[std::max(n, 0)]), count(std::max(n, 0)) {}

KaraokeText::KaraokeText() {
    DataStream stream = OpenDataStream("data\\fonts\\kara_font.png", true);
    if (stream.IsOpen()) plainFont = BitmapFont::Load(&stream);
    if (plainFont) litFont = plainFont->CreateTinted(255, 102, 51);
}

KaraokeText::~KaraokeText() {
    if (litFont) litFont->Free();
    if (plainFont) plainFont->Free();
}

int KaraokeText::BandBottom() const {
    const int textBottom = kTextTop + (plainFont ? plainFont->height : 0) - 1;
    return std::max(524, textBottom);
}

// Lights one word a call, so after a long frame the overdue words follow in later calls.
void KaraokeText::Advance(float t) {
    const bool shown = (t > 2.4f && t <= 29.8f) || (t > 32.1f && t <= 49.0f);
    if (uint8_t(!shown) != hidden) {
        hidden = !shown;
        redraw = 1;
    }
    LyricLine* line = lines[currentLine].get();
    if (!line) return;
    if (line->litCount < line->count) {
        if (t >= line->words[line->litCount].startSeconds) {
            ++line->litCount;
            redraw = 1;
        }
    } else if (currentLine < kLines - 1) {
        // This step sets no redraw, so the finished line can stay on screen until the next line's
        // first word lights.
        ++currentLine;
    }
}

void KaraokeText::Draw(Surface* screen) {
    if (!redraw || !screen) return;
    Rect band = MakeRect(kBandLeft, kTextTop, kBandWidth, BandBottom() - kTextTop + 1);
    FillRect(screen, &band, 0);
    if (hidden || !plainFont || !litFont) return;
    const LyricLine* line = lines[currentLine].get();
    if (!line) return;
    const std::string full = JoinWords(*line, line->count);
    const std::string lit = JoinWords(*line, line->litCount);
    const int x = 400 - plainFont->TextWidth(full.c_str()) / 2;
    plainFont->DrawText(full.c_str(), screen, x, kTextTop);
    litFont->DrawText(lit.c_str(), screen, x, kTextTop);
}

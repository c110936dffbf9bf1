#pragma once
#include <cstdint>
#include <memory>

class BitmapFont;
struct Surface;

struct LyricWord {
    const char* word = nullptr;
    float startSeconds = 0;  // on the scene's clock
};

struct LyricLine {
    explicit LyricLine(int count);
    std::unique_ptr<LyricWord[]> words;
    int32_t count = 0;
    int32_t litCount = 0;  // words already sung
};

// The lyric band of a cut-scene: one line at a time, centred, its sung words lit in place.
class KaraokeText {
  public:
    static constexpr int kLines = 12;
    static constexpr int kBandLeft = 19;
    static constexpr int kBandWidth = 761;
    static constexpr int kTextTop = 493;
    static constexpr int kPresentTop = 491;

    // Loads the font and its lit copy; a missing font draws no lyrics.
    KaraokeText();
    ~KaraokeText();
    KaraokeText(const KaraokeText&) = delete;
    KaraokeText& operator=(const KaraokeText&) = delete;

    // Shows or hides the band by the song's windows and lights at most one more word.
    void Advance(float clock);
    // Only while redraw is set: clears the band and draws the current line.
    void Draw(Surface* screen);
    // The last row the band clears and presents: the text may be taller than the band.
    int BandBottom() const;

    std::unique_ptr<LyricLine> lines[kLines];
    int32_t currentLine = 0;
    uint8_t redraw = 0;
    uint8_t hidden = 1;
    BitmapFont* plainFont = nullptr;  // owned
    BitmapFont* litFont = nullptr;    // owned
};

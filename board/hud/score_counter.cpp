#include "board/hud/score_counter.h"

#include <string>

#include "board/play_screen.h"
#include "platform/art/bitmap_font.h"
#include "platform/display/display.h"
#include "shell/rank_table.h"

namespace {
constexpr int kSingleCentre = 596;
constexpr int kPairCentre = 603;
constexpr int kRowY[3] = {89, 78, 107};  // one number; first and second of two
}  // namespace

ScoreCounter::ScoreCounter(PlayScreen* owner, int32_t first, int32_t second) {
    this->owner = owner;
    values[0] = first;
    if (second >= 0) {
        twoNumbers = 1;
        values[1] = second;
    }
    Surface* screen = GetScreenSurface();
    DrawValue(0, screen);
    if (twoNumbers) DrawValue(1, screen);
    // Drawn again with the first frame, in case the screen is redrawn from the back image
    // before then.
    dirty[0] = 1;
    dirty[1] = twoNumbers;
}

void ScoreCounter::Add(int32_t n) {
    values[current & 1] += n;
    dirty[current & 1] = 1;
}

void ScoreCounter::Set(int32_t value) {
    values[current & 1] = value;
    dirty[current & 1] = 1;
}

void ScoreCounter::DrawValue(int which, Surface* target) const {
    const BitmapFont* font = owner->scoreFont.get();
    if (!font) return;
    std::string text;
    FormatWithThousands(values[which], &text);
    const int centre = twoNumbers ? kPairCentre : kSingleCentre;
    const int y = twoNumbers ? kRowY[1 + which] : kRowY[0];
    font->DrawText(text.c_str(), target, TextLeft(centre, static_cast<int>(text.size())), y);
}

void ScoreCounter::Draw() {
    if (!twoNumbers) {
        if (dirty[0]) owner->AddDirtyRect(518, 89, 158, 34);
        return;
    }
    // The two rectangles overlap: copying one from the back image erases part of the
    // other number, so both are drawn again.
    if (!dirty[0] && !dirty[1]) return;
    dirty[0] = dirty[1] = 1;
    owner->AddDirtyRect(525, 78, 158, 34);
    owner->AddDirtyRect(525, 107, 158, 34);
}

void ScoreCounter::DrawOverlay() {
    Surface* screen = GetScreenSurface();
    for (int k = 0; k < (twoNumbers ? 2 : 1); ++k) {
        if (!dirty[k]) continue;
        DrawValue(k, screen);
        dirty[k] = 0;
    }
}

/*
 * Turns a score into a rank and gives its title, the next threshold and its row of symbols. The
 * lookups go through GetRankIndexForScore, fed with the current profile's score, or 0 when there
 * is none; only the old-or-new drawing can use levelStartScore instead. The drawing functions
 * differ in rank and background and share DrawInsigniaForRank, which composes the row in a
 * temporary strip before copying it to the target.
 */
#include "shell/rank_table.h"

#include <cstdio>
#include <cstdlib>

#include "platform/art/image.h"
#include "platform/display/display.h"
#include "platform/graphics/surface.h"
#include "shell/profile/profile_store.h"
#include "shell/screen.h"

// Thresholds must ascend, because the lookup takes the number of entries reached as the position.
// Each text repeats its threshold and must be changed with it. InsigniaOf groups the entries by
// fours, so inserting one shifts the symbols of those after it.
const RankTableEntry RankTable[kRankCount] = {
    {0, "Initiate", "0"},
    {2500, "Disciple", "2,500"},
    {5000, "Student of Magic Arts", "5,000"},
    {7500, "Wizards Apprentice", "7,500"},
    {10000, "Enchanter", "10,000"},
    {12500, "Royal Enchanter", "12,500"},
    {15000, "Master Enchanter", "15,000"},
    {20000, "Arch Enchanter", "20,000"},
    {25000, "Wizard", "25,000"},
    {35000, "Royal Wizard", "35,000"},
    {45000, "Master Wizard", "45,000"},
    {55000, "Arch Wizard", "55,000"},
    {65000, "Mage", "65,000"},
    {75000, "Royal Mage", "75,000"},
    {85000, "Master Mage", "85,000"},
    {95000, "Arch Mage", "95,000"},
    {105000, "Sorcerer", "105,000"},
    {115000, "Royal Sorcerer", "115,000"},
    {125000, "Master Sorcerer", "125,000"},
    {135000, "Arch Sorcerer", "135,000"},
    {145000, "Warlock", "145,000"},
    {160000, "Royal Warlock", "160,000"},
    {180000, "Master Warlock", "180,000"},
    {190000, "Arch Warlock", "190,000"},
    {200000, "Master of Magic", "200,000"},
};

int32_t levelStartScore = 0;

namespace {

int32_t CurrentScore() {
    const PlayerProfile* profile = CurrentProfile();
    return profile ? profile->score : 0;
}

// The symbols of a rank: which pictures, how many, and the gap between them.
struct InsigniaRow {
    int pictures[5];
    int count;
    int gap;
};

// Each group of four ranks shares one picture, repeated once more per rank: rank 6 is group 1 and
// shows 6 - 4 + 1 = 3 copies of picture 1. The last rank shows five different pictures instead.
InsigniaRow InsigniaOf(int rank) {
    if (rank >= kRankCount - 1) return {{1, 2, 3, 4, 5}, 5, 1};
    // One gap per group, so ranks below the last must not exceed 23.
    static constexpr int kGaps[6] = {10, 10, 10, 5, 2, 2};
    const int group = rank / 4;
    const int picture = group;
    const int count = rank - group * 4 + 1;
    InsigniaRow row{{picture, picture, picture, picture, picture}, count, kGaps[group]};
    return row;
}

// x and y are the centre of the row. The background is read at the same coordinates as the target
// is written, so the two surfaces must share their layout.
void DrawInsigniaForRank(int rank, int x, int y, Surface* target, Surface* background) {
    Surface* screen = background;
    if (!target || !screen) return;
    const InsigniaRow row = InsigniaOf(rank);
    Image* symbols[6] = {};
    char path[40];
    for (int i = 0; i < 6; ++i) {
        std::snprintf(path, sizeof path, "data\\ranks\\symb%d.png", i);
        symbols[i] = Image::Load(path);
    }
    // A picture without a surface counts as 0 wide and 0 high and is skipped when drawing.
    auto width = [&](int i) { return symbols[i]->surface ? symbols[i]->surface->w : 0; };
    auto height = [&](int i) { return symbols[i]->surface ? symbols[i]->surface->h : 0; };

    int rowW = 0, rowH = 0;
    if (rank >= kRankCount - 1) {
        // Adds one pixel after every picture, the last included, to match the advance in the
        // drawing loop. The height is taken from picture 5 alone.
        for (int k = 0; k < row.count; ++k) rowW += width(row.pictures[k]) + 1;
        rowH = height(5);
    } else {
        const int p = row.pictures[0];
        // Gaps lie only between the symbols: three of width 20 with a gap of 10 take 3 * 20 + 2 *
        // 10 = 80.
        rowW = row.count * width(p) + (row.count - 1) * row.gap;
        rowH = height(p);
    }

    if (rowW > 0 && rowH > 0) {
        Image* strip = Image::CreateBlank(rowW, rowH, false);
        if (strip->surface) {
            const int left = x - rowW / 2, top = y - rowH / 2;
            Rect from = MakeRect(left, top, rowW, rowH);
            // The background goes in first, so that it shows in the gaps when the finished strip
            // covers the target.
            BlitSurface(screen, &from, strip->surface, nullptr);
            int at = 0;
            for (int k = 0; k < row.count; ++k) {
                Image* symbol = symbols[row.pictures[k]];
                if (symbol->surface) {
                    Rect to = MakeRect(at, 0, 0, 0);
                    BlitSurface(symbol->surface, nullptr, strip->surface, &to);
                }
                at += width(row.pictures[k]) + (rank >= kRankCount - 1 ? 1 : row.gap);
            }
            Rect to = MakeRect(left, top, 0, 0);
            BlitSurface(strip->surface, nullptr, target, &to);
        }
        delete strip;
    }
    // Every loaded picture is released here; the early return above comes before the loading.
    for (Image* symbol : symbols) delete symbol;
}

}  // namespace

// A score of 6000 reaches 0, 2,500 and 5,000, so the index is 3 - 1 = 2. A negative score reaches
// nothing and still gets rank 0.
int32_t GetRankIndexForScore(int32_t score) {
    int32_t reached = 0;
    for (const RankTableEntry& entry : RankTable)
        if (entry.threshold <= score) ++reached;
    return reached > 0 ? reached - 1 : 0;
}

int32_t GetRankIndex() {
    return GetRankIndexForScore(CurrentScore());
}

void GetRankTitle(std::string* out) {
    *out = RankTable[GetRankIndex()].title;
}

void GetNextRankText(std::string* out) {
    const int32_t rank = GetRankIndex();
    *out = rank >= kRankCount - 1 ? "---" : RankTable[rank + 1].thresholdText;
}

int32_t GetNextRankThreshold(int32_t score) {
    // -1 stands for the current score, so it cannot be asked about as a score. As a result, -1
    // means that no higher rank exists.
    if (score == -1) score = CurrentScore();
    const int32_t rank = GetRankIndexForScore(score);
    return rank >= kRankCount - 1 ? -1 : RankTable[rank + 1].threshold;
}

void FormatWithThousands(int32_t value, std::string* out) {
    char digits[16];
    // Widened before taking the absolute value, since the lowest int32_t has no positive
    // counterpart in 32 bits.
    std::snprintf(digits, sizeof digits, "%lld", std::llabs(static_cast<long long>(value)));
    const std::string plain = digits;
    std::string grouped;
    for (size_t i = 0; i < plain.size(); ++i) {
        // A comma goes in wherever the digits left are a multiple of three: in 12500 three remain
        // at i = 2, giving 12,500. The test for i > 0 keeps 100 from starting with one.
        if (i > 0 && (plain.size() - i) % 3 == 0) grouped += ',';
        grouped += plain[i];
    }
    *out = value < 0 ? "-" + grouped : grouped;
}

void FormatCurrentScore(std::string* out) {
    FormatWithThousands(CurrentScore(), out);
}

void DrawRankInsignia(int x, int y, Surface* target) {
    DrawInsigniaForRank(GetRankIndex(), x, y, target, GetScreenSurface());
}

void DrawRankInsigniaOverTarget(int x, int y, Surface* target) {
    // The target serves as its own background, so what was already drawn there stays visible
    // around the symbols.
    DrawInsigniaForRank(GetRankIndex(), x, y, target, target);
}

void DrawRankInsigniaOldOrNew(int x, int y, Surface* target, bool useLevelStartScore) {
    const int rank = useLevelStartScore ? GetRankIndexForScore(levelStartScore) : GetRankIndex();
    DrawInsigniaForRank(rank, x, y, target, GetScreenSurface());
}

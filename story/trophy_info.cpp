/*
 * Builds the ten trophies of the study and draws their pictures. BuildTrophies turns the player's
 * counters into text, pairs it with a fixed table of places and pictures, and replaces the whole
 * array; Draw then needs only the stored picture and corner. The counted lines keep the values of
 * that moment, so a changed profile shows up only after another BuildTrophies call.
 */
#include "story/trophy_info.h"

#include <cstdio>

#include "platform/graphics/surface.h"
#include "shell/profile/player_profile.h"

namespace {
constexpr int kStudyX = 9, kStudyY = 31;
}

TrophyInfo::TrophyInfo(int x, int y, int w, int h, int id, const char* imagePath, const char* title,
                       const char* line1, const char* line2)
    : id(id), title(title), line1(line1), image(Image::Load(imagePath)) {
    // Copied because the caller may pass a buffer that dies with its scope, as BuildTrophies does;
    // title and line1 are kept as bare pointers and must outlive the trophy. A null line2 becomes
    // an empty line.
    std::snprintf(this->line2, sizeof this->line2, "%s", line2 ? line2 : "");
    // The hot spot in the coordinates Draw uses: the first trophy, at (397, 47) and 34 by 42, gets
    // left 406, top 78, right 440 and bottom 120.
    left = x + kStudyX;
    top = y + kStudyY;
    right = left + w;
    bottom = top + h;
}

void TrophyInfo::Draw(Surface* target) const {
    // A trophy without a picture or surface is skipped when drawing, but its hot spot and texts
    // still work.
    Surface* s = image ? image->GetSurface() : nullptr;
    if (!s || !target) return;
    Rect to;
    to.x = static_cast<int16_t>(left);
    to.y = static_cast<int16_t>(top);
    to.w = to.h = 0;
    BlitSurface(s, nullptr, target, &to);
}

int64_t TotalComponentsGathered(const PlayerProfile& profile) {
    // Summed in 64 bits, since several 32-bit counters together can exceed the range of one.
    int64_t total = 0;
    for (int32_t count : profile.componentsGathered) total += count;
    return total;
}

void BuildTrophies(const PlayerProfile& profile,
                   std::unique_ptr<TrophyInfo> (&trophies)[kTrophyCount]) {
    char gathered[256], coins[256], shields[256];
    std::snprintf(gathered, sizeof gathered, "components! (%lld gathered)",
                  static_cast<long long>(TotalComponentsGathered(profile)));
    std::snprintf(coins, sizeof coins, "500 bonus coins! (%d coins)", profile.bonusCoins);
    std::snprintf(shields, sizeof shields, "1000 shields! (%d bashed)", profile.shieldsDestroyed);
    struct Row {
        int x, y, w, h;
        const char* image;
        const char* title;
        const char* line1;
        const char* line2;
    };
    // The row order fixes a trophy's index and hover id, not the number in its picture's name: the
    // second row shows t10.bmp and gets id 40.
    const Row rows[kTrophyCount] = {
        {397, 47, 34, 42, "data\\navscreen\\t1.bmp", "Wizards Certificate",
         "A trophy for gathering 1000", gathered},
        {754, 45, 23, 50, "data\\navscreen\\t10.bmp", "Millionaires Medal",
         "A trophy for gathering over", coins},
        {718, 40, 35, 51, "data\\navscreen\\t9.bmp", "Shield Basher Trophy",
         "A trophy for destroying over", shields},
        {431, 33, 40, 61, "data\\navscreen\\t2.bmp", "Silver Gatherer",
         "For gathering enough items", "to earn all the silver medals!"},
        {474, 26, 44, 63, "data\\navscreen\\t3.bmp", "Bonus Round Champion",
         "A trophy for clearing all six bonus", "rounds from all the diamonds!"},
        {637, 16, 40, 75, "data\\navscreen\\t7.bmp", "Quick Thinker",
         "For completing a whole difficulty", "level without a potion warning!"},
        {678, 24, 40, 72, "data\\navscreen\\t8.bmp", "Golden Gatherer",
         "For gathering enough items", "to earn all the golden medals!"},
        {518, 9, 44, 82, "data\\navscreen\\t4.bmp", "Brave Trophy", "A rich trophy for finishing",
         "the first difficulty level!"},
        {595, 21, 42, 70, "data\\navscreen\\t6.bmp", "Heroic Trophy", "A great trophy for tackling",
         "with the second difficulty level!"},
        {562, 1, 31, 90, "data\\navscreen\\t5.bmp", "Invincible Trophy", "An awesome trophy",
         "for completing the whole game!"},
    };
    for (int i = 0; i < kTrophyCount; ++i) {
        const Row& r = rows[i];
        trophies[i] = std::make_unique<TrophyInfo>(r.x, r.y, r.w, r.h, kFirstTrophyHoverId + i,
                                                   r.image, r.title, r.line1, r.line2);
    }
}

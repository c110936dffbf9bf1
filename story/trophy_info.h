#pragma once
#include <cstdint>
#include <memory>

#include "platform/art/image.h"

struct PlayerProfile;
struct Surface;

inline constexpr int kTrophyCount = 10;
// Hover ids: 0..38 the components, 39..48 the trophies.
inline constexpr int kFirstTrophyHoverId = 39;

// One trophy of the study: its picture, where it stands (its hot spot) and its description.
class TrophyInfo {
  public:
    // x and y inside the study picture, which lies at (9, 31); line2 is copied (at most 255
    // characters).
    TrophyInfo(int x, int y, int w, int h, int id, const char* imagePath, const char* title,
               const char* line1, const char* line2);

    void Draw(Surface* target) const;
    // Open bounds.
    bool Contains(int x, int y) const { return left < x && x < right && top < y && y < bottom; }

    int32_t id;
    const char* title;
    const char* line1;
    char line2[256];
    std::unique_ptr<Image> image;
    int32_t left, top, right, bottom;
};

// The ten trophies, by trophy index; the first three lines count the profile's components,
// bonus coins and shields as they are now.
void BuildTrophies(const PlayerProfile& profile,
                   std::unique_ptr<TrophyInfo> (&trophies)[kTrophyCount]);

// The sum of every gathered component counter.
int64_t TotalComponentsGathered(const PlayerProfile& profile);

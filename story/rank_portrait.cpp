/*
 * Loads the bitmap for a rank, paints its cut corners magenta and blits it with magenta as the
 * colour key, so the target shows through the cuts.
 */
#include "story/rank_portrait.h"

#include <algorithm>
#include <memory>

#include "platform/art/image.h"
#include "platform/graphics/surface.h"

namespace {
constexpr uint32_t kMagenta = 0xff00ff;
constexpr int kCut = 20;
}  // namespace

void DrawRankPortrait(int rank, Surface* target, int x, int y) {
    if (rank < 4 || !target) return;
    static const char* const kPortraits[] = {
        "data//ranks//p1.bmp", "data//ranks//p2.bmp", "data//ranks//p3.bmp",
        "data//ranks//p4.bmp", "data//ranks//p5.bmp", "data//ranks//p6.bmp",
    };
    // Four ranks share a portrait: ranks 4 to 7 give index 0, rank 11 gives 7 / 4 = 1, and from
    // rank 24 on the index stays at 5, the last entry.
    const int which = std::min((rank - 4) / 4, 5);
    std::unique_ptr<Image> portrait(Image::Load(kPortraits[which]));
    Surface* s = portrait->GetSurface();
    if (!s || !s->pixels) return;
    const int w = s->w, h = s->h;
    for (int j = 0; j < std::min(kCut, h); ++j) {
        for (int i = 0; i + j < kCut && i < w; ++i) PutSurfacePixel(s, kMagenta, i, j);
        for (int i = std::max(0, w - kCut); i < w; ++i) PutSurfacePixel(s, kMagenta, i, j);
    }
    SetColorKey(s, true, kMagenta);
    Rect to;
    to.x = static_cast<int16_t>(x);
    to.y = static_cast<int16_t>(y);
    to.w = to.h = 0;
    BlitSurface(s, nullptr, target, &to);
}

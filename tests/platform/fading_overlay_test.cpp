#include "platform/art/fading_overlay.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/art/image.h"
#include "platform/display/display.h"
#include "platform/graphics/surface.h"
#include "tests/support/display_fixture.h"

namespace {
uint32_t& Pixel(Surface* s, int x, int y) {
    return reinterpret_cast<uint32_t*>(s->pixels + y * s->pitch)[x];
}

std::vector<uint32_t> Snapshot(Surface* s, int x, int y, int w, int h) {
    std::vector<uint32_t> out;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) out.push_back(Pixel(s, i, j) & 0xffffff);
    return out;
}

void Pattern(Surface* s) {
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            Pixel(s, x, y) = uint32_t(x * 0x010305 + y * 0x070b0d) & 0xffffff;
}

TEST(FadingOverlay, LevelMovesAtTheRateAndStaysIn0To255) {
    FadingOverlay o;
    o.rate = 300;
    o.Update(0.5f, true);
    EXPECT_FLOAT_EQ(o.level, 150);
    o.Update(1.0f, true);
    EXPECT_FLOAT_EQ(o.level, 255);
    o.Update(0.25f, false);
    EXPECT_FLOAT_EQ(o.level, 180);
    o.Update(10.0f, false);
    EXPECT_FLOAT_EQ(o.level, 0);
}

TEST(FadingOverlay, DrawsFlattenedOverTheSavedScreenAndPutsItBack) {
    HeadlessDisplay d;
    Surface* screen = GetScreenSurface();
    Pattern(screen);
    const std::vector<uint32_t> under = Snapshot(screen, 100, 50, 8, 6);

    // A half-transparent white picture: flattened, it becomes the screen lightened.
    Image* art = Image::CreateBlank(8, 6, true);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) Pixel(art->GetSurface(), x, y) = 0x80ffffff;
    FadingOverlay o;
    o.FromImage(100, 50, art, 510);
    delete art;
    EXPECT_EQ(o.level, 0);
    ASSERT_NE(o.image, nullptr);
    EXPECT_EQ(o.image->GetSurface()->format->aMask, 0u);
    EXPECT_EQ(Snapshot(screen, 100, 50, 8, 6), under);  // making it draws nothing yet

    o.Update(1.0f, true);
    o.Draw(screen);
    EXPECT_EQ(o.drawn, 1);
    const std::vector<uint32_t> full = Snapshot(screen, 100, 50, 8, 6);
    for (size_t i = 0; i < full.size(); ++i) {
        EXPECT_GT(full[i] & 0xff, under[i] & 0xff);
    }
    EXPECT_EQ(Pixel(screen, 99, 50) & 0xffffff, uint32_t(99 * 0x010305 + 50 * 0x070b0d) & 0xffffff);

    // Something else drew over it; at level 0 only the saved screen is left.
    FillRect(screen, nullptr, 0x00ff00);
    o.Update(1.0f, false);
    o.Draw(screen);
    EXPECT_EQ(Snapshot(screen, 100, 50, 8, 6), under);
    EXPECT_EQ(Pixel(screen, 108, 50) & 0xffffff, 0x00ff00u);
    o.Free();
    EXPECT_EQ(o.image, nullptr);
}

TEST(FadingOverlay, WithoutAnImageDrawsNothing) {
    HeadlessDisplay d;
    Surface* screen = GetScreenSurface();
    Pattern(screen);
    const std::vector<uint32_t> before = Snapshot(screen, 0, 0, 800, 600);
    FadingOverlay fromFile, fromNothing;
    fromFile.FromFile(10, 10, "data\\no such picture.png", 100);
    fromNothing.FromImage(10, 10, nullptr, 100);
    for (FadingOverlay* o : {&fromFile, &fromNothing}) {
        o->Update(1.0f, true);
        o->Draw(screen);
        EXPECT_EQ(o->drawn, 0);
        o->Free();
    }
    EXPECT_EQ(Snapshot(screen, 0, 0, 800, 600), before);
}
}  // namespace

/*
 * Checks a picture that fades in and out over the screen. FromImage saves the piece of screen it
 * will cover and flattens the art onto it, Update moves the level, and Draw blends the flattened
 * picture over the saved piece. What is underneath must therefore be on the screen before
 * FromImage is called, and repeated draws do not build up. Expected pixels are worked out here in
 * integers and compared exactly.
 */
#include "platform/art/fading_overlay.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/art/image.h"
#include "platform/display/display.h"
#include "platform/graphics/surface.h"
#include "tests/support/display_fixture.h"

namespace {
// pitch is in bytes, so the row is found on the byte pointer before the cast. Pixels must be 32
// bits wide, and the coordinates are not checked.
uint32_t& Pixel(Surface* s, int x, int y) {
    return reinterpret_cast<uint32_t*>(s->pixels + y * s->pitch)[x];
}

// Leaves out the top byte, so only colour is compared.
std::vector<uint32_t> Snapshot(Surface* s, int x, int y, int w, int h) {
    std::vector<uint32_t> out;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) out.push_back(Pixel(s, i, j) & 0xffffff);
    return out;
}

// Neighbouring pixels differ, so a piece put back in the wrong place shows up.
void Pattern(Surface* s) {
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            Pixel(s, x, y) = uint32_t(x * 0x010305 + y * 0x070b0d) & 0xffffff;
}

TEST(FadingOverlay, LevelMovesAtTheRateAndStaysIn0To255) {
    FadingOverlay o;
    o.rate = 300;
    // 300 per second for 0.5 s gives 150; another second would give 450 and stops at 255; 0.25 s
    // down takes off 75.
    o.Update(0.5f, true);
    EXPECT_FLOAT_EQ(o.level, 150);
    o.Update(1.0f, true);
    EXPECT_FLOAT_EQ(o.level, 255);
    o.Update(0.25f, false);
    EXPECT_FLOAT_EQ(o.level, 180);
    o.Update(10.0f, false);
    EXPECT_FLOAT_EQ(o.level, 0);
}

// Each colour channel as the blitters blend it: d + ((s - d) x a >> 8).
uint32_t Blend(uint32_t s, uint32_t d, int a) {
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int sc = int(s >> shift & 0xff), dc = int(d >> shift & 0xff);
        // The shift rounds down, also for negative differences: at 127, 255 over 0 gives 126,
        // while 0 over 255 gives 255 - 127 = 128.
        out |= uint32_t(dc + ((sc - dc) * a >> 8)) << shift;
    }
    return out;
}

std::vector<uint32_t> Blended(const std::vector<uint32_t>& over, const std::vector<uint32_t>& under,
                              int a) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < over.size(); ++i) out.push_back(Blend(over[i], under[i], a));
    return out;
}

TEST(FadingOverlay, DrawsFlattenedOverTheSavedScreenAndPutsItBack) {
    HeadlessDisplay d;
    Surface* screen = GetScreenSurface();
    Pattern(screen);
    const std::vector<uint32_t> under = Snapshot(screen, 100, 50, 8, 6);

    std::unique_ptr<Image> art(Image::CreateBlank(8, 6, true));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) Pixel(art->GetSurface(), x, y) = 0x80ffffff;
    FadingOverlay o;
    // Made twice: the images of the first making are freed, not leaked.
    o.FromImage(10, 10, art.get(), 100);
    o.FromImage(100, 50, art.get(), 510);
    // The overlay must work from its own images, so the art can go before the first draw.
    art.reset();
    EXPECT_EQ(o.level, 0);
    ASSERT_NE(o.image, nullptr);
    // Without an alpha channel of its own the picture fades by the level alone.
    EXPECT_EQ(o.image->GetSurface()->format->aMask, 0u);
    EXPECT_EQ(Snapshot(screen, 100, 50, 8, 6), under);  // making it draws nothing yet

    // Flattened: the half-transparent white already blended into the screen it covered.
    const std::vector<uint32_t> flat =
        Blended(std::vector<uint32_t>(under.size(), 0xffffff), under, 128);
    EXPECT_EQ(Snapshot(o.image->GetSurface(), 0, 0, 8, 6), flat);

    o.Update(0.25f, true);  // level 127.5, drawn as 127
    o.Draw(screen);
    EXPECT_EQ(o.drawn, 1);
    EXPECT_EQ(Snapshot(screen, 100, 50, 8, 6), Blended(flat, under, 127));

    o.Update(1.0f, true);
    o.Draw(screen);
    // The full level must give the flattened picture itself. Blending at 255 would fall just
    // short: white over black would end at 254.
    EXPECT_EQ(Snapshot(screen, 100, 50, 8, 6), flat);
    EXPECT_EQ(Pixel(screen, 99, 50) & 0xffffff, uint32_t(99 * 0x010305 + 50 * 0x070b0d) & 0xffffff);

    // Something else drew over it; at level 0 only the saved screen is left.
    FillRect(screen, nullptr, 0x00ff00);
    o.Update(1.0f, false);
    o.Draw(screen);
    EXPECT_EQ(Snapshot(screen, 100, 50, 8, 6), under);
    // Column 108 is the first one right of the picture and stays green, so only the covered
    // rectangle is restored.
    EXPECT_EQ(Pixel(screen, 108, 50) & 0xffffff, 0x00ff00u);
    o.Free();
    EXPECT_EQ(o.image, nullptr);
    EXPECT_EQ(o.background, nullptr);
}

TEST(FadingOverlay, WithoutAnImageDrawsNothing) {
    HeadlessDisplay d;
    Surface* screen = GetScreenSurface();
    Pattern(screen);
    const std::vector<uint32_t> before = Snapshot(screen, 0, 0, 800, 600);
    FadingOverlay fromFile, fromNothing;
    fromFile.FromFile(10, 10, "data\\no such picture.png", 100);
    fromNothing.FromImage(10, 10, nullptr, 100);
    // A failed load and a null image must both leave an overlay on which Update, Draw and Free can
    // still be called.
    for (FadingOverlay* o : {&fromFile, &fromNothing}) {
        o->Update(1.0f, true);
        o->Draw(screen);
        EXPECT_EQ(o->drawn, 0);
        o->Free();
    }
    EXPECT_EQ(Snapshot(screen, 0, 0, 800, 600), before);
}
}  // namespace

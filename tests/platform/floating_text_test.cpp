/*
 * Checks short-lived texts that are kept in one global linked list. AddFloatingText links a text
 * in, UpdateFloatingTexts fades, moves and finally removes it, and DrawFloatingTexts puts it on
 * the screen. Each text has to give back the screen it covered, so most tests compare the whole
 * screen with the snapshot from SetUp. Because the list outlives a test, TearDown empties it
 * before the font goes away.
 */
#include "platform/art/floating_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/art/bitmap_font.h"
#include "platform/art/image.h"
#include "platform/data/datastream.h"
#include "platform/display/display.h"
#include "platform/graphics/surface.h"
#include "tests/support/display_fixture.h"
#include "tests/support/image_fixtures.h"

namespace {
uint32_t& Pixel(Surface* s, int x, int y) {
    return reinterpret_cast<uint32_t*>(s->pixels + y * s->pitch)[x];
}

std::vector<uint32_t> Snapshot(Surface* s) {
    std::vector<uint32_t> out;
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) out.push_back(Pixel(s, x, y) & 0xffffff);
    return out;
}

// The glyphs are white; blending takes a level or two off.
bool NearWhite(uint32_t p) {
    return (p & 0xff) >= 0xf0 && (p >> 8 & 0xff) >= 0xf0 && (p >> 16 & 0xff) >= 0xf0;
}

void Pattern(Surface* s) {
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            Pixel(s, x, y) = uint32_t(x * 0x010305 + y * 0x070b0d) & 0xffffff;
}

// A font of two white glyphs, '!' 3 pixels and '"' 2 pixels wide, 6 pixels high.
BitmapFont* TinyFont() {
    const std::vector<int> widths{3, 2};
    // One separator column stands before each glyph and one after the last: columns 0, 4 and 7,
    // with the glyphs in 1 to 3 and 5 to 6.
    FixtureImage strip(1 + 4 + 3, 6, 4);
    for (int x = 0; x < strip.width; ++x) {
        unsigned char* top = strip.At(x, 0);
        top[0] = top[2] = top[3] = 255;  // magenta separator
    }
    int x = 1;
    for (int width : widths) {
        for (int c = 0; c < width; ++c, ++x) {
            // Takes the marker colour off the top row above a glyph, so that only the separators
            // stay magenta. The white body starts one row below.
            strip.At(x, 0)[0] = strip.At(x, 0)[2] = 0;
            for (int y = 1; y < 6; ++y) {
                unsigned char* p = strip.At(x, y);
                p[0] = p[1] = p[2] = p[3] = 255;
            }
        }
        ++x;
    }
    const std::vector<unsigned char> png = EncodePng(strip);
    DataStream stream = OpenMemoryDataStream(png.data(), png.size());
    return BitmapFont::Load(&stream);
}

class FloatingTexts : public ::testing::Test {
  protected:
    void SetUp() override {
        font_ = TinyFont();
        ASSERT_NE(font_, nullptr);
        // 3 + 2 + 3. Checked here because the rectangles expected in the tests rest on these
        // widths.
        ASSERT_EQ(font_->TextWidth("!\"!"), 8);
        screen_ = GetScreenSurface();
        Pattern(screen_);
        clean_ = Snapshot(screen_);
    }
    void TearDown() override {
        ClearFloatingTexts();
        // TearDown also runs after SetUp has stopped at a failed check, so the font may be null.
        if (font_) font_->Free();
    }
    int Count() {
        int n = 0;
        for (FloatingText* t = FirstFloatingText(); t; t = t->next) ++n;
        return n;
    }

    HeadlessDisplay display_;
    BitmapFont* font_ = nullptr;
    Surface* screen_ = nullptr;
    std::vector<uint32_t> clean_;
};

TEST_F(FloatingTexts, FadeOverTheirLifeAndLeaveWhenTimeIsUp) {
    struct Case {
        bool fadeIn;
        float duration;
        std::vector<float> alphas;  // after each update of 0.5 s
    };
    // Each update is a quarter of a 2 s life, so alpha moves by 0.25; with 1 s it moves by 0.5.
    for (const Case& c : {Case{false, 2, {0.75f, 0.5f, 0.25f}}, Case{true, 2, {0.25f, 0.5f, 0.75f}},
                          Case{false, 1, {0.5f}}}) {
        SCOPED_TRACE(c.fadeIn);
        FloatingText* t = AddFloatingText("!\"!", font_, 100, 100, c.duration, 0, c.fadeIn, false);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->alpha, c.fadeIn ? 0.0f : 1.0f);
        EXPECT_EQ(Snapshot(screen_), clean_);  // rendering it leaves the screen as it was
        for (float a : c.alphas) {
            UpdateFloatingTexts(0.5f);
            ASSERT_EQ(Count(), 1);
            EXPECT_FLOAT_EQ(FirstFloatingText()->alpha, a);
        }
        // This update brings the age up to the duration, and the text is removed at once instead
        // of staying on at its final alpha.
        UpdateFloatingTexts(0.5f);
        EXPECT_EQ(Count(), 0);
    }
}

TEST_F(FloatingTexts, ANonPositiveDurationOrNothingToShowAddsNothing) {
    // A refused text gives nullptr and is not linked in, so callers cannot count on getting an
    // object.
    EXPECT_EQ(AddFloatingText("!", font_, 10, 10, 0, 0, false, false), nullptr);
    EXPECT_EQ(AddFloatingText("!", font_, 10, 10, -1, 0, true, false), nullptr);
    EXPECT_EQ(AddFloatingText("", font_, 10, 10, 1, 0, false, false), nullptr);
    EXPECT_EQ(AddFloatingText("!", nullptr, 10, 10, 1, 0, false, false), nullptr);
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(Snapshot(screen_), clean_);
}

TEST_F(FloatingTexts, DrawingShowsTheTextAndExpiringPutsTheScreenBack) {
    AddFloatingText("!\"!", font_, 300, 200, 1, 0, false, false);
    DrawFloatingTexts();
    EXPECT_NE(Snapshot(screen_), clean_);
    // Column 1 and row 2 of the first glyph, inside its white body and clear of the marker row.
    EXPECT_TRUE(NearWhite(Pixel(screen_, 301, 202)));
    // Forgets what was presented so far, so the single rectangle below can only come from the
    // expiry.
    display_.host().presented.clear();
    UpdateFloatingTexts(1.0f);
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(Snapshot(screen_), clean_);
    ASSERT_EQ(display_.host().presented.size(), 1u);
    EXPECT_EQ(display_.host().presented[0].x, 300);
    EXPECT_EQ(display_.host().presented[0].w, 8);
}

TEST_F(FloatingTexts, ARisingTextLeavesNoTrail) {
    FloatingText* t = AddFloatingText("!\"!", font_, 50, 10, 5, 40, false, true);
    ASSERT_NE(t, nullptr);
    DrawFloatingTexts();
    // 40 pixels per second for 0.1 s moves the text up by 4, from y 10 to 6.
    UpdateFloatingTexts(0.1f);
    EXPECT_EQ(t->y, 6);
    // The old place is clean again; the saved screen is now the one at the new place.
    EXPECT_EQ(Snapshot(screen_), clean_);
    Rect r[2];
    ASSERT_EQ(CollectFloatingTextRects(r, 2), 1);
    EXPECT_EQ(r[0].y, 6);
    EXPECT_EQ(r[0].h, 10);  // 6 rows at y 6, and the 4 it left below
    // Collecting also uses up the vacated strip: the second call reports only the 6 rows of the
    // text itself.
    ASSERT_EQ(CollectFloatingTextRects(r, 2), 1);
    EXPECT_EQ(r[0].h, 6);
    DrawFloatingTexts();
    EXPECT_TRUE(NearWhite(Pixel(screen_, 51, 8)));
    UpdateFloatingTexts(0.1f);  // y 2
    UpdateFloatingTexts(0.1f);  // y -2
    EXPECT_EQ(Count(), 1);
    // Only 0.3 s of the 5 s have passed. The text goes because it has risen past the top edge, and
    // an update of no time is enough for that.
    UpdateFloatingTexts(0.0f);
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(Snapshot(screen_), clean_);
}

TEST_F(FloatingTexts, RectanglesComeNewestFirstUpToTheCapacity) {
    AddFloatingText("!", font_, 10, 20, 1, 0, false, false);
    AddFloatingText("!\"", font_, 30, 40, 1, 0, false, false);
    AddFloatingText("\"", font_, 50, 60, 1, 0, false, false);
    Rect r[3];
    ASSERT_EQ(CollectFloatingTextRects(r, 3), 3);
    // The text added last comes first, with the widths 2, 5 and 3 following from the glyphs used.
    EXPECT_EQ(r[0].x, 50);
    EXPECT_EQ(r[0].w, 2);
    EXPECT_EQ(r[1].x, 30);
    EXPECT_EQ(r[1].w, 5);
    EXPECT_EQ(r[2].x, 10);
    EXPECT_EQ(r[2].h, 6);
    // A smaller capacity cuts the list short, and the result is the number of rectangles filled
    // in, not the number of texts.
    EXPECT_EQ(CollectFloatingTextRects(r, 2), 2);
    EXPECT_EQ(CollectFloatingTextRects(r, 0), 0);
}

TEST_F(FloatingTexts, EraseRestoresAndPresentsThenTheNextUpdateEndsThem) {
    AddFloatingText("!\"!", font_, 795, 100, 3, 0, false, false);  // partly off the screen
    AddFloatingText("!", font_, 20, 30, 3, 0, false, false);
    DrawFloatingTexts();
    display_.host().presented.clear();
    EraseFloatingTexts();
    EXPECT_EQ(Snapshot(screen_), clean_);
    ASSERT_EQ(display_.host().presented.size(), 2u);
    // The newer text at x 20 is presented first. This one is cut at the screen edge: 800 - 795
    // leaves 5 of its 8 columns.
    EXPECT_EQ(display_.host().presented[1].x, 795);
    EXPECT_EQ(display_.host().presented[1].w, 5);
    // Neither text has used any of its 3 s, yet after the erase an update of no time leaves the
    // list empty.
    UpdateFloatingTexts(0);
    EXPECT_EQ(Count(), 0);
}
}  // namespace

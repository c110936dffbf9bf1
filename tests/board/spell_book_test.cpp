/*
 * Checks the side panel's spell book, sand glass and score numbers by stepping frames and reading
 * single pixels from two places: the screen and the back image that later redraws start from. The
 * test pictures are plain areas of one colour, so one pixel tells which picture was drawn there.
 * The owner made by the fixture holds the panel parts and records casts, dirty rectangles and the
 * hold on the end background, which lets the tests see how the parts act on it.
 */
#include "board/hud/spell_book.h"

#include <string>

#include "board/hud/magic_staff.h"
#include "board/hud/sand_glass.h"
#include "board/hud/score_counter.h"
#include "shell/rank_table.h"
#include "tests/board/hud_fixture.h"

namespace {
constexpr uint32_t kOpenPicture = 0x00a0ff;
constexpr uint32_t kClosedPicture = 0xa000ff;
constexpr uint32_t kLabel = 0xffa000;
constexpr uint32_t kGlow = 0xffffff;
constexpr uint32_t kGlassFull = 0xe0c000;
constexpr uint32_t kGlassEmpty = 0xa06040;
// Gives each animation page its own colour: page 0 is 0x000810 and page 1 is 0x001010. A pixel
// therefore tells which page is showing.
uint32_t FrameColour(int k) {
    return 0x000800u * (k + 1) + 0x10;
}

class PanelTest : public HudTest {
  protected:
    void WriteArt() override {
        WriteSolidArt(dir_, "data/sbook/sbook_open.bmp", 240, 149, kOpenPicture);
        WriteSolidArt(dir_, "data/sbook/sbook_closed.bmp", 139, 169, kClosedPicture);
        WriteSolidArt(dir_, "data/sbook/sp1_glow.bmp", 84, 88, kGlow);
        WriteSolidArt(dir_, "data/sbook/sp2_glow.bmp", 84, 88, kGlow);
        for (const char* name : {"30_l", "30_r", "slow_l", "slow_r"})
            WriteSolidArt(dir_, std::string("data/sbook/") + name + ".png", 20, 10, kLabel);
        for (int k = 0; k < SharedImages::kSpellBookFrameCount; ++k) {
            WriteSolidArt(dir_, "frames/" + std::to_string(k) + ".png", 257, 205, FrameColour(k));
        }
        WriteSolidArt(dir_, "glass/full.png", 63, 493, kGlassFull);
        WriteSolidArt(dir_, "glass/empty.png", 63, 493, kGlassEmpty);
    }
    void SetUp() override {
        // The base set-up comes first because the images loaded below are read from the files that
        // WriteArt creates.
        HudTest::SetUp();
        for (int k = 0; k < SharedImages::kSpellBookFrameCount; ++k)
            SharedImages::spellBookFrames[k] = Image::Load("frames/" + std::to_string(k) + ".png");
        SharedImages::sandGlassFull = Image::Load("glass/full.png");
        SharedImages::sandGlass = Image::Load("glass/empty.png");
    }
    void TearDown() override {
        HudTest::TearDown();
        FreeSharedImages();
    }
    SpellBook& Book() { return *owner_->GetSpellBook(); }
    // The cast is unchecked, so the slot has to hold a MagicStaff whenever this is used.
    MagicStaff& Staff() { return *static_cast<MagicStaff*>(owner_->hud[HudMagicStaff]); }
    // Frames until the book reaches the state, at most a few seconds.
    void RunUntil(int state, float dt = 0.02f) {
        // The loop stops after 500 frames even if the state is never reached. The assertion then
        // leaves just this helper, and the calling test carries on with its own checks.
        for (int k = 0; k < 500 && Book().state != state; ++k) Frame(dt);
        ASSERT_EQ(Book().state, state);
    }
};

// The cases sit on both sides of each border: x from 510 to 596 belongs to spell 1 and from 601 to
// 689 to spell 2, both ends included. The strip between them, 597 to 600, belongs to neither and
// gives 0.
TEST_F(PanelTest, SpellAreasAndTheirEdges) {
    struct {
        int x, y, spell;
    } cases[] = {{510, 453, 1}, {509, 500, 0}, {596, 558, 1}, {597, 500, 0}, {550, 452, 0},
                 {601, 456, 2}, {600, 500, 0}, {689, 558, 2}, {690, 500, 0}, {650, 559, 0}};
    for (auto c : cases) EXPECT_EQ(SpellBook::SpellAt(c.x, c.y), c.spell) << c.x << "," << c.y;
}

TEST_F(PanelTest, TheBookRunsThroughItsSevenStates) {
    MakeOwner();
    SpellBook& book = Book();
    book.Close();  // closed: ignored
    EXPECT_EQ(book.state, BookClosed);
    // Opening is just a request at first. The staff starts to fade in, and the pages begin in a
    // later frame.
    book.Open();
    EXPECT_EQ(book.state, BookOpenRequested);
    EXPECT_EQ(Staff().state, StaffFadingIn);
    RunUntil(BookOpening);
    EXPECT_EQ(ScreenAt(470, 391), FrameColour(0)) << "the first page comes at once";
    Frame(0.06f);
    EXPECT_EQ(ScreenAt(470, 391), FrameColour(1));
    RunUntil(BookShowingLabels);
    EXPECT_EQ(ScreenAt(480, 450), kOpenPicture);
    EXPECT_EQ(BackAt(480, 450), kOpenPicture) << "the open book goes into the back image";
    EXPECT_EQ(Staff().state, StaffFadingOut);
    RunUntil(BookOpen);
    EXPECT_EQ(BackAt(680, 529), kLabel);
    EXPECT_EQ(BackAt(580, 527), kLabel) << "the full labels go into the back image";
    EXPECT_EQ(ScreenAt(580, 527), kLabel);
    book.Close();
    EXPECT_EQ(book.state, BookCloseRequested);
    // Like opening, closing goes through a requested state before the pages turn back, so the two
    // states are awaited one after the other.
    RunUntil(BookClosing, 0.1f);
    RunUntil(BookClosed);
    EXPECT_EQ(ScreenAt(540, 430), kClosedPicture);
    EXPECT_EQ(BackAt(540, 430), kClosedPicture);
    EXPECT_EQ(BackAt(680, 529), FrameColour(0)) << "no label left in the back image";
    EXPECT_EQ(BackAt(700, 400), FrameColour(0)) << "nor the open book";
}

TEST_F(PanelTest, ACloseWhileOpeningIsCarriedOutAndReleasesTheHold) {
    MakeOwner();
    SpellBook& book = Book();
    Image background;
    // A copy of the screen in its own format serves as the end background that the book has to
    // hold while it draws.
    background.surface = ConvertSurface(GetScreenSurface(), GetScreenSurface()->format, 0);
    book.Open();
    RunUntil(BookOpening);
    owner_->endBackground = &background;  // the end of play begins
    // Close arrives while the pages are still turning. It is remembered, and the opening runs on
    // until the state becomes BookCloseRequested.
    book.Close();
    RunUntil(BookCloseRequested);
    EXPECT_EQ(owner_->backgroundUsers, 0);
    RunUntil(BookClosing, 0.1f);
    EXPECT_EQ(owner_->backgroundUsers, 1) << "held while the book closes";
    RunUntil(BookClosed);
    // The last user's release also clears endBackground, which is why both are checked once the
    // book is closed.
    EXPECT_EQ(owner_->backgroundUsers, 0);
    EXPECT_EQ(owner_->endBackground, nullptr);
    owner_->endBackground = nullptr;
}

TEST_F(PanelTest, GlowsKeysAndClicks) {
    MakeOwner();
    SpellBook& book = Book();
    book.Open();
    RunUntil(BookOpen);
    // Casting not enabled yet: nothing is cast and the click is not consumed.
    EXPECT_FALSE(book.HandleInput(Motion(550, 500)));
    EXPECT_FALSE(book.HandleInput(Press(550, 500)));
    EXPECT_FALSE(book.HandleInput(Key(0x53)));
    EXPECT_TRUE(owner_->cast.empty());
    book.castingEnabled = 1;
    // The keys are S and R. They cast but return false, so the event is not consumed, whereas the
    // click on a spell returns true. The spells are recorded from 0, although SpellAt counts from
    // 1: x 650 is spell 2 there and 1 in the list.
    EXPECT_FALSE(book.HandleInput(Key(0x53)));
    EXPECT_FALSE(book.HandleInput(Key(0x52)));
    EXPECT_FALSE(book.HandleInput(Motion(650, 500)));
    EXPECT_TRUE(book.HandleInput(Press(650, 500)));
    EXPECT_EQ(owner_->cast, (std::vector<int>{0, 1, 1}));
    // Emptied first so that entry 0 is the rectangle of the glow drawn by the next update.
    owner_->dirtyRects.clear();
    book.HandleInput(Motion(550, 500));
    book.Update(0.1f);
    ASSERT_FALSE(owner_->dirtyRects.empty());
    EXPECT_EQ(owner_->dirtyRects[0].x, 519);
    EXPECT_EQ(owner_->dirtyRects[0].y, 454) << "recorded where it is drawn";
    EXPECT_NEAR(book.glowLevel[0], 0.6f, 1e-5);
    // A forced Reshuffle glow suppresses the hovered Swap glow, which fades.
    book.Highlight(1, true);
    book.Update(0.1f);
    EXPECT_NEAR(book.glowLevel[0], 0.4f, 1e-5);
    EXPECT_NEAR(book.glowLevel[1], 0.6f, 1e-5);
}

TEST_F(PanelTest, StoppedPercentTable) {
    struct {
        float level;
        // The percentage is cut, not rounded, so 0.999 gives 99. Yet 0.29 and 0.57 lie slightly
        // below their decimal values as floats, and cutting the exact product would give 28 and
        // 56; the table demands 29 and 57.
        int percent;
    } cases[] = {{0.4567f, 45}, {0.29f, 29}, {0.57f, 57}, {0, 0}, {1, 100}, {0.999f, 99}};
    for (auto c : cases) EXPECT_EQ(StoppedPercentOf(c.level), c.percent) << c.level;
    MakeOwner();
    SandGlass glass(owner_.get(), false, false);
    glass.level = 0.4567f;
    glass.SetRate(0.5f);
    glass.SetRate(-1);
    EXPECT_FLOAT_EQ(glass.rate, 0.5f) << "a negative rate is refused";
    // A rate of zero stops the glass and stores the level as a percentage, here 0.4567 as 45.
    glass.SetRate(0);
    EXPECT_EQ(glass.stoppedPercent, 45);
}

TEST_F(PanelTest, TheGlassFadesInFillsAndDrains) {
    MakeOwner();
    auto* glass = new SandGlass(owner_.get(), false, false);
    // The book is deleted before its slot is overwritten, since the pointer to it would otherwise
    // be lost.
    delete owner_->hud[HudSpellBook];
    owner_->hud[HudSpellBook] = glass;  // the maze's slot
    glass->StartFadeIn();
    Frame(0.5f);
    // Halfway through the fade the pixel is a mixture, so it equals neither the background nor the
    // glass picture.
    const uint32_t half = ScreenAt(750, 300);
    EXPECT_NE(half, kBackColour);
    EXPECT_NE(half, kGlassEmpty);
    Frame(0.6f);
    EXPECT_EQ(glass->state, GlassFilling);
    EXPECT_EQ(BackAt(750, 300), kGlassFull);
    Frame(1.0f);  // level 0.45: the sand stands from row 345 down
    EXPECT_EQ(ScreenAt(750, 400), kGlassFull);
    EXPECT_EQ(ScreenAt(750, 344), half);
    EXPECT_EQ(ScreenAt(750, 345), kGlassFull);
    for (int k = 0; k < 3; ++k) Frame(0.5f);
    ASSERT_EQ(glass->state, GlassDraining);
    glass->SetRate(0.5f);
    // Half a second at rate 0.5 drains a quarter. The sand column starts at row 88, and a quarter
    // of its 470 rows is 117, which gives row 205.
    Frame(0.5f);  // level 0.25: emptied down to row 205
    EXPECT_EQ(glass->drainedRow, 205);
    EXPECT_NE(ScreenAt(750, 150), kGlassFull);
    EXPECT_EQ(ScreenAt(750, 250), kGlassFull);
    // Two more seconds at this rate would take the level from 0.25 to 1.25, past the end, so the
    // glass must stop as empty.
    for (int k = 0; k < 4; ++k) Frame(0.5f);
    EXPECT_EQ(glass->state, GlassEmpty);
    // Swapping stays inside the sand column.
    Rect all{0, 0, 800, 600};
    FillRect(GetScreenSurface(), &all, 0xff010203);
    // Both limits lie far outside the column. Rows 87 and 558 keep the fill colour while row 88
    // changes, which shows that the range is cut to the column.
    glass->SwapRows(-50, 900);
    EXPECT_EQ(ScreenAt(750, 87), 0x010203u);
    EXPECT_EQ(ScreenAt(750, 558), 0x010203u);
    EXPECT_NE(ScreenAt(750, 88), 0x010203u);
}

TEST_F(PanelTest, TheDuelsStillGlassIsGreyOnScreenAndInTheBackImage) {
    MakeOwner(true);
    SandGlass glass(owner_.get(), true, true);
    EXPECT_EQ(glass.state, GlassIdle);
    // The grey is the mean of the empty glass's channels: (0xa0 + 0x60 + 0x40) / 3 is 106, or
    // 0x6a. It is there straight after construction, before any update.
    EXPECT_EQ(ScreenAt(725 + 30, 78 + 100), 0x6a6a6au);
    EXPECT_EQ(BackAt(725 + 30, 78 + 100), 0x6a6a6au);
    EXPECT_EQ(BackAt(725 + 2, 78 + 100), kGlassEmpty) << "outside the marked column";
    glass.Update(1);
    EXPECT_EQ(glass.state, GlassIdle);
}

TEST_F(PanelTest, ScoreNumbersAndTheirRectangles) {
    std::string text;
    FormatWithThousands(12345, &text);
    EXPECT_EQ(text, "12,345");
    // The comma counts as a character: "12,345" has six, and its left edge lies 45 pixels before
    // 596.
    EXPECT_EQ(ScoreCounter::TextLeft(596, int(text.size())), 551);
    MakeOwner(true);
    ScoreCounter one(owner_.get(), 5, -1);
    one.Add(3);
    EXPECT_EQ(one.values[0], 8);
    owner_->dirtyRects.clear();
    one.Draw();
    ASSERT_EQ(owner_->dirtyRects.size(), 1u);
    EXPECT_EQ(owner_->dirtyRects[0].x, 518);
    EXPECT_EQ(owner_->dirtyRects[0].y, 89);
    ScoreCounter two(owner_.get(), 5, 7);
    // Set changes the score that current points to, so 70 goes into values[1] and the first score
    // keeps its value.
    two.current = 1;
    two.Set(70);
    EXPECT_EQ(two.values[1], 70);
    owner_->dirtyRects.clear();
    two.Draw();
    ASSERT_EQ(owner_->dirtyRects.size(), 2u) << "the rectangles overlap: both redrawn";
    EXPECT_EQ(owner_->dirtyRects[0].y, 78);
    EXPECT_EQ(owner_->dirtyRects[1].y, 107);
    // Draw leaves the dirty marks standing, even for the score that did not change; DrawOverlay is
    // the step that clears them, so it has to follow.
    EXPECT_EQ(two.dirty[0], 1);
    two.DrawOverlay();
    EXPECT_EQ(two.dirty[0] + two.dirty[1], 0);
}
}  // namespace

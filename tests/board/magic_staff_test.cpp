/*
 * Steps the magic staff and the potion meter through chosen times and levels and reads single
 * screen pixels to learn what was drawn. The fixture writes each digit in its own colour and
 * numbers the rows of the potion texture by their red value, so one pixel names the digit or the
 * row. A test calls MakeOwner first, because the accessors reach the elements through the owner's
 * hud array. Time passes only by the dt given to Frame or Update, which makes the expected
 * opacities, levels and blinks exact.
 */
#include "board/hud/magic_staff.h"

#include "board/hud/potion_meter.h"
#include "board/hud/spell_book.h"
#include "tests/board/hud_fixture.h"

namespace {
constexpr uint32_t kStaff1 = 0x808000;
constexpr uint32_t kStaff2 = 0x008080;
constexpr uint32_t kSurfaceLine = 0xffffff;
constexpr uint32_t kTopOverlay = 0x112233;
// Uses d + 1 so that 0 has some red too: digit 0 is 0x10000a and digit 7 is 0x80000a.
uint32_t DigitColour(int d) {
    return 0x100000u * (d + 1) + 0x0a;
}
// Row r of the potion texture has the colour (r, 0, 200).
uint32_t TextureRow(int r) {
    return uint32_t(r) << 16 | 200;
}

class StaffTest : public HudTest {
  protected:
    void WriteArt() override {
        WriteSolidArt(dir_, "data/gamescreen/staff_1.bmp", 111, 113, kStaff1);
        WriteSolidArt(dir_, "data/gamescreen/staff_2.bmp", 111, 113, kStaff2);
        for (int d = 0; d < 10; ++d)
            WriteSolidArt(dir_, "data/fonts/mana_font/" + std::to_string(d) + ".png", 25, 32,
                          DigitColour(d));
        FixtureImage column(33, 400, 3);
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 33; ++x) {
                // The red byte wraps after 255, so row 300 looks like row 44. Expected rows are
                // therefore given below 256.
                column.At(x, y)[0] = static_cast<unsigned char>(y);
                column.At(x, y)[1] = 0;
                column.At(x, y)[2] = 200;
            }
        WriteScrambledFile(dir_ / "data/gamescreen/pm_main.bmp", EncodePng(column));
        WriteSolidArt(dir_, "data/gamescreen/pm_tafla.png", 33, 5, kSurfaceLine);
        WriteSolidArt(dir_, "data/gamescreen/pm_topovl.png", 33, 10, kTopOverlay);
        // Both orb pictures share one colour, so a probe tells lit from dark but not which picture
        // it hit.
        WriteSolidArt(dir_, "data/gamescreen/pm_uo.bmp", 44, 44, 0xee0000);
        WriteSolidArt(dir_, "data/gamescreen/pm_lo.bmp", 39, 39, 0xee0000);
    }
    MagicStaff& Staff() { return *static_cast<MagicStaff*>(owner_->hud[HudMagicStaff]); }
    // The meter is made on the first call and put in the owner's hud array, so that Frame updates
    // and draws it from then on. Later calls return the same one.
    PotionMeter& Potion() {
        if (!owner_->hud[HudPotionMeter])
            owner_->hud[HudPotionMeter] = new PotionMeter(owner_.get());
        return *static_cast<PotionMeter*>(owner_->hud[HudPotionMeter]);
    }
};

TEST_F(StaffTest, AFlashShowsTheOldPointsThenTheTotal) {
    MakeOwner();
    MagicStaff& staff = Staff();
    // The digit is on the screen at once, without a frame in between.
    staff.SetValues(7, -1);
    EXPECT_EQ(ScreenAt(656, 376), DigitColour(7));
    staff.AddPoints(2);
    EXPECT_EQ(staff.state, StaffFlashIn);
    Frame(0.05f);
    // Half the opacity after 0.05 s means the flash takes 0.1 s to come in; the 0.06 s below
    // carries it past the end.
    EXPECT_FLOAT_EQ(staff.opacity, 0.5f);
    staff.AddPoints(1);  // during the flash: only the value changes
    EXPECT_EQ(staff.state, StaffFlashIn);
    Frame(0.06f);
    EXPECT_EQ(staff.state, StaffFlashOut);
    // The total takes in the points added during the flash: 7 + 2 + 1.
    EXPECT_EQ(staff.shownValues[0], 10);
    EXPECT_EQ(ScreenAt(616 + 20, 334 + 20), kStaff1) << "fully shown";
    for (int k = 0; k < 4; ++k) Frame(0.05f);
    EXPECT_EQ(staff.state, StaffIdle);
    // The staff's rectangle is copied from the back image, then the numbers go on top.
    Frame(0.05f);
    // Adding nothing still starts a flash, which has the staff's place redrawn; a frame of no time
    // then leaves the picture unseen. Digits stand 16 px apart, so a second one moves the start
    // from 656 to 648.
    staff.AddPoints(0);
    Frame(0);
    EXPECT_EQ(ScreenAt(648 + 1, 376), DigitColour(1));
    EXPECT_EQ(ScreenAt(664 + 1, 376), DigitColour(0));
    EXPECT_EQ(ScreenAt(614, 334), kBackColour) << "the corner is cut";
}

TEST_F(StaffTest, NumbersAreCentredAndANegativeValueShowsAsZero) {
    MakeOwner();
    MagicStaff& staff = Staff();
    staff.SetValues(-12, -1);
    EXPECT_EQ(ScreenAt(656, 376), DigitColour(0));
    // A second value of -1 gives one number on its own at y 376. With two values, the rows are
    // probed at 365 and 393.
    staff.SetValues(123, 45);
    EXPECT_EQ(ScreenAt(635, 365), DigitColour(1));
    EXPECT_EQ(ScreenAt(667, 365), DigitColour(3));
    EXPECT_EQ(ScreenAt(653, 393), DigitColour(4));
    EXPECT_EQ(ScreenAt(669, 393), DigitColour(5));
}

TEST_F(StaffTest, OpeningTheBookFadesTheStaffInAndTellsTheBookOnce) {
    MakeOwner();
    SpellBook& book = *owner_->GetSpellBook();
    book.Open();
    EXPECT_EQ(Staff().state, StaffFadingIn);
    Frame(0.01f);
    // The 0.01 s of this frame is not counted, or the opacity would already be above 0.
    EXPECT_EQ(Staff().opacity, 0) << "the fade starts at 0 on its first frame";
    for (int k = 0; k < 5; ++k) Frame(0.1f);
    EXPECT_EQ(Staff().state, StaffIdle);
    EXPECT_EQ(book.state, BookOpening);
    EXPECT_EQ(owner_->backgroundUsers, 0) << "only a closing book holds the transition";
}

TEST_F(StaffTest, PotionHeightsAndColumnPieces) {
    struct {
        // The expected heights fit 7 + 362 * level, cut to a whole number: 0.5 gives 188 and 1
        // gives 369. Level 0 stands apart and gives no column.
        float level;
        int height;
    } heights[] = {{0, 0}, {0.003f, 8}, {0.5f, 188}, {1, 369}};
    for (auto c : heights) EXPECT_EQ(PotionMeter::HeightOf(c.level), c.height) << c.level;

    MakeOwner();
    PotionMeter& potion = Potion();
    struct Piece {
        int y, h, row;
    };
    // Heights are measured up from y 513. The lowest piece shows texture rows 1 to 86, each one
    // above it rows 1 to 77. So 200 to 369 covers y 313 up to 144: 40 rows from row 1 at y 273, a
    // whole piece at 196, and the last 52 rows, from row 26, at 144.
    struct {
        int from, to;
        std::vector<Piece> pieces;
    } columns[] = {
        {0, 100, {{427, 86, 1}, {413, 14, 64}}},
        {0, 50, {{463, 50, 37}}},
        {90, 120, {{393, 30, 44}}},
        {200, 369, {{273, 40, 1}, {196, 77, 1}, {144, 52, 26}}},
    };
    for (auto& c : columns) {
        SCOPED_TRACE(testing::Message() << c.from << ".." << c.to);
        // Cleared so that the list holds just this call's pieces, one rectangle each, from the
        // bottom up.
        owner_->dirtyRects.clear();
        potion.DrawColumn(c.from, c.to);
        ASSERT_EQ(owner_->dirtyRects.size(), c.pieces.size());
        for (size_t k = 0; k < c.pieces.size(); ++k) {
            const Rect& r = owner_->dirtyRects[k];
            EXPECT_EQ(r.x, 742);
            EXPECT_EQ(r.y, c.pieces[k].y);
            EXPECT_EQ(r.h, c.pieces[k].h);
            EXPECT_EQ(ScreenAt(750, r.y), TextureRow(c.pieces[k].row));
        }
    }
}

TEST_F(StaffTest, PotionRisesAndFallsOnTheScreen) {
    MakeOwner();
    PotionMeter& potion = Potion();
    potion.level = 0.5f;
    Frame(0);
    // The column's top is at 513 - 188 = 325, and the 5 px surface line lies right above it, from
    // 320.
    EXPECT_EQ(ScreenAt(750, 508 - 188), kSurfaceLine);
    EXPECT_EQ(ScreenAt(750, 510), TextureRow(87 - 3));
    EXPECT_EQ(ScreenAt(750, 144), kTopOverlay);
    potion.level = 0.2f;
    Frame(0);
    const int h = PotionMeter::HeightOf(0.2f);
    EXPECT_EQ(ScreenAt(750, 508 - h), kSurfaceLine);
    // The old surface line must be gone once the level has dropped.
    EXPECT_EQ(ScreenAt(750, 508 - 188), kBackColour);
    potion.level = 0;
    Frame(0);
    for (int y = 300; y < 513; y += 7) EXPECT_EQ(ScreenAt(750, y), kBackColour) << y;
}

TEST_F(StaffTest, PotionWarnsOncePerDipAndTheOrbsBlink) {
    MakeOwner();
    PotionMeter& potion = Potion();
    potion.running = 1;
    // The warning starts below 0.2 and ends above it. At exactly 0.2 it keeps its state, which is
    // why that level appears with both results.
    struct Step {
        float level;
        int warned;
    } steps[] = {{0.25f, 0}, {0.2f, 0}, {0.19f, 1}, {0.2f, 1}, {0.21f, 0}, {0.1f, 1}};
    for (const Step& s : steps) {
        potion.level = s.level;
        potion.Update(0);
        EXPECT_EQ(potion.warned, s.warned) << s.level;
    }
    EXPECT_EQ(owner_->potionWarned, 1);
    // An orb changes somewhere after 0.3 s and by 0.6 s, hence two updates for each change.
    potion.Update(0.3f);
    EXPECT_EQ(potion.orbsLit, 0);
    potion.Update(0.3f);
    EXPECT_EQ(potion.orbsLit, 1);
    potion.DrawOverlay();
    EXPECT_EQ(ScreenAt(740, 90), 0xee0000u);
    // A refill does not cut the blink short: the lit orbs finish their turn, go dark and then stay
    // dark.
    potion.level = 0.5f;
    potion.Update(0.3f);
    EXPECT_EQ(potion.orbsLit, 1);
    potion.Update(0.3f);
    EXPECT_EQ(potion.orbsLit, 0);
    for (int k = 0; k < 5; ++k) potion.Update(0.3f);
    EXPECT_EQ(potion.orbsLit, 0);
}

TEST_F(StaffTest, PotionFreezeHoldsTheLevelUnlessTheRateFills) {
    MakeOwner();
    PotionMeter& potion = Potion();
    potion.level = 0.5f;
    potion.freezeSeconds = 1;
    potion.rate = 0.1f;
    potion.Update(0.5f);
    EXPECT_FLOAT_EQ(potion.level, 0.5f);
    EXPECT_FLOAT_EQ(potion.freezeSeconds, 0.5f);
    // A positive rate drains and a negative one fills. With 0.5 s of freeze left, filling still
    // adds 0.1 * 0.5 = 0.05.
    potion.rate = -0.1f;
    potion.Update(0.5f);
    EXPECT_FLOAT_EQ(potion.level, 0.55f);
    // Ends the freeze, so the large rate would take the level far below zero; it stops at 0.
    potion.freezeSeconds = -1;
    potion.rate = 10;
    potion.Update(1);
    EXPECT_EQ(potion.level, 0);
}
}  // namespace

/*
 * Checks the goal scroll: how it counts collected items against needed ones, and where and how it
 * draws its entries. A scroll keeps two sets of entries, and otherSide chooses which set is the
 * current one for Add and most of the queries. The counting tests use the return values and fields
 * directly, while the drawing tests read the owner's dirty rectangles and the pixels of
 * solid-colour art. Entries get their needs through SetEntry or SetSecondEntry before anything is
 * added.
 */
#include "board/hud/goal_scroll.h"

#include "tests/board/hud_fixture.h"

namespace {
constexpr uint32_t kUnderline = 0x303030;
constexpr uint32_t kProgress = 0x00c000;
constexpr uint32_t kTick = 0xc00000;
constexpr uint32_t kStamp = 0x0000c0;

class GoalScrollTest : public HudTest {
  protected:
    void WriteArt() override {
        WriteSolidArt(dir_, "data/scroll/req_underline.png", 86, 25, kUnderline);
        WriteSolidArt(dir_, "data/scroll/req_underline_action.png", 86, 25, kProgress);
        WriteSolidArt(dir_, "data/scroll/tick.png", 20, 15, kTick);
        WriteSolidArt(dir_, "data/scroll/req_done.png", 40, 12, kStamp);
        // Digit d is painted 0x010101 x (d + 1), so a pixel names its digit: 0x030303 is a 2. The
        // added one keeps 0 from being black.
        for (int d = 0; d < 10; ++d)
            WriteSolidArt(dir_, "data/fonts/req_font/" + std::to_string(d) + ".png", 13, 18,
                          0x010101u * (d + 1));
    }
    // Sets kindCount before the scroll is built, as it decides which entries are in use, and puts
    // the scroll into the owner's hud slot.
    GoalScroll& Scroll(int kinds, bool duel = false) {
        HudOwner& owner = MakeOwner(duel);
        owner.itemKinds.kindCount = static_cast<uint8_t>(kinds);
        auto* scroll = new GoalScroll(&owner);
        owner.hud[HudGoalScroll] = scroll;
        return *scroll;
    }
};

TEST_F(GoalScrollTest, QueriesOnTheCurrentAndTheOtherSide) {
    GoalScroll& s = Scroll(3);
    EXPECT_EQ(s.entries[0].need, 0);
    EXPECT_EQ(s.entries[0].have, 0);
    s.SetEntry(0, 5);
    s.SetEntry(1, 3);
    s.SetEntry(2, 2);
    s.SetSecondEntry(0, 1);
    s.SetSecondEntry(1, 1);
    s.SetSecondEntry(2, 1);
    // Add returns true just for the call that completes an entry: 2 of 3 does not, and the next 9
    // are cut to the one still missing.
    EXPECT_FALSE(s.Add(1, 2));
    EXPECT_TRUE(s.Add(1, 9));
    EXPECT_EQ(s.entries[1].have, 3);
    EXPECT_EQ(s.lastCompleted, 1);
    EXPECT_FALSE(s.Add(1, 1)) << "a complete entry takes nothing";
    EXPECT_TRUE(s.Add(2, 2));
    EXPECT_EQ(s.lastCompleted, 2);
    EXPECT_EQ(s.CountDone(), 2);
    EXPECT_EQ(s.CountNotDone(), 1);
    // The needs are 5, 3 and 2 and the counts 0, 3 and 2, so 5 of 10 remain, which is also the 50
    // percent below. The other side still needs 1 + 1 + 1.
    EXPECT_EQ(s.CountRemaining(), 5);
    EXPECT_EQ(s.CountRemainingOther(), 3);
    EXPECT_EQ(s.PercentDone(), 50);
    EXPECT_FALSE(s.IsComplete());

    // From here the second entries are the current side, so the counts for the current and the
    // other side change places.
    s.otherSide = 1;
    EXPECT_TRUE(s.Add(0, 1));
    EXPECT_EQ(s.CountDone(), 1);
    EXPECT_EQ(s.CountRemaining(), 2);
    EXPECT_EQ(s.CountRemainingOther(), 5);
    EXPECT_TRUE(s.IsEntryDone(0));
    EXPECT_FALSE(s.IsOtherEntryDone(0));
    EXPECT_TRUE(s.IsOtherEntryDone(1));
    EXPECT_EQ(s.GetHave(0), 0) << "GetHave reads the first side";
    // Still the first side's 5 of 10; the second side has 1 of 3 and would give 33.
    EXPECT_EQ(s.PercentDone(), 50);
    s.Add(1, 1);
    s.Add(2, 1);
    // Complete for the current side, although the first side still lacks five of entry 0.
    EXPECT_TRUE(s.IsComplete());
}

TEST_F(GoalScrollTest, EntriesOutsideTheUsedOnesAreRefused) {
    GoalScroll& s = Scroll(3);
    s.SetEntry(3, 4);  // set, but the level has three kinds
    // Entry 3 has a need but lies past kindCount, 5 and 6 lie on either side of the end of the six
    // boxes, and -1 and 100 are far from any used entry.
    for (int entry : {-1, 3, 5, 6, 100}) {
        EXPECT_FALSE(s.Add(entry, 1)) << entry;
        EXPECT_FALSE(s.IsEntryDone(entry));
        EXPECT_FALSE(s.IsOtherEntryDone(entry));
        EXPECT_EQ(s.GetHave(entry), 0);
    }
    EXPECT_EQ(s.entries[3].have, 0);
    EXPECT_EQ(s.lastCompleted, -1);
}

TEST_F(GoalScrollTest, HaveIsCappedWithoutSixteenBitWrap) {
    GoalScroll& s = Scroll(1);
    s.SetEntry(0, 65000);
    EXPECT_FALSE(s.Add(0, 64000));
    // 64000 + 2000 is 66000, which would wrap to 464 in sixteen bits and leave the entry
    // unfinished; the sum must be capped at 65000 first.
    EXPECT_TRUE(s.Add(0, 2000));
    EXPECT_EQ(s.entries[0].have, 65000);
}

TEST_F(GoalScrollTest, PercentDone) {
    GoalScroll& s = Scroll(2);
    EXPECT_EQ(s.PercentDone(), 100) << "nothing needed";
    EXPECT_TRUE(s.IsComplete());
    s.SetEntry(0, 3);
    s.SetEntry(1, 0);
    s.Add(0, 1);
    EXPECT_EQ(s.PercentDone(), 33);
    // With no kinds at all the total need is zero, and the result must be 100 rather than a
    // division by zero.
    Scroll(0);
    EXPECT_EQ(static_cast<GoalScroll*>(owner_->hud[HudGoalScroll])->PercentDone(), 100);
}

TEST_F(GoalScrollTest, EntryBoxesOnBothSides) {
    // Rows are 55 pixels apart. A duel moves the first side up by 5, and the second side is
    // stacked upwards from y 490. Entries 4 and 5 both stand in the left column.
    struct {
        int entry, x, y, yDuel, ySecond;
    } boxes[] = {{0, 29, 58, 53, 490},    {1, 129, 58, 53, 490},  {2, 29, 113, 108, 435},
                 {3, 129, 113, 108, 435}, {4, 29, 168, 163, 380}, {5, 29, 223, 218, 325}};
    GoalScroll& story = Scroll(6);
    for (auto b : boxes) {
        story.SetEntry(b.entry, 2);
        owner_->dirtyRects.clear();
        story.DrawEntry(b.entry, false);
        ASSERT_EQ(owner_->dirtyRects.size(), 1u);
        EXPECT_EQ(owner_->dirtyRects[0].x, b.x) << b.entry;
        EXPECT_EQ(owner_->dirtyRects[0].y, b.y) << b.entry;
    }
    GoalScroll& duel = Scroll(6, true);
    for (auto b : boxes) {
        // Cleared for each entry so that index 0 is the first side's box and index 1 the second
        // side's.
        owner_->dirtyRects.clear();
        duel.DrawEntry(b.entry, false);
        duel.DrawSecondEntry(b.entry, false);
        ASSERT_EQ(owner_->dirtyRects.size(), 2u);
        EXPECT_EQ(owner_->dirtyRects[0].y, b.yDuel) << b.entry;
        EXPECT_EQ(owner_->dirtyRects[1].y, b.ySecond) << b.entry;
        EXPECT_EQ(owner_->dirtyRects[1].x, b.x) << b.entry;
    }
}

TEST_F(GoalScrollTest, ProgressUnderlineTickAndStamp) {
    GoalScroll& s = Scroll(2);
    s.SetEntry(0, 3);
    s.SetEntry(1, 1);
    s.DrawEntry(0, false);
    EXPECT_EQ(ScreenAt(30 + 10, 91 + 5), kUnderline);
    EXPECT_EQ(BackAt(30 + 10, 91 + 5), kUnderline);
    s.Add(0, 1);
    Frame(0);
    // 1 of 3: 1/3 x 78 + 5 = 31 pixels from x 30.
    EXPECT_EQ(ScreenAt(30 + 30, 96), kProgress);
    EXPECT_EQ(ScreenAt(30 + 31, 96), kUnderline);
    EXPECT_EQ(ScreenAt(88 - 7 + 1, 68 + 1), 0x030303u) << "2 still needed";
    s.Add(1, 1);
    owner_->dirtyRects.clear();
    Frame(0);
    ASSERT_EQ(owner_->dirtyRects.size(), 1u) << "only the dirty entry";
    // Entry 1 is complete, so it gets the tick, the stamp and a full bar: 78 + 5 = 83 pixels,
    // which covers offset 80.
    EXPECT_EQ(ScreenAt(126 + 43 + 1, 55 + 9 + 1), kTick);
    EXPECT_EQ(ScreenAt(126 + 23 + 1, 55 + 28 + 1), kStamp);
    EXPECT_EQ(ScreenAt(126 + 4 + 80, 55 + 36 + 5), kProgress);
}
}  // namespace

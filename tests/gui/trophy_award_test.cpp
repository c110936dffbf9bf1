/*
 * Tests the dialog that announces a newly won trophy, both built directly and through the
 * notification queue that the screen empties as it updates. The dialog's image holds the trophies
 * won before, while the new one is left out and fades in as a separate stamp. The tests tell the
 * two apart by sampling pixels of the trophy pictures.
 */
#include <gtest/gtest.h>

#include <memory>

#include "gui/dialogs/trophy_award_dialog.h"
#include "gui/widgets/stamp_image.h"
#include "tests/gui/menu_fixture.h"

namespace {

class TrophyAward : public MenuTest {
  protected:
    // Whether the dialog's image shows the trophy's picture at its place (sampled at a few
    // opaque pixels of the picture).
    static bool Shows(const Surface* shown, const TrophyAwardEntry& e) {
        // Samples on a grid of quarter steps, so the picture must be at least 4 pixels each way. A
        // 23 x 50 picture is read at x 5, 10, 15, 20 and y 12, 24, 36, 48. Pixels that are not
        // fully opaque are skipped, since they mix with the shelf behind them.
        const Surface* p = e.picture->GetSurface();
        int same = 0, looked = 0;
        for (int y = p->h / 4; y < p->h; y += p->h / 4) {
            for (int x = p->w / 4; x < p->w; x += p->w / 4) {
                const uint32_t want = GetSurfacePixel(p, x, y);
                if (p->format->aMask && (want >> 24) < 255) continue;
                ++looked;
                same +=
                    (GetSurfacePixel(shown, e.left + x, e.top + y) & 0xffffff) == (want & 0xffffff);
            }
        }
        // Without looked > 0 a picture with no opaque sample would count as shown.
        return looked > 0 && same == looked;
    }
    Notification* Award(int trophy) {
        auto* n = new Notification;
        n->trophy = trophy;
        n->app = app.get();
        return n;
    }
};

TEST_F(TrophyAward, NoDialogForAnUnknownTrophyOrWithoutAProfile) {
    EXPECT_EQ(MakeTrophyAwardDialog(app.get(), 0), nullptr) << "no current profile";
    AddProfiles(1);
    // Valid numbers run from 0 to 9, so -1 and 10 are the nearest ones outside.
    for (int t : {-1, 10, 1000}) EXPECT_EQ(MakeTrophyAwardDialog(app.get(), t), nullptr) << t;
    std::unique_ptr<ModalDialog> d(MakeTrophyAwardDialog(app.get(), 9));
    EXPECT_NE(dynamic_cast<TrophyAwardDialog*>(d.get()), nullptr);
    // A queued award that has no dialog leaves the queue and holds up nothing.
    currentProfile = -1;
    QueueNotification(Award(3));
    screen->Update(0.1f);
    EXPECT_EQ(screen->modalDialog, nullptr);
    EXPECT_TRUE(IsNotificationQueueEmpty());
}

TEST_F(TrophyAward, TheStripShowsTheOwnedTrophiesAndTheNewOneFadesIn) {
    AddProfiles(1);
    PlayerProfile* p = CurrentProfile();
    p->trophies[0] = p->trophies[5] = 1;
    p->trophies[7] = 1;  // the one announced, already recorded by the queue
    TrophyAwardDialog* d = new TrophyAwardDialog(app.get(), -1, -1, 7);
    screen->modalDialog = d;
    EXPECT_EQ(d->left, 155);
    EXPECT_EQ(d->top, 80);
    const Surface* image = d->image->GetSurface();
    EXPECT_TRUE(Shows(image, *d->entries[0]));
    EXPECT_TRUE(Shows(image, *d->entries[5]));
    EXPECT_FALSE(Shows(image, *d->entries[7])) << "the new one's place starts empty";
    EXPECT_FALSE(Shows(image, *d->entries[9]));
    // The pictures go along the shelf, not by trophy: trophy 1 is t10 (23 x 50), 2 is t9.
    EXPECT_EQ(d->entries[1]->picture->GetSurface()->w, 23);
    EXPECT_EQ(d->entries[2]->picture->GetSurface()->w, 35);
    EXPECT_EQ(d->entries[7]->left, 518 - 175);
    EXPECT_EQ(d->entries[7]->top, 9 + 155);
    EXPECT_STREQ(d->entries[7]->title, "Brave Trophy");

    RunUntilOpen(d);
    auto* stamp = dynamic_cast<StampImage*>(d->FindWidget(121020));
    ASSERT_NE(stamp, nullptr);
    // The bound keeps a stamp that does not finish from hanging the test; the frame after the loop
    // draws it at full strength.
    for (int i = 0; i < 15 && !stamp->finished; ++i) Frame(d);
    Frame(d);
    EXPECT_TRUE(Shows(GetScreenSurface(), *d->entries[7])) << "faded in at its place";
    EXPECT_EQ(p->trophies[7], 1);
}

TEST_F(TrophyAward, TwoQueuedAwardsShowOneAfterTheOther) {
    AddProfiles(1);
    QueueNotification(Award(4));
    QueueNotification(Award(2));
    std::vector<int> shown;
    // Waiting for a third entry lets an award shown twice or out of turn appear in the list. With
    // only two, the loop runs out its 200 frames.
    for (int i = 0; i < 200 && shown.size() < 3; ++i) {
        screen->Update(0.1f);
        screen->Render();
        auto* d = dynamic_cast<TrophyAwardDialog*>(screen->modalDialog);
        if (!d) continue;
        // The stamp borrows the picture of the trophy it announces, so comparing the pointers
        // tells which award is up.
        const int trophy =
            d->entries[4]->picture.get() == static_cast<StampImage*>(d->FindWidget(121020))->picture
                ? 4
                : 2;
        if (shown.empty() || shown.back() != trophy) {
            shown.push_back(trophy);
            if (trophy == 2) {
                EXPECT_TRUE(Shows(d->image->GetSurface(), *d->entries[4]))
                    << "the second strip already holds the first trophy";
            }
        }
        if (d->state == DialogOpen) {
            int cx, cy;
            CentreOf(d->FindWidget(909), &cx, &cy);
            Click(d, cx, cy);  // OK!
            // The click only asks for the close; this move is the event that starts it, so the
            // next award can follow.
            Move(d, 1, 1);
        }
    }
    EXPECT_EQ(shown, (std::vector<int>{4, 2}));
    EXPECT_TRUE(IsNotificationQueueEmpty());
}

}  // namespace

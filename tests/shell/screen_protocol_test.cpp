#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shell/profile/profile_store.h"
#include "shell/profile/settings_file.h"
#include "shell/screen.h"
#include "tests/shell/save_folder_fixture.h"
#include "tests/shell/stand_in_factories.h"

namespace {

// Keeps the answer of the last UpdateModalDialog call, which is true while a dialog is still open
// after that frame and false on the frame that removes it.
class PumpScreen : public Screen {
  public:
    PumpScreen() : Screen(nullptr) {}
    void Render() override {}
    void Update(float dt) override { lastPump = UpdateModalDialog(dt); }
    bool HandleInput(const InputEvent&) override { return true; }
    bool lastPump = false;
};

StandInDialog* Shown(Screen& screen) {
    return static_cast<StandInDialog*>(screen.modalDialog);
}

// The entry is handed over to the queue, which frees it; the caller must not delete it.
void Queue(int trophy, uint8_t kind = NotificationTrophy) {
    Notification* n = new Notification;
    n->kind = kind;
    n->trophy = trophy;
    QueueNotification(n);
}

// Includes the entry being shown, because that one stays at the head until its dialog is gone.
int QueueLength() {
    int n = 0;
    for (Notification* e = notificationQueueHead; e; e = e->next) ++n;
    return n;
}

class ScreenProtocol : public SaveFolderTest {
  protected:
    void SetUp() override {
        SaveFolderTest::SetUp();
        standIn = StandInLog{};
        ClearNotificationQueue();
        ASSERT_TRUE(CreateProfile("Ada", false));
    }
    void TearDown() override {
        ClearNotificationQueue();
        SaveFolderTest::TearDown();
    }
};

TEST_F(ScreenProtocol, QueuedTrophiesShowOneAfterAnotherInQueueOrder) {
    Queue(3);
    Queue(7);
    EXPECT_EQ(CurrentProfile()->trophies[3], 1) << "queuing records the trophy";
    EXPECT_EQ(CurrentProfile()->trophies[7], 1);

    PumpScreen screen;
    screen.Update(0.1f);
    ASSERT_NE(screen.modalDialog, nullptr);
    EXPECT_TRUE(screen.lastPump);
    EXPECT_EQ(standIn.trophyDialogs, std::vector<int>{3});
    EXPECT_EQ(shownNotification, notificationQueueHead);

    screen.Update(0.1f);
    EXPECT_EQ(Shown(screen)->updates, 2) << "the first update already runs the new dialog";
    EXPECT_EQ(standIn.trophyDialogs.size(), 1u) << "the second waits";

    // Removing a dead dialog takes a whole frame: this update empties the slot and drops entry 3,
    // and only the following one opens the dialog for 7.
    Shown(screen)->dead = true;
    screen.Update(0.1f);
    EXPECT_FALSE(screen.lastPump);
    EXPECT_EQ(screen.modalDialog, nullptr);
    EXPECT_EQ(shownNotification, nullptr);
    EXPECT_EQ(QueueLength(), 1);

    screen.Update(0.1f);
    EXPECT_EQ(standIn.trophyDialogs, (std::vector<int>{3, 7}));
    Shown(screen)->dead = true;
    screen.Update(0.1f);
    EXPECT_TRUE(IsNotificationQueueEmpty());
}

TEST_F(ScreenProtocol, AScreensOwnDialogRetiresNoNotification) {
    PumpScreen screen;
    screen.modalDialog = new StandInDialog("menu");
    Queue(2);
    screen.Update(0.1f);
    EXPECT_TRUE(screen.lastPump);
    EXPECT_TRUE(standIn.trophyDialogs.empty()) << "waits while the screen's dialog is open";

    Shown(screen)->dead = true;
    screen.Update(0.1f);
    EXPECT_EQ(QueueLength(), 1) << "the waiting trophy is not taken for the shown one";
    screen.Update(0.1f);
    EXPECT_EQ(standIn.trophyDialogs, std::vector<int>{2});

    // With nothing queued a dying dialog of the screen's own is simply deleted.
    Shown(screen)->dead = true;
    screen.Update(0.1f);
    screen.modalDialog = new StandInDialog("options");
    Shown(screen)->dead = true;
    screen.Update(0.1f);
    EXPECT_EQ(screen.modalDialog, nullptr);
    EXPECT_TRUE(IsNotificationQueueEmpty());
}

TEST_F(ScreenProtocol, NotificationsWithoutADialogLeaveTheQueue) {
    standIn.refusedTrophies = {5};
    Queue(5);
    Queue(0, 2);  // a kind no dialog exists for
    Queue(8);
    PumpScreen screen;
    screen.Update(0.1f);
    // One update passes over both entries that yield no dialog and reaches 8, which remains queued
    // while it is shown.
    EXPECT_EQ(standIn.trophyDialogs, std::vector<int>{8});
    EXPECT_EQ(QueueLength(), 1);
    EXPECT_EQ(CurrentProfile()->trophies[5], 1) << "recorded even though never shown";
}

TEST_F(ScreenProtocol, QueueingWithoutProfileOrOutOfRangeRecordsNothing) {
    Queue(10);
    Queue(-1);
    for (uint8_t t : CurrentProfile()->trophies) EXPECT_EQ(t, 0);
    currentProfile = -1;
    Queue(4);
    currentProfile = 0;
    EXPECT_EQ(CurrentProfile()->trophies[4], 0);
    // Entries that record nothing are still queued: 10, -1 and 4 make three.
    EXPECT_EQ(QueueLength(), 3);
    ClearNotificationQueue();  // frees every entry (the sanitizer checks the leaks)
    EXPECT_TRUE(IsNotificationQueueEmpty());
    EXPECT_EQ(shownNotification, nullptr);
}

TEST_F(ScreenProtocol, DestructorDetachesDeletesTheDialogAndSaves) {
    ASSERT_FALSE(std::filesystem::exists(NewFile()));
    {
        PumpScreen screen;
        screen.modalDialog = new StandInDialog("quit question");
    }
    EXPECT_EQ(standIn.dialogLog, std::vector<std::string>{"quit question deleted detached"});
    ASSERT_TRUE(std::filesystem::exists(NewFile()));
    // One record follows the header, for the profile made in SetUp.
    EXPECT_EQ(std::filesystem::file_size(NewFile()), kSettingsHeaderSize + sizeof(PlayerProfile));
}

TEST_F(ScreenProtocol, AScreenGoingAwayWithATrophyShowingLeavesItForTheNextScreen) {
    Queue(1);
    {
        PumpScreen screen;
        screen.Update(0.1f);
        ASSERT_NE(screen.modalDialog, nullptr);
    }
    EXPECT_EQ(QueueLength(), 1);
    // Only the shown marker is cleared; the entry stays queued, so the next screen opens trophy 1
    // a second time.
    EXPECT_EQ(shownNotification, nullptr);
    PumpScreen next;
    next.Update(0.1f);
    EXPECT_EQ(standIn.trophyDialogs, (std::vector<int>{1, 1}));
}

TEST(ScreenHelpers, MakeRectAndMakeOpaqueColor) {
    const Rect r = MakeRect(-5, 70000, 10, 20);
    EXPECT_EQ(r.x, -5);
    // The coordinate wraps to 16 bits: 70000 - 65536 = 4464.
    EXPECT_EQ(r.y, int16_t(70000 - 65536));
    EXPECT_EQ(r.w, 10);
    EXPECT_EQ(r.h, 20);
    EXPECT_EQ(MakeOpaqueColor(1, 2, 3), 0xff010203u);
    // Each channel keeps its low eight bits: 257 becomes 1, -1 becomes 255 and 256 becomes 0.
    EXPECT_EQ(MakeOpaqueColor(257, -1, 256), 0xff01ff00u);
}

}  // namespace

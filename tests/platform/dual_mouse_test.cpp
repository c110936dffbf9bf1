/*
 * Drives the two-mouse layer without hardware. Tests queue raw packets on a scripted host,
 * DrainEvents pumps them through the window procedure, and the checks read the coordinates in
 * PlayerCursors, the globals mouseX and mouseY, and the event strings that came out. Install has
 * to succeed before Enable and SetActiveMouse have any effect, and StartDuel calls the three in
 * that order. The layer is reached through static calls and does not belong to a fixture object,
 * so the fixture's destructor uninstalls it to keep one test from leaking into the next.
 */
#include "platform/input/dual_mouse.h"

#include <gtest/gtest.h>

#include "platform/art/image.h"
#include "platform/art/sprite_animation.h"
#include "platform/display/events.h"
#include "platform/display/window_proc.h"
#include "platform/host/null/scripted_raw_mouse_host.h"
#include "platform/input/mouse_position.h"
#include "platform/input/player_cursors.h"
#include "tests/support/display_fixture.h"

namespace {
using Events = std::vector<std::string>;

// The left mouse is listed first in the fixture and moves cursor 0; the right one is listed second
// and moves cursor 1.
constexpr uint64_t kLeftMouse = 21;
constexpr uint64_t kRightMouse = 22;

// x and y are steps relative to the cursor, not screen positions, and flags lets one packet carry
// a motion and a button change together.
RawMousePacket Move(uint64_t device, int x, int y, uint32_t flags = 0) {
    RawMousePacket p;
    p.device = device;
    p.x = x;
    p.y = y;
    p.buttonFlags = flags;
    return p;
}

// Zero motion keeps the cursor where it is, so a check on clicks is not mixed up with movement.
RawMousePacket Buttons(uint64_t device, uint32_t flags) {
    return Move(device, 0, 0, flags);
}

class DualMouseTest : public testing::Test {
  protected:
    DualMouseTest()
        : mice_({{kLeftMouse, "Optical Desk Mouse"}, {kRightMouse, "Compact Travel Mouse"}}),
          scoped_(&mice_) {
        // The frame takes 3 pixels at the left, right and bottom and 30 at the top, so 806 by 633
        // leaves exactly the 800 by 600 of the screen, starting at 103,80.
        display_.host().outer = HostRect{100, 50, 806, 633};
    }
    // Runs before the members are destroyed, so the layer lets go while cursors_, mice_ and
    // display_ still exist. Some tests have uninstalled already, so a repeated call must do no
    // harm.
    ~DualMouseTest() override { DualMouse::Uninstall(); }

    // Installs with two mice, enabled, cursors where a duel puts them.
    void StartDuel(int active) {
        ASSERT_TRUE(DualMouse::Install(&cursors_));
        cursors_.playerCursorX[0] = 200;
        cursors_.playerCursorY[0] = 300;
        cursors_.playerCursorX[1] = 600;
        cursors_.playerCursorY[1] = 300;
        DualMouse::Enable(true);
        DualMouse::SetActiveMouse(active);
        // Empties the queue so that later checks see only the events the test itself causes.
        DrainEvents();
    }

    // The declaration order matters: scoped_ is given the address of mice_, so mice_ must be built
    // before it and destroyed after it.
    HeadlessDisplay display_;
    ScriptedRawMouseHost mice_;
    ScopedRawMouseHost scoped_;
    PlayerCursors cursors_;
};

TEST_F(DualMouseTest, InstallsOnlyWithTwoRealMice) {
    struct Case {
        std::vector<RawMouseDeviceInfo> devices;
        bool installed;
    };
    // Two listed devices are not enough when one of them is a remote desktop mouse or a virtual
    // pointer, while a third real device does no harm.
    const Case cases[] = {
        {{}, false},
        {{{1, "Mouse"}}, false},
        {{{1, "Mouse"}, {2, "\\??\\Root#RDP_MOU#0000#{378de44c}"}}, false},
        {{{1, "Mouse"}, {2, "Virtual core XTEST pointer", true}}, false},
        {{{1, "Mouse"}, {2, "Trackball"}}, true},
        {{{1, "Mouse"}, {2, "Trackball"}, {3, "Tablet"}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.devices.size());
        mice_.SetDevices(c.devices);
        EXPECT_EQ(DualMouse::Install(&cursors_), c.installed);
        EXPECT_EQ(DualMouse::IsInstalled(), c.installed);
        // Installation shows in the window procedure, the pump hook and the raw input
        // registration, and these must change together: a refused install may leave none of them
        // behind.
        EXPECT_EQ(GetWindowProc(), c.installed ? &DualMouseWindowProc : &MainWindowProc);
        EXPECT_EQ(GetMessagePumpHook() != nullptr, c.installed);
        EXPECT_EQ(mice_.registered(), c.installed);
        // No clip was set beforehand, so none may remain after Install; confining the pointer is
        // left to Enable.
        EXPECT_FALSE(display_.host().clipped);
        // Also runs for the refused cases, where it must leave the main window procedure in place.
        DualMouse::Uninstall();
        EXPECT_EQ(GetWindowProc(), &MainWindowProc);
        EXPECT_EQ(GetMessagePumpHook(), nullptr);
        EXPECT_FALSE(mice_.registered());
    }
}

TEST_F(DualMouseTest, StaysOutWhenTheSessionCannotTellMiceApart) {
    mice_.available = false;  // Wayland, headless
    EXPECT_FALSE(DualMouse::Install(&cursors_));
    mice_.available = true;
    // Here the host is present but listing its devices fails, which is refused with an error
    // message.
    mice_.failList = true;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(DualMouse::Install(&cursors_));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ERROR: Unable to count raw input devices.\n");
    EXPECT_EQ(GetWindowProc(), &MainWindowProc);
    EXPECT_FALSE(DualMouse::IsInstalled());

    // Without the layer, Enable and SetActiveMouse change nothing.
    DualMouse::Enable(true);
    EXPECT_FALSE(DualMouse::IsEnabled());
    // An Enable that took effect would have set trackMouse to 0.
    EXPECT_EQ(cursors_.trackMouse, 1);
    EXPECT_FALSE(display_.host().clipped);

    CloseDisplay();  // no main window
    // With the list readable again, the closed window is the only reason left to refuse.
    mice_.failList = false;
    EXPECT_FALSE(DualMouse::Install(&cursors_));
}

TEST_F(DualMouseTest, ASecondInstallLeavesTheWorkingLayerAsItIs) {
    ASSERT_TRUE(DualMouse::Install(&cursors_));
    PlayerCursors other;
    // The result is true because a layer is in place, although the new cursors are not adopted:
    // the motion below lands in cursors_ and other stays at 0.
    EXPECT_TRUE(DualMouse::Install(&other));
    EXPECT_TRUE(mice_.registered());
    // Still one procedure in front of the main one: a key still arrives exactly once.
    display_.host().PushKey('K', true);
    EXPECT_EQ(DrainEvents(), (Events{"key 75"}));
    DualMouse::Enable(true);
    DualMouse::SetActiveMouse(0);
    mice_.Queue(0, Move(kLeftMouse, 5, 5));
    DrainEvents();
    EXPECT_EQ(cursors_.playerCursorX[0], 5);
    EXPECT_EQ(other.playerCursorX[0], 0);
    // A single Uninstall is enough after two Install calls; they are not counted.
    DualMouse::Uninstall();
    EXPECT_EQ(GetWindowProc(), &MainWindowProc);
}

TEST_F(DualMouseTest, EnablingConfinesThePointerToTheWindowAndStopsTracking) {
    // A width of 1000 cannot be confused with the 800 that Enable sets, so the width alone tells
    // which clip is in force.
    HostRect before{0, 0, 1000, 700};
    display_.host().ClipPointer(&before);
    ASSERT_TRUE(DualMouse::Install(&cursors_));
    // The clip in force before installation is back once the mice are counted.
    ASSERT_TRUE(display_.host().clipped);
    EXPECT_EQ(display_.host().clip.w, 1000);

    DualMouse::Enable(true);
    EXPECT_EQ(cursors_.trackMouse, 0);
    const HostRect& c = display_.host().clip;
    EXPECT_EQ(c.x, 103);
    EXPECT_EQ(c.y, 80);
    EXPECT_EQ(c.x + c.w, 100 + 806 - 3);
    EXPECT_EQ(c.y + c.h, 50 + 633 - 3);

    // Losing activation frees the pointer; coming back confines it to where the window is
    // now.
    display_.host().PushActivate(false);
    DrainEvents();
    EXPECT_EQ(display_.host().clip.w, 1000);
    display_.host().outer.x = 10;
    display_.host().PushActivate(true);
    DrainEvents();
    // The window moved from x 100 to x 10, so the left edge is now 10 + 3 = 13.
    EXPECT_EQ(display_.host().clip.x, 13);

    DualMouse::Enable(false);
    EXPECT_EQ(cursors_.trackMouse, 1);
    // Switching off brings back the earlier clip instead of leaving the pointer unconfined.
    EXPECT_EQ(display_.host().clip.x, 0);
    EXPECT_EQ(display_.host().clip.w, 1000);

    DualMouse::Enable(true);
    // Uninstalling while enabled has to undo the same things as Enable(false): the clip and
    // trackMouse.
    DualMouse::Uninstall();
    EXPECT_EQ(display_.host().clip.w, 1000);
    EXPECT_EQ(cursors_.trackMouse, 1);
}

TEST_F(DualMouseTest, EachMouseMovesItsOwnCursorWithinTheScreen) {
    StartDuel(-1);
    // Marker values that show whether anything wrote the pointer position while no mouse is
    // active.
    mouseX = 42;
    mouseY = 43;
    cursors_.playerCursorX[0] = 795;
    cursors_.playerCursorY[0] = 3;
    // The left cursor would reach 805,-7 and stops at 799,0; the right one would go from 600,300
    // to -100,700 and stops at 0,599.
    mice_.Queue(0, Move(kLeftMouse, 10, -10));
    mice_.Queue(0, Move(kRightMouse, -700, 400));
    mice_.Queue(0, Move(kRightMouse, 0, 0, RawMouseLeftDown));
    EXPECT_EQ(DrainEvents(), Events{});  // no active mouse: no clicks, no motion
    EXPECT_EQ(cursors_.playerCursorX[0], 799);
    EXPECT_EQ(cursors_.playerCursorY[0], 0);
    EXPECT_EQ(cursors_.playerCursorX[1], 0);
    EXPECT_EQ(cursors_.playerCursorY[1], 599);
    EXPECT_EQ(mouseX, 42);
    EXPECT_EQ(mouseY, 43);

    // A huge report cannot overflow a cursor.
    mice_.Queue(0, Move(kRightMouse, INT32_MAX, INT32_MIN));
    DrainEvents();
    EXPECT_EQ(cursors_.playerCursorX[1], 799);
    EXPECT_EQ(cursors_.playerCursorY[1], 0);
}

TEST_F(DualMouseTest, TheActiveMouseDrivesThePointerPosition) {
    for (int active : {0, 1}) {
        SCOPED_TRACE(active);
        // Puts both cursors back at 200,300 and 600,300, so the second round does not start from
        // where the first one ended.
        StartDuel(active);
        mice_.Queue(0, Move(kLeftMouse, 7, 0));
        mice_.Queue(0, Move(kRightMouse, 0, -9));
        DrainEvents();
        // With mouse 0 active the pointer is at 200 + 7 = 207,300; with mouse 1 active it is at
        // 600,300 - 9 = 291. The other mouse's step never shows here.
        EXPECT_EQ(mouseX, active == 0 ? 207 : 600);
        EXPECT_EQ(mouseY, active == 0 ? 300 : 291);
        // The system pointer's own motion still makes events but does not move the
        // pointer position.
        display_.host().PushMove(10, 10);
        EXPECT_EQ(DrainEvents(), (Events{"motion 10 10"}));
        EXPECT_EQ(mouseX, active == 0 ? 207 : 600);
        DualMouse::Uninstall();
    }
}

TEST_F(DualMouseTest, OnlyTheActiveMouseClicksAndEachPressCountsOnce) {
    StartDuel(0);
    // Packets carry the time at which they become due: those stamped t come out in the first
    // drain, those stamped t + 10 only after the clock has advanced by 10.
    uint32_t t = GetTicks();
    mice_.Queue(t, Buttons(kLeftMouse, RawMouseLeftDown));
    // The idle mouse moving while the active one holds its button repeats nothing.
    mice_.Queue(t, Move(kRightMouse, 3, 3));
    mice_.Queue(t, Move(kRightMouse, 3, 3));
    mice_.Queue(t, Buttons(kRightMouse, RawMouseLeftDown | RawMouseRightDown));
    mice_.Queue(t, Move(kLeftMouse, 1, 0));  // a move with no transition
    mice_.Queue(t, Buttons(kLeftMouse, RawMouseLeftUp));
    mice_.Queue(t + 10, Buttons(kLeftMouse, RawMouseRightDown));
    mice_.Queue(t + 10, Buttons(kLeftMouse, RawMouseRightUp));
    // The middle button and the wheel make nothing.
    mice_.Queue(t + 10, Buttons(kLeftMouse, RawMouseMiddleDown));
    RawMousePacket wheel = Move(kLeftMouse, 0, 0);
    wheel.wheel = 1;
    mice_.Queue(t + 10, wheel);
    EXPECT_EQ(DrainEvents(), (Events{"down 1", "up 1"}));
    display_.clock().Advance(10);
    EXPECT_EQ(DrainEvents(), (Events{"down 3", "up 3"}));

    // The system's own button messages for a press make none, but still capture and focus.
    int focus = display_.host().focusRequests;
    display_.host().PushButton(1, true, 50, 50);
    EXPECT_EQ(DrainEvents(), Events{});
    EXPECT_TRUE(display_.host().captured);
    EXPECT_GT(display_.host().focusRequests, focus);
    EXPECT_EQ(windowButtonEvents, 1);
    display_.host().PushButton(1, false, 50, 50);
    EXPECT_EQ(DrainEvents(), Events{});
    EXPECT_FALSE(display_.host().captured);
}

TEST_F(DualMouseTest, ALeftPressPlaysThatPlayersCursorOnce) {
    std::unique_ptr<Image> sheet(Image::CreateBlank(340, 40, true));
    // The sheet holds ten frames of 34 pixels, 340 in all. Both animations share it but keep their
    // own playing state, which is what the checks compare.
    auto white = SpriteAnimation::FromImage(10, sheet.get(), 34, 40);
    auto black = SpriteAnimation::FromImage(10, sheet.get(), 34, 40);
    cursors_.playerCursors[0] = white.get();
    cursors_.playerCursors[1] = black.get();
    StartDuel(1);
    mice_.Queue(0, Buttons(kLeftMouse, RawMouseLeftDown));  // idle
    mice_.Queue(0, Buttons(kRightMouse, RawMouseRightDown));
    DrainEvents();
    // Neither the idle mouse's left press nor the active mouse's right press starts an animation.
    EXPECT_EQ(white->stopped, 1);
    EXPECT_EQ(black->stopped, 1);
    mice_.Queue(0, Buttons(kRightMouse, RawMouseLeftDown));
    DrainEvents();
    EXPECT_EQ(white->stopped, 1);
    EXPECT_EQ(black->stopped, 0);
    EXPECT_EQ(black->loops, 1);
    EXPECT_FLOAT_EQ(black->frameDelay, 0.02f);
    // cursors_ belongs to the fixture and outlives white and black, so the pointers are cleared
    // before those two go away.
    cursors_.playerCursors[0] = cursors_.playerCursors[1] = nullptr;

    // Without cursors made, a press still clicks.
    mice_.Queue(0, Buttons(kRightMouse, RawMouseLeftDown));
    EXPECT_EQ(DrainEvents(), (Events{"down 1"}));
}

TEST_F(DualMouseTest, SwitchingOffReleasesHeldButtonsAndStopsReading) {
    StartDuel(1);
    mice_.Queue(0, Buttons(kRightMouse, RawMouseLeftDown));
    EXPECT_EQ(DrainEvents(), (Events{"down 1"}));
    // The button is still down, and its real release would arrive while the layer is off, so the
    // release event has to come from switching off.
    DualMouse::Enable(false);
    EXPECT_EQ(DrainEvents(), (Events{"up 1"}));

    // While off, reports are taken but move nothing, then or later.
    mice_.Queue(0, Move(kRightMouse, 50, 50, RawMouseRightDown));
    EXPECT_EQ(DrainEvents(), Events{});
    // The report was consumed, not kept back, which is why the next check finds 600 + 1 = 601 and
    // not 651.
    EXPECT_EQ(mice_.pending(), 0u);
    DualMouse::Enable(true);
    mice_.Queue(0, Move(kRightMouse, 1, 1));
    DrainEvents();
    EXPECT_EQ(cursors_.playerCursorX[1], 601);

    // Nor does a window in the background take them.
    display_.host().PushActivate(false);
    DrainEvents();
    mice_.Queue(0, Move(kRightMouse, 1, 1, RawMouseLeftDown));
    EXPECT_EQ(DrainEvents(), Events{});
    EXPECT_EQ(cursors_.playerCursorX[1], 601);
}

TEST_F(DualMouseTest, AnUnreadableReportIsReportedAndSkipped) {
    StartDuel(0);
    // Queued ahead of a good packet to show that a failed read does not end the pass: the next
    // packet still clicks and moves the cursor from 200 to 204.
    mice_.QueueUnreadable(0);
    mice_.Queue(0, Move(kLeftMouse, 4, 0, RawMouseLeftDown));
    testing::internal::CaptureStderr();
    EXPECT_EQ(DrainEvents(), (Events{"down 1"}));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ERROR: Unable to add to get raw input header.\n");
    EXPECT_EQ(cursors_.playerCursorX[0], 204);
}

}  // namespace

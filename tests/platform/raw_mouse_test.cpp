/*
 * Drives the raw mouse module with a scripted host and a manual clock, so device lists, reports
 * and failures are all chosen by the test. Reports arrive either through the host's queue, read
 * one by one, or straight through RawMouseProcessInput. Movement adds up per mouse until a Take
 * call returns and clears it, while button flags stay readable. The module's state is global, so
 * an init must be followed by RawMouseFree before another init can succeed.
 */
#include "platform/input/raw_mouse.h"

#include <gtest/gtest.h>

#include "platform/host/null/manual_clock.h"
#include "platform/host/null/scripted_raw_mouse_host.h"
#include "tests/support/raw_mouse_reader.h"

namespace {

// A relative report; fields not set here keep the packet's defaults.
RawMousePacket Move(uint64_t device, int x, int y) {
    RawMousePacket p;
    p.device = device;
    p.x = x;
    p.y = y;
    return p;
}

// Devices 11 and 12 are the real mice and get indices 0 and 1, or 1 and 2 when the system record
// takes index 0. Device 13 is excluded by its name, 14 by its flag.
class RawMouseTest : public testing::Test {
  protected:
    RawMouseTest()
        : host_({{11, "USB Optical Mouse"},
                 {12, "Wireless Mouse"},
                 {13, "\\??\\Root#RDP_MOU#0000#{378de44c}"},
                 {14, "Virtual core XTEST pointer", true}}),
          scoped_(&host_) {}
    // Runs before the members are destroyed, so the module lets go while the scripted host still
    // exists.
    ~RawMouseTest() override { RawMouseFree(); }

    ScopedManualClock clock_;
    ScriptedRawMouseHost host_;
    ScopedRawMouseHost scoped_;
};

// The match is on a prefix that includes the final '#': text after it is accepted, but a name
// lacking it is not. Null and empty names count as no match.
TEST(RawMouseNames, RecognisesTheRemoteDesktopMouse) {
    EXPECT_TRUE(IsRdpMouseName("\\??\\Root#RDP_MOU#0000#"));
    EXPECT_TRUE(IsRdpMouseName("\\??\\Root#RDP_MOU#0000#{378de44c-56ef-11d1}"));
    EXPECT_FALSE(IsRdpMouseName("\\??\\Root#RDP_MOU#0000"));
    EXPECT_FALSE(IsRdpMouseName("\\??\\HID#VID_046D&PID_C077"));
    EXPECT_FALSE(IsRdpMouseName(""));
    EXPECT_FALSE(IsRdpMouseName(nullptr));
}

TEST_F(RawMouseTest, CountsMiceWithoutRemoteAndTestPointersUnlessAsked) {
    struct Case {
        bool system, rdp, perMouse;
        int count;
    };
    const Case cases[] = {
        {false, false, true, 2},   // the two real mice
        {false, true, true, 4},    // plus the remote-desktop and test pointers
        {true, false, true, 3},    // plus the system-mouse record
        {false, false, false, 0},  // without per-device data no device is usable
        {true, false, false, 1},   // ... but the system-mouse record is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.system << c.rdp << c.perMouse);
        ASSERT_TRUE(RawMouseInit(c.system, c.rdp, c.perMouse));
        EXPECT_EQ(RawMouseCount(), c.count);
        // Registration happens even when no device is usable and the count is 0.
        EXPECT_TRUE(host_.registered());
        RawMouseFree();
        EXPECT_FALSE(host_.registered());
        EXPECT_EQ(RawMouseCount(), 0);
    }
}

TEST_F(RawMouseTest, GathersMovementPerDeviceUntilTaken) {
    ASSERT_TRUE(RawMouseInit(false, false, true));
    host_.Queue(0, Move(12, 5, -3));
    host_.Queue(0, Move(11, 1, 1));
    host_.Queue(0, Move(12, 2, 2));
    host_.Queue(0, Move(13, 100, 100));  // not counted: goes nowhere
    host_.Queue(50, Move(11, 7, 7));     // not due yet

    // Starts at a value that is neither an index nor -1, so each check shows that the reader wrote
    // it.
    int mouse = -2;
    ASSERT_TRUE(ReadNextRawReport(&mouse));
    EXPECT_EQ(mouse, 1);
    ASSERT_TRUE(ReadNextRawReport(&mouse));
    EXPECT_EQ(mouse, 0);
    ASSERT_TRUE(ReadNextRawReport());
    // A report from an uncounted device is still consumed and reads as success, with index -1.
    ASSERT_TRUE(ReadNextRawReport(&mouse));
    EXPECT_EQ(mouse, -1);
    EXPECT_FALSE(ReadNextRawReport());

    EXPECT_EQ(RawMouseTakeDeltaX(0), 1);
    // Device 12 sent (5, -3) and (2, 2), which add up to 7 and -1.
    EXPECT_EQ(RawMouseTakeDeltaX(1), 7);
    EXPECT_EQ(RawMouseTakeDeltaY(1), -1);
    EXPECT_EQ(RawMouseTakeDeltaX(1), 0);  // taken
    EXPECT_EQ(RawMouseTakeDeltaY(1), 0);

    // Reaches the due time of the report queued for 50, which the reads above had to leave alone.
    clock_.clock().Advance(50);
    ASSERT_TRUE(ReadNextRawReport());
    EXPECT_EQ(RawMouseTakeDeltaX(0), 7);

    // Out of range and negative indices read as nothing.
    EXPECT_EQ(RawMouseTakeDeltaX(2), 0);
    EXPECT_EQ(RawMouseTakeDeltaY(-1), 0);
    EXPECT_EQ(RawMouseButtonFlags(5), 0);
}

TEST_F(RawMouseTest, AbsoluteDeviceMovesByTheChangeOfItsPosition) {
    ASSERT_TRUE(RawMouseInit(false, false, true));
    RawMousePacket p = Move(11, 30000, 20000);
    p.absolute = true;
    RawMouseProcessInput(p);  // the first report only tells where it is
    EXPECT_EQ(RawMouseTakeDeltaX(0), 0);
    p.x = 30010;
    p.y = 19990;
    RawMouseProcessInput(p);
    p.x = 30015;
    RawMouseProcessInput(p);
    // 30000 to 30010 to 30015 makes 10 + 5 = 15, and 20000 to 19990 makes -10.
    EXPECT_EQ(RawMouseTakeDeltaX(0), 15);
    EXPECT_EQ(RawMouseTakeDeltaY(0), -10);
    // Staying put moves nothing, again and again.
    RawMouseProcessInput(p);
    RawMouseProcessInput(p);
    EXPECT_EQ(RawMouseTakeDeltaX(0), 0);
}

TEST_F(RawMouseTest, KeepsTheLatestButtonFlagsAndBoundsHugeMovement) {
    ASSERT_TRUE(RawMouseInit(true, false, true));
    RawMousePacket p = Move(11, 0, 0);
    p.buttonFlags = RawMouseLeftDown | RawMouseRightUp;
    p.wheel = 120;
    // Returns the index of the mouse that reported: device 11 is 1 because the system record comes
    // first.
    EXPECT_EQ(RawMouseProcessInput(p), 1);
    EXPECT_EQ(RawMouseButtonFlags(1), RawMouseLeftDown | RawMouseRightUp);
    EXPECT_EQ(RawMouseButtonFlags(0), 1);  // the system record keeps left pressed
    p.buttonFlags = 0;
    RawMouseProcessInput(p);
    // A device's flags are replaced by each report, so an empty one clears them, unlike the system
    // record's.
    EXPECT_EQ(RawMouseButtonFlags(1), 0);
    EXPECT_EQ(RawMouseButtonFlags(0), 1);

    // The system record gathers every mouse's movement.
    RawMouseProcessInput(Move(12, 4, 0));
    RawMouseProcessInput(Move(11, 3, 0));
    EXPECT_EQ(RawMouseTakeDeltaX(0), 7);

    // Sums stop at the limits of int32. Wrapping round would leave -4 for x and 0 for y after four
    // reports.
    for (int i = 0; i < 4; ++i) RawMouseProcessInput(Move(12, INT32_MAX, INT32_MIN));
    EXPECT_EQ(RawMouseTakeDeltaX(2), INT32_MAX);
    EXPECT_EQ(RawMouseTakeDeltaY(2), INT32_MIN);
}

TEST_F(RawMouseTest, FailuresWriteTheirLinesAndASecondInitKeepsTheFirst) {
    struct Case {
        bool failList, failRegister;
        const char* line;
    };
    const Case cases[] = {
        {true, false, "ERROR: Unable to count raw input devices.\n"},
        {false, true, "ERROR: Unable to register raw input (2).\n"},
    };
    for (const Case& c : cases) {
        host_.failList = c.failList;
        host_.failRegister = c.failRegister;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(RawMouseInit(false, false, true));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
        // Clears whatever the failed init left, so that the next case starts afresh.
        RawMouseFree();
    }
    host_.failList = host_.failRegister = false;

    ASSERT_TRUE(RawMouseInit(false, false, true));
    RawMouseProcessInput(Move(12, 9, 0));
    testing::internal::CaptureStderr();
    // The refused call asks for different options, so the checks below would notice if any had
    // been applied: still two mice, still registered, and the movement of 9 not lost.
    EXPECT_FALSE(RawMouseInit(true, true, false));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "WARNING: rawmouse init called after initialization already completed.\n");
    EXPECT_EQ(RawMouseCount(), 2);
    EXPECT_TRUE(host_.registered());
    EXPECT_EQ(RawMouseTakeDeltaX(1), 9);

    host_.QueueUnreadable(0);
    testing::internal::CaptureStderr();
    // A report whose header cannot be read counts as no report and writes its own line.
    EXPECT_FALSE(ReadNextRawReport());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ERROR: Unable to add to get raw input header.\n");
}

TEST_F(RawMouseTest, UnavailableHostFailsSilently) {
    // Unlike the failures above, a host without raw input is no error: init returns false and
    // writes nothing.
    host_.available = false;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(RawMouseInit(false, false, true));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(RawMouseCount(), 0);
}

}  // namespace

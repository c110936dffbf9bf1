/*
 * Feeds window messages to the main window procedure through a headless host and compares the
 * input events that come out, written as short strings. Pushed messages wait in the host until
 * DrainEvents pumps them, so host and application state is checked after a drain. The last test
 * puts a second procedure in front of the main one and later restores the chain, since the
 * installed procedure is shared by the whole process.
 */
#include "platform/display/window_proc.h"

#include <gtest/gtest.h>

#include "platform/display/display.h"
#include "platform/display/events.h"
#include "platform/graphics/surface.h"
#include "tests/support/display_fixture.h"

namespace {
using Events = std::vector<std::string>;

TEST(MainWindowProc, AHeldKeyGivesOneKeyDown) {
    HeadlessDisplay d;
    d.host().PushKey('W', true);
    d.host().PushKey('W', true, true);
    d.host().PushKey('W', true, true);
    d.host().PushKey('W', false);
    // Function keys travel as their key code: VkF1 is 112, so this one arrives as 116.
    d.host().PushKey(VkF1 + 4, true);
    EXPECT_EQ(DrainEvents(), (Events{"key 87", "keyup 87", "key 116"}));
}

TEST(MainWindowProc, ButtonsCaptureThePointerAndGiveFocus) {
    HeadlessDisplay d;
    d.host().PushButton(1, true, 10, 20);
    d.host().PushButton(3, true, 10, 20);
    d.host().PushButton(1, false, 10, 20);
    EXPECT_EQ(DrainEvents(), (Events{"down 1", "down 3", "up 1"}));
    EXPECT_TRUE(d.host().captured);
    d.host().PushButton(3, false);
    // Capture lasts while the count of held buttons is above 0. Had this release taken it to -1,
    // the next press would only bring it back to 0 and the pointer would not be captured.
    d.host().PushButton(3, false);  // a stray release keeps the count at 0
    d.host().PushButton(2, true);
    EXPECT_EQ(DrainEvents(), (Events{"up 3", "up 3", "down 2"}));
    EXPECT_TRUE(d.host().captured);
    // Presses and releases both ask for focus, and six button messages were pushed.
    EXPECT_EQ(d.host().focusRequests, 6);
}

TEST(MainWindowProc, PointerEnteringAndLeavingChangesMouseFocus) {
    HeadlessDisplay d;
    d.host().PushMove(5, 6);
    WindowMessage leave;
    leave.kind = WindowMessage::MouseLeave;
    d.host().Push(leave);
    // The first move after leaving restores mouse focus before it reports motion, and x 900 is cut
    // to 799, the last column of an 800-wide window.
    d.host().PushMove(900, 7);
    EXPECT_EQ(DrainEvents(), (Events{"motion 5 6", "app 0", "app 1", "motion 799 7"}));
    EXPECT_EQ(GetAppState(), AppActive | AppMouseFocus | AppInputFocus);
}

TEST(MainWindowProc, ActivationChangesTheStateAndLosingFocusReleasesInput) {
    HeadlessDisplay d;
    d.host().PushKey('A', true);
    d.host().PushButton(1, true);
    d.host().PushActivate(false);
    // The state change is reported first, then a release for each key and button still held, so
    // nothing stays stuck down while the window is inactive.
    EXPECT_EQ(DrainEvents(), (Events{"key 65", "down 1", "app 0", "keyup 65", "up 1"}));
    EXPECT_EQ(GetAppState(), AppActive | AppMouseFocus);

    d.host().PushActivate(false, true);
    d.host().PushActivate(true);
    EXPECT_EQ(DrainEvents(), (Events{"app 0", "app 1"}));
    EXPECT_EQ(GetAppState(), AppActive | AppMouseFocus | AppInputFocus);
}

TEST(MainWindowProc, FullScreenLeavesWhenDeactivatedAndComesBack) {
    HeadlessDisplay d;
    d.display().ToggleFullscreen();
    ASSERT_TRUE(d.host().fullscreen);
    // Read after the switch to full screen, so that only the mode change made on coming back is
    // counted.
    const int modes = d.host().modeChanges;
    d.host().PushActivate(false);
    DrainEvents();
    EXPECT_TRUE(d.host().minimized);
    d.host().PushActivate(true);
    DrainEvents();
    EXPECT_FALSE(d.host().minimized);
    EXPECT_TRUE(d.host().fullscreen);
    EXPECT_EQ(d.host().modeChanges, modes + 1);
    // Windowed, deactivation does not minimise.
    d.display().ToggleFullscreen();
    d.host().PushActivate(false);
    DrainEvents();
    EXPECT_FALSE(d.host().minimized);
}

TEST(MainWindowProc, CloseQuitsPaintPresentsAndScreenSaverIsRefused) {
    HeadlessDisplay d;
    WindowMessage m;
    m.kind = WindowMessage::Close;
    d.host().Push(m);
    m.kind = WindowMessage::Paint;
    d.host().Push(m);
    EXPECT_EQ(DrainEvents(), (Events{"quit"}));
    ASSERT_EQ(d.host().presented.size(), 1u);
    EXPECT_EQ(d.host().presented[0].w, 800);
    m.kind = WindowMessage::SysCommand;
    m.command = WindowMessage::CommandScreenSave;
    // Called directly because the return value is what matters here, and the event list does not
    // show it.
    EXPECT_EQ(MainWindowProc(m), 0);
}

// A procedure in front of the main one, as the two-mouse layer installs it.
WindowProc previous = nullptr;
int seen = 0;
// Button messages still go down the chain so that capture is kept up, but with windowButtonEvents
// at 0 they post no events. Raw input posts the event instead and stops here.
int FrontProc(const WindowMessage& m) {
    ++seen;
    if (m.kind == WindowMessage::ButtonDown || m.kind == WindowMessage::ButtonUp) {
        windowButtonEvents = 0;
        const int r = CallWindowProc(previous, m);
        windowButtonEvents = 1;
        return r;
    }
    if (m.kind == WindowMessage::RawInput) {
        PostMouseButton(uint8_t(m.rawHandle), ButtonPressed);
        return 0;
    }
    return CallWindowProc(previous, m);
}

TEST(WindowProcChain, AFrontProcedureSeesEverythingAndCanSilenceButtons) {
    HeadlessDisplay d;
    previous = SetWindowProc(FrontProc);
    EXPECT_EQ(previous, &MainWindowProc);
    EXPECT_EQ(GetWindowProc(), &FrontProc);
    seen = 0;
    d.host().PushButton(1, true);
    d.host().PushKey('K', true);
    d.host().PushButton(1, false);
    WindowMessage raw;
    raw.kind = WindowMessage::RawInput;
    raw.rawHandle = 3;
    // The hook runs ahead of the queued messages, so "down 2" comes first. It removes itself,
    // otherwise each pump would post another press. Its message and the three pushed ones make
    // seen 4.
    SetMessagePumpHook([] {
        WindowMessage m;
        m.kind = WindowMessage::RawInput;
        m.rawHandle = 2;
        DispatchWindowMessage(m);
        SetMessagePumpHook(nullptr);
    });
    EXPECT_EQ(DrainEvents(), (Events{"down 2", "key 75"}));
    EXPECT_EQ(seen, 4);
    EXPECT_FALSE(d.host().captured);  // the capture handling still ran
    EXPECT_EQ(SetWindowProc(previous), &FrontProc);
    // With the front procedure gone, the press posts its own event again and seen stays at 4.
    d.host().PushButton(1, true);
    EXPECT_EQ(DrainEvents(), (Events{"down 1"}));
    EXPECT_EQ(seen, 4);
}
}  // namespace

/*
 * Checks the input event queue from both ends. The Post functions filter what the window reports
 * and push the rest, and DrainEvents polls until nothing is left and gives each event as a string
 * such as "key 65". Plain sequences sit in a table of scripts, while capacity, merging, removal
 * and polling have tests of their own. The queue is global, so each test builds its own
 * HeadlessDisplay before touching it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/display/events.h"
#include "platform/display/window_proc.h"
#include "tests/support/display_fixture.h"

namespace {
using Events = std::vector<std::string>;

// Meant for PushEvent, which skips the held-key filter of PostKey: code 65 can be pushed this way
// even while A is held.
InputEvent KeyDown(uint8_t key) {
    InputEvent e{};
    e.kind = EventKeyDown;
    e.key.key = key;
    return e;
}

// A script acts on a fresh display, and expected is what remains in the queue once it returns.
struct QueueCase {
    const char* name;
    std::function<void(HeadlessDisplay&)> script;
    Events expected;
};

// Polls every 100 ms from the current time on, n times, and collects what came out.
Events PollEvery100(HeadlessDisplay& d, int n) {
    Events out;
    for (int i = 0; i < n; ++i) {
        // The clock moves before the drain, so the first poll comes 100 ms after the starting time
        // and events are labelled with the time of the poll that delivered them.
        d.clock().Advance(100);
        for (const std::string& s : DrainEvents())
            out.push_back(std::to_string(d.clock().Ticks()) + " " + s);
    }
    return out;
}

const QueueCase kCases[] = {
    {"a second press of a held key is swallowed, its release comes once",
     [](HeadlessDisplay&) {
         PostKey(KeyPressed, 'A');
         PostKey(KeyPressed, 'A');
         PostKey(KeyReleased, 'A');
         PostKey(KeyReleased, 'A');
     },
     {"key 65", "keyup 65"}},
    {"motion is clamped to the screen",
     [](HeadlessDisplay&) {
         PostMouseMotion(0, -5, 700);
         PostMouseMotion(0, 800, -1);
     },
     {"motion 0 599", "motion 799 0"}},
    {"losing input focus releases keys in code order, then buttons",
     [](HeadlessDisplay&) {
         // Pressed in the opposite order to the expected releases: 65 before 16 and button 3
         // before 1. The releases therefore follow the codes, not the presses, and come after the
         // "app 0" event.
         PostKey(KeyPressed, 'A');
         PostKey(KeyPressed, VkShift);
         PostMouseButton(3, ButtonPressed);
         PostMouseButton(1, ButtonPressed);
         PostAppState(0, AppInputFocus);
     },
     {"key 65", "key 16", "down 3", "down 1", "app 0", "keyup 16", "keyup 65", "up 1", "up 3"}},
    {"an unchanged application state pushes nothing",
     [](HeadlessDisplay&) {
         // These states are already set on a new display, so gaining them again is no change.
         // Losing mouse focus is one, but only the first time.
         PostAppState(1, AppActive | AppInputFocus);
         PostAppState(0, AppMouseFocus);
         PostAppState(0, AppMouseFocus);
     },
     {"app 0"}},
    {"button states other than pressed and released do nothing",
     [](HeadlessDisplay&) {
         PostMouseButton(1, 0);
         PostMouseButton(1, 3);
         PostKey(0, 'B');
         // The quit event proves that the queue was working while the three calls before it pushed
         // nothing.
         PostQuitEvent();
     },
     {"quit"}},
    {"key repeat: 490 ms wait, then every poll more than 32 ms apart, stopped by the release",
     [](HeadlessDisplay& d) {
         SetKeyRepeat(490, 32);
         d.clock().Set(1000);
         PostKey(KeyPressed, 'A');
         // Polls run from 1100 to 1700. The press comes out at 1100, the first repeat at 1600 and
         // not yet at 1500, and the next at 1700.
         Events got = PollEvery100(d, 7);
         PostKey(KeyReleased, 'A');
         // The release posted at 1700 comes out at 1800; the polls at 1900 and 2000 stay empty
         // because the repeat has stopped.
         for (const std::string& s : PollEvery100(d, 3)) got.push_back(s);
         EXPECT_EQ(got, (Events{"1100 key 65", "1600 key 65", "1700 key 65", "1800 keyup 65"}));
     },
     {}},
    {"a key pressed while the clock reads 0 still repeats",
     [](HeadlessDisplay& d) {
         SetKeyRepeat(490, 32);
         // A press time of 0 must count as a real time and not as "no key held". The rhythm is the
         // same as above: delivered at 100, repeated at 600.
         d.clock().Set(0);
         PostKey(KeyPressed, VkSpace);
         EXPECT_EQ(PollEvery100(d, 6), (Events{"100 key 32", "600 key 32"}));
     },
     {}},
};

class EventQueueTable : public ::testing::TestWithParam<QueueCase> {};

TEST_P(EventQueueTable, DeliversWhatTheProducersPosted) {
    HeadlessDisplay d;
    GetParam().script(d);
    // Scripts that poll check their own output; what is left must then be nothing.
    EXPECT_EQ(DrainEvents(), GetParam().expected);
}

// Cases are named by index because test names may not contain the spaces and punctuation of the
// descriptions.
INSTANTIATE_TEST_SUITE_P(Cases, EventQueueTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(EventQueue, HoldsAtMost127Events) {
    HeadlessDisplay d;
    int pushed = 0;
    // PushEvent returns 1 or 0, so the sum counts the accepted events. The 128th is turned away
    // and the oldest one is not overwritten.
    for (int i = 0; i < 128; ++i) pushed += PushEvent(KeyDown(uint8_t(i)));
    EXPECT_EQ(pushed, 127);
    const Events got = DrainEvents();
    ASSERT_EQ(got.size(), 127u);
    EXPECT_EQ(got.front(), "key 0");
    EXPECT_EQ(got.back(), "key 126");
}

TEST(EventQueue, ReleasesFindRoomInAFullQueue) {
    HeadlessDisplay d;
    PostMouseButton(1, ButtonPressed);
    PostKey(KeyPressed, 'A');
    // 1 + 1 + 125 fills all 127 places. Each release then drops the newest key press, first 124
    // and then 123, because losing a release would leave the button or key held.
    for (int i = 0; i < 125; ++i) PushEvent(KeyDown(uint8_t(i)));
    ASSERT_EQ(EventCount(), 127);
    EXPECT_EQ(PostMouseButton(1, ButtonReleased), 1);
    EXPECT_EQ(PostKey(KeyReleased, 'A'), 1);
    const Events got = DrainEvents();
    ASSERT_EQ(got.size(), 127u);
    EXPECT_EQ(got[0], "down 1");
    EXPECT_EQ(got[1], "key 65");
    // The two newest presses made way.
    EXPECT_EQ(got[124], "key 122");
    EXPECT_EQ(got[125], "up 1");
    EXPECT_EQ(got[126], "keyup 65");
}

TEST(EventQueue, MotionMergesWhenNearlyFullAndKeepsTheNewestPosition) {
    HeadlessDisplay d;
    for (int i = 0; i < 100; ++i) PushEvent(KeyDown(uint8_t(i)));
    // Far more motions than there are places: once the queue is nearly full, a new motion
    // overwrites the last one, so 199,199 survives.
    for (int i = 0; i < 200; ++i) PostMouseMotion(0, i, i);
    PostMouseButton(1, ButtonPressed);
    PostMouseMotion(0, 5, 6);
    // Replaces 5,6 but does not reach back past the button press, so the press keeps its place
    // between the motions around it.
    PostMouseMotion(0, 7, 8);
    const Events got = DrainEvents();
    ASSERT_GE(got.size(), 104u);
    EXPECT_EQ(got.back(), "motion 7 8");
    EXPECT_EQ(got[got.size() - 2], "down 1");
    EXPECT_EQ(got[got.size() - 3], "motion 199 199");
    EXPECT_LE(got.size(), 127u - kMotionMergeReserve + 3);
    // Motion far from full is never merged.
    for (int i = 0; i < 3; ++i) PostMouseMotion(0, i, 0);
    EXPECT_EQ(EventCount(), 3);
}

TEST(EventQueue, RemoveEventAtHeadMiddleAndTail) {
    HeadlessDisplay d;
    for (uint8_t k : {1, 2, 3, 4, 5}) PushEvent(KeyDown(k));
    // Positions count from the current head and shift after each removal: 1 2 3 4 5 becomes 1 2 4
    // 5, then 2 4 5, then 2 4. Position 7 is past the end and changes nothing.
    RemoveEventAt(2);
    RemoveEventAt(0);
    RemoveEventAt(2);
    RemoveEventAt(7);
    EXPECT_EQ(DrainEvents(), (Events{"key 2", "key 4"}));
}

TEST(EventQueue, DisabledQueueDeliversNothingButStillPumpsMessages) {
    HeadlessDisplay d;
    d.host().PushKey('Q', true);
    eventQueue.enabled = 0;
    InputEvent e;
    EXPECT_EQ(PollEvent(&e), 0);
    // The host's message was taken although the poll returned nothing. Its key waits in the queue
    // and comes out once the queue is enabled again.
    EXPECT_TRUE(d.host().pending.empty());
    eventQueue.enabled = 1;
    EXPECT_EQ(DrainEvents(), (Events{"key 81"}));
}

// The host waits for the display's refresh once per drain of the queue: when it is found
// empty, not between the events of a pass.
TEST(EventQueue, AnEmptiedQueueWaitsForTheRefreshOncePerDrain) {
    HeadlessDisplay d;
    d.host().PushKey('A', true);
    d.host().PushKey('B', true);
    InputEvent e;
    EXPECT_EQ(PollEvent(&e), 1);
    EXPECT_EQ(PollEvent(&e), 1);
    EXPECT_EQ(d.host().refreshWaits, 0);
    EXPECT_EQ(PollEvent(&e), 0);
    EXPECT_EQ(d.host().refreshWaits, 1);
    EXPECT_EQ(PollEvent(&e), 0);
    EXPECT_EQ(d.host().refreshWaits, 2);
}

TEST(EventQueue, ShiftStateComesFromTheLiveKeyboard) {
    HeadlessDisplay d;
    EXPECT_EQ(GetShiftState(), 0);
    d.host().leftShift = true;
    EXPECT_EQ(GetShiftState(), 1);
    d.host().rightShift = true;
    // The left shift is still down here, so both together give 2. No key event was posted, so the
    // answers come from the host's keys alone.
    EXPECT_EQ(GetShiftState(), 2);
}
}  // namespace

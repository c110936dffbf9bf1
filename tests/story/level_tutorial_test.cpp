// The first level's tutorial and the first-time hints on the headless display: the pages,
// the demonstration's hand along its script, show again, Escape at any step, and the hints
// in their order with the potion held while the imp talks.
#include <cstring>

#include "board/imp/helper_message_catalogue.h"
#include "board/rules/board_rules.h"
#include "platform/display/display.h"
#include "platform/graphics/surface.h"
#include "platform/host/virtual_key.h"
#include "shell/profile/settings_file.h"
#include "story/first_time_hints.h"
#include "story/tutorial_script.h"
#include "tests/story/story_level_fixture.h"

namespace {

// Copies the four bytes with memcpy, so the byte buffer needs no cast to an integer pointer, and
// drops the top byte so that only the 24 colour bits are compared. The pitch counts bytes, not
// pixels.
uint32_t SurfacePixel(const Surface* s, int x, int y) {
    uint32_t p;
    std::memcpy(&p, s->pixels + size_t(y) * s->pitch + size_t(x) * 4, 4);
    return p & 0xffffff;
}

class TutorialTest : public StoryLevelTest {
  protected:
    // The first level with the tutorial accepted, at its first page.
    StoryLevelScreen* StartTutorial() {
        // Bit 0x01 of hintFlags is set once the tutorial is done. Clearing it makes the level ask
        // its question again, so one test can start the tutorial several times.
        Profile().hintFlags = 0;
        Profile().hintFlags2 = 0x80;
        StoryLevelScreen* s = Open(1, 1, 1);
        app->cursorModes[0] = Application::CursorHidden;
        // EXPECT and not ASSERT, because an ASSERT returns without a value and cannot stand in a
        // function that returns a pointer. After a timeout the test goes on with the failure
        // recorded.
        EXPECT_TRUE(RunUntil([](StoryLevelScreen& l) {
            return l.sequenceState == SequenceTutorialQuestion;
        }));
        s->TutorialCommand(0);
        EXPECT_TRUE(RunUntil([](StoryLevelScreen& l) {
            return l.sequenceState == SequenceTutorialPage1;
        }));
        return s;
    }
    // The board takes i first and the script's table j first: cells[4][3] is compared with
    // kTutorialBoard[3][4]. An ASSERT here ends only this helper, so the caller runs on unless it
    // asks HasFatalFailure.
    void ExpectTutorialBoard(StoryLevelScreen* s) {
        for (int i = 0; i < 10; ++i) {
            for (int j = 0; j < 10; ++j) {
                const BoardCell& c = s->board.cells[i][j];
                ASSERT_EQ(c.kind, CellItem) << i << "," << j;
                ASSERT_EQ(c.colour, kTutorialBoard[j][i]) << i << "," << j;
                ASSERT_EQ(c.nextI, -1);
                ASSERT_EQ(c.flags & CellInChain, 0);
            }
        }
    }
    // Around the hand, the window shows what the surface holds (the board's own drawing is
    // the board's tests' business).
    void ExpectWindowMatchesSurface() {
        Surface* s = GetScreenSurface();
        // The compared area follows the pointer and is cut to the 800 by 600 screen. With the
        // mouse at 0,0, hx is 30 and hy is 5, so x runs from 10 to 101 and y from 0 to 84.
        const int hx = mouseX + 30, hy = mouseY + 5;
        for (int y = std::max(hy - 20, 0); y < std::min(hy + 80, 600); ++y) {
            for (int x = std::max(hx - 20, 0); x < std::min(hx + 72, 800); ++x) {
                bool skip = false;
                for (int k = 0; k < app->particleCount && !skip; ++k) {
                    const Particle* p = app->particles[k];
                    skip = x >= p->x && x < p->x + 14 && y >= p->y && y < p->y + 14;
                }
                if (skip) continue;
                ASSERT_EQ(host().Shown(x, y), SurfacePixel(s, x, y))
                    << x << "," << y << " state " << int(Level()->sequenceState) << " step "
                    << int(Level()->scriptStep) << " mouse " << mouseX << "," << mouseY;
            }
        }
    }
    // Runs the demonstration to its end, recording the pointer at each step's start and the
    // chain it builds.
    void RunDemonstration(StoryLevelScreen* s, std::vector<ScreenPoint>& starts,
                          std::vector<CellIndex>& chain, bool checkPixels) {
        // Starting from -1 makes the first step seen count as a change, so step 0 is recorded too,
        // and starts[k] belongs to step k as long as no step passes within a single frame.
        int lastStep = -1;
        for (int frame = 0; frame < 60 * 40 && s->sequenceState == SequenceTutorialDemo; ++frame) {
            Frame();
            if (s->scriptStep != lastStep && s->scriptStep <= 18) {
                lastStep = s->scriptStep;
                starts.push_back({mouseX, mouseY});
            }
            // The recorded chain grows by one cell when the board's is longer, taking the cell at
            // its end: with one recorded and a length of 2, the second is added. When the board
            // drops its chain the length falls back, but the recorded cells stay.
            if (s->board.chain.length > chain.size() && s->board.chain.endI >= 0)
                chain.push_back({s->board.chain.endI, s->board.chain.endJ});
            if (checkPixels) {
                ExpectWindowMatchesSurface();
                // The failed ASSERT left only the pixel helper; without this return the loop would
                // go on and could fail again on frame after frame.
                if (testing::Test::HasFatalFailure()) return;
            }
        }
    }
};

// The whole tutorial: pages, demonstration, show again, and Escape at the end.
TEST_F(TutorialTest, DemonstrationAlongItsScriptThenShowAgainThenEscape) {
    StoryLevelScreen* s = StartTutorial();
    EXPECT_TRUE(tutorialRunning);
    EXPECT_EQ(s->spotlight, 1);
    ExpectTutorialBoard(s);
    s->TutorialCommand(3);
    EXPECT_EQ(s->sequenceState, SequenceTutorialPage2);
    EXPECT_EQ(s->spotlight, 0);
    Frame();
    EXPECT_GT(app->particleCount, 0) << "the page's arrows";
    s->TutorialCommand(4);
    ASSERT_EQ(s->sequenceState, SequenceTutorialDemo);
    ASSERT_NE(s->pointerImages[0]->GetSurface(), nullptr);
    // Counted from here because the first run need not start at zero: the chain of three must add
    // exactly 3 to whatever is there.
    const int32_t eyesBefore = s->GetGoalScroll()->entries[4].have;
    std::vector<ScreenPoint> starts;
    std::vector<CellIndex> chain;
    RunDemonstration(s, starts, chain, true);
    if (HasFatalFailure()) return;
    ASSERT_EQ(s->sequenceState, SequenceHelperWaits);
    EXPECT_EQ(s->GetHelperImp()->currentMessage, 87);
    EXPECT_EQ(s->pointerImages[0], nullptr) << "the hand's art is freed";
    ASSERT_GE(starts.size(), 18u);
    for (int k = 1; k <= 18; ++k)
        EXPECT_EQ(starts[k].x, kPointerWaypoints[k].x) << "step " << k;
    EXPECT_EQ(chain, (std::vector<CellIndex>{{4, 3}, {4, 4}, {4, 5}}));
    EXPECT_EQ(s->GetGoalScroll()->entries[4].have, eyesBefore + 3);
    const int32_t scoreAfter = s->GetScoreCounter()->values[0];
    EXPECT_GT(scoreAfter, 0);
    Frame();
    ExpectWindowMatchesSurface();
    if (HasFatalFailure()) return;

    // Show again: the same cells, no score, no eyes; the same chain once more.
    s->TutorialCommand(2);
    ExpectTutorialBoard(s);
    // Show again goes to zero, not back to the values from before the demonstration; the second
    // run then has to earn the same score afresh.
    EXPECT_EQ(s->GetScoreCounter()->values[0], 0);
    EXPECT_EQ(s->GetMagicStaff()->CurrentPoints(), 0);
    EXPECT_EQ(s->GetGoalScroll()->entries[4].have, 0);
    std::vector<ScreenPoint> again;
    std::vector<CellIndex> chainAgain;
    RunDemonstration(s, again, chainAgain, false);
    EXPECT_EQ(chainAgain, chain);
    EXPECT_EQ(s->GetScoreCounter()->values[0], scoreAfter);

    InputEvent esc{};
    esc.kind = EventKeyDown;
    esc.key.key = VkEscape;
    app->HandleInput(esc);
    EXPECT_EQ(s->sequenceState, SequencePlay);
    ExpectTutorialBoard(s);
    EXPECT_EQ(s->GetScoreCounter()->values[0], 0);
    EXPECT_FLOAT_EQ(s->GetPotionMeter()->rate, 0.001f);
    EXPECT_FALSE(tutorialRunning);
    // Reading the profiles back from the save folder proves that the bit was written to disk and
    // not only set in memory. The profile is looked up anew afterwards.
    LoadSettingsAndProfiles();
    EXPECT_EQ(CurrentProfile()->hintFlags & 1, 1) << "the tutorial counts as done in the file";
}

// Escape at any step leaves plain items, no score and the first level's drain.
TEST_F(TutorialTest, EscapeAtAnyStep) {
    struct Case {
        const char* name;
        // 201 needs no command, 202 needs command 3, and 0 needs both 3 and 4 before the frames
        // are counted.
        int page;         // 0: the demonstration
        float demoSeconds;  // how far into it
    };
    // At 60 frames a second, 0.5 comes to about 30 frames and 11.5 to about 690. The 30 in the
    // last case is a limit, since the loop ends as soon as the demonstration leaves its state.
    const Case cases[] = {{"first page", 201, 0}, {"second page", 202, 0},
                          {"demonstration start", 0, 0.5f}, {"chain in hand", 0, 11.5f},
                          {"mid-slide", 0, 14.75f},          {"question 87", 0, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoryLevelScreen* s = StartTutorial();
        if (c.page == 202) s->TutorialCommand(3);
        if (c.page == 0) {
            s->TutorialCommand(3);
            s->TutorialCommand(4);
            for (float t = 0; t < c.demoSeconds && s->sequenceState == SequenceTutorialDemo; t += kDt)
                Frame();
        }
        InputEvent esc{};
        esc.kind = EventKeyDown;
        esc.key.key = VkEscape;
        app->HandleInput(esc);
        ASSERT_EQ(s->sequenceState, SequencePlay);
        ExpectTutorialBoard(s);
        EXPECT_EQ(s->GetScoreCounter()->values[0], 0);
        EXPECT_EQ(s->GetMagicStaff()->CurrentPoints(), 0);
        EXPECT_FLOAT_EQ(s->GetPotionMeter()->rate, 0.001f);
        EXPECT_EQ(s->board.playState, PlayWaiting);
        EXPECT_EQ(s->pointerImages[0], nullptr);
        // Half a second more lets a leftover slide or hand show itself before the window is
        // compared.
        for (int k = 0; k < 30; ++k) Frame();
        ExpectWindowMatchesSurface();
        EXPECT_EQ(Profile().hintFlags & 1, 1);
        // Open deletes whatever app->currentScreen holds, so the pointer is cleared along with the
        // screen; otherwise the next case would delete it twice.
        delete app->currentScreen;
        app->currentScreen = nullptr;
    }
}

class HintTest : public StoryLevelTest {
  protected:
    StoryLevelScreen* PlayLevel() {
        // The tutorial counts as done, so the level goes to play without its question. The bits
        // that the hint tests look for are clear in both words, so those hints are still due.
        Profile().hintFlags = 0x01;
        Profile().hintFlags2 = 0x80;
        StoryLevelScreen* s = Open(3, 2, 1);
        EXPECT_TRUE(RunToPlay());
        HelperMessageStack::Clear();
        FillPlain(s);
        // FillPlain gives (0,0) colour 0, (1,0) colour 1 and (2,0) colour 2. Setting the last two
        // to 0 makes a line of three on a board that otherwise has no chain.
        s->board.cells[1][0].colour = s->board.cells[2][0].colour = 0;  // one move left
        return s;
    }
    bool HoverOn(StoryLevelScreen* s) { return s->GetHelperImp()->hoverFlags & 1; }
};

// Each hint: its message, its bit, where it points; the potion holds and then drains as
// before.
TEST_F(HintTest, EachHintStopsPlayAndResumes) {
    // second picks hintFlags2 in place of hintFlags as the word that holds bit; no two rows of the
    // table share both word and bit.
    struct Case {
        int seen;
        uint8_t kind, sub;
        int message;
        bool second;
        uint8_t bit;
    };
    const Case cases[] = {
        {SeenBoostPower, CellItem, PowerBoost, 105, false, 0x20},
        {SeenCritter, CellCritter, 0, 115, true, 0x08},
        {SeenIceTower, CellIceTower, 0, 118, true, 0x20},
        {SeenFreezePower, CellItem, PowerFreeze, 123, false, 0x40},
        {SeenPurgePower, CellItem, PowerPurge, 112, false, 0x80},
        {SeenWoodenShield, CellShield, 0, 103, false, 0x08},
        {SeenMetalShield, CellShield, 1, 113, false, 0x10},
        {SeenChestCreated, CellTreasure, 0, 101, false, 0x04},
        {SeenFrozenItem, CellFrozenItem, 0, 108, true, 0x01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        StoryLevelScreen* s = PlayLevel();
        s->board.cells[5][1] = BoardCell{c.kind, 0, -1, -1, 1, c.sub, 0};
        s->board.featureSeen[c.seen] = 1;
        const float rate = s->GetPotionMeter()->rate;
        // A rate above zero is needed, or the hold at 0 and the return to the old rate would prove
        // nothing.
        ASSERT_GT(rate, 0);
        ASSERT_TRUE(s->ShowFirstTimeHint());
        EXPECT_EQ(s->sequenceState, SequenceHelperWaits);
        EXPECT_EQ(s->board.playState, PlayHelperPause);
        EXPECT_FLOAT_EQ(s->GetPotionMeter()->rate, 0);
        // For the cell at i 5 and j 1 this gives x 4 * 26 + 409 = 513 and y 6 * 26 + 76 = 232. The
        // 4 and the 6 fit i - j and i + j, as on a board standing on its corner.
        EXPECT_EQ(s->hintTargetX, (5 - 1) * 26 + 409);
        EXPECT_EQ(s->hintTargetY, 6 * 26 + 76);
        EXPECT_EQ(s->spotlight, 1);
        EXPECT_FALSE(HoverOn(s));
        ASSERT_FALSE(HelperMessageStack::Empty());
        EXPECT_EQ(HelperMessageStack::Top(), c.message);
        // The bit is set when the hint shows, before command 9 ends its message.
        EXPECT_EQ((c.second ? Profile().hintFlags2 : Profile().hintFlags) & c.bit, c.bit);
        s->TutorialCommand(9);
        EXPECT_EQ(s->sequenceState, SequencePlay);
        EXPECT_EQ(s->board.playState, PlayWaiting);
        EXPECT_FLOAT_EQ(s->GetPotionMeter()->rate, rate);
        EXPECT_EQ(s->spotlight, 0);
        EXPECT_TRUE(HoverOn(s));
        EXPECT_FALSE(s->ShowFirstTimeHint()) << "once per profile";
        delete app->currentScreen;
        app->currentScreen = nullptr;
    }
}

// Two new things in one move: the second comes when the first one's messages end.
TEST_F(HintTest, TwoInOneMoveInOrder) {
    StoryLevelScreen* s = PlayLevel();
    s->board.cells[2][2] = BoardCell{CellTreasure, 0, -1, -1, 0, 0, 0};
    s->board.cells[3][3] = BoardCell{CellShield, 0, -1, -1, 1, 0, 0};
    s->board.featureSeen[SeenChestCreated] = 1;
    s->board.featureSeen[SeenWoodenShield] = 1;
    // Read before either hint. The second hint starts while the drain is held at 0, and the rate
    // that comes back at the end must be this one, not that 0.
    const float rate = s->GetPotionMeter()->rate;
    s->OnMoveFinished(false);
    ASSERT_EQ(s->sequenceState, SequenceHelperWaits);
    // The shield comes first, though the chest has the lower cell indices and its flag was set
    // earlier.
    EXPECT_EQ(HelperMessageStack::Top(), 103);
    HelperMessageStack::Clear();
    s->TutorialCommand(9);
    ASSERT_EQ(s->sequenceState, SequenceHelperWaits);
    EXPECT_EQ(HelperMessageStack::Top(), 101);
    EXPECT_FLOAT_EQ(s->GetPotionMeter()->rate, 0);
    s->TutorialCommand(9);
    EXPECT_EQ(s->sequenceState, SequencePlay);
    EXPECT_FLOAT_EQ(s->GetPotionMeter()->rate, rate);
}

// Message 99 read while its chain still falls: play does not stop for it afterwards.
TEST_F(HintTest, CompletedEntryMessageReadMidSlide) {
    StoryLevelScreen* s = PlayLevel();
    // Hover off stands for the imp still talking; command 9 must turn it on again even though it
    // leaves the slide alone.
    s->GetHelperImp()->hoverFlags &= uint8_t(~1);
    s->board.featureSeen[SeenEntryCompleted] = 1;
    GoalScroll* scroll = s->GetGoalScroll();
    scroll->entries[1].have = scroll->entries[1].need;
    s->board.playState = PlaySlide;
    s->TutorialCommand(9);
    EXPECT_EQ(s->sequenceState, SequencePlay) << "command 9 acts only while play waits";
    EXPECT_EQ(s->board.playState, PlaySlide);
    EXPECT_TRUE(HoverOn(s));
    s->board.playState = PlayWaiting;
    EXPECT_FALSE(s->ShowFirstTimeHint());
    // The hint was due but is dropped without stopping play, and its bit is set all the same, so
    // it counts as given.
    EXPECT_EQ(Profile().hintFlags & 0x02, 0x02);
    EXPECT_EQ(s->sequenceState, SequencePlay);
    EXPECT_EQ(s->board.playState, PlayWaiting);
}

// Read after the move: the arrows point at the completed entry while play waits.
TEST_F(HintTest, CompletedEntryHintPointsAtTheScroll) {
    StoryLevelScreen* s = PlayLevel();
    s->board.featureSeen[SeenEntryCompleted] = 1;
    GoalScroll* scroll = s->GetGoalScroll();
    scroll->entries[2].have = scroll->entries[2].need;
    ASSERT_TRUE(s->ShowFirstTimeHint());
    EXPECT_EQ(s->hintTargetX, 71);
    EXPECT_EQ(s->hintTargetY, 136);
    EXPECT_TRUE(HelperMessageStack::Empty()) << "message 99 came with the chain";
    s->TutorialCommand(9);
    EXPECT_EQ(s->sequenceState, SequencePlay);
}

}  // namespace

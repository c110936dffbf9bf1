// A story level from its title to the end of play: the intro, the potion's filling and
// drain, the kicks of chains, the imp's reactions, the stuck board, the Guardian's offer,
// the introductions of a level's start, and the few frames before the wipe.
#include <cmath>
#include <cstring>

#include "board/imp/helper_message_catalogue.h"
#include "board/rules/board_rules.h"
#include "platform/display/display.h"
#include "platform/graphics/surface.h"
#include "gui/dialogs/guardian_challenge_dialog.h"
#include "shell/profile/settings_file.h"
#include "story/level_setup.h"
#include "tests/story/story_level_fixture.h"

namespace {

TEST(StoryLevelIntro, TextByLevelAndDifficulty) {
    struct Case {
        int level, stage, difficulty;
        const char* title;
        const char* reward;
    };
    const Case cases[] = {
        {1, 1, 1, "Stage 1, Level 1", "gain 20 magic points!"},
        {1, 5, 3, "Stage 5, Level 1", "gain 60 magic points!"},
        {2, 2, 1, "Stage 2, Level 2", "upgrade your Reshuffle spell!"},
        {2, 2, 2, "Stage 2, Level 2", "progress with your quest!"},
        {3, 4, 3, "Stage 4, Level 3", "discover a new component!"},
        {4, 1, 2, "Stage 1, Level 4", "get to the exciting Bonus Round!"},
        {5, 6, 1, "Stage 6, Level 5", "receive a powerful Magic Orb!"},
        {6, 3, 1, "Stage 3, Level 6", "upgrade your Swap spell!"},
        {6, 3, 3, "Stage 3, Level 6", "progress with your quest!"},
        {7, 6, 2, "Stage 6, Level 7", "progress to the next Stage!"},
        {7, 6, 3, "Stage 6, Level 7", "complete the whole game!"},
    };
    for (const Case& c : cases) {
        const auto lines = StoryLevelScreen::IntroText(c.level, c.stage, c.difficulty);
        ASSERT_EQ(lines.size(), 3u) << c.title;
        EXPECT_EQ(lines[0], c.title);
        EXPECT_EQ(lines[1], "Complete this level to");
        EXPECT_EQ(lines[2], c.reward) << c.title << " difficulty " << c.difficulty;
    }
    EXPECT_TRUE(StoryLevelScreen::IntroText(0, 3, 1).empty());
}

class StoryLevelFlowTest : public StoryLevelTest {};

// The factory builds only what can be played; a finished profile's level 8 gets no screen.
TEST_F(StoryLevelFlowTest, FactoryRefusesWhatCannotBePlayed) {
    FreePlaySettings settings{100, 50, 0, 0};
    struct Case {
        int level, stage, difficulty;
        bool freePlay;
    };
    const Case refused[] = {{8, 6, 3, false}, {-1, 1, 1, false}, {1, 0, 1, false},
                            {1, 7, 1, false}, {1, 1, 0, false},  {1, 1, 4, false},
                            {0, 1, 1, false}, {3, 1, 1, true}};
    for (const Case& c : refused) {
        Screen* s = MakeStoryLevelScreen(app.get(), c.level, c.stage, c.difficulty,
                                         c.freePlay ? &settings : nullptr);
        EXPECT_EQ(s, nullptr) << c.level << " " << c.stage << " " << c.difficulty;
        delete s;
    }
    Screen* fine = MakeStoryLevelScreen(app.get(), 0, 6, 3, &settings);
    EXPECT_NE(fine, nullptr);
    delete fine;
    const int32_t current = currentProfile;
    currentProfile = -1;
    EXPECT_EQ(MakeStoryLevelScreen(app.get(), 1, 1, 1, nullptr), nullptr);
    currentProfile = current;
}

// 0 -> 1 -> 2 -> 3 -> 60 -> 3: the title stays 1.5 s, fades at 1.8 a second, the book opens,
// the board is built, the potion fills to one half and play starts at the level's drain.
TEST_F(StoryLevelFlowTest, IntroToPlayWithItsTimes) {
    StoryLevelScreen* s = Open(1, 1, 1);
    EXPECT_EQ(s->sequenceState, SequenceIntro);
    struct Step {
        int state;
        float at;
    };
    std::vector<Step> trace;
    int last = -1;
    for (int k = 0; k < 60 * 30; ++k) {
        s = Level();
        ASSERT_NE(s, nullptr);
        if (s->sequenceState != last) {
            last = s->sequenceState;
            trace.push_back({last, elapsed});
            if (last == SequenceBookOpening) {
                // The faded title leaves no trace: the panel shows the plain picture.
                Surface* screen = GetScreenSurface();
                Surface* back = s->backImage->GetSurface();
                int differing = 0;
                for (int y = 220; y < 340; ++y)
                    for (int x = 200; x < 600; ++x)
                        differing += (GetSurfacePixel(screen, x, y) & 0xffffff) !=
                                     (GetSurfacePixel(back, x, y) & 0xffffff);
                EXPECT_EQ(differing, 0);
            }
        }
        if (last == SequencePlay && trace.size() > 4) break;
        Frame();
    }
    ASSERT_EQ(trace.size(), 6u);
    const int order[] = {0, 1, 2, 3, 60, 3};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(trace[size_t(k)].state, order[k]) << k;
    EXPECT_NEAR(trace[1].at, 1.5f, 2 * kDt);
    EXPECT_NEAR(trace[2].at - trace[1].at, 1 / 1.8f, 2 * kDt);
    EXPECT_NEAR(trace[5].at - trace[4].at, 2.5f, 2 * kDt);

    PotionMeter* potion = s->GetPotionMeter();
    EXPECT_GE(potion->level, 0.5f);
    EXPECT_LT(potion->level, 0.5f + 0.2f * kDt + 1e-4f);
    EXPECT_FLOAT_EQ(potion->rate, 0.001f);
    EXPECT_TRUE(potion->running);
    EXPECT_EQ(s->board.playState, PlayWaiting);
    EXPECT_EQ(s->GetHelperImp()->hoverFlags & 1, 1);
    EXPECT_EQ(s->sparkleTimer, -1);
}

TEST_F(StoryLevelFlowTest, EveryOtherLevelDrainsTwiceAsFast) {
    struct Case {
        int level, stage, difficulty;
        float rate;
    };
    const Case cases[] = {{1, 1, 3, 0.001f}, {2, 1, 1, 0.002f}, {1, 2, 1, 0.002f}};
    for (const Case& c : cases) {
        Open(c.level, c.stage, c.difficulty);
        Profile().hintFlags2 = 0xff;  // no introductions
        ASSERT_TRUE(RunToPlay());
        EXPECT_FLOAT_EQ(Level()->GetPotionMeter()->rate, c.rate) << c.level << " " << c.stage;
    }
    FreePlaySettings settings{100, 50, 0, 1};
    Open(0, 3, 2, &settings);
    ASSERT_TRUE(RunToPlay());
    EXPECT_FLOAT_EQ(Level()->GetPotionMeter()->rate, 0.002f);
}

// Kicks of n^0.7 x kickFactor, boosted by 1 + 0.2 n; freeze for 0.8 n + 6 s; each completed
// component raises the drain by 1.6 and the kicks by 1.3, compounding.
TEST_F(StoryLevelFlowTest, ChainsKickThePotionAndComponentsCompound) {
    StoryLevelScreen* s = Open(2, 1, 1);
    ASSERT_TRUE(RunToPlay());
    PotionMeter* potion = s->GetPotionMeter();
    struct Case {
        int n;
        bool boost, freeze;
        float rate, freezeSeconds;
    };
    const Case cases[] = {{3, false, false, -0.0324f, -1}, {3, true, false, -0.0518f, -1},
                          {9, false, true, -0.0700f, 13.2f}};
    for (const Case& c : cases) {
        potion->rate = 0.002f;
        potion->freezeSeconds = -1;
        s->board.lastChainCells = uint8_t(c.n);
        s->OnChainCollapsed(c.boost, c.freeze, false, 0);
        EXPECT_NEAR(potion->rate, c.rate, 5e-4f) << c.n << (c.boost ? " boost" : "");
        EXPECT_NEAR(potion->freezeSeconds, c.freezeSeconds, 1e-4f) << c.n;
        s->OnBoardSettled();
        EXPECT_FLOAT_EQ(potion->rate, 0.002f);
    }

    GoalScroll* scroll = s->GetGoalScroll();
    s->board.lastChainCells = 3;
    s->OnChainCollapsed(false, false, false, 1);
    scroll->lastCompleted = 0;
    s->OnBoardSettled();
    EXPECT_FLOAT_EQ(potion->rate, 0.002f * 1.6f);
    EXPECT_FLOAT_EQ(s->kickFactor, 0.015f * 1.3f);
    s->OnChainCollapsed(false, false, false, 1);
    scroll->lastCompleted = 1;
    s->OnBoardSettled();
    EXPECT_NEAR(potion->rate, 0.002f * 2.56f, 1e-6f);
    EXPECT_NEAR(s->kickFactor, 0.015f * 1.69f, 1e-6f);
    EXPECT_EQ(scroll->lastCompleted, -1);
    EXPECT_EQ(s->sequenceState, SequencePlay);
}

// One reaction per chain: 99 for the first completed entry of a profile, else 24; 26 and 25
// once a level; otherwise by length.
TEST_F(StoryLevelFlowTest, OneReactionPerChain) {
    StoryLevelScreen* s = Open(2, 1, 1);
    ASSERT_TRUE(RunToPlay());
    HelperImp* imp = s->GetHelperImp();
    GoalScroll* scroll = s->GetGoalScroll();
    auto chain = [&](int n, int done) {
        imp->pendingMessage = kNoHelperMessage;
        imp->shownMessage = kNoHelperMessage;
        imp->behaviour = HelperIdle;
        imp->bigPraiseNext = 0;
        s->board.lastChainCells = uint8_t(n);
        s->OnChainCollapsed(false, false, false, done);
        s->OnBoardSettled();
    };

    Profile().hintFlags &= uint8_t(~0x02);
    HelperMessageStack::Clear();
    chain(4, 1);
    ASSERT_FALSE(HelperMessageStack::Empty());
    EXPECT_EQ(HelperMessageStack::Top(), 99);
    EXPECT_EQ(s->board.featureSeen[0], 1);
    EXPECT_EQ(imp->pendingMessage, kNoHelperMessage);
    EXPECT_EQ(imp->hoverFlags & 1, 0);
    HelperMessageStack::Clear();

    Profile().hintFlags |= 0x02;
    chain(4, 1);
    EXPECT_EQ(imp->pendingMessage, 24);
    EXPECT_TRUE(HelperMessageStack::Empty());

    chain(7, 0);
    EXPECT_EQ(imp->behaviour, HelperCelebrating);
    EXPECT_EQ(imp->bigPraiseNext, 0);
    chain(9, 0);
    EXPECT_EQ(imp->behaviour, HelperCelebrating);
    EXPECT_EQ(imp->bigPraiseNext, 1);

    // 75 % of the scroll: said once.
    for (int e = 0; e < s->goalEntryCount; ++e)
        scroll->entries[e].have = uint16_t(scroll->entries[e].need * 8 / 10);
    chain(4, 0);
    EXPECT_EQ(imp->pendingMessage, 25);
    chain(4, 0);
    EXPECT_NE(imp->pendingMessage, 25);

    // Every blue tile gone: said once, and it is the chain's only reaction.
    for (auto& column : s->board.cells)
        for (BoardCell& c : column) c.flags &= uint8_t(~CellManaTile);
    chain(4, 1);
    EXPECT_EQ(imp->shownMessage, 26);
    EXPECT_EQ(imp->pendingMessage, kNoHelperMessage);
    chain(4, 0);
    EXPECT_NE(imp->shownMessage, 26);
}

// The last entry: the music stops and the imp says nothing; the level is won once settled.
TEST_F(StoryLevelFlowTest, CompletingTheScrollWinsAfterFourFrames) {
    StoryLevelScreen* s = Open(2, 1, 1);
    ASSERT_TRUE(RunToPlay());
    GoalScroll* scroll = s->GetGoalScroll();
    for (int e = 0; e < s->goalEntryCount; ++e) scroll->entries[e].have = scroll->entries[e].need;
    HelperImp* imp = s->GetHelperImp();
    imp->pendingMessage = kNoHelperMessage;
    s->board.lastChainCells = 5;
    s->OnChainCollapsed(false, false, false, 1);
    EXPECT_EQ(imp->pendingMessage, kNoHelperMessage);
    s->OnBoardSettled();
    EXPECT_EQ(s->sequenceState, SequenceEndFrames);
    EXPECT_EQ(s->won, 1);
    EXPECT_EQ(s->board.playState, PlayInactive);
    EXPECT_FLOAT_EQ(s->GetPotionMeter()->rate, 0);
    EXPECT_EQ(s->GetPotionMeter()->running, 0);
    EXPECT_EQ(s->GetSpellBook()->castingEnabled, 0);
    for (int frame = 1; frame <= 3; ++frame) {
        Frame();
        EXPECT_EQ(s->sequenceState, SequenceEndFrames) << frame;
    }
    Frame();
    EXPECT_EQ(s->sequenceState, SequencePlay);
    EXPECT_EQ(s->panelState, PanelTransition);
    ASSERT_TRUE(RunUntil([](StoryLevelScreen& l) { return l.panelState == PanelButtonsShown; }));
}

// An empty potion loses the level; the wipe follows four frames later.
TEST_F(StoryLevelFlowTest, EmptyPotionLosesTheLevel) {
    StoryLevelScreen* s = Open(3, 2, 1);
    ASSERT_TRUE(RunToPlay());
    s->GetHelperImp()->ResetToIdle();  // the start's announcement is over
    s->GetPotionMeter()->level = 0.15f;
    Frame();
    EXPECT_EQ(s->GetHelperImp()->behaviour, HelperScared);
    s->GetPotionMeter()->level = 0.3f;
    Frame();
    EXPECT_NE(s->GetHelperImp()->behaviour, HelperScared);
    s->GetPotionMeter()->level = 0;
    s->GetPotionMeter()->rate = 0.002f;
    Frame();
    EXPECT_EQ(s->sequenceState, SequenceEndFrames);
    EXPECT_EQ(s->won, 0);
    EXPECT_EQ(s->stuckWithoutMagic, 0);
    EXPECT_GE(s->GetHelperImp()->pendingMessage, 3);  // a consolation, not the stuck one
    EXPECT_LE(s->GetHelperImp()->pendingMessage, 5);
    ASSERT_TRUE(RunUntil([](StoryLevelScreen& l) { return l.panelState == PanelButtonsShown; }));
}

// A board without moves: message 23 while a spell or an orb can help, else the level is lost.
TEST_F(StoryLevelFlowTest, StuckBoardWeighedAgainstSpellsAndOrbs) {
    struct Case {
        const char* name;
        int points;
        bool orb;
        bool lost;
        uint8_t orbVariant;
    };
    const Case cases[] = {{"29 points, Swap at 28", 29, false, false, 0},
                          {"24 points, no orb", 24, false, true, 0},
                          {"24 points, an orb beside items", 24, true, false, 1}};
    for (const Case& c : cases) {
        Profile().swapSpellLevel = 1;
        Profile().magicPoints = c.points;
        StoryLevelScreen* s = Open(2, 1, 1);
        ASSERT_TRUE(RunToPlay()) << c.name;
        FillPlain(s);
        if (c.orb) s->board.cells[4][4] = BoardCell{CellMagicOrb, CellManaTile, -1, -1, 0, 0, 0};
        ASSERT_TRUE(s->board.CheckNoMovesSilently());
        orbCanHelp = 0;
        s->OnMoveFinished(false);
        if (c.lost) {
            EXPECT_EQ(s->sequenceState, SequenceEndFrames) << c.name;
            EXPECT_EQ(s->stuckWithoutMagic, 1) << c.name;
            EXPECT_EQ(s->GetHelperImp()->pendingMessage, 201) << c.name;
            continue;
        }
        EXPECT_EQ(s->sequenceState, SequencePlay) << c.name;
        EXPECT_EQ(s->GetHelperImp()->pendingMessage, 23) << c.name;
        EXPECT_EQ(orbCanHelp, c.orbVariant) << c.name;
        EXPECT_EQ(s->board.helperBusy, 1) << c.name;
        // A move is back: the imp goes idle and the hover help returns.
        s->board.cells[0][0].colour = s->board.cells[1][0].colour = s->board.cells[2][0].colour;
        ASSERT_FALSE(s->board.CheckNoMovesSilently());
        s->OnMoveFinished(false);
        EXPECT_EQ(s->board.helperBusy, 0) << c.name;
        EXPECT_EQ(s->GetHelperImp()->behaviour, HelperIdle) << c.name;
        EXPECT_EQ(s->GetHelperImp()->hoverFlags & 1, 1) << c.name;
    }
}

// The stuck test of the unused slot loses the level too, but marks nothing.
TEST_F(StoryLevelFlowTest, CheckStuckMarksNothing) {
    Profile().magicPoints = 0;
    StoryLevelScreen* s = Open(2, 1, 1);
    ASSERT_TRUE(RunToPlay());
    FillPlain(s);
    s->CheckStuck();
    EXPECT_EQ(s->sequenceState, SequenceEndFrames);
    EXPECT_EQ(s->stuckWithoutMagic, 0);
}

// A story level lost for lack of magic: the Guardian's offer 1.5 s into the level-lost text.
TEST_F(StoryLevelFlowTest, GuardianOfferedAfterAStuckLoss) {
    for (bool accept : {true, false}) {
        leftFor.clear();
        Profile().magicPoints = 0;
        StoryLevelScreen* s = Open(3, 1, 1);
        ASSERT_TRUE(RunToPlay());
        FillPlain(s);
        s->OnMoveFinished(false);
        ASSERT_TRUE(RunUntil([](StoryLevelScreen& l) { return l.sequenceState == SequenceLostText; }));
        const float lostAt = elapsed;
        ASSERT_TRUE(RunUntil([](StoryLevelScreen& l) { return l.modalDialog != nullptr; }));
        EXPECT_NEAR(elapsed - lostAt, 1.5f, 3 * kDt);
        EXPECT_EQ(s->sequenceState, SequenceRetryQuestion);
        auto* dialog = dynamic_cast<GuardianChallengeDialog*>(s->modalDialog);
        ASSERT_NE(dialog, nullptr);

        std::filesystem::remove(NewFile());
        guardianAccepted = accept ? 1 : 0;
        s->modalDialog = nullptr;
        delete dialog;  // tells the screen that the dialog closed
        if (accept) {
            EXPECT_EQ(s->leaving, 1);
            EXPECT_EQ(s->nextScreen, NextGuardianDuel);
            Frame();
            EXPECT_EQ(leftFor, std::vector<std::string>{"duel"});
        } else {
            EXPECT_EQ(s->leaving, 0);
            EXPECT_TRUE(std::filesystem::exists(NewFile()));
            EXPECT_EQ(s->sequenceState, SequenceRetryQuestion);
            EXPECT_EQ(s->resultType, ResultYesNo);
            EXPECT_EQ(s->panelState, PanelButtonsFading);
        }
    }
}

// Free play that gets stuck is simply lost.
TEST_F(StoryLevelFlowTest, StuckFreePlayHasNoOffer) {
    FreePlaySettings settings{100, 0, 0, 1};
    StoryLevelScreen* s = Open(0, 2, 1, &settings);
    ASSERT_TRUE(RunToPlay());
    FillPlain(s);
    s->OnMoveFinished(false);
    EXPECT_EQ(s->stuckWithoutMagic, 1);
    ASSERT_TRUE(RunUntil([](StoryLevelScreen& l) { return l.panelState == PanelButtonsShown; }));
    for (int k = 0; k < 200; ++k) Frame();
    EXPECT_EQ(s->modalDialog, nullptr);
}

// The first orb, the first star and the first six-component level are introduced once per
// profile; each introduction's end starts play with the potion's warning on.
TEST_F(StoryLevelFlowTest, IntroductionsOncePerProfile) {
    struct Case {
        const char* name;
        int level, stage, difficulty, orbs;
        int message;
        uint8_t bit;
        bool pointer;
    };
    const Case cases[] = {{"orb", 2, 1, 1, 1, 110, 0x02, true},
                          {"star", 2, 1, 2, 0, 116, 0x10, true},
                          {"six components", 1, 4, 1, 0, 114, 0x04, false}};
    for (const Case& c : cases) {
        Profile().hintFlags2 = 0x80;
        Profile().magicOrbs = uint8_t(c.orbs);
        StoryLevelScreen* s = Open(c.level, c.stage, c.difficulty);
        HelperMessageStack::Clear();
        ASSERT_TRUE(RunUntil([](StoryLevelScreen& l) {
            return l.sequenceState == SequenceHelperWaits || l.board.playState == PlayWaiting;
        })) << c.name;
        EXPECT_EQ(s->sequenceState, SequenceHelperWaits) << c.name;
        EXPECT_EQ(s->board.playState, PlayHelperPause) << c.name;
        EXPECT_FLOAT_EQ(s->GetPotionMeter()->rate, 0) << c.name;
        EXPECT_EQ(s->spotlight, 1) << c.name;
        EXPECT_EQ(s->hintTargetX >= 0, c.pointer) << c.name;
        ASSERT_FALSE(HelperMessageStack::Empty()) << c.name;
        EXPECT_EQ(HelperMessageStack::Top(), c.message) << c.name;
        HelperMessageStack::Clear();

        s->TutorialCommand(9);
        EXPECT_EQ(Profile().hintFlags2 & c.bit, c.bit) << c.name;
        EXPECT_EQ(s->sequenceState, SequencePlay) << c.name;
        EXPECT_EQ(s->board.playState, PlayWaiting) << c.name;
        EXPECT_EQ(s->GetPotionMeter()->running, 1) << c.name;
        EXPECT_FLOAT_EQ(s->GetPotionMeter()->rate, 0.002f) << c.name;

        // Not again for this profile.
        Open(c.level, c.stage, c.difficulty);
        ASSERT_TRUE(RunUntil([](StoryLevelScreen& l) {
            return l.sequenceState == SequenceHelperWaits || l.board.playState == PlayWaiting;
        })) << c.name;
        EXPECT_EQ(Level()->sequenceState, SequencePlay) << c.name;
    }
}

// The first level of a new profile with tutorials on asks; refusing it builds the board and
// marks the tutorial as done.
TEST_F(StoryLevelFlowTest, RefusedTutorialStartsTheLevel) {
    Profile().hintFlags = 0;
    StoryLevelScreen* s = Open(1, 1, 1);
    // The imp rises, greets and asks.
    ASSERT_TRUE(RunUntil([](StoryLevelScreen& l) {
        return l.sequenceState == SequenceTutorialQuestion &&
               l.GetHelperImp()->currentMessage == 78;
    }));
    EXPECT_EQ(s->GetHelperImp()->buttonKind, ButtonYesNo);
    EXPECT_EQ(s->board.playState, PlayInactive);
    s->TutorialCommand(5);
    EXPECT_EQ(Profile().hintFlags & 1, 1);
    EXPECT_EQ(s->sequenceState, SequencePlay);
    EXPECT_EQ(s->board.playState, PlayBoardBuild);
    ASSERT_TRUE(RunToPlay());
    EXPECT_FLOAT_EQ(Level()->GetPotionMeter()->rate, 0.001f);
}

// Any other level marks the in-game tutorial as done when it is built.
TEST_F(StoryLevelFlowTest, OnlyTheFirstLevelOffersTheTutorial) {
    Profile().hintFlags = 0;
    Open(1, 1, 2);
    EXPECT_EQ(Profile().hintFlags & 1, 1);
}

// More orbs than the set-up places are kept for the level end.
TEST_F(StoryLevelFlowTest, UnplacedOrbsAreKept) {
    Profile().magicOrbs = 50;
    StoryLevelScreen* s = Open(2, 2, 1);
    int orbs = 0;
    for (auto& column : s->board.cells)
        for (BoardCell& c : column) orbs += c.kind == CellMagicOrb;
    EXPECT_EQ(orbs, kMaxOrbsPlaced);
    EXPECT_EQ(s->orbsUnplaced, 50 - kMaxOrbsPlaced);
    EXPECT_TRUE(s->board.HasFeature(FeatureMagicOrb));
}

// The board of a fixed seed is the headless set-up's board of that seed.
TEST_F(StoryLevelFlowTest, FixedSeedGivesTheHeadlessBoard) {
    FixNextBoardSeed(7);
    StoryLevelScreen* s = Open(2, 2, 1);
    BoardEffects quiet;
    BoardRules rules(quiet, false);
    LevelArt art;
    LevelSetupRequest request;
    request.level = 2;
    request.stage = 2;
    request.difficulty = 1;
    request.componentsGathered = Profile().componentsGathered;
    SeedRandom(7);
    SetupLevel(rules, art, request);
    for (int i = 0; i < 10; ++i) {
        for (int j = 0; j < 10; ++j) {
            const BoardCell& a = rules.cells[i][j];
            const BoardCell& b = s->board.cells[i][j];
            EXPECT_TRUE(a.kind == b.kind && a.flags == b.flags && a.colour == b.colour &&
                        a.sub == b.sub)
                << i << "," << j;
        }
    }
    EXPECT_EQ(s->goalEntryCount, 5);
    EXPECT_EQ(s->componentIds[5], -1);
}

}  // namespace

// The computer opponent on a bare board: its values, its search against an exhaustive one,
// its decisions and the pointer that carries them out.
#include "modes/duel/computer_opponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/host/clock.h"
#include "platform/host/random.h"
#include "tests/board/board_spell_effects.h"

namespace {

class FixedClock final : public Clock {
  public:
    uint32_t Ticks() override { return 5000; }
    void Sleep(uint32_t) override {}
};

// The duel screen's side of a turn, over the board alone: the spell filter allows one
// request per turn, the board gets the events at the pointer's cell.
class TestSeat : public OpponentSeat {
  public:
    TestSeat(BoardRules& rules, SpellEffects& effects) : rules_(rules), effects_(effects) {}
    int32_t MoverMagic() override { return effects_.staff; }
    bool MoverNeeds(int colour) override { return moverNeeds[colour]; }
    bool OtherNeeds(int colour) override { return otherNeeds[colour]; }
    int32_t ComponentsRemaining() override { return remaining; }
    bool SpellUsedThisTurn() override { return spellUsed; }
    ScreenPoint MoverCursor() override { return cursor; }
    void PlaceMoverCursor(int x, int y) override { cursor = {x, y}; }
    void ClickMoverCursor() override { ++clicks; }
    void RequestSpell(int spell, ScreenPoint pointer) override {
        requests.push_back(spell);
        if (spellUsed) return;
        spellUsed = true;
        rules_.CastSpell(spell, CellAtPoint(pointer.x, pointer.y));
    }
    void FeedBoard(BoardMouseEvent event, ScreenPoint pointer) override {
        if (event.kind == BoardMouseEvent::ButtonDown) presses.push_back(pointer);
        rules_.HandleSwapPicking(event, CellAtPoint(pointer.x, pointer.y));
    }
    void PassTurn() override { ++passes; }

    bool moverNeeds[6] = {true, true, true, true, true, true};
    bool otherNeeds[6] = {true, true, true, true, true, true};
    int32_t remaining = 30;
    bool spellUsed = false;
    ScreenPoint cursor{400, 300};
    int clicks = 0;
    int passes = 0;
    std::vector<int> requests;
    std::vector<ScreenPoint> presses;

  private:
    BoardRules& rules_;
    SpellEffects& effects_;
};

class OpponentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        rules.playState = PlayWaiting;
        rules.features = FeatureTreasure;
        for (int k = 0; k < 100; ++k) opponent.cellOrder[k] = uint8_t(k);
        SeedRandom(7);
    }

    // One frame as the duel screen runs it: the pointer where it updates, the board, and
    // the think step where it renders.
    void Frame(float dt = 0.02f) {
        opponent.Update(dt);
        rules.Update(dt);
        rules.UpdateDrawn();
        opponent.Think();
    }
    // Frames until the board reports a finished move or the turn was passed.
    int RunTurn(int limit = 20000) {
        int frames = 0;
        while (effects.finished.empty() && seat.passes == 0 && frames < limit) {
            Frame();
            ++frames;
        }
        return frames;
    }
    // Thinks until the opponent leaves state 9, keeping the cell order fixed.
    void ThinkThrough() {
        duelState = DuelThinking;
        opponent.trialFirst = opponent.trialSecond = 0;
        for (int n = 0; n < 10000 && duelState == DuelThinking; ++n) opponent.Think();
    }

    SpellEffects effects;
    BoardRules rules{effects, true};
    TestSeat seat{rules, effects};
    int32_t duelState = DuelIdle;
    ComputerOpponent opponent{rules, seat, duelState};
};

// Every chain on the board, valued like the opponent values one: the exhaustive answer.
int BruteForceBest(ComputerOpponent& opponent, BoardRules& rules) {
    int best = 0;
    std::function<void(int, int, int, int, int, int)> walk = [&](int i, int j, int colour, int n,
                                                                 int m, int c) {
        if (!OnBoard(i, j)) return;
        BoardCell& cell = rules.cells[i][j];
        const CellKindTraits& t = TraitsOf(cell.kind);
        if ((cell.flags & CellInChain) || !t.canJoin) return;
        if (t.matchesColour && colour >= 0 && cell.colour != colour) return;
        if (t.matchesColour && colour < 0) colour = cell.colour;
        cell.flags |= CellInChain;
        ++n;
        m += (cell.flags & CellManaTile) ? 1 : 0;
        c += cell.kind == CellTreasure;
        best = std::max(
            best, opponent.AiChainValue({uint8_t(n), uint8_t(m), uint8_t(c), int8_t(colour)}));
        walk(i + 1, j, colour, n, m, c);
        walk(i - 1, j, colour, n, m, c);
        walk(i, j + 1, colour, n, m, c);
        walk(i, j - 1, colour, n, m, c);
        cell.flags &= uint8_t(~CellInChain);
    };
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) walk(i, j, -1, 0, 0, 0);
    return best;
}

// A random full board of `kinds` item kinds with a few chests and mana tiles.
void RandomBoard(BoardRules& rules, std::mt19937& gen, int kinds, int chestsPerMille) {
    for (int i = 0; i < 10; ++i) {
        for (int j = 0; j < 10; ++j) {
            BoardCell& c = rules.cells[i][j];
            c = BoardCell{CellItem, 0, -1, -1, uint8_t(gen() % kinds), 0, 0};
            if (int(gen() % 1000) < chestsPerMille) c.kind = CellTreasure, c.colour = 0;
            if (gen() % 2) c.flags |= CellManaTile;
        }
    }
}

TEST_F(OpponentTest, ChainValuesByLevelAndGoalSides) {
    struct Case {
        int level, n, m, c, colour;
        bool moverNeeds, otherNeeds;
        int value;
    };
    const Case cases[] = {
        {AiAdept, 5, 2, 1, 0, true, true, 57},   {AiMaster, 5, 2, 1, 0, true, true, 75},
        {AiAdept, 5, 2, 1, 0, false, true, 32},  {AiMaster, 5, 2, 1, 0, false, true, 50},
        {AiMaster, 5, 2, 1, 0, true, false, 59}, {AiMaster, 3, 0, 0, 0, false, false, 6},
        {AiAdept, 2, 2, 1, 0, true, true, 0},    {AiMaster, 7, 2, 1, -1, true, true, 0},
    };
    for (const Case& k : cases) {
        opponent.level = k.level;
        seat.moverNeeds[0] = k.moverNeeds;
        seat.otherNeeds[0] = k.otherNeeds;
        const AiPath path{uint8_t(k.n), uint8_t(k.m), uint8_t(k.c), int8_t(k.colour)};
        EXPECT_EQ(opponent.AiChainValue(path), k.value) << k.level << " " << k.n;
    }
    opponent.level = AiAdept;
    // A prefix adds its counts; the path itself stays as it was.
    const AiPath tail{2, 1, 0, 0};
    EXPECT_EQ(opponent.AiChainValueWith(tail, 3, 1, 1), 15 * 2 + 2 + 25);
    EXPECT_EQ(tail.length, 2);
}

TEST(OpponentChances, SwapAndReshuffleChances) {
    EXPECT_EQ(ComputerOpponent::SwapChance(50, 10, 30, 9), 815);
    EXPECT_EQ(ComputerOpponent::SwapChance(50, 30, 30, 9), 0);  // no better swap
    EXPECT_EQ(ComputerOpponent::SwapChance(25, 10, 11, 60), (3 + 1) * 15 - 0);
    EXPECT_EQ(ComputerOpponent::SwapChance(25, 10, 11, 200), 60 - 500);  // the floor
    struct Case {
        int m, v, level, j;
    };
    const Case cases[] = {
        {50, 10, AiMaster, 200}, {50, 6, AiMaster, 300}, {50, 15, AiMaster, 100},
        {75, 35, AiMaster, 0},   {50, 6, AiAdept, 200},  {24, 20, AiAdept, -66},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(ComputerOpponent::ReshuffleChance(k.m, k.v, k.level), k.j) << k.m << " " << k.v;
    }
}

TEST_F(OpponentTest, TiesKeepTheFirstNeighbourAndTheFirstCell) {
    SetBoard(rules, {"....bbb...", "....a.....", "..........", "..........", "..........",
                     "..........", "..........", "..........", "..ccccc...", ".........."});
    opponent.level = AiMaster;
    // From (4, 8), i+1 and i-1 lead to equal chains; i+1 comes first.
    AiPath best = opponent.AiBestPathFrom(4, 8, -1, 0, 0, 0);
    EXPECT_EQ(best.length, 3);
    rules.AddToChain(4, 8, false);
    EXPECT_EQ(opponent.AiChooseStepDirection(4, 8, rules.chain.colour), 1);
    rules.CancelChain(false);
    // Every cell of the c cross starts a chain of three; the first in the order wins.
    for (int k = 0; k < 100; ++k) opponent.cellOrder[k] = uint8_t(99 - k);
    SetBoard(rules, {"..........", "..........", "..........", "..........", "..........",
                     "..........", "..........", "..........", "....ccc...", ".........."});
    const AiChainChoice choice = opponent.AiFindBestChain();
    EXPECT_EQ(choice.i, 6);
    EXPECT_EQ(choice.j, 8);
    EXPECT_EQ(choice.colour, 2);
}

TEST_F(OpponentTest, MasterFindsTheExhaustiveBestAndAValueExactlyWhenTheBoardHasAMove) {
    std::mt19937 gen(2024);
    int withMove = 0;
    for (int round = 0; round < 2000; ++round) {
        RandomBoard(rules, gen, 5 + round % 2, round % 3 == 0 ? 0 : 60);
        opponent.level = round % 2 ? AiMaster : AiAdept;
        for (int k = 0; k < 6; ++k) seat.moverNeeds[k] = seat.otherNeeds[k] = gen() % 2;
        const AiChainChoice choice = opponent.AiFindBestChain();
        const bool move = !rules.CheckNoMovesSilently();
        withMove += move;
        ASSERT_EQ(choice.value > 0, move) << round;
        if (opponent.level == AiMaster) {
            ASSERT_EQ(choice.value, BruteForceBest(opponent, rules)) << round;
        }
    }
    EXPECT_GT(withMove, 1000);
}

// On the same boards and start order, the Master's chains are longer than the Adept's.
TEST_F(OpponentTest, TheMasterChoosesLongerChainsThanTheAdept) {
    std::mt19937 gen(5);
    double sum = 0, sumSquares = 0;
    int pairs = 0;
    while (pairs < 2000) {
        RandomBoard(rules, gen, 5 + pairs % 2, 40);
        std::shuffle(opponent.cellOrder.begin(), opponent.cellOrder.end(), gen);
        int length[2] = {};
        for (int level : {AiAdept, AiMaster}) {
            opponent.level = level;
            const AiChainChoice choice = opponent.AiFindBestChain();
            if (choice.value == 0) break;
            length[level] = opponent.AiBestPathFrom(choice.i, choice.j, -1, 0, 0, 0).length;
        }
        if (length[AiMaster] == 0) continue;
        const double d = length[AiMaster] - length[AiAdept];
        sum += d;
        sumSquares += d * d;
        ++pairs;
    }
    const double mean = sum / pairs;
    const double spread = std::sqrt(sumSquares / pairs - mean * mean);
    EXPECT_GT(mean, 3 * spread / std::sqrt(double(pairs))) << mean << " " << spread;
}

// The boards a duel between two computers leads to: at each turn both levels choose on the
// same board and the mover's chain is played, so the next board is what that chain left.
TEST_F(OpponentTest, OnTheBoardsOfComputerDuelsTheMasterChainsLongerThanTheAdept) {
    std::mt19937 gen(26);
    effects.staff = 10;  // no spells: every turn is a chain
    int mover = AiAdept;
    int turns = 0;
    auto newDuel = [&] {
        const int kinds = 5 + int(gen() % 2);
        RandomBoard(rules, gen, kinds, 40);
        rules.kindCount = uint8_t(kinds);
        rules.playState = PlayWaiting;
        turns = 0;
    };
    newDuel();
    double sum = 0, sumSquares = 0;
    int pairs = 0;
    while (pairs < 2000) {
        if (turns >= 40 || rules.CheckNoMovesSilently()) {
            newDuel();
            continue;
        }
        std::shuffle(opponent.cellOrder.begin(), opponent.cellOrder.end(), gen);
        AiChainChoice choice[2];
        int length[2] = {};
        for (int level : {AiAdept, AiMaster}) {
            opponent.level = level;
            choice[level] = opponent.AiFindBestChain();
            ASSERT_GT(choice[level].value, 0);
            length[level] =
                opponent.AiBestPathFrom(choice[level].i, choice[level].j, -1, 0, 0, 0).length;
        }
        const double d = length[AiMaster] - length[AiAdept];
        sum += d;
        sumSquares += d * d;
        ++pairs;

        // The mover draws its chain cell by cell, as its pointer would, and it collapses.
        opponent.level = mover;
        ASSERT_TRUE(rules.AddToChain(choice[mover].i, choice[mover].j, false));
        for (int n = 0; n < 100; ++n) {
            const int direction = opponent.AiChooseStepDirection(rules.chain.endI, rules.chain.endJ,
                                                                 rules.chain.colour);
            if (direction == 0) break;
            static constexpr int kDi[4] = {1, -1, 0, 0}, kDj[4] = {0, 0, 1, -1};
            rules.AddToChain(rules.chain.endI + kDi[direction - 1],
                             rules.chain.endJ + kDj[direction - 1], false);
        }
        ASSERT_TRUE(rules.IsChainValid());
        effects.finished.clear();
        rules.CommitChain();
        for (int n = 0; n < 5000 && effects.finished.empty(); ++n) {
            rules.Update(0.02f);
            rules.UpdateDrawn();
        }
        ASSERT_FALSE(effects.finished.empty());
        mover = 1 - mover;
        ++turns;
    }
    const double mean = sum / pairs;
    const double spread = std::sqrt(sumSquares / pairs - mean * mean);
    EXPECT_GT(mean, 3 * spread / std::sqrt(double(pairs))) << mean << " " << spread;
}

TEST_F(OpponentTest, TheDrawnChainIsTheChosenOneAndCollapses) {
    std::mt19937 gen(99);
    int played = 0;
    for (int round = 0; round < 150; ++round) {
        effects.staff = 10;  // no spell: the chain is played at once
        RandomBoard(rules, gen, 5, 80);
        rules.kindCount = 5;
        rules.playState = PlayWaiting;
        if (rules.CheckNoMovesSilently()) continue;
        effects.finished.clear();
        seat.passes = 0;
        opponent.StartTurn(round % 2 ? AiMaster : AiAdept);
        int frames = 0;
        while (duelState != DuelReleasing && frames < 5000) {
            Frame();
            ++frames;
        }
        ASSERT_EQ(duelState, DuelReleasing)
            << round << " passes " << seat.passes << " value " << opponent.bestChain.value
            << " chain " << int(rules.chain.length) << " moves " << effects.finished.size();
        ASSERT_TRUE(rules.IsChainValid()) << round;
        int mana = 0, chests = 0;
        for (int i = rules.chain.startI, j = rules.chain.startJ; OnBoard(i, j);) {
            const BoardCell& c = rules.cells[i][j];
            mana += (c.flags & CellManaTile) ? 1 : 0;
            chests += c.kind == CellTreasure;
            const int ni = c.nextI;
            j = c.nextJ;
            i = ni;
        }
        const AiPath drawn{rules.chain.length, uint8_t(mana), uint8_t(chests), rules.chain.colour};
        ASSERT_EQ(opponent.AiChainValue(drawn), opponent.bestChain.value) << round;
        EXPECT_EQ(rules.chain.startI, opponent.bestChain.i);
        RunTurn();
        ASSERT_EQ(effects.finished, std::vector<bool>{false}) << round;
        EXPECT_EQ(duelState, DuelIdle);
        ++played;
    }
    EXPECT_GT(played, 100);
}

TEST_F(OpponentTest, ThinkBranches) {
    const std::vector<std::string> noChain = {
        "abcdeabcde", "cdeabcdeab", "eabcdeabcd", "bcdeabcdea", "deabcdeabc",
        "abcdeabcde", "cdeabcdeab", "eabcdeabcd", "bcdeabcdea", "deabcdeabc"};
    // One swap makes a chain here: an a beside the two at the corner.
    const std::vector<std::string> swapChain = {
        "aacdeabcde", "cdeabcdeab", "eabcdeabcd", "bcdeabcdea", "deabcdeabc",
        "abcdeabcde", "cdeabcdeab", "eabcdeabcd", "bcdeabcdea", "deabcdeabc"};
    const std::vector<std::string> oneChain = {
        "aaacdeabcd", "cdeabcdeab", "eabcdeabcd", "bcdeabcdea", "deabcdeabc",
        "abcdeabcde", "cdeabcdeab", "eabcdeabcd", "bcdeabcdea", "deabcdeabc"};
    struct Case {
        const char* name;
        const std::vector<std::string>* board;
        int level;
        int32_t magic;
        bool spellUsed;
        int state;  // after thinking
        int targetX;
    };
    const Case cases[] = {
        {"adept, no chain: reshuffle at once", &noChain, AiAdept, 30, false, DuelPointerToSpell,
         656},
        {"master, no chain: trials, then swap", &swapChain, AiMaster, 30, false, DuelPointerToSpell,
         556},
        {"master, no swap helps either: reshuffle", &noChain, AiMaster, 30, false,
         DuelPointerToSpell, 656},
        {"too little magic: the chain", &oneChain, AiMaster, 24, false, DuelPointerToChain, 0},
        {"spell used: the chain", &oneChain, AiAdept, 80, true, DuelPointerToChain, 0},
        {"nothing to chain and no spell: pass", &noChain, AiMaster, 24, false, DuelIdle, 0},
    };
    for (const Case& k : cases) {
        SetBoard(rules, *k.board);
        opponent.level = k.level;
        effects.staff = k.magic;
        seat.spellUsed = k.spellUsed;
        seat.passes = 0;
        ThinkThrough();
        EXPECT_EQ(duelState, k.state) << k.name;
        if (k.state == DuelPointerToSpell) {
            EXPECT_EQ(opponent.pointerTargetA, k.targetX) << k.name;
        }
        if (k.state == DuelPointerToChain) {
            EXPECT_EQ(opponent.pointerProgress, -0.5f) << k.name;  // first-call chain
            EXPECT_EQ(opponent.bestChain.j, 0) << k.name;
        }
        EXPECT_EQ(seat.passes, k.state == DuelIdle ? 1 : 0) << k.name;
    }
}

TEST_F(OpponentTest, TrialsRunInSlicesAndKeepTheFirstBestPair) {
    // Swapping (1, 0) and (3, 0) makes "aaaa..." nowhere; the only chains come from moving
    // an a beside two others. Every one-colour pair of items is skipped.
    SetBoard(rules, {"aabaccdede", "cdeabcdeab", "eabcdeabcd", "bcdeabcdea", "deabcdeabc",
                     "abcdeabcde", "cdeabcdeab", "eabcdeabcd", "bcdeabcdea", "deabcdeabc"});
    opponent.level = AiMaster;
    effects.staff = 50;
    duelState = DuelThinking;
    opponent.Think();  // the first call: the best chain, then the trials begin
    EXPECT_EQ(opponent.trialFirst, 0);
    EXPECT_EQ(opponent.trialSecond, 1);
    opponent.Think();
    // A slice handles at most 100 pairs: (0, 1) .. (0, 99), then (1, 2).
    EXPECT_EQ(opponent.trialFirst, 1);
    EXPECT_EQ(opponent.trialSecond, 3);
    int frames = 1;
    while (duelState == DuelThinking && frames < 200) {
        opponent.Think();
        ++frames;
    }
    EXPECT_GE(frames, 4950 / 100);
    EXPECT_TRUE(opponent.swapFound);
    EXPECT_GT(opponent.bestSwapValue, 0);
    EXPECT_LT(opponent.swapFirst, opponent.swapSecond);
    // The board is back as it was.
    EXPECT_EQ(rules.cells[2][0].colour, 1);
    for (auto& column : rules.cells)
        for (BoardCell& c : column) EXPECT_EQ(c.flags & CellInChain, 0);
}

// The trial swaps as they read: every pair exchanged and every start searched again on the
// exchanged board, with the same draws for the Adept.
struct TrialResult {
    bool found = false;
    int first = 0, second = 0, value = 0;
};

TrialResult EveryPairSearched(ComputerOpponent& opponent, BoardRules& rules) {
    TrialResult r;
    for (int a = 0; a < 99; ++a) {
        BoardCell& first = rules.cells[a % 10][a / 10];
        if (!TraitsOf(first.kind).spellMovable) continue;
        for (int b = a + 1; b < 100; ++b) {
            BoardCell& second = rules.cells[b % 10][b / 10];
            if (!TraitsOf(second.kind).spellMovable) continue;
            if (first.kind == CellItem && second.kind == CellItem && first.colour == second.colour)
                continue;
            std::swap(first.kind, second.kind);
            std::swap(first.colour, second.colour);
            const AiChainChoice found =
                first.kind == CellItem && second.kind == CellItem
                    ? opponent.AiFindBestChainTwoColours(first.colour, second.colour)
                    : opponent.AiFindBestChain();
            std::swap(first.kind, second.kind);
            std::swap(first.colour, second.colour);
            if (found.value > r.value) r = {true, a, b, found.value};
        }
    }
    return r;
}

TEST_F(OpponentTest, TrialsChooseAsIfEveryPairSearchedTheWholeBoard) {
    struct Case {
        const char* name;
        int kinds;
        int chestsPerMille;
        int level;
        int boards;
        std::vector<std::string> rows;  // a board of its own instead of random ones
    };
    // Two kinds make areas big enough for every search budget to run out. The stripes of
    // frozen items (which join chains but do not move) give starts far from most pairs whose
    // searches use up the chain search's budget.
    const std::vector<std::string> stripes = {
        "AAAdBBBeCC", "AAAeBBBdCC", "AtAdBBBeCC", "AAAeBtBdCC", "AAAdBBBeCC",
        "AAAeBBBdCC", "AAAdBBBeCC", "AAAeBBBdCt", "AAAdBBBeCC", "AAAeBBBdCC"};
    const Case cases[] = {{"five kinds, Master", 5, 40, AiMaster, 3, {}},
                          {"six kinds, Adept", 6, 40, AiAdept, 3, {}},
                          {"two kinds, Master", 2, 30, AiMaster, 1, {}},
                          {"two kinds, Adept", 2, 30, AiAdept, 1, {}},
                          {"one kind and chests, Master", 1, 60, AiMaster, 1, {}},
                          {"stripes, Master", 0, 0, AiMaster, 1, stripes},
                          {"stripes, Adept", 0, 0, AiAdept, 1, stripes}};
    std::mt19937 gen(41);
    for (const Case& k : cases) {
        for (int board = 0; board < k.boards; ++board) {
            if (k.rows.empty()) {
                RandomBoard(rules, gen, k.kinds, k.chestsPerMille);
            } else {
                SetBoard(rules, k.rows);
            }
            std::shuffle(opponent.cellOrder.begin(), opponent.cellOrder.end(), gen);
            opponent.level = k.level;
            SeedRandom(11);
            const TrialResult expected = EveryPairSearched(opponent, rules);

            effects.staff = 50;
            seat.spellUsed = false;
            duelState = DuelThinking;
            opponent.trialFirst = opponent.trialSecond = 0;
            opponent.Think();
            if (duelState != DuelThinking) continue;  // an Adept without a chain reshuffles
            SeedRandom(11);
            for (int n = 0; n < 100000 && duelState == DuelThinking; ++n) opponent.Think();
            EXPECT_EQ(opponent.swapFound, expected.found) << k.name << " " << board;
            EXPECT_EQ(opponent.bestSwapValue, expected.value) << k.name << " " << board;
            if (expected.found) {
                EXPECT_EQ(opponent.swapFirst, expected.first) << k.name << " " << board;
                EXPECT_EQ(opponent.swapSecond, expected.second) << k.name << " " << board;
            }
        }
    }
}

TEST_F(OpponentTest, SwapIsPickedCellByCellAndTheTurnGoesOn) {
    SetBoard(rules, {"aacdeabcde", "cdeabcdeab", "eabcdeabcd", "bcdeabcdea", "deabcdeabc",
                     "abcdeabcde", "cdeabcdeab", "eabcdeabcd", "bcdeabcdea", "deabcdeabc"});
    rules.kindCount = 5;
    opponent.level = AiMaster;
    effects.staff = 30;
    opponent.StartTurn(AiMaster);
    RunTurn();
    ASSERT_EQ(effects.finished, std::vector<bool>{true});  // the swap keeps the turn
    EXPECT_EQ(seat.requests, std::vector<int>{SpellSwap});
    ASSERT_EQ(seat.presses.size(), 2u);
    const ScreenPoint first =
        ComputerOpponent::CellPoint(opponent.swapFirst % 10, opponent.swapFirst / 10, 0, 0);
    const ScreenPoint second =
        ComputerOpponent::CellPoint(opponent.swapSecond % 10, opponent.swapSecond / 10, 0, 0);
    EXPECT_EQ(seat.presses[0], first);
    EXPECT_EQ(seat.presses[1], second);
    EXPECT_EQ(effects.staff, 5);
    // The screen starts the computer again: with the spell used it plays a chain.
    effects.finished.clear();
    opponent.StartTurn(AiMaster);
    RunTurn();
    EXPECT_EQ(effects.finished, std::vector<bool>{false});
    EXPECT_EQ(seat.requests.size(), 1u);
}

TEST_F(OpponentTest, ARefusedSpellRequestThinksAgainWithTheSpellUsed) {
    SetBoard(rules, {"abcdeabcde", "cdeabcdeab", "eabcdeabcd", "bcdeabcdea", "deabcdeabc",
                     "abcdeabcde", "cdeabcdeab", "eabcdeabcd", "bcdeabcdea", "deabcdeabc"});
    effects.staff = 30;
    ThinkThrough();  // an Adept without a chain goes for Reshuffle
    ASSERT_EQ(duelState, DuelPointerToSpell);
    rules.playState = PlayInactive;  // the board takes no spell now
    for (int frames = 0; seat.requests.empty() && frames < 2000; ++frames) opponent.Update(0.05f);
    ASSERT_EQ(seat.requests, std::vector<int>{SpellReshuffle});
    EXPECT_EQ(duelState, DuelThinking);
    // With the spell used and nothing to chain, the turn goes away instead of hanging.
    opponent.Think();
    EXPECT_EQ(seat.passes, 1);
    EXPECT_EQ(seat.requests.size(), 1u);
}

TEST_F(OpponentTest, PointerSpeedScalesWithTheFactor) {
    for (float factor : {1.0f, 3.0f}) {
        opponent.pointerSpeedFactor = factor;
        seat.cursor = {356, 496};  // 200 px left of the Swap button
        opponent.swapFound = true;
        opponent.pointerTargetA = ComputerOpponent::kSwapButton.x;
        opponent.pointerTargetB = ComputerOpponent::kSwapButton.y;
        // Reach the spell pointer through its public start: a decided swap.
        duelState = DuelPointerToSpell;
        opponent.pointerProgress = 0;
        opponent.pointerSpeed = 180.0f / 200.0f;
        opponent.pointerStartX = seat.cursor.x;
        opponent.pointerStartY = seat.cursor.y;
        opponent.Update(0.5f / factor);
        EXPECT_EQ(seat.cursor.x, 356 + 90) << factor;  // 180 px/s at factor 1
        opponent.Update(0.7f / factor);
        EXPECT_EQ(seat.cursor.x, 556) << factor;
    }
    // Drawing: 0.3 s after the first press, then each cell leg takes 1 / (4 .. 5) s at
    // factor 1.
    effects.staff = 0;
    for (float factor : {1.0f, 3.0f}) {
        SetBoard(rules, {"aaaaa.....", "..........", "..........", "..........", "..........",
                         "..........", "..........", "..........", "..........", ".........."});
        opponent.pointerSpeedFactor = factor;
        rules.playState = PlayWaiting;
        opponent.StartTurn(AiMaster);
        float t = 0;
        float pressed = -1;
        while (duelState != DuelReleasing && t < 10) {
            Frame(0.001f);
            t += 0.001f;
            if (pressed < 0 && rules.chain.length == 1) pressed = t;
        }
        EXPECT_EQ(rules.chain.length, 5);
        const float drawing = (t - pressed) * factor;
        EXPECT_GE(drawing, 0.3f + 4 * 0.2f - 0.01f) << factor;
        EXPECT_LE(drawing, 0.3f + 4 * 0.25f + 0.01f) << factor;
        rules.CancelChain(false);
        duelState = DuelIdle;
    }
}

TEST_F(OpponentTest, ALegUnderAPixelArrivesWithoutDividingByZero) {
    SetBoard(rules, {"aaa.......", "..........", "..........", "..........", "..........",
                     "..........", "..........", "..........", "..........", ".........."});
    effects.staff = 0;
    FixedClock clock;
    SetClock(&clock);
    opponent.StartTurn(AiAdept);
    opponent.Think();
    ASSERT_EQ(duelState, DuelPointerToChain);
    // The same turn again with the cursor already on the target point.
    seat.cursor = ComputerOpponent::CellPoint(opponent.pointerTargetA, opponent.pointerTargetB,
                                              opponent.pointerJitterX, opponent.pointerJitterY);
    opponent.StartTurn(AiAdept);
    opponent.Think();
    SetClock(nullptr);
    ASSERT_EQ(duelState, DuelPointerToChain);
    opponent.pointerProgress = 0;
    opponent.Update(0);  // dt 0, as on the first update of a new screen
    EXPECT_FALSE(std::isnan(opponent.pointerProgress));
    opponent.Update(0.016f);
    EXPECT_EQ(rules.chain.length, 1);  // pressed on the first frame with time
}

}  // namespace

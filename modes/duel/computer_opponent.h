#pragma once
#include <algorithm>
#include <bit>
#include <cstdint>

#include "board/rules/board_rules.h"
#include "modes/duel/duel_state.h"

// The result of a path search: cells, mana tiles and chests on it, and its colour (-1 none).
struct AiPath {
    uint8_t length = 0;
    uint8_t manaTiles = 0;
    uint8_t chests = 0;
    int8_t colour = -1;
};

// The best chain start found for the computer.
struct AiChainChoice {
    int8_t i = -1;
    int8_t j = -1;
    uint16_t value = 0;
    int8_t colour = -1;
};

enum AiLevel : int32_t { AiAdept = 0, AiMaster = 1 };

// What the opponent needs of the duel screen while it plays the mover's turn. The duel
// screen implements it over its HUD and cursors; tests implement it over a bare board.
class OpponentSeat {
  public:
    virtual ~OpponentSeat() = default;
    // The mover's points on the magic staff.
    virtual int32_t MoverMagic() = 0;
    // The mover's goal side (or the other player's) still needs item kind k (0..5).
    virtual bool MoverNeeds(int colour) = 0;
    virtual bool OtherNeeds(int colour) = 0;
    // Components still missing on the side that misses fewer.
    virtual int32_t ComponentsRemaining() = 0;
    // A spell request was made this turn (set by the screen's spell filter, whatever the
    // request's outcome).
    virtual bool SpellUsedThisTurn() = 0;
    // The mover's player cursor.
    virtual ScreenPoint MoverCursor() = 0;
    virtual void PlaceMoverCursor(int x, int y) = 0;
    // The mover's cursor animation plays once, as a click.
    virtual void ClickMoverCursor() = 0;
    // The screen's spell filter, with the global mouse position at pointer for the call.
    virtual void RequestSpell(int spell, ScreenPoint pointer) = 0;
    // The board's own mouse handling (not the screen's filter, which swallows the
    // computer's events), with the global mouse position at pointer for the call.
    virtual void FeedBoard(BoardMouseEvent event, ScreenPoint pointer) = 0;
    // The mover found nothing to play: the turn goes to the other player.
    virtual void PassTurn() = 0;
};

// The computer opponent: it searches the board for the best chain start and, when it can
// pay a spell, every trial Swap; decides between the chain, Swap and Reshuffle; and then
// plays the move with a pointer that travels like a human's. It shares the screen's
// duelState and runs only in states 4 to 9 (Update for 4 to 8, Think for 9, once per
// rendered frame, save the board's heavy frames the duel screen leaves out).
//
// The path search is the plain depth-first search over all simple paths, but one-colour
// areas make that explode, so entries are budgeted per start cell, per chain search and per
// think frame; below those budgets the choices are those of the exhaustive search.
class ComputerOpponent {
  public:
    // Cell entries one start cell's search and one chain search (up to 100 starts) may make.
    static constexpr int32_t kPathBudget = 2500;
    static constexpr int32_t kSearchBudget = 8000;
    // The entries after which a think frame stops its trial swaps, with kLooksPerEntry looks
    // (a start looked at, a cell labelled) counting as one. A pair's search stopped between
    // two starts goes on in the next frame with the same result, so a trial frame makes at
    // most about kFrameBudget + kPathBudget; an ordinary board's 100 pairs fit in one frame.
    static constexpr int32_t kFrameBudget = 3000;
    static constexpr int32_t kLooksPerEntry = 4;
    // Cell entries of one step choice while a chain is drawn (its four neighbours).
    static constexpr int32_t kStepBudget = 1500;
    // Trial swaps a think frame handles at most.
    static constexpr int kPairsPerFrame = 100;
    // The spell buttons of the spell book.
    static constexpr ScreenPoint kSwapButton{556, 496};
    static constexpr ScreenPoint kReshuffleButton{656, 496};

    ComputerOpponent(BoardRules& rules, OpponentSeat& seat, int32_t& duelState);

    // The mover's turn starts (or goes on after a spell): its level is recorded for the value
    // function, the start cells are shuffled (reseeding from the clock) and thinking begins.
    void StartTurn(int32_t level);
    // One think step (state 9).
    void Think();
    // The pointer states 4 to 8, at pointerSpeedFactor.
    void Update(float dt);
    void WaitThen(int32_t state, float seconds);

    int AiChainValue(const AiPath& path) const;
    int AiChainValueWith(const AiPath& path, int addLength, int addMana, int addChests) const;
    // The best continuation of a chain through (i, j); colour -1 leaves it free.
    AiPath AiBestPathFrom(int i, int j, int colour, int length, int mana, int chests);
    // 0 none, 1 i+1, 2 i-1, 3 j+1, 4 j-1: the next cell of the chain being drawn, whose end
    // is (i, j).
    int AiChooseStepDirection(int i, int j, int colour);
    AiChainChoice AiFindBestChain();
    AiChainChoice AiFindBestChainTwoColours(int a, int b);

    // The screen point of cell (i, j), with a jitter.
    static ScreenPoint CellPoint(int i, int j, int jitterX, int jitterY);
    // The per-mille chances behind the decision after the trials: F of swapping (m the
    // mover's magic, v the best chain's value, s the best swap's, r the components still
    // missing) and J of reshuffling instead of playing the chain.
    static int SwapChance(int m, int v, int s, int r);
    static int ReshuffleChance(int m, int v, int32_t level);

    int32_t level = AiAdept;
    float pointerSpeedFactor = 1.0f;
    CellOrder cellOrder{};

    // The pointer: a cell (A = i, B = j) or a screen point (A = x, B = y).
    int32_t pointerTargetA = 0;
    int32_t pointerJitterX = 0;
    int32_t pointerTargetB = 0;
    int32_t pointerJitterY = 0;
    int32_t chainColour = -1;
    float pointerProgress = 0;
    float pointerSpeed = 0;
    float pressAt = 1;
    int32_t pointerStartX = 0;
    int32_t pointerStartY = 0;
    float waitTimer = 0;
    int32_t stateAfterWait = DuelIdle;

    // The search: codes are i + 10 j.
    uint8_t swapFirst = 0;
    uint8_t swapSecond = 0;
    uint16_t bestSwapValue = 0;
    AiChainChoice bestChain;
    int32_t trialFirst = 0;
    int32_t trialSecond = 0;
    // A pair of this turn's trials is held in swapFirst and swapSecond.
    bool swapFound = false;
    // Legs of the Swap picking done (0 before the first cell is picked).
    int32_t swapLegs = 0;
    // Think steps taken so far, to follow the search's pace.
    int32_t thinkSteps = 0;

  private:
    // The value function's answers for the mover, read once per search.
    void ReadMover();
    int FastValue(int n, int m, int c, int k) const;
    // The board into grid_, read once per search (and the two cells of each trial swap).
    void ReadCell(int i, int j);
    void ReadBoard();
    // Cells by code (i + 10 j), or places in the cell order.
    struct CellSet {
        uint64_t bits[2] = {0, 0};
        void Add(int n) { bits[n >> 6] |= uint64_t(1) << (n & 63); }
        bool Has(int n) const { return (bits[n >> 6] >> (n & 63)) & 1; }
        void Join(const CellSet& other) {
            bits[0] |= other.bits[0];
            bits[1] |= other.bits[1];
        }
        // The first member from n on; 100 when there is none.
        int NextFrom(int n) const {
            for (int w = n >> 6; w < 2; ++w) {
                const uint64_t left = n > w * 64 ? bits[w] & (~uint64_t(0) << (n & 63)) : bits[w];
                if (left != 0) return std::min(w * 64 + std::countr_zero(left), 100);
            }
            return 100;
        }
    };
    static constexpr CellSet kEveryPosition{{~uint64_t(0), (uint64_t(1) << 36) - 1}};

    bool TrialMemoryHolds() const;
    void StartTrialMemory();
    void ReadTrialPositions();
    // The places a trial searches: with two item colours (a and b) their areas' starts, else
    // (a = -1) every start a chain can enter; and the pair's two cells.
    CellSet TrialPositions(int a, int b) const;
    AiPath TrialPathFrom(int code, int colour);
    bool ContinueTrialSearch(bool twoColours, int a, int b);
    // This frame's trial budget is used up.
    bool FrameSpent() const;
    AiPath PathFrom(int i, int j, int colour, int length, int mana, int chests);
    bool CanEnter(int at, int colour) const;
    AiPath Enter(int at, int colour, int length, int mana, int chests);
    // Adept's and Master's rule for taking a candidate; refused is set when an Adept's draw
    // turned a better value down.
    bool TakeCandidate(int value, AiChainChoice& best, bool* refused) const;
    void RunTrials();
    void Decide();
    void PlayChain(float progress);
    void GoToSpell(ScreenPoint button);
    void Swap();
    void Reshuffle();
    void Pass();
    void StartLeg(ScreenPoint target);
    ScreenPoint LegTarget() const;
    void MoveCursorAlongLeg();
    void UpdateChainPointer(float dt);
    void UpdateSpellPointer(float dt);
    void UpdateSwapPointer(float dt);

    // One cell of the board as the search sees it; open is cleared on the border, for kinds
    // that cannot join, for cells already in the chain and for the cells of the path being
    // searched; colour is -1 for the kinds that join a chain of any colour.
    struct GridCell {
        uint8_t open = 0;
        uint8_t mana = 0;
        uint8_t chest = 0;
        int16_t colour = -1;
    };

    // What one start's search found alone on the trials' board.
    struct StartMemory {
        AiPath path;
        int32_t entries = 0;
        bool known = false;
    };
    static constexpr int kGridCells = (kBoardSize + 2) * (kBoardSize + 2);
    static constexpr uint8_t kNoArea = 0xff;

    BoardRules& rules_;
    OpponentSeat& seat_;
    int32_t& duelState_;
    int32_t colourBonus_[kMaxItemKinds] = {};
    int32_t manaWeight_ = 1;
    int32_t pathEntries_ = 0;
    int32_t searchEntries_ = 0;
    int32_t frameEntries_ = 0;
    int32_t frameLooks_ = 0;
    GridCell grid_[kGridCells] = {};
    // The trials' board and mover values, and for each colour the area of every cell a chain
    // of that colour can enter, with the cells each area covers or borders.
    bool trialMemoryKept_ = false;
    GridCell trialGrid_[kGridCells] = {};
    int32_t trialColourBonus_[kMaxItemKinds] = {};
    int32_t trialManaWeight_ = 0;
    uint8_t areaOf_[kMaxItemKinds][100] = {};
    CellSet areaReach_[kMaxItemKinds][100] = {};
    StartMemory startMemory_[100][kMaxItemKinds] = {};
    // This frame's cell order read for the trials: where each code stands, the places of
    // the cells a chain can enter and those of each colour's areas.
    uint8_t orderPosition_[100] = {};
    CellSet openPositions_;
    CellSet colourPositions_[kMaxItemKinds];
    // The search of the pair being tried, when a frame's budget ran out before its end.
    bool trialSearchPending_ = false;
    int32_t trialNextPlace_ = 0;
    int32_t trialSearchEntries_ = 0;
    AiChainChoice trialSearchBest_;
};

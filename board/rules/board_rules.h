#pragma once
#include <cstdint>
#include <optional>

#include "board/rules/board_cell.h"
#include "board/rules/board_effects.h"
#include "board/rules/board_geometry.h"
#include "board/rules/cell_order.h"

// The game screen's play states.
enum PlayState : int32_t {
    PlayInactive = 0,
    PlayBoardBuild = 1,
    PlayGoalPresentation = 2,
    PlayWaiting = 3,
    PlaySlide = 4,
    PlaySwapPicking = 5,
    PlaySwapAnimation = 6,
    PlayReshuffle = 7,
    PlayOrbPuff = 9,
    PlayOrbRefill = 10,
    PlayPresented = 11,
    PlayCritterWalk = 12,
    PlayFreezing = 13,
    PlayHelperPause = 14,
};

struct ChainState {
    int8_t startI = -1;  // -1, -1 when there is no chain
    int8_t startJ = -1;
    int8_t endI = -1;
    int8_t endJ = -1;
    uint8_t length = 0;
    int8_t colour = -1;  // -1 until a cell whose kind matches colours joins
    uint8_t starCount = 0;
};

// --- Spells ---
enum SpellId : int { SpellSwap = 0, SpellReshuffle = 1 };

// The current profile's spell power and speed levels, handed in by the level screen.
struct SpellLevels {
    int swapLevel = 0;
    int reshuffleLevel = 0;
    int swapSpeed = 0;
    int reshuffleSpeed = 0;
};

// Magic points a spell costs at a power level, and the pace of its animation clock at a
// speed level. Levels outside 0..3 count as the nearest one; duel rules fix both.
int32_t SpellCostForLevel(int level, bool duelRules);
float SpellSpeedForLevel(int level, bool duelRules);

// A mouse event as the chain handling sees it; kinds and buttons are the event queue's.
struct BoardMouseEvent {
    enum Kind : uint8_t { Motion = 0, ButtonDown = 1, ButtonUp = 2 };
    uint8_t kind;
    uint8_t button;  // 1 left, 2 middle, 3 right
};

// The board without a window: the cells, the counters the level screens read, the chain,
// the slide, the critter, frost and powers, the move search and hints, the spells, and the
// play-state machine of the rules' own states (waiting 3, slide 4, Swap picking 5, swap 6,
// reshuffle 7, orb sweep 9 and 10, critter walk 12, freezing 13). The game screen owns one,
// draws from its fields and implements its effects; it drives the build (1) and the
// presentation (2) itself.
//
// Each frame the game screen calls Update(dt) where it updates and UpdateDrawn() where it
// renders: the orb sweep, the freezing pass and the two spell animations advance on what
// the frame shows. Every random draw goes through Random(); only the reshuffle's random
// cell order reseeds it, from the millisecond clock.
class BoardRules {
  public:
    BoardRules(BoardEffects& effects, bool duelRules);

    // --- Board model ---
    // One fixed line of a level pattern: cells (0, j) .. (9, j). Codes 0 (empty), 1 (wooden
    // shield over a random item), 2 (metal shield) and 6 (treasure chest) are taken; any
    // other code leaves the cell empty.
    void SetBoardLine(int j, const uint8_t codes[10]);
    // Chooses the content of an emptied cell (star, critter, ice tower, else an item that
    // may hide under a falling shield). Without item kinds the cell stays empty.
    void FillCell(int i, int j);
    // Every falling shield becomes a shield.
    void SettleShields();

    // --- Chains ---
    bool AddToChain(int i, int j, bool isDrag);
    void SetChainLength(int n);
    bool IsChainValid() const;
    void CancelChain(bool collectMana);
    void UpdateScorePreview();
    // The chain's mouse handling in play states 3 and 13; cell is CellAtPoint of the
    // pointer. Other states ignore it.
    void HandleChainMouse(BoardMouseEvent event, std::optional<CellIndex> cell);
    // The collect button: commits a valid chain (never during the freezing pass).
    void OnCollectButton() { CommitChain(); }

    // --- Collapse, slide, refill ---
    void CommitChain();
    bool PullItemsAlongChain(int i, int j);

    // --- Specials ---
    void StartCritterStep();
    void RunFrostPass();
    void HandOutPowers();
    void UpdateFeatureAnimations(float dt, bool markOnly);
    void SpawnIceChunks(int i, int j);

    // --- Move search and hints ---
    // The move search marks CellVisited and colours by searchColour; the hint marks
    // CellHintMark, colours by hintColour and pulls hintWave to the group's leftmost column.
    enum class GroupSearch : uint8_t { kMove, kHint };
    // Depth of a depth-first tree of like cells from (i, j): a cheap estimate of the longest
    // chain through it. Marks are left for the caller to clear.
    int SearchGroup(int i, int j, bool starSeen, GroupSearch search);
    // True when no chain of three can be started anywhere; plays "nmm" when so. The
    // set-ups' refill loops use the silent form.
    bool CheckNoMoves();
    bool CheckNoMovesSilently();
    // Some magic orb has an item or a frozen item beside it.
    bool OrbHasMove() const;
    // Play state 3, every frame: the probe after four seconds without a chain in hand, then
    // the glow wave at 20 columns per second; the wave ends 11 columns past the group. The
    // hint glow only draws from the marks and hintWave.
    void UpdateHint(float dt);
    void CancelHint();
    // A particle arrow with its head at (x, y), pointing up and left unless mirrored; at
    // most one per 1.5 s when resetClock restarts the clock.
    void EmitHintArrow(int x, int y, bool mirrorX, bool mirrorY, bool resetClock);

    // --- Spells ---
    // Starts Swap or Reshuffle in play state 3 when the staff holds the cost; pointerCell is
    // the cell under the pointer (hovered at once while picking).
    void CastSpell(int spell, std::optional<CellIndex> pointerCell);
    // Swap picking in play state 5: motion hovers spell-movable cells, the left button picks,
    // the right button cancels. Other states ignore it. After the first pick UpdateDrawn
    // plays the picked cell's hum every 0.8 s.
    void HandleSwapPicking(BoardMouseEvent event, std::optional<CellIndex> cell);
    int32_t SpellCost(int spell) const;
    float SpellSpeedFactor(int spell) const;

    // --- Frame ---
    void Update(float dt);
    void UpdateDrawn();

    BoardCell& Cell(int i, int j) { return cells[i][j]; }
    const BoardCell& Cell(int i, int j) const { return cells[i][j]; }
    bool HasFeature(int32_t feature) const { return (features & feature) != 0; }
    // Has the game screen redraw a cell into its back image; the bands are then stale.
    void RedrawCell(int i, int j, bool withItem);

    // --- Board state (names as the game screen exposes them) ---
    BoardCell cells[10][10];
    uint8_t kindCount = 0;
    int32_t features = 0;
    uint8_t featureSeen[12] = {};
    int32_t collected[kMaxItemKinds] = {};
    int32_t manaTilesLeft = 100;
    int32_t starsOnBoard = 0;
    int32_t maxStars = 0;
    int32_t starCountdown = 0;  // refills still to come in the current collapse
    int32_t shieldChance = 0;   // per mille
    int32_t powerPoints = 0;
    uint8_t patternHasChests = 0;
    const bool duelRules;

    // Chain and mouse bookkeeping.
    ChainState chain;
    int8_t lastCellI = -1;
    int8_t lastCellJ = -1;
    uint8_t dragged = 0;
    float arrowFade = 0;
    int32_t chainScorePreview = 0;

    // Results of the last move and level totals.
    int32_t chainScore = 0;
    uint8_t lastChainCells = 0;
    uint8_t lastChainMana = 0;
    int32_t chestsCollected = 0;
    int32_t shieldsHit = 0;

    // Slide and its animations.
    float slideProgress = 0;
    float slideSpeed = 0;
    float puffProgress = 1;
    float puffRate = 0;
    int8_t pathStartI = -1;
    int8_t pathStartJ = -1;
    float shieldBreakTime = 0;
    int32_t shieldBreakFrame = 0;
    float thawTime = 0;
    int32_t thawFrame = -1;

    // Critter and frost.
    int32_t critterI = -1;
    int32_t critterJ = -1;
    uint8_t critterJustAppeared = 1;
    float critterClock = 0;
    int32_t freezeFrame = -1;
    bool towersStocked = false;  // the fired towers of this pass hold their new items

    // Play state, its timer and step.
    int32_t playState = PlayInactive;
    float timer = 0;
    int32_t step = 0;
    bool boardChanged = false;

    // Animation clocks and frames.
    int32_t chestFrame = 0;
    float chestClock = 0;
    int32_t starFrame = 0;
    float starClock = 0;
    int32_t towerFrame = 0;
    float towerClock = 0;
    int32_t orbFrame = 0;
    float orbClock = 0;
    float blinkClock = 0;
    uint8_t blinkPhase = 1;
    float arrowClock = 0;
    float hoverSoundClock = 0;

    // Hint and spell fields the collapse and the animations touch.
    int8_t hintWave = -1;
    int8_t hintColour = -1;
    float hintTimer = 2.0f;
    int8_t firstPickI = -1;
    int8_t firstPickJ = -1;

    // Move search and hint.
    int8_t searchColour = -1;

    // Spells. While the swap runs, the hover holds the second pick. The reshuffle exchanges
    // the pairs cellOrder[2p], [2p + 1] up to reshuffleLast; step is the order index up to
    // which pairs past their last flash frame have had their areas recorded.
    SpellLevels spellLevels;
    uint8_t pickCount = 0;
    int8_t hoverI = -1;
    int8_t hoverJ = -1;
    int8_t reshuffleNext = 0;
    int8_t reshuffleLast = -1;
    CellOrder cellOrder{};
    uint8_t helperBusy = 0;           // set by the story level while the helper speaks
    uint8_t useWandWhilePicking = 1;  // the duel clears it
    uint8_t pickingCursorActive = 0;

  private:
    void MarkOrRecord(int i, int j, bool markOnly);
    void AddBonus(int i, int j, int32_t& bonus);
    bool ChainCellAt(int i, int j) const;
    void SettleCell(int i, int j);
    void FinishSlide();
    void AdvanceSlide(float dt);
    void AdvanceCritterWalk(float dt);
    void FinishCritterWalk();
    void StockFiredTowers();
    void UpdateOrbSweep();
    void UpdateFreezing();

    bool FindMove();
    template <GroupSearch kSearch>
    int SearchGroupFor(int i, int j, bool starSeen);
    void ClearHintMarks();
    void ReleaseHover();
    void EndSwapPicking();
    void ExchangeCells(int i0, int j0, int i1, int j1);
    void UpdateSwapAnimation();
    void UpdateReshuffle();
    int reshuffleFrame_ = 0;  // the reshuffle frame the last sound check saw

    BoardEffects& effects_;
};

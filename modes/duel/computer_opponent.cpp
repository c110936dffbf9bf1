#include "modes/duel/computer_opponent.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/host/random.h"

namespace {

constexpr int kDi[4] = {1, -1, 0, 0};
constexpr int kDj[4] = {0, 0, 1, -1};

constexpr int kSide = kBoardSize + 2;
// The same four steps on the bordered grid of the search.
constexpr int kGridStep[4] = {kSide, -kSide, 1, -1};

constexpr int GridIndex(int i, int j) {
    return (i + 1) * kSide + j + 1;
}

constexpr int32_t kSpellPrice = 25;
// A leg shorter than a pixel has no length to divide by: it ends on the next frame.
constexpr float kInstantLegSpeed = 1.0e6f;

bool IsChest(const BoardCell& c) {
    return c.kind == CellTreasure;
}

}  // namespace

ComputerOpponent::ComputerOpponent(BoardRules& rules, OpponentSeat& seat, int32_t& duelState)
    : rules_(rules), seat_(seat), duelState_(duelState) {}

ScreenPoint ComputerOpponent::CellPoint(int i, int j, int jitterX, int jitterY) {
    return {(i - j) * 26 + 399 + jitterX, (i + j) * 26 + 65 + jitterY};
}

// --- Values and the path search ---

int ComputerOpponent::AiChainValue(const AiPath& path) const {
    return AiChainValueWith(path, 0, 0, 0);
}

int ComputerOpponent::AiChainValueWith(const AiPath& path, int addLength, int addMana,
                                       int addChests) const {
    const int n = path.length + addLength;
    const int m = path.manaTiles + addMana;
    const int c = path.chests + addChests;
    const int k = path.colour;
    if (n < 3 || k < 0) return 0;
    const int t = n * (n + 1) / 2;
    // A kind past the goal scroll's six entries is needed by nobody.
    const bool mine = k < kMaxItemKinds && seat_.MoverNeeds(k);
    const bool theirs = k < kMaxItemKinds && seat_.OtherNeeds(k);
    if (level == AiMaster) return t * (c + 1) + 2 * m + (mine ? 25 : 0) + (theirs ? 16 : 0);
    return t * (c + 1) + m + (mine ? 25 : 0);
}

void ComputerOpponent::ReadMover() {
    manaWeight_ = level == AiMaster ? 2 : 1;
    for (int k = 0; k < kMaxItemKinds; ++k) {
        colourBonus_[k] =
            (seat_.MoverNeeds(k) ? 25 : 0) + (level == AiMaster && seat_.OtherNeeds(k) ? 16 : 0);
    }
}

// AiChainValueWith without asking the seat: the search's inner loop.
int ComputerOpponent::FastValue(int n, int m, int c, int k) const {
    if (n < 3 || k < 0) return 0;
    return n * (n + 1) / 2 * (c + 1) + manaWeight_ * m + (k < kMaxItemKinds ? colourBonus_[k] : 0);
}

AiPath ComputerOpponent::AiBestPathFrom(int i, int j, int colour, int length, int mana,
                                        int chests) {
    ReadMover();
    ReadBoard();
    searchEntries_ = 0;
    return PathFrom(i, j, colour, length, mana, chests);
}

void ComputerOpponent::ReadCell(int i, int j) {
    const BoardCell& c = rules_.cells[i][j];
    const CellKindTraits& traits = TraitsOf(c.kind);
    GridCell& g = grid_[GridIndex(i, j)];
    g.open = !(c.flags & CellInChain) && traits.canJoin;
    g.mana = (c.flags & CellManaTile) ? 1 : 0;
    g.chest = IsChest(c) ? 1 : 0;
    g.colour = traits.matchesColour ? int16_t(c.colour) : int16_t(-1);
}

void ComputerOpponent::ReadBoard() {
    for (int i = 0; i < kBoardSize; ++i)
        for (int j = 0; j < kBoardSize; ++j) ReadCell(i, j);
}

AiPath ComputerOpponent::PathFrom(int i, int j, int colour, int length, int mana, int chests) {
    pathEntries_ = 0;
    if (!OnBoard(i, j)) return {};
    const int at = GridIndex(i, j);
    if (!CanEnter(at, colour)) return {};
    return Enter(at, colour, length, mana, chests);
}

// Closed cells (the border, kinds that cannot join, cells on the path) and coloured kinds of
// another colour than a set one are refused.
bool ComputerOpponent::CanEnter(int at, int colour) const {
    const GridCell& g = grid_[at];
    return g.open && (colour < 0 || g.colour < 0 || g.colour == colour);
}

// The search through a cell that CanEnter allowed. Neighbours it would refuse give the empty
// result, worth nothing, so they are not called at all.
AiPath ComputerOpponent::Enter(int at, int colour, int length, int mana, int chests) {
    if (pathEntries_ >= kPathBudget || searchEntries_ >= kSearchBudget) return {};
    ++pathEntries_;
    ++searchEntries_;
    ++frameEntries_;

    GridCell& g = grid_[at];
    if (colour < 0) colour = g.colour;
    g.open = 0;
    ++length;
    mana += g.mana;
    chests += g.chest;

    AiPath kept;
    int keptValue = -1;
    for (const int step : kGridStep) {
        const int next = at + step;
        if (!CanEnter(next, colour)) continue;
        const AiPath later = Enter(next, colour, length, mana, chests);
        const int value = FastValue(later.length + length, later.manaTiles + mana,
                                    later.chests + chests, later.colour);
        if (value > keptValue) {
            kept = later;
            keptValue = value;
        }
    }
    g.open = 1;

    // The colour this cell's search ran with: a chain whose only coloured cell is its last
    // still has that colour.
    if (kept.colour < 0) kept.colour = int8_t(colour);
    kept.length = uint8_t(kept.length + 1);
    kept.manaTiles = uint8_t(kept.manaTiles + g.mana);
    kept.chests = uint8_t(kept.chests + g.chest);
    return kept;
}

int ComputerOpponent::AiChooseStepDirection(int i, int j, int colour) {
    int mana = 0;
    int chests = 0;
    for (int ci = rules_.chain.startI, cj = rules_.chain.startJ; OnBoard(ci, cj);) {
        const BoardCell& c = rules_.cells[ci][cj];
        mana += (c.flags & CellManaTile) ? 1 : 0;
        chests += IsChest(c) ? 1 : 0;
        if (ci == i && cj == j) break;
        const int ni = c.nextI;
        cj = c.nextJ;
        ci = ni;
    }
    const int length = rules_.chain.length;
    ReadMover();
    ReadBoard();
    // The four neighbours share one budget; searchEntries_ counts toward it.
    searchEntries_ = kSearchBudget - kStepBudget;
    int direction = 0;
    int best = 0;
    for (int n = 0; n < 4; ++n) {
        const AiPath path = PathFrom(i + kDi[n], j + kDj[n], colour, length, mana, chests);
        const int value = FastValue(path.length + length, path.manaTiles + mana,
                                    path.chests + chests, path.colour);
        if (value > 0 && path.length > 0 && value > best) {
            best = value;
            direction = n + 1;
        }
    }
    return direction;
}

bool ComputerOpponent::TakeCandidate(int value, AiChainChoice& best, bool* refused) const {
    if (value <= best.value) return false;
    if (level == AiMaster || best.value == 0) return true;
    if (Random() % 50 <= 20) return true;
    if (refused) *refused = true;
    return false;
}

AiChainChoice ComputerOpponent::AiFindBestChain() {
    ReadMover();
    ReadBoard();
    searchEntries_ = 0;
    AiChainChoice best;
    for (uint8_t code : cellOrder) {
        const int i = code % 10;
        const int j = code / 10;
        const AiPath path = PathFrom(i, j, -1, 0, 0, 0);
        const int value = FastValue(path.length, path.manaTiles, path.chests, path.colour);
        if (TakeCandidate(value, best, nullptr)) {
            best = {int8_t(i), int8_t(j), uint16_t(value), path.colour};
        }
    }
    return best;
}

AiChainChoice ComputerOpponent::AiFindBestChainTwoColours(int a, int b) {
    ReadMover();
    ReadBoard();
    searchEntries_ = 0;
    AiChainChoice best;
    for (uint8_t code : cellOrder) {
        const int i = code % 10;
        const int j = code / 10;
        bool refused = false;
        for (int colour : {a, b}) {
            const AiPath path = PathFrom(i, j, colour, 0, 0, 0);
            const int value = FastValue(path.length, path.manaTiles, path.chests, path.colour);
            if (TakeCandidate(value, best, &refused)) {
                best = {int8_t(i), int8_t(j), uint16_t(value), path.colour};
            }
            if (refused) break;
        }
    }
    return best;
}

// --- What the trials remember ---
//
// A trial exchanges two cells and searches every start again, but a start whose search can
// neither enter nor look at those two cells finds what it found on the board without the
// exchange. Such a start's result is kept for as long as the board and the mover's values
// stay, per start and colour with the entries it cost, and is taken again whenever the chain
// search's budget would have let that search run to its end; every other start is searched
// on the board as it stands. The choices are those of searching every start of every trial.

bool ComputerOpponent::TrialMemoryHolds() const {
    if (!trialMemoryKept_ || trialManaWeight_ != manaWeight_) return false;
    for (int k = 0; k < kMaxItemKinds; ++k)
        if (trialColourBonus_[k] != colourBonus_[k]) return false;
    for (int at = 0; at < kGridCells; ++at) {
        const GridCell& a = grid_[at];
        const GridCell& b = trialGrid_[at];
        if (a.open != b.open || a.mana != b.mana || a.chest != b.chest || a.colour != b.colour)
            return false;
    }
    return true;
}

void ComputerOpponent::StartTrialMemory() {
    trialMemoryKept_ = true;
    std::copy(std::begin(grid_), std::end(grid_), std::begin(trialGrid_));
    trialManaWeight_ = manaWeight_;
    std::copy(std::begin(colourBonus_), std::end(colourBonus_), std::begin(trialColourBonus_));
    for (auto& starts : startMemory_)
        for (StartMemory& m : starts) m.known = false;
    // The areas a chain of each colour can cover, with the cells around them.
    for (int colour = 0; colour < kMaxItemKinds; ++colour) {
        uint8_t* areaOf = areaOf_[colour];
        std::fill(areaOf, areaOf + 100, kNoArea);
        int areas = 0;
        for (int code = 0; code < 100; ++code) {
            if (areaOf[code] != kNoArea || !CanEnter(GridIndex(code % 10, code / 10), colour))
                continue;
            CellSet& reach = areaReach_[colour][areas];
            reach = {};
            uint8_t pending[100];
            int count = 0;
            pending[count++] = uint8_t(code);
            areaOf[code] = uint8_t(areas);
            while (count > 0) {
                const int at = pending[--count];
                ++frameLooks_;
                reach.Add(at);
                for (int n = 0; n < 4; ++n) {
                    const int i = at % 10 + kDi[n];
                    const int j = at / 10 + kDj[n];
                    if (!OnBoard(i, j)) continue;
                    const int next = i + 10 * j;
                    reach.Add(next);
                    if (areaOf[next] == kNoArea && CanEnter(GridIndex(i, j), colour)) {
                        areaOf[next] = uint8_t(areas);
                        pending[count++] = uint8_t(next);
                    }
                }
            }
            ++areas;
        }
    }
}

// The places in the cell order worth a search in this frame's trials: a start that no chain
// of the colour can enter finds nothing, which is worth nothing and takes no draw, so only
// the starts of the colour's areas and the pair's own two cells are searched.
void ComputerOpponent::ReadTrialPositions() {
    openPositions_ = {};
    for (auto& set : colourPositions_) set = {};
    for (int k = 0; k < 100; ++k) {
        const int code = cellOrder[k];
        orderPosition_[code] = uint8_t(k);
        if (trialGrid_[GridIndex(code % 10, code / 10)].open) openPositions_.Add(k);
        for (int colour = 0; colour < kMaxItemKinds; ++colour)
            if (areaOf_[colour][code] != kNoArea) colourPositions_[colour].Add(k);
    }
}

ComputerOpponent::CellSet ComputerOpponent::TrialPositions(int a, int b) const {
    CellSet set = a < 0 ? openPositions_ : kEveryPosition;
    if (a >= 0 && a < kMaxItemKinds && b >= 0 && b < kMaxItemKinds) {
        set = colourPositions_[a];
        set.Join(colourPositions_[b]);
    }
    set.Add(orderPosition_[trialFirst]);
    set.Add(orderPosition_[trialSecond]);
    return set;
}

bool ComputerOpponent::FrameSpent() const {
    return frameEntries_ + frameLooks_ / kLooksPerEntry >= kFrameBudget;
}

// One start's search during a trial: the pair being tried is (trialFirst, trialSecond),
// already exchanged on the grid.
AiPath ComputerOpponent::TrialPathFrom(int code, int colour) {
    const int i = code % 10;
    const int j = code / 10;
    if (code == trialFirst || code == trialSecond) return PathFrom(i, j, colour, 0, 0, 0);
    const GridCell& g = grid_[GridIndex(i, j)];
    if (!g.open) return {};
    // A coloured start gives a free chain its colour at once.
    if (colour < 0) colour = g.colour;
    if (colour < 0 || colour >= kMaxItemKinds) return PathFrom(i, j, colour, 0, 0, 0);
    const uint8_t area = areaOf_[colour][code];
    if (area == kNoArea) return {};
    const CellSet& reach = areaReach_[colour][area];
    if (reach.Has(trialFirst) || reach.Has(trialSecond)) return PathFrom(i, j, colour, 0, 0, 0);
    StartMemory& m = startMemory_[code][colour];
    if (!m.known) {
        // Alone, as the memory holds it: one start's budget is below the chain search's.
        const int32_t spent = searchEntries_;
        searchEntries_ = 0;
        m.path = PathFrom(i, j, colour, 0, 0, 0);
        m.entries = pathEntries_;
        m.known = true;
        searchEntries_ = spent;
    }
    if (searchEntries_ + m.entries > kSearchBudget) return PathFrom(i, j, colour, 0, 0, 0);
    searchEntries_ += m.entries;
    return m.path;
}

// The search of the pair being tried (AiFindBestChainTwoColours with the pair's two colours
// when both are items, else AiFindBestChain), start after start from where the last frame
// stopped. False when this frame's budget ran out before the search's end: the pair is
// exchanged back and its search goes on in the next frame, with the same result.
bool ComputerOpponent::ContinueTrialSearch(bool twoColours, int a, int b) {
    if (!trialSearchPending_) {
        trialSearchPending_ = true;
        trialNextPlace_ = 0;
        trialSearchBest_ = {};
        trialSearchEntries_ = 0;
    }
    searchEntries_ = trialSearchEntries_;
    const CellSet places = twoColours ? TrialPositions(a, b) : TrialPositions(-1, -1);
    for (int k = places.NextFrom(trialNextPlace_); k < 100; k = places.NextFrom(k + 1)) {
        if (FrameSpent()) {
            trialNextPlace_ = k;
            trialSearchEntries_ = searchEntries_;
            return false;
        }
        ++frameLooks_;
        const int code = cellOrder[k];
        const int i = code % 10;
        const int j = code / 10;
        AiChainChoice& best = trialSearchBest_;
        if (!twoColours) {
            const AiPath path = TrialPathFrom(code, -1);
            const int value = FastValue(path.length, path.manaTiles, path.chests, path.colour);
            if (TakeCandidate(value, best, nullptr))
                best = {int8_t(i), int8_t(j), uint16_t(value), path.colour};
            continue;
        }
        const bool ownCell = code == trialFirst || code == trialSecond;
        bool refused = false;
        for (int colour : {a, b}) {
            // A chain of the colour cannot start here: nothing found, nothing drawn.
            if (!ownCell && colour < kMaxItemKinds && areaOf_[colour][code] == kNoArea) continue;
            const AiPath path = TrialPathFrom(code, colour);
            const int value = FastValue(path.length, path.manaTiles, path.chests, path.colour);
            if (TakeCandidate(value, best, &refused))
                best = {int8_t(i), int8_t(j), uint16_t(value), path.colour};
            if (refused) break;
        }
    }
    trialSearchPending_ = false;
    return true;
}

// --- Thinking ---

void ComputerOpponent::StartTurn(int32_t moverLevel) {
    level = moverLevel;
    BuildCellOrder(CellOrderRandom, cellOrder);
    trialFirst = trialSecond = 0;
    trialSearchPending_ = false;
    duelState_ = DuelThinking;
}

void ComputerOpponent::Think() {
    if (duelState_ != DuelThinking) return;
    ++thinkSteps;
    frameEntries_ = 0;
    frameLooks_ = 0;
    if (trialFirst == 0 && trialSecond == 0) {
        bestChain = AiFindBestChain();
        swapFound = false;
        if (seat_.MoverMagic() < kSpellPrice || seat_.SpellUsedThisTurn()) {
            PlayChain(-0.5f);
        } else if (level == AiAdept && bestChain.value == 0) {
            Reshuffle();
        } else {
            trialSecond = 1;
            bestSwapValue = 0;
            trialSearchPending_ = false;
        }
        return;
    }
    RunTrials();
}

void ComputerOpponent::RunTrials() {
    ReadMover();
    ReadBoard();
    if (!TrialMemoryHolds()) {
        // Another board: what was remembered, and a pair's search half done, are of no use.
        StartTrialMemory();
        trialSearchPending_ = false;
    }
    ReadTrialPositions();
    int handled = 0;
    while (trialFirst < 99 && handled < kPairsPerFrame && !FrameSpent()) {
        BoardCell& first = rules_.cells[trialFirst % 10][trialFirst / 10];
        if (!TraitsOf(first.kind).spellMovable) {
            ++trialFirst;
            trialSecond = trialFirst + 1;
            continue;
        }
        BoardCell& second = rules_.cells[trialSecond % 10][trialSecond / 10];
        const bool sameItems =
            first.kind == CellItem && second.kind == CellItem && first.colour == second.colour;
        if (TraitsOf(second.kind).spellMovable && !sameItems) {
            auto exchange = [&] {
                std::swap(first.kind, second.kind);
                std::swap(first.colour, second.colour);
                std::swap(first.sub, second.sub);
                std::swap(first.powerMoves, second.powerMoves);
                ReadCell(trialFirst % 10, trialFirst / 10);
                ReadCell(trialSecond % 10, trialSecond / 10);
            };
            exchange();
            const bool finished = ContinueTrialSearch(
                first.kind == CellItem && second.kind == CellItem, first.colour, second.colour);
            exchange();
            if (!finished) break;
            const AiChainChoice& found = trialSearchBest_;
            if (found.value > bestSwapValue) {
                bestSwapValue = found.value;
                swapFirst = uint8_t(trialFirst);
                swapSecond = uint8_t(trialSecond);
                swapFound = true;
            }
        }
        ++handled;
        if (++trialSecond > 99) {
            ++trialFirst;
            trialSecond = trialFirst + 1;
        }
    }
    if (trialFirst >= 99) Decide();
}

void ComputerOpponent::Decide() {
    if (bestChain.colour < 0 || bestChain.value < 1) {
        Swap();
        return;
    }
    const int32_t m = seat_.MoverMagic();
    if (m < kSpellPrice || seat_.SpellUsedThisTurn()) {
        PlayChain(0);
        return;
    }
    const int v = bestChain.value;
    const int s = bestSwapValue;
    const int f = s > v ? SwapChance(m, v, s, seat_.ComponentsRemaining()) : 0;
    if (Random() % 1000 <= f) {
        Swap();
        return;
    }
    if (Random() % 1000 < ReshuffleChance(m, v, level)) {
        Reshuffle();
    } else {
        PlayChain(0);
    }
}

int ComputerOpponent::SwapChance(int m, int v, int s, int r) {
    if (s <= v) return 0;
    return (m / 25 * 3 + s - v) * 15 + std::max(500 - r / 3 * 25, -500);
}

int ComputerOpponent::ReshuffleChance(int m, int v, int32_t moverLevel) {
    int j = m / 25 * 100;
    if (v <= 6) {
        j += 100;
    } else if (v >= 15) {
        j -= 100;
    }
    if (v >= 35) j = 0;
    return moverLevel == AiAdept ? 2 * j / 3 : j;
}

// --- Carrying the move out ---

void ComputerOpponent::StartLeg(ScreenPoint target) {
    const ScreenPoint from = seat_.MoverCursor();
    pointerStartX = from.x;
    pointerStartY = from.y;
    const float d = std::hypot(float(target.x - from.x), float(target.y - from.y));
    pointerSpeed = d < 1.0f ? kInstantLegSpeed : 180.0f / d;
}

ScreenPoint ComputerOpponent::LegTarget() const {
    switch (duelState_ == DuelWaiting ? stateAfterWait : duelState_) {
        case DuelPointerToChain:
            return CellPoint(pointerTargetA, pointerTargetB, pointerJitterX, pointerJitterY);
        case DuelPointerToSwapCell:
            return CellPoint(pointerTargetA, pointerTargetB, 0, 0);
        default:
            return {pointerTargetA, pointerTargetB};
    }
}

void ComputerOpponent::MoveCursorAlongLeg() {
    const ScreenPoint target = LegTarget();
    const float p = pointerProgress;
    seat_.PlaceMoverCursor(int(float(pointerStartX) + p * float(target.x - pointerStartX)),
                           int(float(pointerStartY) + p * float(target.y - pointerStartY)));
}

void ComputerOpponent::PlayChain(float progress) {
    if (bestChain.value == 0 || bestChain.i < 0) {
        Pass();
        return;
    }
    pointerTargetA = bestChain.i;
    pointerTargetB = bestChain.j;
    chainColour = bestChain.colour;
    pressAt = 1;
    pointerProgress = progress;
    pointerJitterX = Random() % 11 - 5;
    pointerJitterY = Random() % 11 - 5;
    duelState_ = DuelPointerToChain;
    StartLeg(LegTarget());
}

void ComputerOpponent::GoToSpell(ScreenPoint button) {
    pointerTargetA = button.x;
    pointerTargetB = button.y;
    pointerProgress = 0;
    duelState_ = DuelPointerToSpell;
    StartLeg(button);
}

void ComputerOpponent::Swap() {
    // Only a pair of this turn's trials is worth the spell; without one the board is
    // better shuffled.
    if (!swapFound) {
        Reshuffle();
        return;
    }
    GoToSpell(kSwapButton);
}

void ComputerOpponent::Reshuffle() {
    GoToSpell(kReshuffleButton);
}

void ComputerOpponent::Pass() {
    duelState_ = DuelIdle;
    seat_.PassTurn();
}

void ComputerOpponent::WaitThen(int32_t state, float seconds) {
    duelState_ = DuelWaiting;
    stateAfterWait = state;
    waitTimer = -seconds;
}

void ComputerOpponent::Update(float dt) {
    switch (duelState_) {
        case DuelWaiting:
            waitTimer += dt * pointerSpeedFactor;
            if (waitTimer > 0) duelState_ = stateAfterWait;
            break;
        case DuelPointerToChain:
            UpdateChainPointer(dt);
            break;
        case DuelReleasing:
            pointerProgress += dt * pointerSpeedFactor;
            if (pointerProgress > 0.5f) {
                duelState_ = DuelIdle;
                seat_.ClickMoverCursor();
                // A chain cut short by the budgets may not be one: give the turn away
                // rather than wait for a collapse that never comes.
                if (!rules_.IsChainValid()) {
                    rules_.CancelChain(false);
                    Pass();
                    return;
                }
                rules_.CommitChain();
            }
            break;
        case DuelPointerToSpell:
            UpdateSpellPointer(dt);
            break;
        case DuelPointerToSwapCell:
            UpdateSwapPointer(dt);
            break;
        default:
            break;
    }
}

void ComputerOpponent::UpdateChainPointer(float dt) {
    const float old = pointerProgress;
    pointerProgress += dt * pointerSpeed * pointerSpeedFactor;
    if (old < pressAt && pressAt <= pointerProgress) {
        if (pressAt > 0.9f) {
            seat_.ClickMoverCursor();
            WaitThen(DuelPointerToChain, 0.3f);
        }
        rules_.AddToChain(pointerTargetA, pointerTargetB, false);
    }
    if (pointerProgress < 0) return;
    if (pointerProgress < 1) {
        MoveCursorAlongLeg();
        return;
    }
    const ScreenPoint at =
        CellPoint(pointerTargetA, pointerTargetB, pointerJitterX, pointerJitterY);
    pointerStartX = at.x;
    pointerStartY = at.y;
    seat_.PlaceMoverCursor(at.x, at.y);
    pointerProgress = 0;
    // The chain's own colour: one started on a chest has none until an item joins, and
    // a tail of chests must not count as coloured.
    const int direction =
        AiChooseStepDirection(pointerTargetA, pointerTargetB, rules_.chain.colour);
    if (direction == 0) {
        if (duelState_ == DuelWaiting) {
            stateAfterWait = DuelReleasing;
        } else {
            duelState_ = DuelReleasing;
        }
        return;
    }
    pointerSpeed = 4.0f + float(Random()) / float(kRandomMax);
    pressAt = 0.5f;
    pointerTargetA += kDi[direction - 1];
    pointerTargetB += kDj[direction - 1];
    pointerJitterX = Random() % 11 - 5;
    pointerJitterY = Random() % 11 - 5;
}

void ComputerOpponent::UpdateSpellPointer(float dt) {
    pointerProgress += dt * pointerSpeed * pointerSpeedFactor;
    if (pointerProgress < 0) pointerProgress = 0;
    if (pointerProgress < 1) {
        MoveCursorAlongLeg();
        return;
    }
    seat_.PlaceMoverCursor(pointerTargetA, pointerTargetB);
    if (pointerProgress <= 1.5f) return;
    seat_.ClickMoverCursor();
    const ScreenPoint at{pointerTargetA, pointerTargetB};
    if (pointerTargetA > 600) {
        duelState_ = DuelIdle;
        seat_.RequestSpell(SpellReshuffle, at);
        // A request the board refused starts no animation, so no move ends: think again,
        // now with the turn's spell used.
        if (rules_.playState != PlayReshuffle && duelState_ == DuelIdle) StartTurn(level);
        return;
    }
    duelState_ = DuelIdle;
    seat_.RequestSpell(SpellSwap, at);
    if (rules_.playState != PlaySwapPicking) {
        if (duelState_ == DuelIdle) StartTurn(level);
        return;
    }
    swapLegs = 0;
    WaitThen(DuelPointerToSwapCell, 0.5f);
    pointerProgress = 0;
    pressAt = 1;
    pointerTargetA = swapFirst % 10;
    pointerTargetB = swapFirst / 10;
    StartLeg(CellPoint(pointerTargetA, pointerTargetB, 0, 0));
}

void ComputerOpponent::UpdateSwapPointer(float dt) {
    pointerProgress += dt * pointerSpeed * pointerSpeedFactor;
    const ScreenPoint target = CellPoint(pointerTargetA, pointerTargetB, 0, 0);
    if (pointerProgress >= 0 && pointerProgress < 1) {
        MoveCursorAlongLeg();
        seat_.FeedBoard({BoardMouseEvent::Motion, 0}, seat_.MoverCursor());
        return;
    }
    if (pointerProgress < 0) return;
    pointerStartX = target.x;
    pointerStartY = target.y;
    seat_.PlaceMoverCursor(target.x, target.y);
    seat_.FeedBoard({BoardMouseEvent::Motion, 0}, target);
    if (pointerProgress <= 1.5f) return;
    seat_.FeedBoard({BoardMouseEvent::ButtonDown, 1}, target);
    seat_.ClickMoverCursor();
    ++swapLegs;
    const bool picked = swapLegs == 1 ? rules_.pickCount == 1 : rules_.playState != PlaySwapPicking;
    if (!picked) {
        // The board would not take the cell: drop the picking and play a chain instead.
        seat_.FeedBoard({BoardMouseEvent::ButtonDown, 3}, target);
        StartTurn(level);
        return;
    }
    if (swapLegs == 1) {
        WaitThen(DuelPointerToSwapCell, 0.5f);
        pointerProgress = 0;
        pressAt = 1;
        pointerTargetA = swapSecond % 10;
        pointerTargetB = swapSecond / 10;
        StartLeg(CellPoint(pointerTargetA, pointerTargetB, 0, 0));
        return;
    }
    duelState_ = DuelIdle;
}

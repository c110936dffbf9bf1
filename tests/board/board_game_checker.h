/*
 * Expected item counts are carried forward from callback to callback and compared with the live
 * board, so a lost, duplicated or misplaced cell shows up at the stage that caused it. The script
 * first builds a level, then drives mouse gestures and timed frames. Before each event the checker
 * snapshots the board and counters; the rules call back into it during the event, and the state
 * and chain are examined afterwards. A move passes through commit, settle, an optional critter
 * walk, an optional freeze and finish, and each stage sets the baseline for the next. The first
 * failure ends the game and is returned as text.
 */
#pragma once
// Plays a whole random game from a byte script and checks the board's invariants after
// every event and at every settle. Shared by the property test and the fuzz target, so it
// uses no test framework: RunBoardGame returns the first broken rule, or an empty string.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "board/rules/board_rules.h"
#include "platform/host/random.h"

namespace board_check {

// Turns the bytes into decisions. Reading past the end yields zeros instead of failing, so a short
// script still sets up a complete level and finishes a gesture it has begun. The bytes are not
// copied and must outlive the reader.
class ByteScript {
  public:
    ByteScript(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool Done() const { return pos_ >= size_; }
    uint8_t Next() { return pos_ < size_ ? data_[pos_++] : 0; }
    // Consumes one byte, so n must be above zero and results stay below 256 however large n is.
    // With n = 100, byte 205 gives 5.
    int Below(int n) { return Next() % n; }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// What a cell holds, for counting: items, shields and the thawing and breaking forms
// count by the item's colour; specials by kind.
inline int Token(const BoardCell& c) {
    // Forms that turn into one another share a token, so freezing, thawing or cracking a cell
    // leaves the counts unchanged while losing or recolouring it does not. Colour tokens start at
    // 100 to stay clear of the special kinds, and colour 255 gives 355, which still fits the 512
    // counters.
    switch (c.kind) {
        case CellItem:
        case CellFrozenItem:
        case CellFreezingItem:
        case CellThawingItem:
        case CellShield:
        case CellFallingShield:
        case CellBreakingShield:
            return 100 + c.colour;
        case CellMagicOrb:
            return 1;
        case CellTreasure:
            return 2;
        case CellPowerStar:
            return 3;
        case CellCritter:
            return 4;
        case CellIceTower:
        case CellFiredIceTower:
            return 5;
        default:
            return 0;
    }
}

using Tokens = std::array<int, 512>;
using Board = BoardCell[10][10];

inline Tokens Count(const Board& b) {
    Tokens t{};
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) ++t[Token(b[i][j])];
    // Empty cells come and go while the board slides and refills, so their count is zeroed to keep
    // it out of whole-array comparisons.
    t[0] = 0;
    return t;
}

// "token: expected -> found" for every count that differs.
inline std::string Diff(const Tokens& expected, const Tokens& found) {
    std::string out;
    // Starts at 1 because token 0 stands for cells that hold nothing countable.
    for (size_t k = 1; k < expected.size(); ++k)
        if (expected[k] != found[k]) {
            for (const std::string& part : {std::string(" "), std::to_string(k),
                                            std::string(": "), std::to_string(expected[k]),
                                            std::string(" -> "), std::to_string(found[k])})
                out += part;
        }
    return out;
}

inline void Copy(Board& to, const Board& from) {
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) to[i][j] = from[i][j];
}

// Acts as the effects sink of the rules object it owns, so the callbacks run in the middle of a
// rules call and can read the board at that exact stage. BeforeEvent must run ahead of each input
// or frame, because the commit checks compare against its snapshot.
class GameChecker : public BoardEffects {
  public:
    explicit GameChecker(bool duel) : rules(*this, duel) {}

    BoardRules rules;
    std::string failure;

    void Fail(const std::string& what) {
        // Keeps the first message only, since one broken rule tends to set off others. The event
        // count tells how far into the script to look.
        if (failure.empty()) failure = what + " (after " + std::to_string(events) + " events)";
    }

    // --- Effects ---
    void PlaySound(BoardSound s) override {
        if (s == BoardSound::kFall) ++falls;
    }
    void SpawnScorePopup(int, int) override { ++popups; }
    void SpawnIceChunk(float, float) override { ++iceChunks; }
    void AddScore(int32_t points) override { scoreAdded += points; }
    bool AddGoal(int entry, int count) override {
        goalEntry = entry;
        goalCount = count;
        return false;
    }
    void CellFilled(int i, int j) override {
        const BoardCell& c = rules.cells[i][j];
        if (c.kind == CellEmpty) Fail("a reported fill left the cell empty");
        if ((c.kind == CellItem || c.kind == CellFallingShield) && c.colour >= rules.kindCount)
            Fail("a fill with a colour past the kinds");
        // A fill is the one way new contents enter the expected counts. Something that appears on
        // the board without being reported here is later seen as a duplicate.
        ++expected[Token(c)];
    }

    void OnChainCollapsed(bool boost, bool, bool, int) override {
        // The play state tells an orb sweep from an ordinary chain. The two follow different
        // rules: a sweep may empty cells outside the chain, and it earns no length-based score.
        const bool orb = rules.playState == PlayOrbPuff;
        // Length, marks and colour come from the snapshot, because by now the commit has already
        // altered the cells.
        const int J = pre.length;
        int chests = 0, remainFrozen = 0, chestsMade = 0;
        for (int i = 0; i < 10; ++i) {
            for (int j = 0; j < 10; ++j) {
                const BoardCell& before = preBoard[i][j];
                const BoardCell& now = rules.cells[i][j];
                const bool inChain = (before.flags & CellInChain) != 0;
                if (orb) {
                    // A cell off the chain may keep its token or become empty. Changing into
                    // something else is an error.
                    if (!inChain && Token(now) != Token(before) && now.kind != CellEmpty)
                        Fail("an orb sweep changed a cell it did not sweep");
                    continue;
                }
                if (!inChain) {
                    // A shield struck by a neighbouring chain passes this test, because its
                    // breaking form has the same token as the whole one.
                    if (Token(now) != Token(before)) Fail("a commit changed a cell off the chain");
                    continue;
                }
                if (before.kind == CellTreasure && now.kind == CellEmpty) ++chests;
                // A frozen item that is still present was thawed rather than collected, so it is
                // later subtracted from the goal credit.
                if (before.kind == CellFrozenItem && now.kind != CellEmpty) ++remainFrozen;
                if (now.kind == CellTreasure && before.kind != CellTreasure) ++chestsMade;
                // A cell that survives the commit must keep its token, unless it has become a
                // chest.
                if (now.kind != CellEmpty && now.kind != CellTreasure &&
                    Token(now) != Token(before))
                    Fail("a chain cell stayed but changed");
                if (now.kind == CellTreasure && before.kind == CellTreasure &&
                    (now.flags & CellInChain))
                    Fail("a chest stayed in the chain");
            }
        }
        const int bonus = 5 * (popups - prePopups);
        // Ten ice chunks count as one thaw, so 20 new chunks mean two thaws. Together with the
        // shield hits, that must equal the number of new popups, each worth 5 points.
        const int thaws = (iceChunks - preIceChunks) / 10;
        if (popups - prePopups != (rules.shieldsHit - preShieldsHit) + thaws)
            Fail("bonus points without a shield hit or a thaw");
        if (rules.chainScore != scoreAdded - preScoreAdded) Fail("reported score differs");
        if (orb) {
            if (rules.chainScore != bonus) Fail("orb pair scored more than its bonus");
        } else {
            // For a chain of 4 with one chest, duel rules give (4 * 5 / 2) * 2 = 20 and the normal
            // rules give (2 * 4) * 2 = 16. Popup bonuses are added afterwards and are not
            // multiplied by the chests.
            const int formula =
                rules.duelRules ? (J * (J + 1) / 2) * (chests + 1) : (J - 2) * J * (chests + 1);
            if (rules.chainScore != bonus + formula) Fail("chain score differs from the formula");
            // A chain of 5 in which 2 frozen items only thawed credits 3, or 6 with the boost.
            if (goalCount != (J - remainFrozen) * (boost ? 2 : 1)) Fail("goal credit differs");
            if (goalEntry != pre.colour) Fail("credited to another entry");
            if (chestsMade > 1) Fail("more than one chest made");
            if (chestsMade && !rules.HasFeature(FeatureTreasure)) Fail("chest without the feature");
            // The slide path: a simple line of links from the start to the end.
            bool seen[10][10] = {};
            pathLength = 0;
            // The walk relies on the links still being in place at this point. It records which
            // cells the slide may change and how many there are. An orb sweep skips it and leaves
            // the length at 0, which turns off the path checks at the settle.
            for (int i = rules.chain.startI, j = rules.chain.startJ; OnBoard(i, j);) {
                if (seen[i][j]) {
                    Fail("the slide path loops");
                    break;
                }
                seen[i][j] = true;
                onPath[i][j] = true;
                ++pathLength;
                // The next column is held back until the next row has been read, because both come
                // from the cell at the old i and j.
                const int ni = rules.cells[i][j].nextI;
                j = rules.cells[i][j].nextJ;
                i = ni;
            }
        }
        Copy(commitBoard, rules.cells);
        // Counting restarts from the board as the commit left it, so collected items are already
        // gone and only reported fills may add to it.
        expected = Count(rules.cells);
        falls = 0;
        inMove = true;
    }

    void OnBoardSettled() override {
        if (!inMove) return;
        // Between commit and settle, items may move and fills may arrive, but nothing may vanish.
        if (Count(rules.cells) != expected) Fail("items lost or duplicated by the slide");
        if (pathLength > 0) {
            // Fall sounds since the commit stand for slide steps, so a path of 5 cells allows at
            // most 5 of them.
            if (falls + 1 > pathLength + 1) Fail("the slide took more steps than its path");
            for (int i = 0; i < 10; ++i)
                for (int j = 0; j < 10; ++j)
                    if (!onPath[i][j] && Token(rules.cells[i][j]) != Token(commitBoard[i][j]))
                        Fail("a cell off the slide path moved");
        }
        // The path marks are cleared here so that they cannot excuse a change in the next move.
        for (auto& column : onPath)
            for (bool& b : column) b = false;
        pathLength = 0;
        Copy(settledBoard, rules.cells);
        expected = Count(rules.cells);
        walk = false;
        const int ci = rules.critterI, cj = rules.critterJ;
        // A critter that was already on the board is about to walk, so its effect is predicted now
        // from its direction. One that has just appeared stays put and needs no prediction.
        if (rules.playState == PlaySlide && ci >= 0 && !rules.critterJustAppeared) {
            walk = true;
            for (auto& column : onLine)
                for (bool& b : column) b = false;
            static constexpr int kI[4] = {0, -1, 0, 1}, kJ[4] = {1, 0, -1, 0};
            const int d = rules.cells[ci][cj].sub & 3;
            const int ti = ci + kI[d], tj = cj + kJ[d];
            // The cell ahead loses its contents and the critter survives; at the edge the critter
            // itself is lost. For a critter at (4,5) with direction 0, the contents of (4,6) are
            // removed. Cells refilled behind it are added through CellFilled.
            if (OnBoard(ti, tj)) {
                --expected[Token(rules.cells[ti][tj])];  // eaten
                onLine[ti][tj] = true;
            } else {
                --expected[4];  // gone over the edge
            }
            // Walks backwards from the critter through the cells that can fall, since those are
            // the ones drawn after it. The first cell that cannot fall ends the line, and cells
            // beyond it must not change.
            for (int i = ci, j = cj;
                 OnBoard(i, j) && ((i == ci && j == cj) || TraitsOf(rules.cells[i][j].kind).falls);
                 i -= kI[d], j -= kJ[d])
                onLine[i][j] = true;
            // The cell ahead may have had token 0, which would leave -1 here and never match a
            // fresh count.
            expected[0] = 0;
        }
    }

    void OnMoveFinished(bool) override {
        if (!inMove) return;
        // The walk has to be judged before the fired towers are settled below. If a freeze
        // followed the walk, ObserveState has already done this and the call does nothing.
        CheckAfterWalk();
        if (wasFreezing) {
            for (int i = 0; i < 10; ++i)
                for (int j = 0; j < 10; ++j)
                    if (firedTower[i][j]) {
                        // Each tower that fired is swapped in the expected counts for whatever now
                        // stands in its cell, because that replacement is not reported as a fill.
                        --expected[5];
                        ++expected[Token(rules.cells[i][j])];
                        firedTower[i][j] = false;
                    }
            wasFreezing = false;
        }
        if (Count(rules.cells) != expected)
            Fail("items lost or duplicated after the move:" + Diff(expected, Count(rules.cells)));
        // The totals are checked first, then the board is held to the stricter rules for a resting
        // state.
        inMove = false;
        CheckSettled();
    }

    // --- Checks ---
    void CheckAfterWalk() {
        // The flag is consumed on use, so the comparison happens once, at the start of a freeze or
        // at the end of the move, whichever comes first.
        if (!walk) return;
        walk = false;
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 10; ++j)
                if (!onLine[i][j] && Token(rules.cells[i][j]) != Token(settledBoard[i][j]))
                    Fail("a cell off the critter's line moved");
    }

    void ObserveState() {
        // Catches the first sight of the freezing state within a move. The towers that fired must
        // be noted now, because OnMoveFinished can no longer recognise them by kind. A fired tower
        // has the same token as an idle one, so the counts must still match here.
        if (rules.playState == PlayFreezing && !wasFreezing && inMove) {
            CheckAfterWalk();
            if (Count(rules.cells) != expected) Fail("items lost or duplicated by the critter");
            wasFreezing = true;
            for (int i = 0; i < 10; ++i)
                for (int j = 0; j < 10; ++j)
                    firedTower[i][j] = rules.cells[i][j].kind == CellFiredIceTower;
        }
    }

    // Recounts from the cells what the rules keep as running totals, so a total that has drifted
    // is caught even when the board itself looks right. It also needs to hold for the freshly
    // built level, before any move.
    void CheckSettled() {
        int stars = 0, critters = 0, mana = 0;
        for (int i = 0; i < 10; ++i) {
            for (int j = 0; j < 10; ++j) {
                const BoardCell& c = rules.cells[i][j];
                const bool inChain = (c.flags & CellInChain) != 0;
                switch (c.kind) {
                    case CellEmpty:
                    case CellFallingShield:
                    case CellBreakingShield:
                    case CellFreezingItem:
                    case CellFiredIceTower:
                    case CellThawingItem:
                        Fail("empty or transitional cell after a settle");
                        break;
                    default:
                        break;
                }
                if (c.kind >= kCellKindCount) Fail("unknown kind");
                if ((c.kind == CellItem || c.kind == CellFrozenItem || c.kind == CellShield) &&
                    c.colour >= rules.kindCount)
                    Fail("colour past the kinds");
                // Cells in a chain are exempt because a player may already be holding one when the
                // move ends.
                if (!inChain && (c.nextI != -1 || c.nextJ != -1 || (c.flags & CellAnimated)))
                    Fail("link or animation left outside the chain");
                stars += c.kind == CellPowerStar;
                critters += c.kind == CellCritter;
                mana += (c.flags & CellManaTile) != 0;
            }
        }
        if (stars != rules.starsOnBoard) Fail("star count differs from the board");
        if (mana != rules.manaTilesLeft) Fail("mana count differs from the board");
        if (critters > 1) Fail("two critters");
        if ((rules.critterI >= 0) != (critters == 1) ||
            (rules.critterI >= 0 &&
             rules.cells[rules.critterI][rules.critterJ].kind != CellCritter))
            Fail("critter position differs from the board");
        CheckChain();
    }

    // A second, independent statement of when a chain may be committed. Two cells suffice if the
    // first is an orb; otherwise a colour and at least three cells are needed, and exactly one
    // star when the star feature is on.
    static bool ReferenceValid(const ChainState& ch, uint8_t firstKind, bool stars) {
        if (ch.startI < 0) return false;
        if (ch.length == 2 && firstKind == CellMagicOrb) return true;
        if (ch.colour < 0 || ch.length < 3) return false;
        return !stars || ch.starCount == 1;
    }

    void CheckChain() {
        const int state = rules.playState;
        // In other states the links may belong to a collapsing chain, so its shape is checked only
        // in these two.
        if (state != PlayWaiting && state != PlayFreezing) return;
        const ChainState& ch = rules.chain;
        bool seen[10][10] = {};
        int length = 0, stars = 0, colour = -1;
        bool colours = true;
        if (ch.startI >= 0) {
            int i = ch.startI, j = ch.startJ, pi = -1, pj = -1;
            while (OnBoard(i, j)) {
                // Returns at once, because following a loop would not end and the totals below
                // would mean nothing.
                if (seen[i][j]) {
                    Fail("chain loops");
                    return;
                }
                if (pi >= 0 && std::abs(pi - i) + std::abs(pj - j) != 1)
                    Fail("chain step not orthogonal");
                seen[i][j] = true;
                ++length;
                const BoardCell& c = rules.cells[i][j];
                if (!(c.flags & CellInChain)) Fail("chain cell without its mark");
                // The first cell is exempt from both this rule and the orb rule, since an orb may
                // start a chain but not continue one.
                if (!TraitsOf(c.kind).canJoin && length > 1)
                    Fail("chain holds a cell that cannot join");
                if (c.kind == CellMagicOrb && length > 1) Fail("chain passes an orb");
                stars += c.kind == CellPowerStar;
                if (TraitsOf(c.kind).matchesColour) {
                    // The first cell that matches by colour sets the chain's colour. Cells without
                    // one, such as a star, leave it alone, and a chain made only of those keeps
                    // -1.
                    if (colour < 0) colour = c.colour;
                    colours &= c.colour == colour;
                }
                pi = i;
                pj = j;
                const int ni = c.nextI;
                j = c.nextJ;
                i = ni;
            }
            if (pi != ch.endI || pj != ch.endJ) Fail("chain end is not the path's last cell");
            if (length != ch.length) Fail("chain length differs from its path");
            if (stars != ch.starCount) Fail("chain star count differs");
            if (stars > 1) Fail("two stars in a chain");
            if (!colours) Fail("chain mixes colours");
            if (colour != ch.colour) Fail("chain colour differs from its cells");
        } else if (ch.length != 0) {
            Fail("length without a chain");
        }
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 10; ++j) {
                const BoardCell& c = rules.cells[i][j];
                // Whatever the walk did not reach must carry neither mark nor link, which exposes
                // remains of a chain that was shortened or dropped.
                if (seen[i][j]) continue;
                if (c.flags & CellInChain) Fail("chain mark outside the chain");
                if (c.nextI != -1 || c.nextJ != -1) Fail("link outside the chain");
            }
        const uint8_t first = ch.startI >= 0 ? rules.cells[ch.startI][ch.startJ].kind : 0;
        if (rules.IsChainValid() != ReferenceValid(ch, first, rules.HasFeature(FeaturePowerStar)))
            Fail("chain validity differs from the reference");
    }

    void BeforeEvent() {
        Copy(preBoard, rules.cells);
        pre = rules.chain;
        prePopups = popups;
        preIceChunks = iceChunks;
        preShieldsHit = rules.shieldsHit;
        preScoreAdded = scoreAdded;
        ++events;
    }

    int events = 0;

    // Baselines for three stages: before the current event, just after a commit, and at the last
    // settle.
    Board preBoard{}, commitBoard{}, settledBoard{};
    ChainState pre;
    int prePopups = 0, preIceChunks = 0, preShieldsHit = 0;
    int32_t preScoreAdded = 0;
    int popups = 0, iceChunks = 0;
    int32_t scoreAdded = 0;
    int goalEntry = -1, goalCount = 0;
    int falls = 0;
    // Token counts the board should have at the next check. Rebuilt at commit and settle, and
    // adjusted in between by fills, the critter and fired towers.
    Tokens expected{};
    bool inMove = false;
    bool onPath[10][10] = {};
    int pathLength = 0;
    bool walk = false;
    bool onLine[10][10] = {};
    bool wasFreezing = false;
    bool firedTower[10][10] = {};
};

inline CellIndex CellFrom(ByteScript& s) {
    // The tens digit is the row and the units digit the column, so byte 37 gives i = 7, j = 3.
    const int v = s.Below(100);
    return {v % 10, v / 10};
}

// The order matters: pattern lines, orbs and stars claim their cells first, the fill takes what is
// left, and frozen items and powers are then laid over the plain items it made.
inline void SetUpLevel(GameChecker& g, ByteScript& s) {
    BoardRules& r = g.rules;
    r.kindCount = uint8_t(1 + s.Below(6));
    int32_t features = FeatureTreasure;
    const uint8_t bits = s.Next();
    const uint8_t bits2 = s.Next();
    if (bits & 1) features |= FeatureCritter;
    if (bits & 2) features |= FeatureWoodenShields;
    // Metal shields need the wooden bit as well, and ice towers below likewise need the frozen
    // tile bit, so neither feature turns up without its companion.
    if ((bits & 6) == 6) features |= FeatureMetalShields;
    if (bits & 8) features |= FeaturePowerStar;
    if (bits & 16) features |= FeatureFrozenTiles;
    if ((bits & 48) == 48) features |= FeatureIceTowers;
    if (bits & 64) features |= FeatureMagicOrb;
    if (bits2 & 1) features |= FeatureBoostPower;
    if (bits2 & 2) features |= FeatureFreezePower;
    if (bits2 & 4) features |= FeaturePurgePower;
    if (bits2 & 8) features &= ~FeatureTreasure;
    r.maxStars = (features & FeaturePowerStar) ? 1 + s.Below(4) : 0;
    static constexpr int kChances[4] = {0, 50, 400, 1000};
    r.shieldChance = kChances[s.Below(4)];
    r.features = features;
    // Pattern lines, with codes a pattern may not hold among them.
    static constexpr uint8_t kCodes[8] = {0, 0, 0, 1, 2, 6, 7, 9};
    for (int lines = s.Below(4); lines > 0; --lines) {
        uint8_t codes[10];
        const int j = s.Below(10);
        for (uint8_t& c : codes) c = kCodes[s.Below(8)];
        r.SetBoardLine(j, codes);
    }
    if (features & FeatureMagicOrb) {
        for (int orbs = 1 + s.Below(2); orbs > 0; --orbs) {
            int i, j;
            do {
                i = Random() % 10;
                j = Random() % 10;
            } while (r.cells[i][j].kind != CellEmpty);
            r.cells[i][j].kind = CellMagicOrb;
        }
    }
    for (int n = 0; n < r.maxStars; ++n) {
        int i, j;
        int tries = 0;
        do {
            i = Random() % 10;
            j = Random() % 10;
        } while (r.cells[i][j].kind != CellEmpty && ++tries < 1000);
        // The search may give up after 1000 tries while still on an occupied cell, so the cell is
        // tested again before a star overwrites it.
        if (r.cells[i][j].kind != CellEmpty) break;
        r.cells[i][j].kind = CellPowerStar;
        r.cells[i][j].colour = uint8_t(Random() % 100);
        // Stars placed by hand must be counted by hand, or the opening CheckSettled would report a
        // mismatch.
        ++r.starsOnBoard;
    }
    // The first fill makes plain items only.
    r.features = features & (FeatureTreasure | FeatureMagicOrb | kPowerFeatures);
    for (int i = 0; i < 10; ++i) {
        for (int j = 0; j < 10; ++j) {
            r.cells[i][j].flags = CellManaTile;
            if (r.cells[i][j].kind == CellEmpty) r.FillCell(i, j);
            r.cells[i][j].nextI = r.cells[i][j].nextJ = -1;
        }
    }
    r.features = features;
    // Frozen items and powers are rare in short games; start some on the board.
    if (features & FeatureFrozenTiles) {
        for (int n = s.Below(12); n > 0; --n) {
            const CellIndex at = CellFrom(s);
            BoardCell& c = r.cells[at.i][at.j];
            // Only plain items are frozen, so a repeated pick or one that lands on a special has
            // no effect.
            if (c.kind == CellItem) c.kind = CellFrozenItem;
        }
    }
    uint8_t powers[3];
    int powerCount = 0;
    if (features & FeatureBoostPower) powers[powerCount++] = PowerBoost;
    if (features & FeatureFreezePower) powers[powerCount++] = PowerFreeze;
    if (features & FeaturePurgePower) powers[powerCount++] = PowerPurge;
    // With no power enabled the loop is skipped, which also keeps Below from dividing by zero.
    for (int n = powerCount ? s.Below(10) : 0; n > 0; --n) {
        const CellIndex at = CellFrom(s);
        BoardCell& c = r.cells[at.i][at.j];
        if (c.kind != CellItem && c.kind != CellFrozenItem) continue;
        c.sub = powers[s.Below(powerCount)];
        c.powerMoves = uint8_t(1 + s.Below(3));
    }
    r.playState = PlayWaiting;
}

// One game from the script; returns the first broken rule or an empty string.
inline std::string RunBoardGame(const uint8_t* data, size_t size) {
    ByteScript s(data, size);
    uint32_t seed = 0;
    // The first four bytes form the seed, high byte first, so 1, 2, 3, 4 give 0x01020304. Seeding
    // must come before the level is built, because orb and star positions already draw on it.
    for (int k = 0; k < 4; ++k) seed = seed << 8 | s.Next();
    SeedRandom(seed);
    GameChecker g(s.Next() & 1);
    BoardRules& r = g.rules;
    SetUpLevel(g, s);
    g.CheckSettled();
    // Each gesture step is treated as a separate event, so the snapshot a commit is compared with
    // dates from just before the release.
    auto mouse = [&](uint8_t kind, uint8_t button, std::optional<CellIndex> cell) {
        g.BeforeEvent();
        r.HandleChainMouse({kind, button}, cell);
        g.ObserveState();
        g.CheckChain();
    };
    auto frame = [&](float dt) {
        g.BeforeEvent();
        r.Update(dt);
        // The state is examined after Update and again after UpdateDrawn, so that a freeze
        // beginning in either half is seen before the next step can move past it.
        g.ObserveState();
        g.CheckChain();
        r.UpdateDrawn();
        g.ObserveState();
        g.CheckChain();
    };
    // The first four steps are orthogonal and the last four diagonal, so drags also try moves that
    // a chain must refuse.
    static constexpr int kStepI[8] = {1, -1, 0, 0, 1, 1, -1, -1};
    static constexpr int kStepJ[8] = {0, 0, 1, -1, 1, -1, 1, -1};
    while (!s.Done() && g.failure.empty()) {
        switch (s.Below(8)) {
            case 0:
            case 1: {
                CellIndex at = CellFrom(s);
                mouse(BoardMouseEvent::ButtonDown, 1, at);
                for (int n = s.Below(14); n > 0; --n) {
                    const int m = s.Below(10);
                    std::optional<CellIndex> next;
                    if (m < 8) {
                        at = {at.i + kStepI[m], at.j + kStepJ[m]};
                        // A step off the board sends a motion without a cell and picks a new
                        // position, which keeps the later release on the board. A draw of 9 also
                        // sends no cell but stays where it is.
                        if (OnBoard(at.i, at.j))
                            next = at;
                        else
                            at = CellFrom(s);
                    } else if (m == 8) {
                        at = CellFrom(s);
                        next = at;
                    }
                    mouse(BoardMouseEvent::Motion, 0, next);
                }
                mouse(BoardMouseEvent::ButtonUp, 1, at);
                break;
            }
            case 2: {
                const CellIndex at = CellFrom(s);
                mouse(BoardMouseEvent::ButtonDown, 1, at);
                mouse(BoardMouseEvent::ButtonUp, 1, at);
                break;
            }
            case 3:
                mouse(BoardMouseEvent::ButtonDown, uint8_t(3 - s.Below(2)), std::nullopt);
                break;
            case 4:
                g.BeforeEvent();
                r.OnCollectButton();
                g.ObserveState();
                g.CheckChain();
                break;
            default: {
                const float t = float(s.Next()) / 255.0f;
                // Squaring favours short frames while still reaching half a second: byte 128 gives
                // about 0.127 and byte 255 gives 0.5.
                const float dt = 0.001f + t * t * 0.499f;
                for (int n = 1 + s.Below(30); n > 0 && g.failure.empty(); --n) frame(dt);
                break;
            }
        }
    }
    // The script may stop in the middle of a move, so up to 1000 seconds of game time are run to
    // let it finish. A board still busy after that counts as stuck.
    for (int n = 0; n < 20000 && r.playState != PlayWaiting && g.failure.empty(); ++n) frame(0.05f);
    if (g.failure.empty() && r.playState != PlayWaiting) g.Fail("the board never settled");
    return g.failure;
}

}  // namespace board_check

// Collecting a committed chain, the slide along its path, the refill and the orb sweep.
#include <algorithm>

#include "board/rules/board_rules.h"
#include "platform/host/random.h"

namespace {

// Gathers which materials were hit, so a collapse plays each shield sound once however many
// shields break.
struct ShieldHits {
    bool metal = false;
    bool wooden = false;
    void Record(uint8_t material) { (material == 1 ? metal : wooden) = true; }
};

}  // namespace

// The board test comes first, so callers can ask about neighbours at index -1 or 10.
bool BoardRules::ChainCellAt(int i, int j) const {
    return OnBoard(i, j) && (cells[i][j].flags & CellInChain) != 0;
}

// The bonus only accumulates here; CommitChain adds it to the score once, outside the chest
// multiplier.
void BoardRules::AddBonus(int i, int j, int32_t& bonus) {
    bonus += 5;
    const ScreenPoint o = TileOrigin(i, j);
    effects_.SpawnScorePopup(o.x, o.y);
}

void BoardRules::SpawnIceChunks(int i, int j) {
    const ScreenPoint o = TileOrigin(i, j);
    for (int k = 0; k < 10; ++k) {
        const int a = Random() % 20;
        // Adding and subtracting two draws spreads the chunks over a diamond like the tile's: x
        // runs from 1 to 39 and y from 5 to 43 past the origin.
        const int b = Random() % 20;
        effects_.SpawnIceChunk(float(o.x + 20 + a - b), float(o.y + 5 + a + b));
    }
}

// Turns a valid chain into score, goal credit and magic points, then hands over to the orb sweep
// or the slide. The steps depend on their order: shields and powers are found while CellInChain is
// still set, the tail is trimmed next, and only then are the cells emptied. J keeps the original
// length for scoring even when trimming shortens the path.
void BoardRules::CommitChain() {
    // A commit during the freezing pass would leave its items and towers half changed.
    if (playState == PlayFreezing || !IsChainValid()) return;
    const int J = chain.length;
    int32_t bonus = 0;
    int mana = 0;
    // One refill is expected per chain cell. Cells that will not be emptied, frozen ones and a new
    // chest, are taken off again below, so a chain of five with one frozen cell expects four.
    starCountdown = J;
    dragged = 0;
    lastCellI = lastCellJ = -1;

    // Sparkles along the chain's outline.
    for (int i = 0; i < kBoardSize; ++i) {
        for (int j = 0; j < kBoardSize; ++j) {
            if (!(cells[i][j].flags & CellInChain)) continue;
            const ScreenPoint o = TileOrigin(i, j);
            const float x = float(o.x);
            const float y = float(o.y);
            if (!ChainCellAt(i, j + 1)) effects_.SpawnParticle(x - 5, y + 20, 25, 25, 1.0f);
            if (!ChainCellAt(i, j - 1)) effects_.SpawnParticle(x + 40, y + 20, -25, -25, 1.0f);
            if (!ChainCellAt(i - 1, j)) effects_.SpawnParticle(x + 20, y - 6, -25, 25, 1.0f);
            if (!ChainCellAt(i + 1, j)) effects_.SpawnParticle(x + 20, y + 47, 25, -25, 1.0f);
        }
    }

    const bool orbPair = J == 2 && cells[chain.startI][chain.startJ].kind == CellMagicOrb;
    int swept = 0;
    int sweepColour = -1;
    if (orbPair) {
        playState = PlayOrbPuff;
        step = 0;
        timer = 0;
        const BoardCell& start = cells[chain.startI][chain.startJ];
        sweepColour = cells[start.nextI][start.nextJ].colour;
        for (int i = 0; i < kBoardSize; ++i) {
            for (int j = 0; j < kBoardSize; ++j) {
                BoardCell& c = cells[i][j];
                if (!TraitsOf(c.kind).matchesColour || c.colour != sweepColour) continue;
                // Marked as chain cells so that the scan below also breaks the shields beside
                // every swept cell, not just those beside the orb pair.
                c.flags |= CellInChain | CellAnimated;
                c.kind = CellEmpty;
                RedrawCell(i, j, true);
                ++swept;
                if (c.flags & CellManaTile) {
                    c.flags &= uint8_t(~CellManaTile);
                    ++mana;
                }
            }
        }
    }

    // A chain of three earns 2 points and one of five earns 6; an orb pair earns none.
    powerPoints += 2 * std::max(J - 2, 0);

    // Frozen cells and powers in the chain; shields next to it break.
    int frozen = 0;
    bool boost = false, freeze = false, purge = false;
    bool iceBroken = false;
    ShieldHits hits;
    for (int i = 0; i < kBoardSize; ++i) {
        for (int j = 0; j < kBoardSize; ++j) {
            BoardCell& c = cells[i][j];
            const bool inChain = (c.flags & CellInChain) != 0;
            if (inChain && c.kind == CellFrozenItem) {
                --starCountdown;
                ++frozen;
            }
            if (inChain && c.kind == CellItem) {
                boost |= c.sub == PowerBoost;
                freeze |= c.sub == PowerFreeze;
                purge |= c.sub == PowerPurge;
            }
            if (c.flags & CellHintMark) {
                c.flags &= uint8_t(~CellHintMark);
                // Chain cells keep CellAnimated, which the chain needs; for the others it came
                // with the hint and goes with it.
                if (!inChain) c.flags = uint8_t((c.flags & ~CellAnimated) | CellDirty);
            }
            if ((c.kind == CellShield || c.kind == CellFallingShield) &&
                (ChainCellAt(i - 1, j) || ChainCellAt(i + 1, j) || ChainCellAt(i, j - 1) ||
                 ChainCellAt(i, j + 1))) {
                // Only the kind changes. The material stays in sub, from which SettleCell later
                // decides what is left of the shield.
                c.kind = CellBreakingShield;
            }
            if (c.kind == CellBreakingShield) {
                AddBonus(i, j, bonus);
                ++shieldsHit;
                hits.Record(c.sub);
            }
        }
    }

    // A chain of frozen items alone (and its star) is collected whole.
    const int starSlot = HasFeature(FeaturePowerStar) ? 1 : 0;
    // k counts the chain's ordinary cells. Three frozen items and a star give 4 - 3 - 1 = 0, which
    // means nothing but ice was chained.
    int k = J - frozen - starSlot;
    if (k == 0) {
        starCountdown = J;
        for (int i = 0; i < kBoardSize; ++i) {
            for (int j = 0; j < kBoardSize; ++j) {
                BoardCell& c = cells[i][j];
                if (!(c.flags & CellInChain) || c.kind != CellFrozenItem) continue;
                // As a plain item the cell is emptied by the collapse walk; left frozen it would
                // only thaw and stay. Clearing the frozen count afterwards gives the whole chain
                // its goal credit.
                c.kind = CellItem;
                AddBonus(i, j, bonus);
                SpawnIceChunks(i, j);
                iceBroken = true;
                ++k;
            }
        }
        frozen = 0;
    }
    // The star counts toward the chest length too, so k is now the number of cells to be
    // collected.
    k += starSlot;

    if (boost || freeze || purge) {
        if (purge) {
            for (int i = 0; i < kBoardSize; ++i) {
                for (int j = 0; j < kBoardSize; ++j) {
                    BoardCell& c = cells[i][j];
                    // Shields next to the chain are already CellBreakingShield, so none earns its
                    // bonus twice.
                    if (c.kind == CellShield) {
                        c.kind = CellBreakingShield;
                        AddBonus(i, j, bonus);
                        ++shieldsHit;
                        hits.Record(c.sub);
                    } else if (c.kind == CellFrozenItem && !(c.flags & CellInChain)) {
                        // Frozen cells of the chain thaw in place with the collapse below;
                        // thawing them here would collect them without credit.
                        c.kind = CellThawingItem;
                        AddBonus(i, j, bonus);
                        SpawnIceChunks(i, j);
                        iceBroken = true;
                    }
                }
            }
        }
        for (int n = 0; n < 30; ++n) {
            const int a = Random() % 250;
            const int b = Random() % 250;
            const int vx = Random() % 8 - 4;
            const int vy = Random() % 8 - 4;
            const float life = 0.8f + float(Random() % 100) * 0.004f;
            // Spreads the sparks over the whole board's diamond, whose top corner is near x 399.
            effects_.SpawnParticle(float(399 + a - b), float(47 + a + b), float(vx), float(vy),
                                   life);
        }
        effects_.PlaySound(BoardSound::kPower);
    }

    if (hits.metal) effects_.PlaySound(BoardSound::kMetal);
    if (hits.wooden) effects_.PlaySound(BoardSound::kWooden);
    thawFrame = -1;
    thawTime = 0;
    hintTimer = 0;
    hintWave = -1;
    effects_.PlaySound(BoardSound::kCollapse);

    if (orbPair) {
        const int oi = chain.startI;
        const int oj = chain.startJ;
        // The colour sweep does not account for the orb, so it is emptied here, along with its
        // mana tile.
        BoardCell& orb = cells[oi][oj];
        orb.kind = CellEmpty;
        orb.flags |= CellAnimated | CellInChain;
        if (orb.flags & CellManaTile) {
            orb.flags &= uint8_t(~CellManaTile);
            ++mana;
        }
        RedrawCell(oi, oj, true);
        orb.nextI = orb.nextJ = -1;
        lastChainMana = uint8_t(mana);
        // An orb sweep scores only the bonus for broken shields, 5 points each.
        chainScore = bonus;
        effects_.AddScore(chainScore);
        lastChainCells = 0;
        // One swept cell is not credited: seven cells of the colour count as six toward the goal.
        const int credit = std::max(swept - 1, 0);
        if (sweepColour < kMaxItemKinds) collected[sweepColour] += credit;
        const int goalDone = effects_.AddGoal(sweepColour, credit) ? 1 : 0;
        if (mana > 0) {
            effects_.AddMagicPoints(mana);
            manaTilesLeft -= mana;
        }
        arrowFade = 0;
        shieldBreakTime = 0.2f;
        shieldBreakFrame = 1;
        slideSpeed = 8;
        chain.startI = chain.startJ = -1;
        SetChainLength(0);
        effects_.PlaySound(BoardSound::kPuff);
        effects_.OnChainCollapsed(false, false, false, goalDone);
        // With no countdown FillCell places no stars, so the sweep's refill never brings one.
        starCountdown = 0;
        return;
    }

    // Trim the tail: frozen end cells stay as items, a long chain leaves one chest.
    const int chestLength = kindCount < 6 ? 6 : 5;
    // Peels cells off the end until an ordinary one stays. With five kinds, seven cells of which
    // the last is frozen give k = 6: the frozen one thaws and stays, the next becomes a chest, and
    // five remain to be emptied.
    while (chain.endI != chain.startI || chain.endJ != chain.startJ) {
        int pi = chain.startI;
        int pj = chain.startJ;
        // Links only point forward, so the cell before the end is found by walking from the start.
        // The limit of 100 is the number of cells on the board.
        for (int n = 0; n < 100; ++n) {
            const BoardCell& c = cells[pi][pj];
            if (c.nextI == chain.endI && c.nextJ == chain.endJ) break;
            const int ni = c.nextI;
            pj = c.nextJ;
            pi = ni;
        }
        const int ei = chain.endI;
        const int ej = chain.endJ;
        BoardCell& end = cells[ei][ej];
        if (end.kind == CellFrozenItem) {
            end.kind = CellItem;
            AddBonus(ei, ej, bonus);
            SpawnIceChunks(ei, ej);
            iceBroken = true;
            end.flags = uint8_t((end.flags & ~(CellInChain | CellAnimated)) | CellDirty);
            RedrawCell(ei, ej, true);
        } else if (HasFeature(FeatureTreasure) && k >= chestLength) {
            end.kind = CellTreasure;
            end.colour = uint8_t(Random() % 20);
            end.flags = uint8_t((end.flags & ~(CellInChain | CellAnimated)) | CellDirty);
            // A new chest gives up its cell's mana tile, as emptied cells do; a cell that merely
            // thaws keeps it.
            if (end.flags & CellManaTile) {
                end.flags &= uint8_t(~CellManaTile);
                ++mana;
            }
            RedrawCell(ei, ej, true);
            const ScreenPoint o = TileOrigin(ei, ej);
            for (int n = 0; n < 25; ++n) {
                const int x = o.x + 15 + Random() % 5;
                const int y = o.y + 15 + Random() % 5;
                const int vx = Random() % 50 - 25;
                const int vy = Random() % 50 - 25;
                effects_.SpawnParticle(float(x), float(y), float(vx), float(vy), 1.2f);
            }
            --starCountdown;
            featureSeen[1] = 1;
            effects_.PlaySound(BoardSound::kColbut);
            // Below the chest length from now on, so a chain leaves one chest at most, while
            // frozen cells in front of it can still be peeled.
            k = 0;
        } else {
            break;
        }
        // The previous cell becomes the tail and must not link on to the trimmed one, or the slide
        // would run into it.
        cells[pi][pj].nextI = cells[pi][pj].nextJ = -1;
        chain.endI = int8_t(pi);
        chain.endJ = int8_t(pj);
    }

    // Collapse walk: the links stay in place as the slide path.
    bool onPath[kBoardSize][kBoardSize] = {};
    int walked = 0;
    int chests = 0;
    for (int i = chain.startI, j = chain.startJ; OnBoard(i, j) && !onPath[i][j];) {
        onPath[i][j] = true;
        ++walked;
        BoardCell& c = cells[i][j];
        // CellAnimated is left on; the slide takes it off cell by cell as items come to rest.
        c.flags &= uint8_t(~CellInChain);
        if (c.kind == CellFrozenItem) {
            // The thawed item stays on the path and slides along it like the items from behind.
            c.kind = CellItem;
            RedrawCell(i, j, true);
            AddBonus(i, j, bonus);
            SpawnIceChunks(i, j);
            iceBroken = true;
        } else {
            if (c.kind == CellTreasure) {
                ++chests;
                ++chestsCollected;
            }
            c.kind = CellEmpty;
            if (c.flags & CellManaTile) {
                c.flags &= uint8_t(~CellManaTile);
                ++mana;
            }
            RedrawCell(i, j, true);
        }
        const int ni = c.nextI;
        j = c.nextJ;
        i = ni;
    }

    const int colour = chain.colour;
    // Six cells with one frozen and a boost credit (6 - 1) * 2 = 10. The cell that turned into a
    // chest is included.
    const int credit = (J - frozen) * (boost ? 2 : 1);
    const int goalDone = effects_.AddGoal(colour, credit) ? 1 : 0;
    if (colour >= 0 && colour < kMaxItemKinds) collected[colour] += credit;
    lastChainCells = uint8_t(walked);

    // Longer paths puff more slowly: three cells give 2.4, five give 1.8, and from seven on the
    // rate stays at 1.3.
    puffRate = std::max(2.4f - float(walked - 3) * 0.3f, 1.3f);
    puffProgress = 0;
    pathStartI = chain.startI;
    pathStartJ = chain.startJ;

    // The line behind the start slides in after the path; it stops at the chain's own
    // cells, which would otherwise link the path into a loop.
    const BoardCell& start = cells[chain.startI][chain.startJ];
    if (OnBoard(start.nextI, start.nextJ)) {
        // The line runs opposite to the first link. If the start (4, 4) leads to (4, 5), the step
        // is (0, -1) and the cells (4, 3), (4, 2) and so on are linked in until the edge or a kind
        // that does not fall.
        const int di = chain.startI - start.nextI;
        const int dj = chain.startJ - start.nextJ;
        int prevI = chain.startI;
        int prevJ = chain.startJ;
        for (int i = prevI + di, j = prevJ + dj;
             OnBoard(i, j) && TraitsOf(cells[i][j].kind).falls && !onPath[i][j]; i += di, j += dj) {
            BoardCell& c = cells[i][j];
            c.nextI = int16_t(prevI);
            c.nextJ = int16_t(prevJ);
            c.flags |= CellAnimated;
            RedrawCell(i, j, false);
            prevI = i;
            prevJ = j;
        }
        // The far end of the line becomes the path's start, which is where the slide puts its
        // refills.
        chain.startI = int8_t(prevI);
        chain.startJ = int8_t(prevJ);
    }

    slideProgress = 0;
    playState = PlaySlide;
    shieldBreakTime = 0.2f;
    shieldBreakFrame = 1;
    slideSpeed = 8;
    lastChainMana = uint8_t(mana);
    if (mana > 0) {
        effects_.AddMagicPoints(mana);
        manaTilesLeft -= mana;
    }

    if (duelRules) {
        // Five cells without a chest give 15 under either rule; four give 10 in a duel and 8
        // otherwise. Each chest collected adds the base amount once more.
        chainScore = bonus + (J * (J + 1) / 2) * (chests + 1);
        chainScorePreview = 0;
    } else {
        chainScore = bonus + (J - 2) * J * (chests + 1);
    }
    effects_.AddScore(chainScore);

    // Released before the slide begins, so that FillCell sees room for a new star during the
    // refills.
    starsOnBoard -= chain.starCount;
    chain.starCount = 0;
    // Only the length goes to zero; the chain's start, end and links remain as the slide's path
    // until FinishSlide clears the ends.
    SetChainLength(0);

    effects_.OnChainCollapsed(boost, freeze, purge, goalDone);
    if (iceBroken) effects_.PlaySound(BoardSound::kIceCrack);
}

// Moves every item above a gap one cell toward the tail. The result is false while another gap
// remains and true when this pass closed the last one or found none. For an item followed by two
// empty cells, the pair of empties gives false and the item moves one cell; once the start is
// refilled, the next pass moves both items and gives true.
bool BoardRules::PullItemsAlongChain(int i, int j) {
    // The path from (i, j) to its last cell on the board, then each cell from the tail
    // back, as a recursion along the links would visit them. A path never holds more than
    // the board's cells, so a broken path cannot run away.
    int8_t pathI[kBoardSize * kBoardSize];
    int8_t pathJ[kBoardSize * kBoardSize];
    int n = 0;
    for (int ci = i, cj = j; n < kBoardSize * kBoardSize;) {
        pathI[n] = int8_t(ci);
        pathJ[n] = int8_t(cj);
        ++n;
        const BoardCell& c = cells[ci][cj];
        if (!OnBoard(c.nextI, c.nextJ)) break;
        ci = c.nextI;
        cj = c.nextJ;
    }
    const int ti = pathI[n - 1];
    const int tj = pathJ[n - 1];
    BoardCell& tail = cells[ti][tj];
    bool r = true;
    if (!OnBoard(tail.nextI, tail.nextJ) && tail.kind == CellCritter) {
        // The critter walking off the board.
        tail.nextI = tail.nextJ = -1;
        tail.kind = CellEmpty;
        // Naming the emptied cell as the end lets an item arriving there settle in the loop below.
        chain.endI = int8_t(ti);
        chain.endJ = int8_t(tj);
        if (critterI == ti && critterJ == tj) critterI = critterJ = -1;
    }
    // Going from the tail back means each cell has been vacated before the one behind it moves up,
    // so a whole line shifts in one pass.
    for (int k = n - 2; k >= 0; --k) {
        const int ci = pathI[k];
        const int cj = pathJ[k];
        const int si = pathI[k + 1];
        const int sj = pathJ[k + 1];
        BoardCell& c = cells[ci][cj];
        BoardCell& s = cells[si][sj];
        if (s.kind != CellEmpty) {
            r = true;
            continue;
        }
        if (c.kind == CellEmpty) {
            r = false;
            continue;
        }
        // The content moves but flags and links stay, since the mana tile and the path belong to
        // the place.
        s.kind = c.kind;
        s.colour = c.colour;
        s.sub = c.sub;
        s.powerMoves = c.powerMoves;
        c.kind = CellEmpty;
        // An item reaching the end is at rest. The end then moves back one cell and its link is
        // cut, so the next arrival settles there and later passes walk a shorter path.
        if (si == chain.endI && sj == chain.endJ) {
            s.flags = uint8_t((s.flags & ~CellAnimated) | CellDirty);
            RedrawCell(si, sj, true);
            c.nextI = c.nextJ = -1;
            chain.endI = int8_t(ci);
            chain.endJ = int8_t(cj);
        }
    }
    return r;
}

// Moves the path on by at most one cell per call, whenever slideProgress passes 1. The speed
// starts at 8 cells per second and grows up to 40; progress beyond 1 is dropped, not carried over.
void BoardRules::AdvanceSlide(float dt) {
    slideSpeed = std::min(slideSpeed * (1.0f + dt), 40.0f);
    if (puffProgress < 1.0f) puffProgress += dt * puffRate;
    slideProgress += dt * slideSpeed;
    shieldBreakTime += dt * 2.5f;
    thawTime += dt * 2.5f;
    UpdateFeatureAnimations(dt, true);
    if (slideProgress <= 1.0f) return;
    if (!PullItemsAlongChain(chain.startI, chain.startJ)) {
        effects_.PlaySound(BoardSound::kFall);
        slideProgress = 0;
        // The pull has left the start empty, so the new content enters there and slides down with
        // the rest.
        FillCell(chain.startI, chain.startJ);
        return;
    }
    effects_.PlaySound(BoardSound::kLand);
    BoardCell& start = cells[chain.startI][chain.startJ];
    // The last pass leaves a single gap at the start. Its refill does not move any more, so it
    // settles at once.
    if (start.kind == CellEmpty) {
        FillCell(chain.startI, chain.startJ);
        start.flags = uint8_t((start.flags & ~CellAnimated) | CellDirty);
        RedrawCell(chain.startI, chain.startJ, true);
    }
    FinishSlide();
}

// Gives cells that changed during the collapse their resting kind and leaves all others untouched,
// without a redraw.
void BoardRules::SettleCell(int i, int j) {
    BoardCell& c = cells[i][j];
    if (c.kind == CellBreakingShield) {
        if (c.sub == 1) {
            // With sub reset to 0 a metal shield comes back as a wooden one, so it takes two hits
            // to free the item.
            c.kind = CellShield;
        } else {
            c.kind = CellItem;
        }
        c.sub = 0;
    } else if (c.kind == CellThawingItem) {
        c.kind = CellItem;
    } else if (c.kind == CellCritter) {
        // Sliding moves a critter without updating its recorded position, so that is brought up to
        // date here.
        critterI = i;
        critterJ = j;
    } else {
        return;
    }
    c.flags = uint8_t((c.flags & ~CellAnimated) | CellDirty);
    RedrawCell(i, j, true);
}

void BoardRules::FinishSlide() {
    chain.startI = chain.startJ = chain.endI = chain.endJ = -1;
    for (int i = 0; i < kBoardSize; ++i) {
        for (int j = 0; j < kBoardSize; ++j) SettleCell(i, j);
    }
    SettleShields();
    effects_.OnBoardSettled();
    // Read after the hook, so a level screen that ends play or pauses for the helper there stops
    // the critter from stepping.
    if (playState == PlayInactive || playState == PlayHelperPause) return;
    StartCritterStep();
}

void BoardRules::UpdateOrbSweep() {
    if (playState == PlayOrbPuff) {
        if (int(timer * 34.0f) < 24) return;
        timer = 0;
        playState = PlayOrbRefill;
        effects_.PlaySound(BoardSound::kFlash);
        effects_.ResetBands();
        for (int i = 0; i < kBoardSize; ++i) {
            for (int j = 0; j < kBoardSize; ++j) {
                BoardCell& c = cells[i][j];
                if (c.kind == CellEmpty) c.flags |= CellInChain;
                // Broken shields have to settle here because a sweep has no slide and so never
                // reaches FinishSlide.
                if (c.kind == CellBreakingShield) SettleCell(i, j);
            }
        }
        return;
    }
    const int frame = int(timer * 24.0f);
    if (frame >= 9 && step == 0) {
        // Keeps the fill to a single run per sweep. Since it comes before the end test, one long
        // frame that skips past 17 still fills the board first.
        step = 1;
        for (int i = 0; i < kBoardSize; ++i) {
            for (int j = 0; j < kBoardSize; ++j) {
                if (cells[i][j].kind != CellEmpty) continue;
                FillCell(i, j);
                RedrawCell(i, j, true);
            }
        }
    }
    if (frame < 17) return;
    // Set before the hook so that the level screen can override it; if play was ended there, the
    // move is not reported as finished.
    playState = PlayWaiting;
    for (int i = 0; i < kBoardSize; ++i) {
        for (int j = 0; j < kBoardSize; ++j) {
            BoardCell& c = cells[i][j];
            c.flags = uint8_t((c.flags & ~(CellInChain | CellAnimated)) | CellDirty);
            RedrawCell(i, j, true);
        }
    }
    SettleShields();
    effects_.OnBoardSettled();
    if (playState != PlayInactive) effects_.OnMoveFinished(false);
}

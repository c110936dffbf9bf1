#include "story/level_setup.h"

#include <algorithm>

#include "board/rules/board_rules.h"
#include "platform/host/random.h"
#include "shell/factories.h"

namespace {

// The set-up's sign on the cells it filled itself: only those are refilled.
constexpr uint8_t kFilledHere = CellInChain;

int ClampedGathered(const int32_t* gathered, int component) {
    return gathered ? gathered[component] : 0;
}

// Draws cells (i before j) until an empty one comes up; false when the board has none.
bool DrawEmptyCell(BoardRules& rules, int& i, int& j) {
    bool any = false;
    for (auto& column : rules.cells) {
        for (BoardCell& cell : column) any = any || cell.kind == CellEmpty;
    }
    if (!any) return false;
    do {
        i = Random() % kBoardSize;
        j = Random() % kBoardSize;
    } while (rules.cells[i][j].kind != CellEmpty);
    return true;
}

int PlaceOrbs(BoardRules& rules, int count) {
    int placed = 0;
    for (; placed < count; ++placed) {
        int i, j;
        if (!DrawEmptyCell(rules, i, j)) break;
        rules.cells[i][j].kind = CellMagicOrb;
    }
    return placed;
}

int PlaceStars(BoardRules& rules, int count) {
    int placed = 0;
    for (; placed < count; ++placed) {
        int i, j;
        if (!DrawEmptyCell(rules, i, j)) break;
        BoardCell& cell = rules.cells[i][j];
        cell.kind = CellPowerStar;
        cell.colour = uint8_t(Random() % 100);
        ++rules.starsOnBoard;
    }
    return placed;
}

// Fills every empty cell in board order and signs it.
void FillEmptyCells(BoardRules& rules) {
    for (int i = 0; i < kBoardSize; ++i) {
        for (int j = 0; j < kBoardSize; ++j) {
            BoardCell& cell = rules.cells[i][j];
            cell.flags = CellManaTile | (cell.flags & kFilledHere);
            if (cell.kind == CellEmpty) {
                rules.FillCell(i, j);
                cell.flags |= kFilledHere;
            }
            cell.nextI = -1;
            cell.nextJ = -1;
        }
    }
}

class SilentEffects : public BoardEffects {};

// Interim copy of the board's move search until the rules carry it.
int SearchGroup(BoardRules& b, int i, int j, bool starSeen, int& colour) {
    BoardCell& c = b.cells[i][j];
    const CellKindTraits& t = TraitsOf(c.kind);
    if (!t.canJoin || (c.flags & CellVisited) || c.kind == CellMagicOrb) return 0;
    if (starSeen && c.kind == CellPowerStar) return 0;
    if (t.matchesColour && colour >= 0 && c.colour != colour) return 0;
    if (colour < 0 && t.matchesColour) colour = c.colour;
    c.flags |= CellVisited;
    static constexpr int di[4] = {1, -1, 0, 0}, dj[4] = {0, 0, 1, -1};
    int best = 0;
    for (int k = 0; k < 4; ++k) {
        const int ni = i + di[k], nj = j + dj[k];
        if (OnBoard(ni, nj))
            best =
                std::max(best, SearchGroup(b, ni, nj, starSeen || c.kind == CellPowerStar, colour));
    }
    return best + 1;
}

bool InterimCheckNoMoves(BoardRules& b) {
    static constexpr int di[4] = {1, -1, 0, 0}, dj[4] = {0, 0, 1, -1};
    for (int j = 0; j < kBoardSize; ++j) {
        for (int i = 0; i < kBoardSize; ++i) {
            BoardCell& c = b.cells[i][j];
            const CellKindTraits& t = TraitsOf(c.kind);
            if (!t.canStart || c.kind == CellMagicOrb) continue;
            c.flags |= CellVisited;
            const int c0 = t.matchesColour ? c.colour : -1;
            int colour = c0;
            int best = 0;
            for (int k = 0; k < 4; ++k) {
                const int ni = i + di[k], nj = j + dj[k];
                if (!OnBoard(ni, nj)) continue;
                const int r = SearchGroup(b, ni, nj, c.kind == CellPowerStar, colour);
                if (colour >= 0) best = std::max(best, r);
                colour = c0;
            }
            int stars = 0;
            for (auto& column : b.cells) {
                for (BoardCell& m : column) {
                    if (m.flags & CellVisited) {
                        stars += m.kind == CellPowerStar;
                        m.flags &= uint8_t(~CellVisited);
                    }
                }
            }
            if (b.HasFeature(FeaturePowerStar) && stars == 0) continue;
            if (best + 1 >= 3) return false;
        }
    }
    return true;
}

// The board's move search, asked of a copy that has no sound: the set-up's test runs
// before the level shows.
bool HasNoMoves(const BoardRules& rules) {
    SilentEffects silent;
    BoardRules probe(silent, rules.duelRules);
    std::copy(&rules.cells[0][0], &rules.cells[0][0] + kBoardSize * kBoardSize, &probe.cells[0][0]);
    probe.kindCount = rules.kindCount;
    probe.features = rules.features;
    return InterimCheckNoMoves(probe);
}

}  // namespace

int FreePlayGoals(int stage, const FreePlaySettings& settings, const int32_t* componentsGathered,
                  GoalEntry entries[kMaxGoalEntries]) {
    const int k = GoalEntryCount(stage);
    int counts[kMaxGoalEntries] = {};
    for (int e = 0; e < k; ++e) counts[e] = std::max(settings.goalTotal, 0) / k;
    if (!settings.splitEvenly) {
        for (int round = 0; round < 15; ++round) {
            const int a = Random() % k;
            const int b = Random() % k;
            const int moved = counts[a] / 4;
            counts[a] -= moved;
            counts[b] += moved;
        }
    }
    const FreePlayList& list = kFreePlayLists[stage - 1];
    const bool takeOther = ClampedGathered(componentsGathered, list.preferred) >
                           ClampedGathered(componentsGathered, list.other);
    entries[0] = {takeOther ? list.other : list.preferred, counts[0]};
    for (int e = 1; e < k; ++e) entries[e] = {list.rest[e - 1], counts[e]};
    for (int e = k; e < kMaxGoalEntries; ++e) entries[e] = {};
    return k;
}

LevelSetupResult SetupLevel(BoardRules& rules, LevelArt& art, const LevelSetupRequest& request) {
    LevelSetupResult result;
    const int stage = std::clamp(request.stage, 1, kStageCount);
    const bool freePlay = request.level == 0 && request.freePlay;

    // 1. Goal entries, then the pattern.
    GoalEntry entries[kMaxGoalEntries];
    const StoryLevelPattern* pattern = nullptr;
    if (freePlay) {
        result.entryCount =
            FreePlayGoals(stage, *request.freePlay, request.componentsGathered, entries);
    } else {
        const StoryLevelGoals* goals = FindLevelGoals(stage, request.level);
        if (!goals) goals = FindLevelGoals(stage, 1);
        std::copy(goals->entries, goals->entries + kMaxGoalEntries, entries);
        result.entryCount = GoalEntryCount(stage);
        pattern = FindLevelPattern(goals->stage, goals->level);
    }
    for (int e = 0; e < result.entryCount; ++e) {
        art.AddItemKind(ComponentImageBase(entries[e].component),
                        ComponentAlphaBase(entries[e].component), entries[e].count);
        result.componentIds[e] = entries[e].component;
        result.goalCounts[e] = entries[e].count;
    }
    rules.kindCount = uint8_t(result.entryCount);
    if (pattern) {
        for (int j = 0; j < kBoardSize; ++j) {
            uint8_t codes[10];
            if (ParsePatternLine(pattern->lines[j], codes)) rules.SetBoardLine(j, codes);
        }
    }

    // 2. Limits by difficulty.
    if (request.difficulty >= 2) {
        rules.maxStars = 4;
        rules.shieldChance = 400;
    } else {
        rules.maxStars = 0;
        rules.shieldChance = 50;
    }

    // 3.
    art.BuildItemGlowImages();

    // 4., 5. Orbs, then stars, on empty cells.
    const int orbs =
        freePlay ? (request.freePlay->grantOrb ? 1 : 0) : std::max(request.magicOrbs, 0);
    result.orbsPlaced = PlaceOrbs(rules, std::min(orbs, kMaxOrbsPlaced));
    result.orbsUnplaced = orbs - result.orbsPlaced;
    const int32_t orbBit = result.orbsPlaced > 0 ? FeatureMagicOrb : 0;
    if (result.orbsPlaced > 0) rules.featureSeen[6] = 1;
    if (PlaceStars(rules, rules.maxStars) > 0) rules.featureSeen[10] = 1;

    // 6., 7. The first mask.
    FeatureMasks masks = LevelFeatureMasks(stage, request.level, request.difficulty, freePlay);
    masks.first |= orbBit;
    masks.final |= orbBit;
    masks.boardFinal |= orbBit;
    result.masks = masks;
    art.LoadFeatureImages(masks.first);
    rules.features = masks.first;

    // 8., 9. The first fill: plain items only, since the first mask drops nothing else.
    rules.starCountdown = 0;
    for (auto& column : rules.cells) {
        for (BoardCell& cell : column) cell.flags = 0;
    }
    FillEmptyCells(rules);

    // 10., 11.
    art.LoadFeatureImages(masks.final);
    rules.features = masks.boardFinal;

    // 12. Refill what the set-up filled until a chain can be made. Stars and orbs can sit
    // where no refill helps, so now and then they are drawn again as well.
    while (HasNoMoves(rules)) {
        rules.features = masks.first;
        ++result.refills;
        const bool again = result.refills % kRefillsBeforeReplacing == 0;
        for (auto& column : rules.cells) {
            for (BoardCell& cell : column) {
                const bool placed = cell.kind == CellMagicOrb || cell.kind == CellPowerStar;
                if ((cell.flags & kFilledHere) || (again && placed)) {
                    cell.kind = CellEmpty;
                    cell.flags &= uint8_t(~kFilledHere);
                }
            }
        }
        if (again) {
            rules.starsOnBoard = 0;
            PlaceOrbs(rules, result.orbsPlaced);
            PlaceStars(rules, rules.maxStars);
        }
        FillEmptyCells(rules);
        rules.features = masks.boardFinal;
    }

    // 13., 14.
    for (auto& column : rules.cells) {
        for (BoardCell& cell : column) cell.flags &= uint8_t(~kFilledHere);
    }
    result.kickFactor = 0.015f;
    return result;
}

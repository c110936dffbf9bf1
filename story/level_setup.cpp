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

}  // namespace

int FreePlayGoals(int stage, const FreePlaySettings& settings, const int32_t* componentsGathered,
                  LevelGoalEntry entries[kMaxGoalEntries]) {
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
    const int difficulty = std::clamp(request.difficulty, 1, 3);
    const bool freePlay = request.level == 0 && request.freePlay;

    // Goal entries in scroll order, then the pattern, whose shields hide one of the kinds.
    LevelGoalEntry entries[kMaxGoalEntries];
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

    if (difficulty >= 2) {
        rules.maxStars = 4;
        rules.shieldChance = 400;
    } else {
        rules.maxStars = 0;
        rules.shieldChance = 50;
    }

    art.BuildItemGlowImages();

    // Orbs, then stars, each on an empty cell.
    const int orbs =
        freePlay ? (request.freePlay->grantOrb ? 1 : 0) : std::max(request.magicOrbs, 0);
    result.orbsPlaced = PlaceOrbs(rules, std::min(orbs, kMaxOrbsPlaced));
    result.orbsUnplaced = orbs - result.orbsPlaced;
    const int32_t orbBit = result.orbsPlaced > 0 ? FeatureMagicOrb : 0;
    if (result.orbsPlaced > 0) rules.featureSeen[6] = 1;
    if (PlaceStars(rules, rules.maxStars) > 0) rules.featureSeen[10] = 1;

    FeatureMasks masks = LevelFeatureMasks(stage, request.level, difficulty, freePlay);
    masks.first |= orbBit;
    masks.final |= orbBit;
    masks.boardFinal |= orbBit;
    result.masks = masks;
    art.LoadFeatureImages(masks.first);
    rules.features = masks.first;

    // The first fill gives plain items only: the first mask drops nothing else.
    rules.starCountdown = 0;
    for (auto& column : rules.cells) {
        for (BoardCell& cell : column) cell.flags = 0;
    }
    FillEmptyCells(rules);

    // The art of every obstacle a pattern may hold; the board plays with the final mask.
    art.LoadFeatureImages(masks.final);
    rules.features = masks.boardFinal;

    // Refill what the set-up filled until a chain can be made; the test is silent, since the
    // level is not shown yet. Stars and orbs can sit where no refill helps (every move needs
    // a star), so now and then they are drawn again as well.
    while (rules.CheckNoMovesSilently()) {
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

    for (auto& column : rules.cells) {
        for (BoardCell& cell : column) cell.flags &= uint8_t(~kFilledHere);
    }
    result.kickFactor = 0.015f;
    return result;
}

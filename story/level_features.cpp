/*
 * Builds the three masks as a chain: first is copied into final and final into boardFinal, so
 * later lines only adjust what came before. Free play and stages from 2 up skip the level limits.
 */
#include "story/level_features.h"

#include "board/rules/board_cell.h"

FeatureMasks LevelFeatureMasks(int stage, int level, int difficulty, bool freePlay) {
    const bool open = freePlay || stage >= 2;
    int32_t first = FeatureTreasure;
    if (open || level >= 3) first |= FeatureBoostPower;
    if (open || level >= 5) first |= FeatureFreezePower;
    if (open || level >= 7) first |= FeaturePurgePower;

    int32_t final = first;
    if (open || level >= 4) final |= FeatureFrozenTiles;
    if (open || level >= 2) final |= FeatureWoodenShields;
    if (stage >= 3) final |= FeatureMetalShields;
    if (stage >= 5) final |= FeatureCritter;
    if (difficulty == 3) final |= FeatureFrozenTiles | FeatureIceTowers;
    if (difficulty == 2 || difficulty == 3) final |= FeaturePowerStar;
    // Comes after the additions so that it also removes frozen tiles set by the level rule;
    // difficulty 3 keeps them.
    if (stage == 4 && difficulty < 3) final &= ~FeatureFrozenTiles;

    int32_t boardFinal = final;
    if (stage == 4) boardFinal = (final & ~FeatureMetalShields) | FeatureWoodenShields;
    return {first, final, boardFinal};
}

#pragma once
#include <cstdint>

// Where things stand on the journey map: the 42 level dots (dot 7 (stage - 1) + level - 1),
// the 41 small dots between them (connector k after level dot k) and the six stage flags.
// Positions are the top-left corners of the pictures.
struct MapPoint {
    int16_t x;
    int16_t y;
};

inline constexpr int kLevelDotCount = 42;
inline constexpr int kConnectorCount = 41;
inline constexpr int kStageFlagCount = 6;

inline constexpr MapPoint kLevelDots[kLevelDotCount] = {
    {124, 288}, {147, 311}, {146, 341}, {143, 375}, {156, 404}, {176, 428}, {202, 451},
    {236, 452}, {270, 445}, {296, 432}, {317, 407}, {307, 381}, {287, 360}, {300, 337},
    {334, 338}, {371, 341}, {407, 343}, {438, 333}, {442, 305}, {426, 283}, {401, 266},
    {372, 251}, {362, 226}, {383, 207}, {416, 200}, {453, 197}, {488, 200}, {525, 203},
    {548, 228}, {575, 244}, {604, 252}, {624, 271}, {626, 299}, {640, 325}, {665, 334},
    {690, 336}, {719, 335}, {741, 324}, {746, 304}, {738, 283}, {743, 266}, {761, 259},
};

inline constexpr MapPoint kConnectorDots[kConnectorCount] = {
    {140, 300}, {154, 328}, {143, 359}, {149, 393}, {167, 419}, {190, 443}, {222, 455},
    {257, 453}, {287, 442}, {311, 424}, {317, 396}, {298, 374}, {293, 350}, {320, 340},
    {356, 342}, {393, 345}, {426, 341}, {445, 322}, {437, 296}, {415, 277}, {389, 263},
    {367, 241}, {373, 217}, {402, 205}, {437, 201}, {476, 201}, {510, 204}, {538, 218},
    {563, 239}, {594, 250}, {618, 263}, {627, 287}, {634, 316}, {654, 333}, {680, 339},
    {708, 339}, {733, 332}, {747, 316}, {744, 296}, {742, 277}, {754, 264},
};

inline constexpr MapPoint kStageFlagPositions[kStageFlagCount] = {
    {205, 434}, {303, 320}, {404, 249}, {529, 186}, {668, 317}, {764, 242},
};

// The icon's top-left corner when it stands on a dot: its point lies over the dot.
inline constexpr int kIconOffsetX = 10;
inline constexpr int kIconOffsetY = 30;

// The dot of a stage and level (level 8, the completed game, counts as the last dot).
inline int LevelDotIndex(int stage, int level) {
    const int dot = 7 * (stage - 1) + (level - 1);
    return dot < 0 ? 0 : dot >= kLevelDotCount ? kLevelDotCount - 1 : dot;
}

#pragma once
#include <cstdint>

// One cell of the 10 x 10 board, the kinds a cell can hold and the one table of per-kind
// properties that every rule (chains, slides, spells, the duel opponent) reads.

inline constexpr int kBoardSize = 10;

enum CellKind : uint8_t {
    CellEmpty = 0,
    CellFallingShield = 1,  // dropped by a refill; becomes CellShield when the board settles
    CellShield = 2,
    CellItem = 3,
    CellFrozenItem = 4,
    CellMagicOrb = 5,
    CellTreasure = 6,
    CellCritter = 7,
    CellPowerStar = 8,
    CellIceTower = 9,
    CellBreakingShield = 10,
    CellFreezingItem = 11,
    CellFiredIceTower = 12,
    CellThawingItem = 13,
};
inline constexpr int kCellKindCount = 14;

enum CellFlags : uint8_t {
    CellInChain = 0x01,  // also marks the swept cells of an orb sweep
    CellManaTile = 0x02,
    CellAnimated = 0x04,  // drawn by the per-frame pass instead of the back image
    CellDirty = 0x08,
    CellHintMark = 0x10,
    CellVisited = 0x20,
};

// The power an item carries in BoardCell::sub.
enum ItemPower : uint8_t { PowerNone = 0, PowerBoost = 1, PowerFreeze = 2, PowerPurge = 3 };

struct BoardCell {
    uint8_t kind;
    uint8_t flags;
    int16_t nextI;  // next cell of the chain or slide path; -1, -1 when none
    int16_t nextJ;
    // Items and the item under a shield: the item kind index. Chest: animation phase 0..19;
    // power star: phase 0..99; critter: walking frame 0..3.
    uint8_t colour;
    // Shields: material (0 wooden, 1 metal). Items: ItemPower. Critter: direction 0..3.
    uint8_t sub;
    uint8_t powerMoves;  // moves left before an item's power vanishes
};

struct CellKindTraits {
    uint8_t canStart;
    uint8_t canJoin;
    uint8_t falls;          // slides along a collapse path or behind the critter
    uint8_t matchesColour;  // must equal the chain colour; the first one fixes it
    uint8_t spellMovable;
};

inline constexpr CellKindTraits kCellKindTraits[kCellKindCount] = {
    {0, 0, 0, 0, 0},  // empty
    {0, 0, 1, 0, 0},  // falling shield
    {0, 0, 0, 0, 0},  // shield
    {1, 1, 1, 1, 1},  // item
    {1, 1, 0, 1, 0},  // frozen item
    {1, 0, 1, 0, 1},  // magic orb
    {1, 1, 1, 0, 1},  // treasure chest
    {0, 0, 1, 0, 0},  // critter
    {1, 1, 1, 0, 1},  // power star
    {0, 0, 1, 0, 0},  // ice tower
    {0, 0, 0, 0, 0},  // breaking shield
    {1, 1, 0, 1, 0},  // freezing item
    {0, 0, 0, 0, 0},  // fired ice tower
    {0, 0, 0, 0, 0},  // thawing item
};

// Traits of any kind byte; bytes past the table have none.
inline const CellKindTraits& TraitsOf(uint8_t kind) {
    static constexpr CellKindTraits none{0, 0, 0, 0, 0};
    return kind < kCellKindCount ? kCellKindTraits[kind] : none;
}

// The obstacles and specials a level switches on. No other bit is read.
enum LevelFeatures : int32_t {
    FeatureTreasure = 0x0001,
    FeatureCritter = 0x0010,
    FeatureWoodenShields = 0x0020,
    FeatureMetalShields = 0x0040,  // only together with FeatureWoodenShields
    FeaturePowerStar = 0x0080,
    FeatureFrozenTiles = 0x0100,
    FeatureIceTowers = 0x0200,  // only together with FeatureFrozenTiles
    FeatureMagicOrb = 0x0400,
    FeatureFreezePower = 0x0800,
    FeatureBoostPower = 0x1000,
    FeaturePurgePower = 0x2000,
};
inline constexpr int32_t kPowerFeatures =
    FeatureFreezePower | FeatureBoostPower | FeaturePurgePower;

// How far right a chest frame is drawn, by frame.
inline constexpr int32_t kChestWobble[20] = {0, 0, 0, 0, 0, 1, 2, 3, 5, 7,
                                             8, 7, 5, 3, 2, 1, 0, 0, 0, 0};

// The kinds a level set-up may hold: the goal scroll and the collected counters have six
// places.
inline constexpr int kMaxItemKinds = 6;

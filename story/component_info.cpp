/*
 * Fills the shelf records from a fixed text table and answers which items the shelf shows and
 * which one lies under the pointer. The component index ties everything together: it selects the
 * text, the picture names and, through kShelfRowStart, the row and column. Rows count upwards from
 * the bottom of the screen, so row 0 has the largest y. ShelfItemAt asks ShelfItemVisible about
 * each candidate, so a hidden item is never returned.
 */
#include "story/component_info.h"

namespace {

// The pointers refer to string literals, so the records filled from this table can keep them
// without owning a copy.
struct ComponentText {
    const char* name;
    const char* line1;
    const char* line2;
    int16_t x, y;
};

// The order is the component index, in shelf rows of 6, 6, 6, 7, 7 and 7. Moving an entry would
// give its text and position to another component's pictures and unlock rule. A forgotten entry
// still compiles and leaves null texts at the end.
constexpr ComponentText kTexts[kComponentCount] = {
    {"Magical Eye", "This is a very common item", "of which you will find many.", 438, 364},
    {"Phoenix Feather", "This gift from the fire bird", "is used in many spells.", 491, 362},
    {"Sulfur Powder", "Commonly and eagerly used by", "all alchemists and magicians.", 540, 363},
    {"Green Jade Stone", "Symbolizes the eternal and", "ordered forces of nature.", 594, 362},
    {"Blue Vial", "Very often a drop of the blue", "potion is added to a spell.", 645, 360},
    {"Red Jagged Orb", "Red orbs embody the violent", "element of fire.", 696, 362},
    {"Elera Root", "The Elera root can be easily", "found in the magical forest.", 441, 322},
    {"Snail Shell", "The empty shells of glade", "snails are very valuable.", 490, 325},
    {"Amber", "Old petrified resin hides many", "aged and powerful minerals.", 542, 320},
    {"Beetle", "The chitin from the beetle's", "exoskeleton is very useful.", 593, 321},
    {"Magic Mushroom", "A soup from these mushrooms", "is very tasty.", 643, 320},
    {"Four Leaf Clover", "It will look very good on you.", "It matches your eyes nicely.", 696,
     322},
    {"Starfish", "When a star falls into sea", "a starfish is born.", 438, 281},
    {"Clam", "These are Merlin's favorite", "especially with garlic bread.", 491, 283},
    {"Red Coral", "Beautiful and vibrant, the red", "coral is a true wonder.", 542, 282},
    {"Pearl", "A true jewel among the waves.", "A very powerful component.", 592, 284},
    {"Sea Weed", "Considered a true delicacy", "among the people of the sea.", 643, 281},
    {"Crab", "The crab's claws are a very", "valuable ingredient.", 693, 282},
    {"Cactus", "The juice from the cactus", "stem enhances all spells.", 439, 240},
    {"Scorpion", "Watch out for its sting", "it's venomous you know...", 492, 240},
    {"Sun Amulet", "The wisdom of ancients lies", "in long forgotten symbols.", 542, 242},
    {"Water Drop", "A drop of water brings life", "to the sandy desert.", 596, 242},
    {"Ilak's Scull", "This stupid animal roams the", "dessert with no purpose.", 640, 246},
    {"Ruby Bracelet", "A jewel of the sun. Fiery like", "the hot desert itself.", 696, 244},
    {"Yellow Orb", "This orb holds the power over", "the sands and eastern winds.", 746, 241},
    {"Moss", "The essence of the jungle", "its vitality and strength.", 437, 201},
    {"Spider", "One of the many denizens of", "the rich jungle bedding.", 489, 204},
    {"Egg", "A perfect ingredient for", "a healthy breakfast.", 544, 204},
    {"Golden Mask", "Worshipped by the dwellers", "of the jungles.", 594, 203},
    {"Exotic Beetle", "Searched for by many mages", "due to his rarity.", 644, 200},
    {"Root", "This root is used powdered", "in many potions and spells.", 696, 202},
    {"Exotic Leaf", "This is Merlin's favorite", "herb for his pipe.", 745, 202},
    {"Drop of Blood", "Blood - inherent element of", "any decent underworld.", 444, 161},
    {"Cursed Skull", "Remains of some poor creature", "lost in the fiery hell.", 494, 163},
    {"Fallen Angel Feather", "Plucking the hellish daemons", "is a very risky task.", 543, 161},
    {"Magma Rock", "These black rocks glow with", "the magical glow of Hades.", 594, 161},
    {"Vial of Poison", "Strong poison brewed with", "the spit of the hate daemons.", 648, 161},
    {"Lost Scroll", "These scrolls tell of demonic", "conquest and unholy tales.", 695, 162},
    {"Orb of Torment", "It is too horrific to tell", "what this is...", 746, 162},
};

// Left edges are 51 apart but the boxes are 55 wide, so neighbours overlap: x from 475 to 477 lies
// in both of the first two columns.
constexpr int kColumnLeft[7] = {423, 474, 525, 576, 627, 678, 729};
constexpr int kColumnWidth = 55;
// Neighbouring rows overlap as well: y from 343 to 355 lies in rows 0 and 1.
constexpr int kRowTop[kShelfRows] = {342, 300, 263, 226, 189, 152};
constexpr int kRowBottom[kShelfRows] = {388, 356, 309, 272, 235, 198};

// Climbs while the next row starts at or before the component: 20 passes the starts 6, 12 and 18
// and stops before 25, giving row 3. A negative index would yield row 0 and one past the end the
// last row, so the caller checks the range first.
int RowOf(int component) {
    int row = 0;
    while (row + 1 < kShelfRows && component >= kShelfRowStart[row + 1]) ++row;
    return row;
}

}  // namespace

void FillComponentTable(ComponentInfo (&components)[kComponentCount]) {
    for (int i = 0; i < kComponentCount; ++i) {
        const ComponentText& t = kTexts[i];
        ComponentInfo& c = components[i];
        c.name = t.name;
        c.line1 = t.line1;
        c.line2 = t.line2;
        const std::string base = ComponentImageBase(i);
        const std::string alphaBase = ComponentAlphaBase(i);
        c.imagePath = base + ".bmp";
        // A component without an alpha base of its own takes its mask name from the picture's
        // base.
        c.alphaPath = (alphaBase.empty() ? base : alphaBase) + "_a.bmp";
        c.shelfX = t.x;
        c.shelfY = t.y;
    }
}

bool ShelfItemVisible(int component, int stage, int level, int difficulty) {
    if (component < 0 || component >= kComponentCount) return false;
    if (difficulty > 1) return true;
    const int row = RowOf(component);
    const int rowStage = row + 1;
    // The entry after a row's start is the next row's start, so one less is the row's last item:
    // for row 3 that is 25 - 1 = 24.
    const bool late = component == kShelfRowStart[row + 1] - 1;
    if (!late) return stage >= rowStage;
    // Component 5 belongs to stage 1: it is hidden at stage 1 level 3, shown at stage 1 level 4,
    // and shown at any level of stage 2.
    return stage > rowStage || (stage == rowStage && level >= 4);
}

int ShelfItemAt(int x, int y, int stage, int level, int difficulty) {
    for (int row = 0; row < kShelfRows; ++row) {
        if (!(kRowTop[row] < y && y < kRowBottom[row])) continue;
        // The bound comes from the row's own item count, so a six-item row never tests the seventh
        // column: (740, 370) yields -1.
        for (int k = 0; kShelfRowStart[row] + k < kShelfRowStart[row + 1]; ++k) {
            const int component = kShelfRowStart[row] + k;
            if (!(kColumnLeft[k] < x && x < kColumnLeft[k] + kColumnWidth)) continue;
            // A hidden item does not end the search, because the boxes overlap. At (476, 350)
            // component 0 is tried first, then 1, then 6 and 7 from the row above.
            if (ShelfItemVisible(component, stage, level, difficulty)) return component;
        }
    }
    return -1;
}

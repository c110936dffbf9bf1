/*
 * Holds the picture names behind the component indices, as constant data with no code of its own.
 * A component index picks a row directly, and the row gives the colour picture and the picture
 * used as its alpha. The names are literals that live as long as the program, so a reader may keep
 * the pointers and must not free them.
 */
#include "modes/duel/duel_component_table.h"

// A row's place is its meaning: profiles store the index, so inserting, removing or sorting rows
// would turn saved components into other ones. New rows belong at the end, with
// kDuelComponentCount raised to match; too many rows do not compile, while too few would leave
// null names at the end. The borrowed alphas are in row 21 (water uses blood_a), row 24 (yellorb
// uses redorb_a) and row 29 (exotic_beetle uses beetle_a), so changing one of those alpha files
// changes two components.
const DuelComponentFiles kDuelComponentFiles[kDuelComponentCount] = {
    {"data\\comp\\eye.bmp", "data\\comp\\eye_a.bmp"},                  // 0
    {"data\\comp\\feather.bmp", "data\\comp\\feather_a.bmp"},          // 1
    {"data\\comp\\sulfur.bmp", "data\\comp\\sulfur_a.bmp"},            // 2
    {"data\\comp\\jade.bmp", "data\\comp\\jade_a.bmp"},                // 3
    {"data\\comp\\fiolka_blue.bmp", "data\\comp\\fiolka_blue_a.bmp"},  // 4
    {"data\\comp\\redorb.bmp", "data\\comp\\redorb_a.bmp"},            // 5
    {"data\\comp\\szysznik.bmp", "data\\comp\\szysznik_a.bmp"},        // 6
    {"data\\comp\\shell.bmp", "data\\comp\\shell_a.bmp"},              // 7
    {"data\\comp\\amber.bmp", "data\\comp\\amber_a.bmp"},              // 8
    {"data\\comp\\beetle.bmp", "data\\comp\\beetle_a.bmp"},            // 9
    {"data\\comp\\fungus.bmp", "data\\comp\\fungus_a.bmp"},            // 10
    {"data\\comp\\clover.bmp", "data\\comp\\clover_a.bmp"},            // 11
    {"data\\comp\\starfish.bmp", "data\\comp\\starfish_a.bmp"},        // 12
    {"data\\comp\\clam.bmp", "data\\comp\\clam_a.bmp"},                // 13
    {"data\\comp\\coral.bmp", "data\\comp\\coral_a.bmp"},              // 14
    {"data\\comp\\pearl.bmp", "data\\comp\\pearl_a.bmp"},              // 15
    {"data\\comp\\seaweed.bmp", "data\\comp\\seaweed_a.bmp"},          // 16
    {"data\\comp\\crab.bmp", "data\\comp\\crab_a.bmp"},                // 17
    {"data\\comp\\cactus.bmp", "data\\comp\\cactus_a.bmp"},            // 18
    {"data\\comp\\scorp.bmp", "data\\comp\\scorp_a.bmp"},              // 19
    {"data\\comp\\amulet.bmp", "data\\comp\\amulet_a.bmp"},            // 20
    {"data\\comp\\water.bmp", "data\\comp\\blood_a.bmp"},              // 21
    {"data\\comp\\ilak.bmp", "data\\comp\\ilak_a.bmp"},                // 22
    {"data\\comp\\ruby.bmp", "data\\comp\\ruby_a.bmp"},                // 23
    {"data\\comp\\yellorb.bmp", "data\\comp\\redorb_a.bmp"},           // 24
    {"data\\comp\\moss.bmp", "data\\comp\\moss_a.bmp"},                // 25
    {"data\\comp\\spider.bmp", "data\\comp\\spider_a.bmp"},            // 26
    {"data\\comp\\egg.bmp", "data\\comp\\egg_a.bmp"},                  // 27
    {"data\\comp\\mask.bmp", "data\\comp\\mask_a.bmp"},                // 28
    {"data\\comp\\exotic_beetle.bmp", "data\\comp\\beetle_a.bmp"},     // 29
    {"data\\comp\\root.bmp", "data\\comp\\root_a.bmp"},                // 30
    {"data\\comp\\leaf.bmp", "data\\comp\\leaf_a.bmp"},                // 31
    {"data\\comp\\blood.bmp", "data\\comp\\blood_a.bmp"},              // 32
    {"data\\comp\\scull.bmp", "data\\comp\\scull_a.bmp"},              // 33
    {"data\\comp\\fallen.bmp", "data\\comp\\fallen_a.bmp"},            // 34
    {"data\\comp\\magma.bmp", "data\\comp\\magma_a.bmp"},              // 35
    {"data\\comp\\poison.bmp", "data\\comp\\poison_a.bmp"},            // 36
    {"data\\comp\\scroll.bmp", "data\\comp\\scroll_a.bmp"},            // 37
    {"data\\comp\\torment.bmp", "data\\comp\\torment_a.bmp"},          // 38
};

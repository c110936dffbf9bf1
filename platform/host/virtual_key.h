#pragma once
#include <cstdint>

// Windows virtual-key codes the game and the hosts use.
enum VirtualKey : uint8_t {
    VkBack = 0x08,
    VkTab = 0x09,
    VkReturn = 0x0d,
    VkShift = 0x10,
    VkControl = 0x11,
    VkMenu = 0x12,  // alt
    VkPause = 0x13,
    VkEscape = 0x1b,
    VkSpace = 0x20,
    VkLeft = 0x25,
    VkUp = 0x26,
    VkRight = 0x27,
    VkDown = 0x28,
    VkDelete = 0x2e,
    VkF1 = 0x70,  // F1 to F12 follow in order
    VkLShift = 0xa0,
    VkRShift = 0xa1,
};

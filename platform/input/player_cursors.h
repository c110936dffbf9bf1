#pragma once
#include <cstdint>

class SpriteAnimation;

// The two player cursors of a duel between two people at one computer. The application
// owns and draws them; the two-mouse layer moves them, one mouse each, and plays a
// player's cursor animation on that player's click.
struct PlayerCursors {
    int32_t playerCursorX[2] = {0, 0};
    int32_t playerCursorY[2] = {0, 0};
    // Null unless the application made the duel cursors.
    SpriteAnimation* playerCursors[2] = {nullptr, nullptr};
    // 1 while motion events update mouseX and mouseY; the two-mouse layer clears it while
    // it drives the pointer position itself.
    uint8_t trackMouse = 1;
};

#pragma once
// What the maze benches do before each measured frame to keep a round in play.
#include <cstdlib>

#include "board/hud/sand_glass.h"
#include "modes/maze/bonus_maze_screen.h"
#include "modes/maze/maze_ghost.h"
#include "platform/display/events.h"
#include "platform/input/mouse_position.h"

// The click on the waiting round's Start button.
inline void ClickMazeStart(BonusMazeScreen* maze) {
    mouseX = 396;
    mouseY = 486;
    InputEvent e{};
    e.kind = EventMouseButtonDown;
    e.button.button = 1;
    maze->HandleInput(e);
    e.kind = EventMouseButtonUp;
    maze->HandleInput(e);
}

// Sand left, the ghosts kept away from the imp, the imp sent on between two cells and a
// diamond flashing. The ghosts moving now are counted into ghostSteps when one is given.
inline void KeepMazeInPlay(BonusMazeScreen* maze, int* ghostSteps = nullptr) {
    if (SandGlass* glass = maze->Glass()) glass->level = 0.5f;
    for (auto& g : maze->ghosts) {
        if (ghostSteps) *ghostSteps += g->moving ? 1 : 0;
        if (std::abs(g->row - maze->imp->row) + std::abs(g->col - maze->imp->col) < 3) {
            g->row = 1, g->col = 1, g->moving = 0, g->progress = 0;
            g->x = g->CellX(1, 1), g->y = g->CellY(1, 1);
        }
    }
    if (!maze->imp->moving) {
        const bool up = maze->imp->row > 4;
        mouseX = maze->imp->x + (up ? -120 : 120);
        mouseY = maze->imp->y + (up ? -120 : 120);
        // The cursor is hidden: the jump is no pointer movement to present.
        maze->lastCursorX = mouseX;
        maze->lastCursorY = mouseY;
    }
    if (maze->flashState == 4) {
        maze->flashState = 3;
        maze->flashRow = maze->imp->row;
        maze->flashCol = maze->imp->col;
    }
}

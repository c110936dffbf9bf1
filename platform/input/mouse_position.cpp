/*
 * Holds the pointer position, which starts at the top-left corner.
 */
#include "platform/input/mouse_position.h"

int mouseX = 0;
int mouseY = 0;

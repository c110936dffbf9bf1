#pragma once

class Image;

// The current profile's rank insignia centred at (x, y) on target, composed exactly as on
// the screen but over the target's own picture (the promotion mirrors). A target without a
// picture draws nothing.
void DrawRankInsigniaForLevelEnd(int x, int y, Image* target);

#pragma once

struct Surface;

// The portrait of a rank (none below rank 4) with its top-left corner cut off and a 20 x 20
// square cut off at the top right, drawn at (x, y) on target. A missing portrait draws
// nothing; one smaller than the cuts is cut only inside itself.
void DrawRankPortrait(int rank, Surface* target, int x, int y);

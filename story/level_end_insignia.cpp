/*
 * Checks that target and its surface exist before handing the surface to
 * DrawRankInsigniaOverTarget.
 */
#include "story/level_end_insignia.h"

#include "platform/art/image.h"
#include "shell/rank_table.h"

void DrawRankInsigniaForLevelEnd(int x, int y, Image* target) {
    if (!target || !target->GetSurface()) return;
    DrawRankInsigniaOverTarget(x, y, target->GetSurface());
}

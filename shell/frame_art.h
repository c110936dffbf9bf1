#pragma once

class Image;

// The dialog frame art shared by every dialog and by the screens that paint frames and
// button strips: loaded once when the application starts, freed when it ends. A piece
// that failed to load is an empty image; before loading every slot is null.
namespace FrameArt {
// 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left.
extern Image* corners[4];
// 0 top, 1 right, 2 bottom, 3 left.
extern Image* sides[4];
extern Image* buttonLeft;   // 29 x 40
extern Image* buttonTile;   // 39 x 40
extern Image* buttonRight;  // 28 x 40
}  // namespace FrameArt

// The frame's back tile, loaded for each frame painted.
inline constexpr const char* kFrameBackPath = "data\\frame\\frame_back.bmp";

void LoadFrameArt();
void FreeFrameArt();

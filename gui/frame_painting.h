#pragma once

class BitmapFont;
struct Rect;
struct Surface;

// Where a dialog of rows x columns stands. With (x, y) = (-1, -1) it is centred on the
// 800 x 600 screen; otherwise (x, y) is (left, top). A title wider than 64 (columns + 1)
// pixels in the font widens the frame. The frame's outer box is (left + 26, top + 41,
// width, height).
struct DialogLayout {
    int left = 0;
    int top = 0;
    int columns = 0;
    int rows = 0;
    int width = 0;   // 64 columns + 119
    int height = 0;  // 55 rows + 138
};
DialogLayout ComputeDialogLayout(int rows, int columns, int x, int y, const BitmapFont* font,
                                 const char* title);

// DrawFrame's type.
enum FrameType : int {
    FrameWhole = 0,       // back tile, border and title
    FrameBackOnly = 1,    // back tile only
    FrameBorderOnly = 2,  // border and title only
};

// Paints the frame of a dialog of those rows and columns whose (left, top) is (x, y) onto
// any surface, with the shared frame art. hueShift > 0 shifts the back tile's hue. The title
// (may be null) is drawn in font.
void DrawFrame(Surface* target, int columns, int rows, int x, int y, const BitmapFont* font,
               const char* title, int hueShift, int type);

// The frame's back tile (loaded for this call), its hue shifted when hueShift > 0, laid
// from (fromX, fromY) to the right and down over what clip lets through.
void TileFrameBack(Surface* target, int fromX, int fromY, const Rect& clip, int hueShift);

// A button look without a widget: the left piece at (x, y), n tiles and the right piece,
// each after the previous by its own width (57 + 39n pixels with the shared art), with the
// caption (may be null) centred at y + 9, outlined first when outlineFont is given.
void DrawButtonStrip(Surface* target, int x, int y, int tiles, const char* caption,
                     const BitmapFont* font, const BitmapFont* outlineFont);
// The same strip blended in grey by its alpha, the caption once without outline: a
// greyed-out button.
void DrawButtonStripBlended(Surface* target, int x, int y, int tiles, const char* caption,
                            const BitmapFont* font);

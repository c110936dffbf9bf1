/*
 * Paints dialog frames and button looks with the shared frame art, straight onto a surface.
 * DrawFrame first asks ComputeDialogLayout for the final columns and place, since a long title may
 * widen the frame, then lays the back through TileFrameBack and puts corners, sides and title over
 * it. Both button strips walk their pieces through ForEachStripPiece, which draws through a
 * callback and returns the width that centres the caption. A null target makes each painting
 * function return at once.
 */
#include "gui/frame_painting.h"

#include <memory>

#include "gui/surface_ops.h"
#include "platform/art/bitmap_font.h"
#include "platform/art/image.h"
#include "platform/graphics/pixel_effects.h"
#include "platform/graphics/surface.h"
#include "shell/frame_art.h"

namespace {

constexpr int kScreenW = 800;
constexpr int kScreenH = 600;

Surface* Art(const Image* image) {
    return image ? image->GetSurface() : nullptr;
}

int ArtWidth(const Image* image) {
    const Surface* s = Art(image);
    return s ? s->w : 0;
}

}  // namespace

DialogLayout ComputeDialogLayout(int rows, int columns, int x, int y, const BitmapFont* font,
                                 const char* title) {
    DialogLayout l;
    const int titleWidth = TextWidth(font, title);
    // A title may overhang the tiles by up to one column before the frame grows. With 2 columns,
    // 192 pixels still fit; 200 pixels give 200 / 64 + 1 = 4 columns and a width of 375.
    if (titleWidth > 64 * (columns + 1)) columns = titleWidth / 64 + 1;
    l.rows = rows;
    l.columns = columns;
    l.width = 64 * columns + 119;
    l.height = 55 * rows + 138;
    // Both must be -1 to centre; (-1, 5) is taken as it stands. The 26 and 41 come off so that the
    // outer box is what gets centred: a width of 375 gives left 187, and the box starts at 213,
    // which is 400 - 187.
    if (x == -1 && y == -1) {
        l.left = kScreenW / 2 - l.width / 2 - 26;
        l.top = kScreenH / 2 - l.height / 2 - 41;
    } else {
        l.left = x;
        l.top = y;
    }
    return l;
}

void TileFrameBack(Surface* target, int fromX, int fromY, const Rect& clip, int hueShift) {
    if (!target) return;
    std::unique_ptr<Image> back(Image::Load(kFrameBackPath));
    Surface* tile = back->GetSurface();
    // A tile without size would never advance the loops below.
    if (!tile || tile->w <= 0 || tile->h <= 0) return;
    // The pixels are changed in place; the tile belongs to this call, so other frames keep their
    // hue.
    if (hueShift > 0) ShiftHue(tile, hueShift);
    const Rect saved = target->clipRect;
    Rect cut;
    if (!IntersectRect(&saved, &clip, &cut)) return;
    // Whole tiles are drawn and this clip trims them to both the caller's clip and the asked area.
    // The saved clip has to be put back before returning.
    SetClipRect(target, &cut);
    const int right = clip.x + clip.w, bottom = clip.y + clip.h;
    for (int ty = fromY; ty < bottom; ty += tile->h) {
        if (ty + tile->h <= cut.y) continue;
        for (int tx = fromX; tx < right; tx += tile->w) {
            if (tx + tile->w <= cut.x) continue;
            DrawSurface(tile, target, tx, ty);
        }
    }
    SetClipRect(target, &saved);
}

void DrawFrame(Surface* target, int columns, int rows, int x, int y, const BitmapFont* font,
               const char* title, int hueShift, int type) {
    if (!target) return;
    const DialogLayout l = ComputeDialogLayout(rows, columns, x, y, font, title);
    const int X = l.left + 26, Y = l.top + 41;
    if (type != FrameBorderOnly) {
        const Rect inside{int16_t(X + 10), int16_t(Y + 10), uint16_t(l.width - 20),
                          uint16_t(l.height - 27)};
        TileFrameBack(target, X + 10, Y + 10, inside, hueShift);
    }
    if (type == FrameBackOnly) return;

    using namespace FrameArt;
    DrawImage(corners[0], target, X, Y);
    DrawImage(corners[1], target, X + l.width - 61, Y);
    DrawImage(corners[2], target, X + l.width - 61, Y + l.height - 62);
    DrawImage(corners[3], target, X, Y + l.height - 62);
    // The tiles run exactly up to the right corner, because 58 + 64 columns equals width - 61: for
    // 4 columns both are 314. Downwards, 76 + 55 rows equals height - 62 in the same way.
    for (int i = 0; i < l.columns; ++i) {
        DrawImage(sides[0], target, X + 58 + 64 * i, Y);
        DrawImage(sides[2], target, X + 58 + 64 * i, Y + l.height - 26);
    }
    for (int i = 0; i < l.rows; ++i) {
        DrawImage(sides[3], target, X, Y + 76 + 55 * i);
        DrawImage(sides[1], target, X + l.width - 20, Y + 76 + 55 * i);
    }
    if (title) {
        const int titleX = X + 62 + (64 * l.columns - TextWidth(font, title)) / 2;
        DrawText(font, title, target, titleX, Y + 9);
    }
}

namespace {

// x of each piece of an n-tile strip at x: the left piece, the tiles, the right piece.
template <typename Piece>
int ForEachStripPiece(int x, int tiles, Piece piece) {
    using namespace FrameArt;
    // A null piece is still passed on but takes no room, so the next one closes up.
    int at = x;
    piece(buttonLeft, at);
    at += ArtWidth(buttonLeft);
    for (int i = 0; i < tiles; ++i) {
        piece(buttonTile, at);
        at += ArtWidth(buttonTile);
    }
    piece(buttonRight, at);
    at += ArtWidth(buttonRight);
    return at - x;
}

}  // namespace

void DrawButtonStrip(Surface* target, int x, int y, int tiles, const char* caption,
                     const BitmapFont* font, const BitmapFont* outlineFont) {
    if (!target) return;
    const int width = ForEachStripPiece(
        x, tiles, [&](const Image* piece, int at) { DrawImage(piece, target, at, y); });
    if (!caption) return;
    const int cx = x + (width - TextWidth(font, caption)) / 2;
    // Four copies, each one pixel off, go first so that the caption lies on top of its outline.
    if (outlineFont) {
        DrawText(outlineFont, caption, target, cx + 1, y + 9);
        DrawText(outlineFont, caption, target, cx - 1, y + 9);
        DrawText(outlineFont, caption, target, cx, y + 10);
        DrawText(outlineFont, caption, target, cx, y + 8);
    }
    DrawText(font, caption, target, cx, y + 9);
}

void DrawButtonStripBlended(Surface* target, int x, int y, int tiles, const char* caption,
                            const BitmapFont* font) {
    if (!target) return;
    const int width = ForEachStripPiece(x, tiles, [&](const Image* piece, int at) {
        if (Surface* s = Art(piece)) BlitGreyBlend(s, target, at, y);
    });
    if (caption) DrawText(font, caption, target, x + (width - TextWidth(font, caption)) / 2, y + 9);
}

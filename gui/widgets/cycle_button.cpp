/*
 * Shows one of three captions over a plain button strip and moves to the next on a press. The base
 * class handles the input and calls OnPress, which changes value. Draw then paints the current
 * look and puts the caption for value on top of it, because the strip looks carry no text.
 */
#include "gui/widgets/cycle_button.h"

#include "gui/dialog.h"
#include "gui/surface_ops.h"

CycleButton::CycleButton(int initialValue, int tiles, const char* caption0, const char* caption1,
                         const char* caption2, int dx, int dy, Dialog* owner, int anchorFlags,
                         int widgetId, bool isPicture, const char* alphaPath)
    : Button(tiles, dx, dy, owner, anchorFlags, widgetId) {
    (void)isPicture;
    (void)alphaPath;
    captions[0] = caption0;
    captions[1] = caption1;
    captions[2] = caption2;
    // A start value outside 0..2 falls back to 0, since value indexes captions without a further
    // check.
    value = uint8_t(initialValue >= 0 && initialValue <= 2 ? initialValue : 0);
    outlineFont = MakeOutlineFont(parent ? parent->font : nullptr);
    FinishLooks();
}

// The step belongs to the press itself, so that a press and its release handled before the
// next draw still report the new value.
void CycleButton::OnPress() {
    value = uint8_t((value + 1) % 3);
}

void CycleButton::Draw(Surface* target) {
    if (!dirty) return;
    DrawLook(target);
    const BitmapFont* font = parent ? parent->font : nullptr;
    const BitmapFont* outline = outlineFont.get();
    const char* caption = captions[value];
    if (!caption) return;
    const int cx = x + (w - TextWidth(font, caption)) / 2;
    // The pressed caption sits 2 right and 2 down of the normal one. Four outline copies, one
    // pixel to each side, above and below, form the edge; the real font comes last to cover their
    // middle.
    if (look == LookPressed) {
        DrawText(outline, caption, target, cx + 1, y + 12);
        DrawText(outline, caption, target, cx + 3, y + 12);
        DrawText(outline, caption, target, cx + 2, y + 11);
        DrawText(outline, caption, target, cx + 2, y + 13);
        DrawText(font, caption, target, cx + 2, y + 12);
    } else {
        DrawText(outline, caption, target, cx - 1, y + 10);
        DrawText(outline, caption, target, cx + 1, y + 10);
        DrawText(outline, caption, target, cx, y + 11);
        DrawText(outline, caption, target, cx, y + 9);
        DrawText(font, caption, target, cx, y + 10);
    }
}

/*
 * Places widgets inside their dialog, tests the pointer against them and refreshes the dialog's
 * picture from the screen. Placement reads w and h, so a widget sets its size first.
 */
#include "gui/widgets/widget.h"

#include "gui/dialog.h"
#include "gui/surface_ops.h"
#include "platform/input/mouse_position.h"

void Widget::PlaceByAnchor() {
    if (!parent) return;
    const Dialog& d = *parent;
    if (anchor & AnchorRight) {
        // With left 100, width 400 and w 50, x is 458, so the widget overhangs the right edge by
        // 8.
        x = d.left + d.width - w + 8;
    } else if (anchor & AnchorIndent) {
        x = d.left + 48;
    } else if (anchor & AnchorCentreX) {
        x = d.left + 24 + d.width / 2 - w / 2;
    } else {
        x = d.left + 24;
    }
    if (anchor & AnchorBottom) {
        y = d.top + d.height - 24;
    } else if (anchor & AnchorUpper) {
        y = d.top + 85;
    } else if (anchor & AnchorLowMiddle) {
        y = d.top + 10 + (d.height + h) / 2;
    } else {
        y = d.top + 41;
    }
}

void Widget::SyncDialogImage() {
    if (!parent || !parent->image) return;
    Surface* screen = ScreenSurface();
    if (screen && parent->image->GetSurface())
        DrawSurface(screen, parent->image->GetSurface(), 0, 0);
}

bool Widget::PointerInside() const {
    return x < mouseX && mouseX < x + w && y < mouseY && mouseY < y + h;
}

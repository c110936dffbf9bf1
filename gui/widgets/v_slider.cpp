/*
 * Drags a knob up and down over a saved strip of the dialog's picture and reports each stage to
 * the dialog. The drag lives in look alone: a press on the knob grabs it, motion then moves it,
 * and a button release ends it. Draw restores the strip before the knob, which erases the knob's
 * previous position.
 */
#include "gui/widgets/v_slider.h"

#include "gui/dialog.h"
#include "gui/surface_ops.h"
#include "platform/display/events.h"
#include "platform/input/mouse_position.h"

namespace {

constexpr int kTrackH = 214;

int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : v > hi ? hi : v;
}

}  // namespace

VSlider::VSlider(int minimum, int dx, int dy, Dialog* owner, int anchorFlags, int widgetId,
                 int maximum) {
    id = widgetId;
    parent = owner;
    anchor = uint8_t(anchorFlags);
    minOffset = minimum;
    maxOffset = maximum;
    visible = 0;
    knob.reset(Image::LoadWithAlpha("data\\frame\\GUI_dot.bmp", "data\\frame\\GUI_dot_a.bmp"));
    activeKnob.reset(
        Image::LoadWithAlpha("data\\frame\\GUI_dot_action.bmp", "data\\frame\\GUI_dot_a.bmp"));
    // The knob's size must be known before PlaceByAnchor, which subtracts w for right and centre
    // anchors.
    const Surface* size = activeKnob->GetSurface();
    w = size ? size->w : 0;
    h = size ? size->h : 0;
    PlaceByAnchor();
    x += dx;
    y += dy;
    dirty = 1;
    // Dragging changes y, so the strip's own origin is kept apart.
    trackX_ = x;
    trackY_ = y;
    track =
        CopyArea(parent && parent->image ? parent->image->GetSurface() : nullptr, x, y, w, kTrackH);
    shownRect = {x, y, w, kTrackH};
}

void VSlider::Draw(Surface* target) {
    if (!dirty) return;
    DrawImage(track.get(), target, trackX_, trackY_);
    // The strip is already restored here, so hiding the slider wipes its knob.
    if (!visible) return;
    const bool held = look == LookGrabbed || look == LookDragging;
    DrawImage(held ? activeKnob.get() : knob.get(), target, x, y);
}

bool VSlider::HandleInput(const InputEvent& event) {
    if (!visible) return true;
    switch (event.kind) {
        case EventMouseButtonDown:
            if (event.button.button == 1 && PointerInside()) {
                look = LookGrabbed;
                dirty = 1;
                if (parent) parent->OnNotify(NotifySliderGrabbed, id);
            }
            break;
        case EventMouseButtonUp:
            look = LookNormal;
            dirty = 1;
            if (parent) parent->OnNotify(NotifySliderReleased, id);
            break;
        case EventMouseMotion:
            if (look == LookGrabbed || look == LookDragging) {
                const int base = parent ? parent->top : 0;
                // Centres the knob on the pointer within its range: with base 100, offsets 50 to
                // 200, h 20 and mouseY 400, 390 is cut to 300.
                y = Clamp(mouseY - h / 2, base + minOffset, base + maxOffset);
                if (parent) parent->OnNotify(NotifySliderMoved, id);
                // Set after the notification, so the dialog still sees LookGrabbed during the
                // first move.
                look = LookDragging;
            } else {
                look = LookNormal;
            }
            dirty = 1;
            break;
        default:
            break;
    }
    return true;
}

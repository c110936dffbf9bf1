/*
 * Lets the user drag a knob along a fixed track and tells the dialog about the grab, the moves and
 * the release. The look field carries the drag: a press over the knob sets LookGrabbed, the first
 * motion turns it into LookDragging and a release ends it. The knob's x is the slider's value, and
 * Draw restores the track before it paints the knob there.
 */
#include "gui/widgets/h_slider.h"

#include "gui/dialog.h"
#include "gui/surface_ops.h"
#include "platform/display/events.h"
#include "platform/graphics/pixel_effects.h"
#include "platform/input/mouse_position.h"

namespace {

constexpr int kKnobSide = 30;
constexpr int kTrackW = 210;
constexpr int kShownW = 222;

void LoadKnobs(std::unique_ptr<Image>* knob, std::unique_ptr<Image>* activeKnob) {
    knob->reset(Image::LoadWithAlpha("data\\frame\\GUI_dot.bmp", "data\\frame\\GUI_dot_a.bmp"));
    activeKnob->reset(
        Image::LoadWithAlpha("data\\frame\\GUI_dot_action.bmp", "data\\frame\\GUI_dot_a.bmp"));
}

void Overlay(Image* onto, Image* overlay) {
    if (onto && onto->GetSurface() && overlay && overlay->GetSurface()) {
        // The overlay is blended into the knob's own pixels, so Draw has a single picture to paint
        // and the slider keeps no pointer to the overlay.
        BlitComposite(onto->GetSurface(), overlay->GetSurface(), 0, 0);
    }
}

int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : v > hi ? hi : v;
}

}  // namespace

HSlider::HSlider(int minimum, Image* normalOverlay, Image* activeOverlay, int dx, int dy,
                 Dialog* owner, int anchorFlags, int widgetId, int maximum) {
    id = widgetId;
    parent = owner;
    anchor = uint8_t(anchorFlags);
    minOffset = minimum;
    maxOffset = maximum;
    w = kKnobSide;
    h = kKnobSide;
    PlaceByAnchor();
    x += dx;
    y += dy;
    dirty = 1;
    LoadKnobs(&knob, &activeKnob);
    Overlay(knob.get(), normalOverlay);
    Overlay(activeKnob.get(), activeOverlay);
    // The track starts 64 right of the dialog's left edge whatever dx is, and stays there while x
    // follows the knob.
    trackX_ = (parent ? parent->left : 0) + 64;
    track = CopyArea(parent && parent->image ? parent->image->GetSurface() : nullptr, trackX_, y,
                     kTrackW, kKnobSide);
    shownRect = {trackX_, y, kShownW, kKnobSide};
}

void HSlider::Draw(Surface* target) {
    if (!dirty) return;
    DrawImage(track.get(), target, trackX_, y);
    const bool held = look == LookGrabbed || look == LookDragging;
    DrawImage(held ? activeKnob.get() : knob.get(), target, x, y);
}

bool HSlider::HandleInput(const InputEvent& event) {
    switch (event.kind) {
        case EventMouseButtonDown:
            if (event.button.button == 1 && PointerInside()) {
                look = LookGrabbed;
                dirty = 1;
                if (parent) parent->OnNotify(NotifySliderGrabbed, id);
            }
            break;
        case EventMouseButtonUp:
            // The pointer is not checked here: a drag may end away from the knob and must still
            // let go.
            look = LookNormal;
            dirty = 1;
            if (parent) parent->OnNotify(NotifySliderReleased, id);
            break;
        case EventMouseMotion:
            if (look == LookGrabbed || look == LookDragging) {
                const int base = parent ? parent->left : 0;
                // Half the width centres the knob on the pointer. With left 100, offsets 64 and
                // 244 and the mouse at 400, 400 - 15 = 385 is cut to 344. x is set before the
                // notification, so the dialog reads the new place.
                x = Clamp(mouseX - w / 2, base + minOffset, base + maxOffset);
                if (parent) parent->OnNotify(NotifySliderMoved, id);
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

/*
 * Draws a two-state box and turns left presses over it into a new state for its dialog. The
 * constructor fixes the place, loads both pictures and copies the dialog image beneath them.
 * HandleInput changes checked and look and sets dirty, and Draw repaints from those fields.
 */
#include "gui/widgets/check_box.h"

#include "gui/dialog.h"
#include "gui/surface_ops.h"
#include "platform/audio/sound_bank.h"
#include "platform/display/events.h"

CheckBox::CheckBox(bool isRadio, int dx, int dy, Dialog* owner, int anchorFlags, int widgetId,
                   bool isChecked) {
    id = widgetId;
    parent = owner;
    anchor = uint8_t(anchorFlags);
    checked = isChecked ? 1 : 0;
    radio = isRadio ? 1 : 0;
    w = 33;
    h = 34;
    PlaceByAnchor();
    x += dx;
    y += dy;
    dirty = 1;
    shownRect = {x, y, w, h};
    checkedImage.reset(Image::LoadWithAlpha("data\\frame\\GUI_checkbox_true.bmp",
                                            "data\\frame\\GUI_checkbox_true_a.bmp"));
    uncheckedImage.reset(Image::LoadWithAlpha("data\\frame\\GUI_checkbox_false.bmp",
                                              "data\\frame\\GUI_checkbox_false_a.bmp"));
    background =
        CopyArea(parent && parent->image ? parent->image->GetSurface() : nullptr, x, y, w, h);
}

void CheckBox::Draw(Surface* target) {
    if (!dirty) return;
    // The background goes down first, or the transparent parts of the new picture would show the
    // previous one.
    DrawImage(background.get(), target, x, y);
    if (checked) {
        DrawImage(checkedImage.get(), target, x, y);
    } else {
        DrawImage(uncheckedImage.get(), target, x, y + 1);
    }
}

bool CheckBox::HandleInput(const InputEvent& event) {
    switch (event.kind) {
        case EventMouseButtonDown:
            if (event.button.button == 1 && PointerInside()) {
                // A radio box that is already on stays silent, since the press changes nothing.
                if (!(radio && checked) && parent) parent->PlayDefaultSound(kTickSound);
                dirty = 1;
                if (parent) parent->OnNotify(NotifyCheckPressed, id);
                // The state changes after NotifyCheckPressed, so during that call the dialog still
                // reads the old value. It also means that a radio box ends up checked even if the
                // handler unchecks the whole group.
                checked = radio ? 1 : !checked;
            }
            break;
        case EventMouseButtonUp:
            if (event.button.button == 1 && PointerInside()) {
                dirty = 1;
                if (parent) parent->OnNotify(NotifyCheckReleased, id);
            }
            break;
        case EventMouseMotion:
            if (PointerInside()) {
                look = LookHovered;
                dirty = 1;
            } else if (look == LookHovered) {
                look = LookNormal;
                dirty = 1;
            }
            break;
        default:
            break;
    }
    return true;
}

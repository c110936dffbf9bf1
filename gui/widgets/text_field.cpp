/*
 * Edits one line of text and draws it with a blinking caret, keeping the character count, the
 * closing zero and the caret offset in step on each change. Key events and SetText alter the text,
 * Update marks the field for redrawing, and Draw lays the saved background down first so that old
 * glyphs vanish.
 */
#include "gui/widgets/text_field.h"

#include <cstring>

#include "gui/dialog.h"
#include "gui/surface_ops.h"
#include "platform/art/bitmap_font.h"
#include "platform/display/events.h"
#include "platform/graphics/pixel_effects.h"

namespace {

constexpr float kBlinkSeconds = 0.5f;

int CharWidth(const BitmapFont* font, char c) {
    const char one[2] = {c, 0};
    return TextWidth(font, one);
}

}  // namespace

TextField::TextField(int widgetId, Dialog* owner, int dx, int dy, int anchorFlags, int limit) {
    id = widgetId;
    parent = owner;
    anchor = uint8_t(anchorFlags);
    // One byte of text stays free for the closing zero: a limit of 100 becomes 63, and -5 becomes
    // 0, which refuses every character.
    maxLength = limit < 0 ? 0 : limit > kMaxTextLength ? kMaxTextLength : limit;
    w = 240;
    h = 20;
    PlaceByAnchor();
    x += dx;
    y += dy;
    dirty = 1;
    shownRect = {x, y, w, h};
    // Taken only after dx and dy are applied, because Draw puts this patch back at x, y.
    background =
        CopyArea(parent && parent->image ? parent->image->GetSurface() : nullptr, x, y, w, h);
    if (Surface* s = background->GetSurface()) GreyscaleSurface(s, 160);
}

void TextField::Update(float dt) {
    dirty = 1;
    blinkTimer += dt;
    if (blinkTimer > kBlinkSeconds) {
        blinkTimer = 0;
        caretVisible = !caretVisible;
    }
}

void TextField::Draw(Surface* target) {
    if (!dirty) return;
    const BitmapFont* font = parent ? parent->font : nullptr;
    DrawImage(background.get(), target, x, y);
    if (length > 0) DrawText(font, text, target, x, y);
    if (caretVisible) DrawText(font, "|", target, x + caretX, y);
}

bool TextField::HandleInput(const InputEvent& event) {
    if (event.kind != EventKeyDown) return true;
    const uint8_t key = event.key.key;
    const bool letter = key >= 0x41 && key <= 0x5a;
    const bool digit = key >= 0x30 && key <= 0x39;
    const BitmapFont* font = parent ? parent->font : nullptr;
    if (letter || digit || key == VkSpace) {
        if (length >= maxLength) {
            if (parent) parent->OnNotify(NotifyTextRefused, id);
            return true;
        }
        char c = char(key);
        if (letter && GetShiftState() == 0) c = char(key - 'A' + 'a');
        text[length++] = c;
        text[length] = 0;
        // Backspace subtracts the width of the character it removes, so both must measure with the
        // same font.
        caretX += CharWidth(font, c);
        if (parent) parent->OnNotify(NotifyTextChanged, id);
    } else if (key == VkBack && length > 0) {
        const char removed = text[--length];
        text[length] = 0;
        caretX -= CharWidth(font, removed);
        if (parent) parent->OnNotify(NotifyTextChanged, id);
    }
    return true;
}

void TextField::SetText(const char* source) {
    if (!source) source = "";
    // The scan stops at maxLength, so n is at most 63 and the zero below still fits.
    const size_t n = strnlen(source, size_t(maxLength));
    std::memcpy(text, source, n);
    text[n] = 0;
    length = int32_t(n);
    caretX = TextWidth(parent ? parent->font : nullptr, text);
    dirty = 1;
}

void TextField::GetText(int* outLength, char* buffer, size_t capacity) const {
    if (outLength) *outLength = length;
    if (!buffer || capacity == 0) return;
    // With capacity 10 and length 12, 9 characters are copied while outLength still reports 12,
    // which reveals the cut.
    const size_t n = size_t(length) < capacity - 1 ? size_t(length) : capacity - 1;
    std::memcpy(buffer, text, n);
    buffer[n] = 0;
}

/*
 * Keeps a linked list of text pictures and composites them onto the screen surface. Adding a text
 * uses the screen itself as a drawing board and then restores it. An update ages, moves and frees
 * nodes, a draw restores the saved screen and blends the text at its current alpha, and the
 * collected rectangles tell the caller which places changed. Updating and collecting share moved
 * and shownY, so collect after an update to learn where a text came from.
 */
#include "platform/art/floating_text.h"

#include <algorithm>

#include "platform/art/bitmap_font.h"
#include "platform/art/image.h"
#include "platform/display/display.h"
#include "platform/graphics/surface.h"

namespace {
FloatingText* head = nullptr;

Surface* Pixels(Image* image) {
    Surface* s = image ? image->GetSurface() : nullptr;
    return s && s->pixels ? s : nullptr;
}

// Copies the screen at (x, y) into the image.
void Grab(Image* into, int x, int y) {
    Surface* screen = GetScreenSurface();
    Surface* s = Pixels(into);
    if (!screen || !s) return;
    const Rect from{int16_t(x), int16_t(y), uint16_t(s->w), uint16_t(s->h)};
    BlitSurface(screen, &from, s, nullptr);
}

// Draws the image onto the screen at (x, y).
void PutBack(Image* from, int x, int y) {
    Surface* screen = GetScreenSurface();
    Surface* s = Pixels(from);
    if (!screen || !s) return;
    Rect at{int16_t(x), int16_t(y), 0, 0};
    BlitSurface(s, nullptr, screen, &at);
}

void PresentPlace(const FloatingText* t) {
    Surface* s = Pixels(t->background);
    if (!s) return;
    const Rect r{int16_t(t->x), int16_t(t->y), uint16_t(s->w), uint16_t(s->h)};
    PresentRects(1, &r);
}

// A node without prev is the head, so head itself has to move on. The node's own links stay set,
// and freeing it is left to FreeNode.
void Unlink(FloatingText* t) {
    if (t->prev)
        t->prev->next = t->next;
    else
        head = t->next;
    if (t->next) t->next->prev = t->prev;
}

void FreeNode(FloatingText* t) {
    delete t->image;
    delete t->background;
    delete t;
}
}  // namespace

FloatingText* AddFloatingText(const char* text, BitmapFont* font, int x, int y, float duration,
                              int riseSpeed, bool fadeIn, bool rise) {
    Surface* screen = GetScreenSurface();
    // Written as !(duration > 0) so that NaN is refused too; UpdateFloatingTexts divides by the
    // duration.
    if (!text || !font || !screen || !(duration > 0)) return nullptr;
    const int w = font->TextWidth(text), h = font->height;
    if (w <= 0 || h <= 0) return nullptr;
    Image* image = Image::CreateBlank(w, h, false);
    Image* background = Image::CreateBlank(w, h, false);
    if (!Pixels(image) || !Pixels(background)) {
        delete image;
        delete background;
        return nullptr;
    }
    // The order matters: the screen is saved before the text is drawn on it, the result is copied
    // as the text's image, and the saved screen then wipes the text off again.
    Grab(background, x, y);
    font->DrawText(text, screen, x, y);
    Grab(image, x, y);
    PutBack(background, x, y);

    FloatingText* t = new FloatingText{};
    t->x = x;
    t->y = y;
    t->riseSpeed = riseSpeed;
    t->alpha = fadeIn ? 0.0f : 1.0f;
    t->duration = duration;
    t->fadeIn = fadeIn ? 1 : 0;
    t->rise = rise ? 1 : 0;
    t->text = text;
    t->remaining = duration;
    t->image = image;
    t->background = background;
    t->shownY = y;
    t->next = head;
    if (head) head->prev = t;
    head = t;
    return t;
}

void UpdateFloatingTexts(float dt) {
    for (FloatingText* t = head; t;) {
        // Read now, because the node may be freed below.
        FloatingText* next = t->next;
        t->remaining -= dt;
        if (t->rise) {
            if (t->y <= 0) {
                t->remaining = 0;
            } else {
                const int y = int(float(t->y) - dt * float(t->riseSpeed));
                // At y 100, a speed of 20 and a dt of 0.5 give y 90. The old place is restored
                // before y changes and the new one is saved after it.
                if (y != t->y) {
                    PutBack(t->background, t->x, t->y);
                    // Keeps the oldest unreported place when several updates pass between two
                    // collections.
                    if (!t->moved) t->shownY = t->y;
                    t->moved = 1;
                    t->y = y;
                    Grab(t->background, t->x, t->y);
                }
            }
        }
        // With 0.5 s left of 2 s, f is 0.75, so alpha is 0.75 when fading in and 0.25 when fading
        // out.
        const float f = (t->duration - t->remaining) / t->duration;
        t->alpha = std::clamp(t->fadeIn ? f : 1.0f - f, 0.0f, 1.0f);
        if (t->remaining <= 0) {
            PutBack(t->background, t->x, t->y);
            PresentPlace(t);
            Unlink(t);
            FreeNode(t);
        }
        t = next;
    }
}

void DrawFloatingTexts() {
    for (FloatingText* t = head; t; t = t->next) {
        PutBack(t->background, t->x, t->y);
        if (Surface* s = Pixels(t->image)) {
            SetSurfaceAlpha(s, true, uint8_t(t->alpha * 255));
            PutBack(t->image, t->x, t->y);
        }
    }
}

void EraseFloatingTexts() {
    for (FloatingText* t = head; t; t = t->next) {
        PutBack(t->background, t->x, t->y);
        PresentPlace(t);
        t->remaining = -1;
    }
}

int CollectFloatingTextRects(Rect* rects, int capacity) {
    if (!rects || capacity <= 0) return 0;
    int n = 0;
    for (FloatingText* t = head; t && n < capacity; t = t->next) {
        const Surface* s = Pixels(t->image);
        const int w = s ? s->w : 0, h = s ? s->h : 0;
        int top = t->y, bottom = t->y + h;
        // Joins the old and new places: a rise from 100 to 90 with height 20 gives top 90, bottom
        // 120 and height 30. Texts beyond capacity keep their moved flag for a later call.
        if (t->moved) {
            top = std::min(top, t->shownY);
            bottom = std::max(bottom, t->shownY + h);
            t->moved = 0;
        }
        rects[n++] = Rect{int16_t(t->x), int16_t(top), uint16_t(w), uint16_t(bottom - top)};
    }
    return n;
}

void ClearFloatingTexts() {
    while (head) {
        FloatingText* t = head;
        head = t->next;
        FreeNode(t);
    }
}

FloatingText* FirstFloatingText() {
    return head;
}

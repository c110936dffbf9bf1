#pragma once
#include <cstdint>

class BitmapFont;
class Image;
struct Rect;

// Short messages (tooltips) drawn over the screen for a while: each is rendered once into
// an image over the screen it covers, faded in or out over its life and optionally rising,
// and puts back what it covered before each draw. They live in one process-wide list,
// newest first.
struct FloatingText {
    int32_t x;
    int32_t y;
    int32_t riseSpeed;  // pixels per second
    float alpha;        // 0 to 1
    float duration;     // seconds
    uint8_t fadeIn;
    uint8_t rise;
    const char* text;   // the caller's string, not copied
    float remaining;    // seconds
    Image* image;       // owned: the text over the screen it covered
    Image* background;  // owned: the screen under the text
    FloatingText* next;
    FloatingText* prev;
    // Where the text was last shown, while a rise has moved it and the old place has not
    // yet been reported by CollectFloatingTextRects.
    uint8_t moved;
    int32_t shownY;
};

// Renders the text at (x, y) and puts it at the head of the list. The text must stay valid
// while the node lives. A duration of 0 or less, an empty text or no screen adds nothing
// (null).
FloatingText* AddFloatingText(const char* text, BitmapFont* font, int x, int y, float duration,
                              int riseSpeed, bool fadeIn, bool rise);
// Ages, fades and raises every text. A text that moves first puts back the screen at its
// old place and takes the screen at its new one; a text whose time is up puts back what it
// covered, presents that place and is freed.
void UpdateFloatingTexts(float dt);
void DrawFloatingTexts();
// Puts back what every text covered, presents those places and ends the texts at the next
// update.
void EraseFloatingTexts();
// Writes the rectangle of each text (including the place a rise has just left), newest
// first, up to capacity; returns how many were written.
int CollectFloatingTextRects(Rect* rects, int capacity);
// Frees every text without touching the screen (at exit).
void ClearFloatingTexts();
// The newest text, for walking the list.
FloatingText* FirstFloatingText();

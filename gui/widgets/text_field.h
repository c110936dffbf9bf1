#pragma once
#include <cstddef>
#include <memory>

#include "gui/widgets/widget.h"
#include "platform/art/image.h"

// A one-line name field of 240 x 20: letters (upper case while a Shift key is down), digits
// and space are typed, Backspace removes the last character, other keys are ignored. The
// text never grows beyond maxLength, which is at most kMaxTextLength.
class TextField : public Widget {
  public:
    static constexpr int kTextCapacity = 64;
    static constexpr int kMaxTextLength = kTextCapacity - 1;

    TextField(int id, Dialog* parent, int dx, int dy, int anchor, int maxLength);

    void Update(float dt) override;
    void Draw(Surface* target) override;
    bool HandleInput(const InputEvent& event) override;

    // Copies at most maxLength characters of text.
    void SetText(const char* text);
    // Copies the text into buffer (at most capacity - 1 characters, always terminated when
    // capacity > 0) and its whole length into length.
    void GetText(int* length, char* buffer, size_t capacity) const;

    uint8_t caretVisible = 0;
    float blinkTimer = 0;
    int32_t caretX = 0;  // the text's width in the dialog font
    int32_t length = 0;
    int32_t maxLength = 0;
    char text[kTextCapacity] = {};
    std::unique_ptr<Image> background;
};

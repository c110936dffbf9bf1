#pragma once
#include <memory>

#include "gui/widgets/widget.h"
#include "platform/art/bitmap_font.h"
#include "platform/art/image.h"

// A push button drawn from the shared button strip: the left piece, n + 1 tiles and the
// right piece, with a caption or a picture. It sends NotifyPressed on a left press and
// NotifyClicked on the release over it; it takes input only while its dialog is open.
class Button : public Widget {
  public:
    // isPicture: caption is the path of a picture (with alphaPath as its alpha file, or
    // null) drawn centred instead of a text.
    Button(int tiles, const char* caption, int dx, int dy, Dialog* parent, int anchor, int id,
           bool isPicture, const char* alphaPath);

    void Draw(Surface* target) override;
    bool HandleInput(const InputEvent& event) override;

    std::unique_ptr<Image> face;          // w x 40
    std::unique_ptr<Image> pressed;       // w + 2 x 42
    std::unique_ptr<Image> background;    // w + 2 x 42, the dialog image under the button
    std::unique_ptr<Image> disabledFace;  // w x 40
    uint8_t enabled = 1;

  protected:
    // The strip looks without a caption (CycleButton draws its caption itself).
    Button(int tiles, int dx, int dy, Dialog* parent, int anchor, int id);
    // The strip pieces onto the four looks; w is 39n + 96 while this runs.
    void BuildStripLooks(int tiles);
    // The button's final size and shown rectangle.
    void FinishLooks();
    void DrawLook(Surface* target);
    // A valid press, just before NotifyPressed.
    virtual void OnPress() {}
};

// The black copy of a font used for caption outlines; null when it cannot be made.
std::unique_ptr<BitmapFont> MakeOutlineFont(const BitmapFont* font);

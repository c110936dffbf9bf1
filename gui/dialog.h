#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "gui/dialog_fonts.h"
#include "gui/frame_painting.h"
#include "gui/widgets/widget.h"
#include "platform/art/image.h"
#include "platform/graphics/rect.h"
#include "shell/screen.h"

class Application;
class BitmapFont;
class SpriteAnimation;
struct AppDisplay;

// Dialog::state.
enum DialogState : uint8_t {
    DialogOpening = 1,  // fading in
    DialogClosing = 2,  // fading out
    DialogOpen = 3,     // shown; widgets take input
    DialogDead = 4,     // finished; the owner deletes it
    DialogClosed = 5,   // fade-out over; the next render restores the screen
    DialogOpened = 6,   // fade-in over; the next render shows the image at full opacity
};

// What a child dialog tells the dialog it names as its parent, as OnNotify (code,
// kChildNotifyId).
enum DialogNotify : int {
    NotifyProfileCreated = 101,
    NotifyProfileDeleted = 102,
    NotifyProfileNameChanged = 103,
    NotifyLeaveConfirmed = 104,
};
inline constexpr int kChildNotifyId = 100;

// Dialog::DrawTextLine flags.
enum TextLineFlags : int {
    TextLeft = 0,         // x = left + 60
    TextCentred = 1,      // centred in the frame
    TextRight = 2,        // right-aligned at left + width
    TextPixelOffset = 8,  // the first argument is a pixel offset, not a line number
};

// Which font DrawTextLine paints with.
enum class DialogFont { kNormal, kGold, kGrey };

// Fade times: a dialog fades in over kDialogFadeIn; a screen fades its refusing modal
// dialog out over 0.5 s, a parent its child over kChildFadeOut.
inline constexpr float kDialogFadeIn = 0.25f;
inline constexpr float kChildFadeOut = 0.25f;

// A modal pop-up: a frame over a dimmed copy of the screen, with a title, texts and
// pictures painted once into its own image, and a list of widgets. It fades in when built
// and out when it closes; it may hold one child dialog, which then takes its input, update
// and drawing until the child is dead.
//
// Subclasses set app, play the "fade" sound, paint their texts and pictures, and then add
// their widgets, which save what lies under them from the image.
class Dialog : public ModalDialog {
  public:
    // (x, y) = (-1, -1) centres the dialog. hueShift > 0 shifts the back tile's hue.
    Dialog(int rows, int columns, int x, int y, AppDisplay* display, BitmapFont* font,
           const char* title, SpriteAnimation* cursor, int hueShift);
    // Flushes the particles, releases the shared fonts, deletes the widgets and the child,
    // and tells the owner screen (if still attached) that the dialog closed.
    ~Dialog() override;
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // A child first; then the pointer position, the widgets, the close request and Escape.
    // False asks the owner to close (fade out) the dialog.
    bool HandleInput(const InputEvent& event) override;
    // A widget or a child dialog reports; the base ignores it.
    virtual void OnNotify(int code, int id);
    // Shows what changed this frame.
    virtual void Present();
    void Update(float dt) override;
    void Render(Surface* target) override;
    // One more rectangle to present; false when there is none (the base).
    virtual bool AddExtraDirtyRect(Rect* out);

    // Only while open: fadeClock restarts and the dialog fades in or out over duration.
    void StartFade(float duration, bool fadeIn) override;
    bool IsDead() const override { return state == DialogDead; }
    void ClearOwner() override { owner = nullptr; }

    // Makes the screen the owner (it hears OnDialogOpened now and OnDialogClosed when the
    // dialog goes). The caller then stores the dialog as the screen's modal dialog.
    void AttachToScreen(Screen* screen);
    // At the head of the list: input, update and drawing run from the last added widget.
    void AddWidget(Widget* widget);
    Widget* FindWidget(int id) const;
    // A text painted into the image: lineOrY is a line number (times the font height) or,
    // with TextPixelOffset, a pixel offset below top + 80.
    void DrawTextLine(int lineOrY, int flags, const char* text, int dx,
                      DialogFont font = DialogFont::kNormal);
    void DrawTextLine(int lineOrY, int flags, const char* text, int dx, const BitmapFont* font);
    // A picture painted into the image at its anchored place plus (dx, dy); the caller keeps
    // the picture.
    void DrawAnchoredImage(Image* picture, int dx, int dy, int anchor);
    // One of the interface sounds (kClickSound, kFadeSound, kTickSound, kErrorSound).
    void PlayDefaultSound(int which) const;

    const char* title = nullptr;  // not copied
    Application* app = nullptr;
    uint8_t updateStarted = 0;
    uint8_t renderStarted = 0;
    int32_t hueShift = -1;
    int32_t cursorX = 0;  // the pointer at the last Present
    int32_t cursorY = 0;
    uint8_t state = DialogOpen;
    float fadeDuration = 100;
    float fadeClock = 0;
    float alpha = 1;
    std::unique_ptr<Dialog> childDialog;
    uint8_t closeRequest = 0;
    AppDisplay* display = nullptr;
    BitmapFont* font = nullptr;  // the application's; may be null
    // 800 x 600: the dimmed screen with the frame, title, texts and pictures.
    std::unique_ptr<Image> image;
    // The screen as it was when the dialog was built.
    std::unique_ptr<Image> screenCopy;
    SpriteAnimation* cursor = nullptr;        // the application's
    std::unique_ptr<Image> cursorBackground;  // 34 x 40
    Screen* owner = nullptr;
    Widget* widgets = nullptr;  // owned list
    int32_t left = 0;
    int32_t top = 0;
    int32_t columns = 0;
    int32_t rows = 0;
    int32_t width = 0;
    int32_t height = 0;

  private:
    std::vector<Rect> presentRects_;
};

// Repaints the inside of the dialog's frame with the back tile (no hue shift), sparing the
// border and the title band: paged dialogs call it before painting the next page.
void RefillFrameInterior(Dialog* dialog);

#pragma once
#include <cstdint>

class Dialog;
struct InputEvent;
struct Surface;

// Where a widget (or a picture painted into a dialog) sits, from the dialog's left, top,
// width and height. Of the horizontal flags AnchorRight wins over AnchorIndent and that over
// AnchorCentreX; of the vertical ones AnchorBottom wins over AnchorUpper and that over
// AnchorLowMiddle.
enum WidgetAnchor : uint8_t {
    AnchorNone = 0x00,       // x = left + 24, y = top + 41
    AnchorCentreX = 0x01,    // x = left + 24 + width/2 - w/2
    AnchorLowMiddle = 0x02,  // y = top + 10 + (height + h)/2
    AnchorUpper = 0x04,      // y = top + 85
    AnchorBottom = 0x08,     // y = top + height - 24
    AnchorIndent = 0x10,     // x = left + 48
    AnchorRight = 0x20,      // x = left + width - w + 8
};

// What a widget tells its dialog, as Dialog::OnNotify (code, widget id).
enum WidgetNotify : int {
    NotifyPressed = 0,         // Button, CycleButton: left button pressed on it
    NotifyClicked = 1,         // Button, CycleButton: released on it after a press on it
    NotifyCheckPressed = 2,    // CheckBox: pressed on it, before the box changes
    NotifyCheckReleased = 3,   // CheckBox: released on it
    NotifySliderGrabbed = 4,   // sliders: pressed on the knob
    NotifySliderReleased = 5,  // sliders: any button released anywhere
    NotifySliderMoved = 6,     // sliders: moved while the knob is held
    NotifyTextRefused = 7,     // TextField: a character key at the length limit
    NotifyTextChanged = 8,     // TextField: a character added or removed
    NotifyListSelected = 10,   // profile list: selection changed
    NotifyListActivated = 11,  // profile list: selection activated
};

// Widget::look values.
enum WidgetLook : int {
    LookNormal = 0,
    LookPressed = 1,   // buttons
    LookHovered = 2,   // check box
    LookGrabbed = 3,   // sliders
    LookDragging = 4,  // sliders
};

struct WidgetRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t w = 0;
    int32_t h = 0;
};

// A control inside a dialog. The dialog owns it, hands it every input event, updates it
// every frame, asks it to draw and presents shownRect while it is dirty. A widget saves its
// backgrounds from the dialog's image when it is built, so it is built after the dialog has
// painted its frame and texts, and it never moves afterwards.
class Widget {
  public:
    virtual ~Widget() = default;
    // Draws when dirty.
    virtual void Draw(Surface* target) { (void)target; }
    virtual void Update(float dt) { (void)dt; }
    // False stops the dialog's widget loop (the event counts as consumed).
    virtual bool HandleInput(const InputEvent& event) {
        (void)event;
        return true;
    }

    // x and y from the parent's layout, the anchor and the widget's own w and h.
    void PlaceByAnchor();
    // Copies the whole screen surface into the parent's image, so that a later fade starts
    // from what the screen shows.
    void SyncDialogImage();
    // The open hit box: x < mouseX < x + w and y < mouseY < y + h.
    bool PointerInside() const;

    int32_t id = 0;
    int32_t look = LookNormal;
    uint8_t dirty = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t w = 0;
    int32_t h = 0;
    WidgetRect shownRect;
    uint8_t anchor = AnchorNone;
    Dialog* parent = nullptr;  // the owner
    Widget* next = nullptr;    // the next widget of the dialog's list

  protected:
    Widget() = default;
};

/*
 * Runs a modal pop-up over a frozen 800 x 600 screen, from fade-in to death. The constructor
 * copies the screen, paints the frame into image and starts the fade-in; subclasses then paint
 * into the same image. Update moves the fade clock and ends a fade, while Render takes the last
 * step, from DialogOpened to DialogOpen or from DialogClosed to DialogDead, so both must keep
 * being called. HandleInput only asks for closing by returning false; the owner answers with
 * StartFade. A living child dialog takes over all three calls.
 */
#include "gui/dialog.h"

#include <algorithm>

#include "gui/surface_ops.h"
#include "platform/art/bitmap_font.h"
#include "platform/art/floating_text.h"
#include "platform/art/sprite_animation.h"
#include "platform/audio/sound_bank.h"
#include "platform/display/display.h"
#include "platform/display/events.h"
#include "platform/graphics/pixel_effects.h"
#include "platform/input/mouse_position.h"
#include "shell/application.h"

namespace {

constexpr int kScreenW = 800;
constexpr int kScreenH = 600;
constexpr int kCursorW = Application::kCursorW;
constexpr int kCursorH = Application::kCursorH;
// The cursor's hot spot is this far below its top edge.
constexpr int kCursorHotY = 3;
constexpr int kMaxFloatingTextRects = 32;

int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : v > hi ? hi : v;
}

}  // namespace

Dialog::Dialog(int rows, int columns, int x, int y, AppDisplay* display, BitmapFont* font,
               const char* title, SpriteAnimation* cursor, int hueShift)
    : title(title), hueShift(hueShift), display(display), font(font), cursor(cursor) {
    // StartFade acts only in DialogOpen, so this must be set before the call that ends the
    // constructor.
    state = DialogOpen;
    fadeDuration = 100;
    alpha = 1;
    cursorX = mouseX;
    cursorY = mouseY;
    cursorBackground.reset(Image::CreateBlank(kCursorW, kCursorH, false));

    const DialogLayout layout = ComputeDialogLayout(rows, columns, x, y, font, title);
    left = layout.left;
    top = layout.top;
    this->columns = layout.columns;
    this->rows = layout.rows;
    width = layout.width;
    height = layout.height;

    Surface* screen = ScreenSurface();
    // Both copies are taken before anything is painted: screenCopy keeps the bare screen for the
    // fades and the final restore, while image is dimmed and receives the frame.
    screenCopy = CopyWhole(screen);
    image = CopyWhole(screen);
    if (Surface* s = image->GetSurface()) HalfDesaturateSurface(s, 128);

    AcquireDialogFonts(font);
    DrawFrame(image->GetSurface(), this->columns, this->rows, left, top, font, title, hueShift,
              FrameWhole);
    StartFade(kDialogFadeIn, true);
}

Dialog::~Dialog() {
    if (app) app->FlushParticles();
    ReleaseDialogFonts();
    while (widgets) {
        Widget* next = widgets->next;
        delete widgets;
        widgets = next;
    }
    image.reset();
    screenCopy.reset();
    cursorBackground.reset();
    childDialog.reset();
    // Told last, when the widgets, the images and the child are gone. owner is null if the dialog
    // was never attached or ClearOwner was called.
    if (owner) owner->OnDialogClosed(title);
}

void Dialog::AttachToScreen(Screen* screen) {
    owner = screen;
    if (screen) screen->OnDialogOpened();
}

// Ignored while a fade runs or after the dialog has closed, so a fade is not restarted midway.
// Update divides by duration, which must therefore be above 0.
void Dialog::StartFade(float duration, bool fadeIn) {
    if (state != DialogOpen) return;
    fadeDuration = duration;
    // Update adds dt and then lifts a negative clock to 0, so the time of the first frame is not
    // taken off the fade: -100 + 0.4 still gives 0.
    fadeClock = -100;
    state = fadeIn ? DialogOpening : DialogClosing;
}

// The dialog owns the widget from here on and deletes it in its destructor. If A is added and then
// B, B gets input first and is also drawn first.
void Dialog::AddWidget(Widget* widget) {
    if (!widget) return;
    widget->parent = this;
    widget->next = widgets;
    widgets = widget;
}

// Of several widgets with the same id, the one added last is found.
Widget* Dialog::FindWidget(int id) const {
    for (Widget* w = widgets; w; w = w->next) {
        if (w->id == id) return w;
    }
    return nullptr;
}

void Dialog::PlayDefaultSound(int which) const {
    if (app && app->uiSounds && which >= 0 && which < 4) {
        app->uiSounds->Play(app->uiSounds->defaultSounds[which]);
    }
}

void Dialog::OnNotify(int code, int id) {
    (void)code;
    (void)id;
}

bool Dialog::AddExtraDirtyRect(Rect* out) {
    (void)out;
    return false;
}

bool Dialog::HandleInput(const InputEvent& event) {
    if (childDialog && !childDialog->IsDead()) {
        // False from the child is its wish to close, and the parent answers by fading it out. The
        // event is used up either way, so the parent's own widgets do not see it.
        if (!childDialog->HandleInput(event)) childDialog->StartFade(kChildFadeOut, false);
        return true;
    }
    if (event.kind == EventMouseMotion) {
        mouseX = event.motion.x;
        mouseY = event.motion.y;
    }
    for (Widget* w = widgets; w; w = w->next) {
        // False from a widget means it used the event: the remaining widgets, the close request
        // and Escape then wait for another event.
        if (!w->HandleInput(event)) return true;
    }
    if (closeRequest) {
        closeRequest = 0;
        // The fade-out starts from what the screen shows, widgets included.
        Surface* screen = ScreenSurface();
        if (screen && image->GetSurface()) DrawSurface(screen, image->GetSurface(), 0, 0);
        return false;
    }
    if (event.kind == EventKeyDown && event.key.key == VkEscape && state != DialogOpening &&
        state != DialogClosing) {
        PlayDefaultSound(kFadeSound);
        PlayDefaultSound(kClickSound);
        // The check above has already passed, so this request is taken up by a later event.
        closeRequest = 1;
    }
    return true;
}

void Dialog::Update(float dt) {
    // The first call advances nothing, and Render skips its first call too. alpha stays 1 until
    // the second Update sets it to 0, so a Render that drew at once would flash the dialog at full
    // opacity.
    if (!updateStarted) {
        updateStarted = 1;
        return;
    }
    if (childDialog) {
        // A child becomes dead in its Render, so it is deleted here on the next Update, and the
        // parent carries on within the same call.
        if (!childDialog->IsDead()) childDialog->Update(dt);
        if (!childDialog->IsDead()) return;
        childDialog.reset();
    }
    if (state == DialogOpen) {
        for (Widget* w = widgets; w; w = w->next) w->Update(dt);
        return;
    }
    fadeClock += dt;
    if (fadeClock < 0) fadeClock = 0;
    if (fadeClock > fadeDuration) {
        if (state == DialogOpening) state = DialogOpened;
        if (state == DialogClosing) state = DialogClosed;
    }
    // With a duration of 0.25 and the clock at 0.125, alpha is 0.5 in both directions; at 0.05 it
    // is 0.2 while opening and 0.8 while closing.
    if (state == DialogOpening) alpha = fadeClock / fadeDuration;
    if (state == DialogClosing) alpha = 1 - fadeClock / fadeDuration;
}

void Dialog::Render(Surface* target) {
    if (!renderStarted) {
        renderStarted = 1;
        return;
    }
    if (childDialog) {
        childDialog->Render(target);
        return;
    }
    // A null target also leaves the state alone, so a finished fade waits for a real surface.
    if (!target) return;
    Surface* picture = image->GetSurface();
    switch (state) {
        case DialogClosed:
            DrawImage(screenCopy.get(), target, 0, 0);
            PresentRect(target, 0, 0, kScreenW, kScreenH);
            state = DialogDead;
            return;
        case DialogOpened:
            DrawSurface(picture, target, 0, 0);
            PresentRect(target, 0, 0, kScreenW, kScreenH);
            state = DialogOpen;
            return;
        case DialogOpening:
        case DialogClosing:
            DrawImage(screenCopy.get(), target, 0, 0);
            // Drawn into the image, not the target, so that the widgets take the same alpha as the
            // frame around them.
            for (Widget* w = widgets; w; w = w->next) w->Draw(picture);
            if (picture) {
                const float a = alpha < 0 ? 0 : alpha > 1 ? 1 : alpha;
                SetSurfaceAlpha(picture, true, uint8_t(a * 255));
                DrawSurface(picture, target, 0, 0);
                // The same surface is drawn at full opacity once the fade-in is over, so its alpha
                // must not stay set.
                SetSurfaceAlpha(picture, false, 255);
            }
            break;
        default:
            for (Widget* w = widgets; w; w = w->next) w->Draw(target);
            break;
    }
    DrawFloatingTexts();
    const int cx = mouseX, cy = mouseY - kCursorHotY;
    // The pixels under the cursor are saved, the cursor is drawn and presented, and then the
    // pixels are put back. The surface thus never keeps a cursor, which would otherwise leave a
    // trail.
    Surface* saved = cursorBackground->GetSurface();
    if (saved) {
        Rect from{int16_t(cx), int16_t(cy), uint16_t(kCursorW), uint16_t(kCursorH)};
        BlitSurface(target, &from, saved, nullptr);
    }
    if (cursor) cursor->Draw(target, cx, cy);
    Present();
    if (saved) DrawSurface(saved, target, cx, cy);
}

void Dialog::Present() {
    if (state == DialogOpening || state == DialogClosing) {
        PresentRect(ScreenSurface(), 0, 0, kScreenW, kScreenH);
        return;
    }
    presentRects_.clear();
    // The cursor's old and new places in one box.
    const int x0 = std::min(cursorX, mouseX), x1 = std::max(cursorX, mouseX) + kCursorW;
    const int y0 = std::min(cursorY, mouseY) - kCursorHotY;
    const int y1 = std::max(cursorY, mouseY) - kCursorHotY + kCursorH;
    const int l = Clamp(x0, 0, kScreenW), r = Clamp(x1, 0, kScreenW);
    const int t = Clamp(y0, 0, kScreenH), b = Clamp(y1, 0, kScreenH);
    // For a 34 x 40 cursor moved from (100, 200) to (110, 200) the box runs from x 100 to 144 and
    // y 197 to 237, so it is 44 x 40. Clamping both ends keeps r >= l and b >= t, so the unsigned
    // sizes cannot wrap.
    presentRects_.push_back(Rect{int16_t(l), int16_t(t), uint16_t(r - l), uint16_t(b - t)});
    cursorX = mouseX;
    cursorY = mouseY;
    for (Widget* w = widgets; w; w = w->next) {
        if (w->dirty) {
            const WidgetRect& s = w->shownRect;
            presentRects_.push_back(Rect{int16_t(s.x), int16_t(s.y), uint16_t(s.w), uint16_t(s.h)});
        }
        // Fades return before this loop, so marks set meanwhile last until the first Present of
        // the open dialog.
        w->dirty = 0;
    }
    if (tooltipFont) {
        Rect texts[kMaxFloatingTextRects];
        const int n = CollectFloatingTextRects(texts, kMaxFloatingTextRects);
        presentRects_.insert(presentRects_.end(), texts, texts + n);
    }
    Rect extra;
    if (AddExtraDirtyRect(&extra)) presentRects_.push_back(extra);
    PresentRects(int(presentRects_.size()), presentRects_.data());
}

void Dialog::DrawTextLine(int lineOrY, int flags, const char* text, int dx, DialogFont which) {
    const BitmapFont* chosen = which == DialogFont::kGold   ? GoldFont()
                               : which == DialogFont::kGrey ? GreyFont()
                                                            : font;
    DrawTextLine(lineOrY, flags, text, dx, chosen);
}

void Dialog::DrawTextLine(int lineOrY, int flags, const char* text, int dx,
                          const BitmapFont* with) {
    if (!with || !text) return;
    const int y = top + 80 + ((flags & TextPixelOffset) ? lineOrY : lineOrY * with->height);
    const int textWidth = with->TextWidth(text);
    int x = left + 60;
    if (flags & TextCentred) {
        x = left + 26 + width / 2 - textWidth / 2;
    } else if (flags & TextRight) {
        x = left + width - textWidth;
    }
    DrawText(with, text, image->GetSurface(), x + dx, y);
}

// One horizontal and one vertical rule apply, the first match winning; without a match the picture
// goes to (left, top + 41). For a width of 400 and a picture 100 wide, AnchorRight gives left +
// 310 and AnchorCentreX left + 176. AnchorBottom ignores the picture's height: its top edge sits
// 24 above the frame's lower end.
void Dialog::DrawAnchoredImage(Image* picture, int dx, int dy, int anchor) {
    if (!picture || !picture->GetSurface()) return;
    const int w = picture->GetSurface()->w, h = picture->GetSurface()->h;
    int x = left;
    if (anchor & AnchorRight) {
        x = left + width - w + 10;
    } else if (anchor & AnchorIndent) {
        x = left + 50;
    } else if (anchor & AnchorCentreX) {
        x = left + 26 + width / 2 - w / 2;
    }
    int y = top + 41;
    if (anchor & AnchorBottom) {
        y = top + height - 24;
    } else if (anchor & AnchorUpper) {
        y = top + 85;
    } else if (anchor & AnchorLowMiddle) {
        y = top + 10 + (height + h) / 2;
    }
    DrawImage(picture, image->GetSurface(), x + dx, y + dy);
}

// Only the image changes. Render does not copy the image to the screen while the dialog is open,
// so the caller has to bring the new page there.
void RefillFrameInterior(Dialog* dialog) {
    if (!dialog) return;
    const int l = dialog->left, t = dialog->top;
    // From the frame's first interior column, so art that starts there is cleared too.
    const Rect clip{int16_t(l + 61), int16_t(t + 89), uint16_t(dialog->width - 63),
                    uint16_t(dialog->height - 81)};
    TileFrameBack(dialog->image->GetSurface(), l + 36, t + 51, clip, -1);
}

/*
 * Builds a button's three looks once, as pictures, and then swaps between them as the mouse acts.
 * The constructor copies the dialog's picture under the button, BuildStripLooks lays the frame art
 * on these copies, the caption or picture goes on top, and FinishLooks settles the size.
 * HandleInput moves look between normal and pressed, marks the button dirty for Draw and tells the
 * parent of presses and clicks.
 */
#include "gui/widgets/button.h"

#include <vector>

#include "gui/dialog.h"
#include "gui/surface_ops.h"
#include "platform/audio/sound_bank.h"
#include "platform/display/events.h"
#include "platform/graphics/pixel_effects.h"
#include "shell/application.h"
#include "shell/frame_art.h"

namespace {

constexpr int kFaceH = 40;

Surface* ImageSurface(const std::unique_ptr<Image>& image) {
    return image ? image->GetSurface() : nullptr;
}

// The four outline draws and the caption, with the face's caption place at (cx, cy).
void DrawOutlinedCaption(Surface* target, const char* caption, const BitmapFont* outline,
                         const BitmapFont* font, int cx, int cy) {
    DrawText(outline, caption, target, cx, cy - 1);
    DrawText(outline, caption, target, cx, cy + 1);
    DrawText(outline, caption, target, cx - 1, cy);
    DrawText(outline, caption, target, cx + 1, cy);
    DrawText(font, caption, target, cx, cy);
}

// The window no longer has the keyboard or is not shown: a press in progress must not end
// in a click when the release arrives.
bool FocusLost(const InputEvent& event) {
    if (event.kind != EventAppState) return false;
    const uint8_t now = GetAppState();
    return !(now & AppActive) || !(now & AppInputFocus);
}

}  // namespace

// A null font gives a null outline, which DrawText skips.
std::unique_ptr<BitmapFont> MakeOutlineFont(const BitmapFont* font) {
    return std::unique_ptr<BitmapFont>(font ? font->CreateTinted(0, 0, 0) : nullptr);
}

// Leaves the button unfinished: whoever delegates to this draws its own content on the looks and
// then calls FinishLooks.
Button::Button(int tiles, int dx, int dy, Dialog* owner, int anchorFlags, int widgetId) {
    id = widgetId;
    parent = owner;
    anchor = uint8_t(anchorFlags);
    if (tiles < 0) tiles = 0;
    w = 39 * tiles + 96;
    h = kFaceH;
    // The offsets are added to the anchored place, and the copies below are cut at the final x and
    // y so that they match the dialog behind them.
    PlaceByAnchor();
    x += dx;
    y += dy;
    dirty = 1;
    Surface* from = parent && parent->image ? parent->image->GetSurface() : nullptr;
    face = CopyArea(from, x, y, w, kFaceH);
    disabledFace = CopyArea(from, x, y, w, kFaceH);
    // Two pixels larger each way, as the pressed look is drawn 2 right and 2 down.
    pressed = CopyArea(from, x, y, w + 2, kFaceH + 2);
    background = CopyArea(from, x, y, w + 2, kFaceH + 2);
    BuildStripLooks(tiles);
}

Button::Button(int tiles, const char* caption, int dx, int dy, Dialog* owner, int anchorFlags,
               int widgetId, bool isPicture, const char* alphaPath)
    : Button(tiles, dx, dy, owner, anchorFlags, widgetId) {
    if (isPicture) {
        std::unique_ptr<Image> picture(Image::LoadWithAlpha(caption ? caption : "", alphaPath));
        if (const Surface* p = picture->GetSurface()) {
            const int px = (w - p->w) / 2, py = (kFaceH - p->h) / 2;
            DrawImage(picture.get(), ImageSurface(face), px, py);
            DrawImage(picture.get(), ImageSurface(pressed), px + 2, py + 2);
        }
    } else if (caption) {
        const BitmapFont* font = parent ? parent->font : nullptr;
        std::unique_ptr<BitmapFont> outline = MakeOutlineFont(font);
        // w does not yet have the 2 pixels FinishLooks adds, so the caption centres on the face:
        // 174 wide with a 60 pixel caption gives 57, and 59 when pressed.
        const int cx = (w - TextWidth(font, caption)) / 2;
        DrawOutlinedCaption(ImageSurface(face), caption, outline.get(), font, cx, 10);
        DrawOutlinedCaption(ImageSurface(pressed), caption, outline.get(), font, cx + 2, 12);
        DrawOutlinedCaption(ImageSurface(disabledFace), caption, outline.get(), GreyFont(), cx, 10);
    }
    FinishLooks();
}

void Button::BuildStripLooks(int tiles) {
    using namespace FrameArt;
    struct Piece {
        Image* art;
        int x;
    };
    std::vector<Piece> pieces{{buttonLeft, 0}};
    // One more middle piece than tiles. For 2 tiles they stand at 29, 68 and 107, and the next
    // place, 146, is w - 28, where the right piece begins.
    for (int i = 0; i <= tiles; ++i) pieces.push_back({buttonTile, 29 + 39 * i});
    pieces.push_back({buttonRight, w - 28});
    for (size_t i = 0; i < pieces.size(); ++i) {
        DrawImage(pieces[i].art, ImageSurface(face), pieces[i].x, 0);
        DrawImage(pieces[i].art, ImageSurface(pressed), pieces[i].x + 2, 2);
        Surface* art = pieces[i].art ? pieces[i].art->GetSurface() : nullptr;
        if (!art) continue;
        // Each piece is greyed on a blank layer of its own, so the dialog's picture already in
        // disabledFace keeps its colours.
        std::unique_ptr<Image> alone(Image::CreateBlank(w, kFaceH, true));
        if (Surface* s = alone->GetSurface()) {
            BlitComposite(s, art, pieces[i].x, 0);
            DesaturateSurface(s, 0);
            DrawSurface(s, ImageSurface(disabledFace), 0, 0);
        }
    }
}

// Has to run last and once, since it enlarges w, which the steps before it use for placing.
void Button::FinishLooks() {
    w += 2;
    h = kFaceH + 2;
    shownRect = {x, y, w, h};
    enabled = 1;
}

void Button::DrawLook(Surface* target) {
    // The face is 2 pixels smaller than the pressed look, so without this the pressed edge would
    // stay visible at the right and bottom.
    DrawImage(background.get(), target, x, y);
    if (look == LookPressed) {
        DrawImage(pressed.get(), target, x, y);
    } else {
        DrawImage(enabled ? face.get() : disabledFace.get(), target, x, y);
    }
}

void Button::Draw(Surface* target) {
    if (dirty) DrawLook(target);
}

bool Button::HandleInput(const InputEvent& event) {
    if (!parent || parent->state != DialogOpen) return true;
    switch (event.kind) {
        case EventMouseButtonDown:
            if (event.button.button == 1 && PointerInside() && enabled) {
                parent->PlayDefaultSound(kClickSound);
                // Set before the callbacks, so they find the button already pressed.
                look = LookPressed;
                dirty = 1;
                OnPress();
                parent->OnNotify(NotifyPressed, id);
            }
            break;
        case EventMouseButtonUp:
            if (event.button.button == 1 && PointerInside() && look == LookPressed && enabled) {
                // Drawn straight to the screen, so the button is up before the parent acts on the
                // click. The state is settled before OnNotify, and no member is used after it.
                Surface* screen = ScreenSurface();
                DrawImage(background.get(), screen, x, y);
                DrawImage(face.get(), screen, x, y);
                look = LookNormal;
                dirty = 1;
                parent->OnNotify(NotifyClicked, id);
            }
            break;
        case EventMouseMotion:
            // Moving off the button drops the press, and coming back does not restore it, so the
            // release then gives no click.
            if (!(PointerInside() && look == LookPressed)) {
                look = LookNormal;
                dirty = 1;
            }
            break;
        default:
            if (FocusLost(event) && look == LookPressed) {
                look = LookNormal;
                dirty = 1;
            }
            break;
    }
    return true;
}

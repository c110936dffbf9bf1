/*
 * Drives a help dialog whose pages are painted one at a time into a single image. Start paints
 * page 1 and adds the three buttons; a click then arrives in OnNotify, which keeps the target
 * within 1..pageCount_ and passes it to ChangePage. That repaints the image, copies it to the
 * screen and raises pageChanged, which AddExtraDirtyRect later turns into one extra dirty
 * rectangle. Subclasses supply DrawPage and build it from PageTitle and DrawItem.
 */
#include "gui/dialogs/paged_dialog.h"

#include <memory>

#include "gui/surface_ops.h"
#include "gui/widgets/button.h"
#include "platform/audio/sound_bank.h"
#include "shell/application.h"

PagedDialog::PagedDialog(Application* application, int x, int y, const char* pageTitle, int pages)
    : Dialog(7, 7, x, y, application->display, application->font, pageTitle, application->cursor,
             -1),
      pageCount_(pages < 1 ? 1 : pages) {
    app = application;
    PlayDefaultSound(kFadeSound);
}

// Kept apart from the constructor because DrawPage is pure virtual at this level: a call made
// while the base is being built could not reach the subclass.
void PagedDialog::Start() {
    page = 1;
    DrawPage(page);
    closeButton =
        new Button(1, "CLOSE", -20, -5, this, AnchorRight | AnchorBottom, kCloseId, false, nullptr);
    nextButton =
        new Button(0, "next", 125, -5, this, AnchorIndent | AnchorBottom, kNextId, false, nullptr);
    prevButton =
        new Button(0, "prev", 20, -5, this, AnchorIndent | AnchorBottom, kPrevId, false, nullptr);
    AddWidget(closeButton);
    AddWidget(nextButton);
    AddWidget(prevButton);
    prevButton->enabled = 0;
    if (pageCount_ == 1) nextButton->enabled = 0;
}

void PagedDialog::OnNotify(int code, int id) {
    if (code != NotifyClicked) return;
    if (id == kNextId && page < pageCount_) {
        ChangePage(page + 1);
    } else if (id == kPrevId && page > 1) {
        ChangePage(page - 1);
    } else if (id == kCloseId) {
        PlayDefaultSound(kFadeSound);
        closeRequest = 1;
    }
}

// The page is stored in a uint8_t, so page numbers must stay at 255 or below.
void PagedDialog::ChangePage(int to) {
    page = uint8_t(to);
    prevButton->enabled = page > 1;
    nextButton->enabled = page < pageCount_;
    // The interior is refilled before DrawPage, which only adds its items and would otherwise
    // leave the old page's text beneath the new.
    RefillFrameInterior(this);
    DrawPage(page);
    DrawImage(image.get(), ScreenSurface(), 0, 0);
    pageChanged = 1;
    // The whole image just covered the buttons on the screen: they are drawn again in this
    // frame, over the new page.
    prevButton->dirty = nextButton->dirty = closeButton->dirty = 1;
}

// Reports the page area once per page change, then clears the flag.
bool PagedDialog::AddExtraDirtyRect(Rect* out) {
    if (!pageChanged) return false;
    *out = Rect{int16_t(left + 36), int16_t(top + 51), uint16_t(width - 20), uint16_t(height - 27)};
    pageChanged = 0;
    return true;
}

void PagedDialog::PageTitle(const char* text) {
    DrawTextLine(1, TextCentred, text, 0, DialogFont::kGold);
}

void PagedDialog::DrawItem(const PageItem& item, const Image* bullet) {
    Surface* into = image->GetSurface();
    switch (item.kind) {
        case PageItem::kPicture: {
            // The picture is loaded anew for each paint and freed at the end of this case.
            std::unique_ptr<Image> picture(Image::Load(item.content));
            DrawImage(picture.get(), into, item.x, item.y);
            break;
        }
        case PageItem::kText:
            DrawText(font, item.content, into, item.x, item.y);
            break;
        case PageItem::kGreyText:
            DrawText(GreyFont(), item.content, into, item.x, item.y);
            break;
        case PageItem::kCentredText:
            // Centres on x = 400: a text 200 wide starts at 300.
            DrawText(font, item.content, into, 400 - TextWidth(font, item.content) / 2, item.y);
            break;
        case PageItem::kBullet:
            DrawImage(bullet, into, item.x, item.y);
            break;
    }
}

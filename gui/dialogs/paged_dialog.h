#pragma once
#include "gui/dialog.h"

class Button;

// One thing painted on a help page, at a screen place.
struct PageItem {
    enum Kind { kPicture, kText, kGreyText, kCentredText, kBullet };
    Kind kind;
    int x;  // unused by kCentredText (centred on the screen)
    int y;
    const char* content;  // the picture's path or the text; null for a bullet
};

// A help dialog of several pages in a 7 x 7 frame with CLOSE, "next" and "prev". Each page
// is painted into the image at fixed screen places; after a page change the page area and
// the three buttons are shown again in the same frame.
class PagedDialog : public Dialog {
  public:
    static constexpr int kCloseId = 20;
    static constexpr int kNextId = 21;
    static constexpr int kPrevId = 22;

    void OnNotify(int code, int id) override;
    bool AddExtraDirtyRect(Rect* out) override;

    uint8_t page = 1;  // 1-based
    uint8_t pageChanged = 0;
    Button* prevButton = nullptr;
    Button* nextButton = nullptr;
    Button* closeButton = nullptr;

  protected:
    PagedDialog(Application* app, int x, int y, const char* title, int pageCount);
    // Builds page 1 and the buttons; subclass constructors call it once their pages can be
    // drawn.
    void Start();
    // Paints one page into the image.
    virtual void DrawPage(int page) = 0;
    // The page's title: gold, centred on line 1.
    void PageTitle(const char* text);
    // A picture or text; bullet is the picture of kBullet items (may be null).
    void DrawItem(const PageItem& item, const Image* bullet);

  private:
    void ChangePage(int page);
    int pageCount_ = 1;
};

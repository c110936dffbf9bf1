#pragma once
#include "gui/dialog.h"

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
    Widget* prevButton = nullptr;
    Widget* nextButton = nullptr;
    Widget* closeButton = nullptr;

  protected:
    PagedDialog(Application* app, int x, int y, const char* title, int pageCount);
    // Builds page 1 and the buttons; subclass constructors call it once their pages can be
    // drawn.
    void Start();
    // Paints one page into the image.
    virtual void DrawPage(int page) = 0;
    // Gold title, centred on line 1; then lines in the dialog font at screen places.
    void PageTitle(const char* text);
    void ScreenText(int x, int y, const char* text, DialogFont font = DialogFont::kNormal);
    void ScreenPicture(int x, int y, const char* path, const char* alphaPath = nullptr);

  private:
    void ChangePage(int page);
    int pageCount_ = 1;
};

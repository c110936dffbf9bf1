#pragma once
#include "gui/dialogs/paged_dialog.h"

// "Rules": nine pages on the story game.
class RulesDialog : public PagedDialog {
  public:
    static constexpr int kPageCount = 9;
    RulesDialog(Application* app, int x, int y);

  protected:
    void DrawPage(int page) override;
};

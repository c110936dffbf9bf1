#pragma once
#include "gui/dialogs/paged_dialog.h"

// "Duel Rules": two pages on the duel.
class DuelRulesDialog : public PagedDialog {
  public:
    static constexpr int kPageCount = 2;
    DuelRulesDialog(Application* app, int x, int y);

  protected:
    void DrawPage(int page) override;
};

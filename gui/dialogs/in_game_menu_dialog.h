#pragma once
#include "gui/dialog.h"

// "In-Game Menu" of the play screens: Options, Rules and Leave Game open child dialogs,
// Return to Game closes. Escape, Space and P close it as well.
class InGameMenuDialog : public Dialog {
  public:
    InGameMenuDialog(Application* app, int x, int y, bool isDuel);
    bool HandleInput(const InputEvent& event) override;
    void OnNotify(int code, int id) override;

    uint8_t isDuel = 0;
};

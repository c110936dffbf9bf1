#pragma once
#include "gui/dialog.h"

// "Welocme to the Duel mode !": the welcome a profile sees once, on whichever duel screen
// comes first. The builder sets the profile's welcome bit.
class DuelIntroDialog : public Dialog {
  public:
    DuelIntroDialog(Application* app, int x, int y);
    void OnNotify(int code, int id) override;
};

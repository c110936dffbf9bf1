#pragma once
#include "gui/dialog.h"

// "Welocme to the Duel mode !": the welcome shown once per profile on its first duel
// screen or duel setup; the screen that builds it sets the profile's welcome bit. OK closes.
class DuelIntroDialog : public Dialog {
  public:
    DuelIntroDialog(Application* app, int x, int y);
    void OnNotify(int code, int id) override;
};

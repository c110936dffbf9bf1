#pragma once
#include "gui/dialog.h"

// "Quillora Credits": the logo, the makers and the version; OK closes.
class CreditsDialog : public Dialog {
  public:
    CreditsDialog(Application* app, int x, int y);
    void OnNotify(int code, int id) override;
};

#pragma once
#include "gui/dialog.h"

// "Am I distracting ?": the helper imp asks once whether to keep quiet. Only "Yes... be
// quiet..." changes (and saves) the setting.
class HelperMuteDialog : public Dialog {
  public:
    HelperMuteDialog(Application* app, int x, int y);
    void OnNotify(int code, int id) override;
};

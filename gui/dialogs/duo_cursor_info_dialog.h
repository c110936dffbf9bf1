#pragma once
#include "gui/dialog.h"

// "DuoCursor^ info": what two-mouse play needs. OK closes.
class DuoCursorInfoDialog : public Dialog {
  public:
    DuoCursorInfoDialog(Application* app, int x, int y);
    void OnNotify(int code, int id) override;
};

#pragma once
#include "gui/dialog.h"

// "Leave Game" during a story level: YES tells the parent (NotifyLeaveConfirmed) or, without
// one, sets the current screen's leaving flag, and closes; NO closes.
class LeaveLevelDialog : public Dialog {
  public:
    // parent: the in-game menu that opened it, or null.
    LeaveLevelDialog(Application* app, int x, int y, Dialog* parent);
    void OnNotify(int code, int id) override;

    Dialog* parent = nullptr;

  protected:
    // The frame, picture and buttons; the texts are the caller's.
    LeaveLevelDialog(Application* app, int x, int y, Dialog* parent, bool duel);
};

// The same question during a duel, with its own texts.
class LeaveDuelDialog : public LeaveLevelDialog {
  public:
    LeaveDuelDialog(Application* app, int x, int y, Dialog* parent);
};

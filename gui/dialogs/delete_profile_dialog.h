#pragma once
#include "gui/dialog.h"

// "Delete Profile": asks before deleting the current profile. YES deletes it, saves, tells
// the parent (NotifyProfileDeleted) and closes; NO closes.
class DeleteProfileDialog : public Dialog {
  public:
    // parent: the dialog to tell (the profile manager), or null.
    DeleteProfileDialog(Application* app, int x, int y, Dialog* parent);
    void OnNotify(int code, int id) override;

    Dialog* parent = nullptr;
};

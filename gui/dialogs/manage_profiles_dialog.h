#pragma once
#include "gui/dialog.h"

class ProfileListBox;

// "Manage Profiles": every profile, highest score first, in a scrolling list with CREATE
// NEW PROFILE, DELETE, RENAME and APPLY. Moving the selection changes the current player at
// once (and saves); APPLY, Escape or activating a row close the dialog. While no profile is
// current (the last one was just deleted) it keeps "Create New Profile" open as its child,
// and nothing else it offers works.
class ManageProfilesDialog : public Dialog {
  public:
    ManageProfilesDialog(Application* app, int x, int y);
    bool HandleInput(const InputEvent& event) override;
    void OnNotify(int code, int id) override;
    void Update(float dt) override;

    ProfileListBox* list = nullptr;  // the widget with id 19

  private:
    void Close();
};

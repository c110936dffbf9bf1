#pragma once
#include <cstdint>

#include "gui/dialog.h"

class TextField;

// "Create New Profile": a name of 1 to 14 characters and whether the new profile shows
// tutorials. A valid name creates the profile, makes it current, saves and tells the parent
// (NotifyProfileCreated). While no profile exists the dialog cannot be left.
class CreateProfileDialog : public Dialog {
  public:
    // parent: the dialog to tell (the profile manager), or null (the main menu).
    CreateProfileDialog(Application* app, int x, int y, Dialog* parent);
    bool HandleInput(const InputEvent& event) override;
    void OnNotify(int code, int id) override;

    Dialog* parent = nullptr;
    int32_t nameLength = 0;
    uint8_t showTutorials = 1;
    char name[64] = {};

  private:
    // The name rules; a valid name creates the profile and closes the dialog.
    void Confirm();
    // CANCEL or Escape: refused while no profile exists.
    bool MayLeave();

    TextField* field_ = nullptr;
};

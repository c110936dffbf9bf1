#pragma once
#include <cstdint>

#include "gui/dialog.h"

class TextField;

// "Rename Profile": a new name for the current profile under the same rules as a new one
// (so the unchanged name is refused as taken). A valid name is stored, saved and reported
// to the parent (NotifyProfileNameChanged).
class RenameProfileDialog : public Dialog {
  public:
    // parent: the dialog to tell (the profile manager), or null.
    RenameProfileDialog(Application* app, int x, int y, Dialog* parent);
    bool HandleInput(const InputEvent& event) override;
    void OnNotify(int code, int id) override;

    Dialog* parent = nullptr;
    int32_t nameLength = 0;
    char name[64] = {};

  private:
    // True when the name passed and the profile was renamed.
    bool Rename();
    bool MayLeave();

    TextField* field_ = nullptr;
};

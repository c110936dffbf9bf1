#pragma once
#include "gui/dialog.h"

// "Duel Complete !": the result of a Guardian duel. A won duel adds the stake to the current
// profile's magic points when the dialog is built (the caller saves). OK, or Escape, closes
// it and sets the current screen's leaving flag.
class DuelCompleteDialog : public Dialog {
  public:
    DuelCompleteDialog(Application* app, int x, int y, uint8_t won, int32_t stake);
    bool HandleInput(const InputEvent& event) override;
    void OnNotify(int code, int id) override;

  private:
    void Leave();
};

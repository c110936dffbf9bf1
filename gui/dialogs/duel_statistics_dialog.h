#pragma once
#include "gui/dialog.h"

// "Duel statistics": the current profile's duel record (zeros without a profile).
class DuelStatisticsDialog : public Dialog {
  public:
    DuelStatisticsDialog(Application* app, int x, int y);
    void OnNotify(int code, int id) override;
};

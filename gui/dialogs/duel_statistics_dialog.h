#pragma once
#include "gui/dialog.h"

// The six counters of PlayerProfile::duelStats, in their stored order.
enum DuelStat : int {
    DuelStatHumanWhiteWins = 0,
    DuelStatHumanBlackWins = 1,
    DuelStatAdeptWins = 2,
    DuelStatAdeptLosses = 3,
    DuelStatMasterWins = 4,
    DuelStatMasterLosses = 5,
};

// "Duel statistics": the current profile's duel record (zeros without a current profile).
// OK closes.
class DuelStatisticsDialog : public Dialog {
  public:
    DuelStatisticsDialog(Application* app, int x, int y);
    void OnNotify(int code, int id) override;
};

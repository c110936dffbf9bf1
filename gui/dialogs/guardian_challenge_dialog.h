#pragma once
#include "gui/dialog.h"

// "The Guardian proposes a challenge.": offered after a story level was lost for lack of
// magic points. Two radio boxes choose the stake (50 or 200); the buttons decline or accept.
// The answer is left in guardianAccepted and guardianHighStake (shell/play_flags.h); Escape
// declines.
class GuardianChallengeDialog : public Dialog {
  public:
    static constexpr const char* kTitle = "The Guardian proposes a challenge.";
    static constexpr int kLowStakeBox = 111;
    static constexpr int kHighStakeBox = 222;
    static constexpr int kDeclineButton = 1188;
    static constexpr int kAcceptButton = 1199;

    GuardianChallengeDialog(Application* app, int x, int y);
    void OnNotify(int code, int id) override;

    int32_t stake = 50;
};

#pragma once
#include <cstdint>

#include "gui/dialog.h"

class JourneyMapScreen;

// "Free-Play Setup": the goal total, the starting magic, an even split and a magic orb for a
// free-play level of a completed stage; PLAY hands the choice to the map.
class FreePlaySetupDialog : public Dialog {
  public:
    FreePlaySetupDialog(Application* app, int x, int y, int stage, int difficulty,
                        JourneyMapScreen* map);
    void OnNotify(int code, int id) override;

    static constexpr int kPlayId = 610;
    static constexpr int kCancelId = 611;
    static constexpr int kFirstGoalId = 612;   // 612..615: 120, 240, 480, 960
    static constexpr int kFirstMagicId = 616;  // 616..619: 0, 50, 100, 200
    static constexpr int kGrantOrbId = 620;
    static constexpr int kSplitEvenlyId = 621;

    int32_t stage = 1;
    int32_t difficulty = 1;
    int32_t startMagic = 50;
    int32_t goalTotal = 240;
    uint8_t splitEvenly = 0;
    uint8_t grantOrb = 1;
    JourneyMapScreen* map = nullptr;  // not owned
};

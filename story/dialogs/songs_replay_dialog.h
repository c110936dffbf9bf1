#pragma once
#include "gui/dialog.h"

class JourneyMapScreen;
class Widget;

// "Songs Replay": a button per cut-scene song the profile has reached; a song's button asks
// the map to play that cut-scene.
class SongsReplayDialog : public Dialog {
  public:
    SongsReplayDialog(Application* app, int x, int y, JourneyMapScreen* map);
    void OnNotify(int code, int id) override;

    static constexpr int kSongCount = 7;
    static constexpr int kCloseId = 610;

    Widget* songButtons[kSongCount] = {};
    JourneyMapScreen* map = nullptr;  // not owned
};

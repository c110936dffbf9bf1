/*
 * Lets the player pick a cut-scene song to replay from the journey map. A song button's id is its
 * zero-based index, which ties the caption, the stored widget and the request together. A choice
 * is left in the map's fields; nothing is played from here.
 */
#include "story/dialogs/songs_replay_dialog.h"

#include <string>

#include "gui/widgets/button.h"
#include "platform/audio/sound_bank.h"
#include "shell/application.h"
#include "shell/profile/profile_store.h"
#include "story/journey_map_screen.h"

SongsReplayDialog::SongsReplayDialog(Application* application, int x, int y, JourneyMapScreen* map)
    : Dialog(6, 4, x, y, application->display, application->font, "Songs Replay",
             application->cursor, -1),
      map(map) {
    app = application;
    PlayDefaultSound(kFadeSound);
    DrawTextLine(1, TextCentred, "Choose song to replay:", 0, DialogFont::kGold);
    for (int i = 0; i < kSongCount; ++i) {
        const std::string caption = "Replay Song " + std::to_string(i + 1);
        AddWidget(new Button(3, caption.c_str(), 0, 50 + 42 * i, this, AnchorCentreX | AnchorUpper,
                             i, false, nullptr));
    }
    AddWidget(new Button(1, "CLOSE", -10, -5, this, AnchorRight | AnchorBottom, kCloseId, false,
                         nullptr));
    const PlayerProfile* p = CurrentProfile();
    for (int i = 0; i < kSongCount; ++i) {
        // Runs after the buttons exist, since FindWidget has to find them. At difficulty 1 and
        // stage 3, songs 1 to 3 stay enabled and 4 to 7 are disabled; without a profile all stay
        // enabled.
        songButtons[i] = FindWidget(i);
        // On the first difficulty only the songs of the stages reached so far.
        if (p && p->difficulty == 1 && p->stage < 7 && i + 1 > p->stage)
            static_cast<Button*>(songButtons[i])->enabled = 0;
    }
}

void SongsReplayDialog::OnNotify(int code, int id) {
    if (code != NotifyClicked) return;
    if (id == kCloseId) {
        PlayDefaultSound(kFadeSound);
        closeRequest = 1;
    } else if (id >= 0 && id < kSongCount) {
        closeRequest = 1;
        if (map) {
            // Requests count from 1: button 0 asks for 1, button 6 for 7.
            map->songRequest = id + 1;
            map->leaving = 1;
        }
    }
}

/*
 * Draws the duel record of the current profile into the dialog's image once, while the dialog is
 * being built. The counters are copied at that moment, so a later change to the profile does not
 * appear in an open dialog. After that the only thing left to handle is the OK button.
 */
#include "gui/dialogs/duel_statistics_dialog.h"

#include <memory>

#include "gui/widgets/button.h"
#include "platform/art/bitmap_font.h"
#include "platform/audio/sound_bank.h"
#include "shell/application.h"
#include "shell/profile/profile_store.h"

namespace {
constexpr int kOkId = 22;
}  // namespace

DuelStatisticsDialog::DuelStatisticsDialog(Application* application, int x, int y)
    : Dialog(5, 4, x, y, application->display, application->font, "Duel statistics",
             application->cursor, -1) {
    app = application;
    PlayDefaultSound(kFadeSound);
    // Starts as zeros, which are what gets shown when there is no current profile. The six slots
    // are indexed by the DuelStat values 0 to 5, so the enum, this size and the loop must change
    // together.
    int32_t stats[6] = {};
    if (const PlayerProfile* profile = CurrentProfile()) {
        for (int k = 0; k < 6; ++k) stats[k] = profile->duelStats[k];
    }
    Surface* into = image->GetSurface();
    // The tinted copies live only until the constructor ends, which is enough because the text is
    // drawn here and not later.
    std::unique_ptr<BitmapFont> green(font ? font->CreateTinted(0, 255, 0) : nullptr);
    std::unique_ptr<BitmapFont> red(font ? font->CreateTinted(255, 0, 0) : nullptr);
    auto line = [into](const BitmapFont* f, int y, const char* format, int value) {
        if (f) f->DrawFormatCentered(into, y, format, value);
    };
    // The text goes through "%s" so that a percent sign in a title would not be read as a format.
    auto title = [into](int y, const char* text) {
        if (GoldFont()) GoldFont()->DrawFormatCentered(into, y, "%s", text);
    };
    title(157, "Duels with Adept Ai");
    line(green.get(), 183, "Wins : %d", stats[DuelStatAdeptWins]);
    line(red.get(), 204, "Loses : %d", stats[DuelStatAdeptLosses]);
    title(251, "Duels with Master Ai");
    line(green.get(), 275, "Wins : %d", stats[DuelStatMasterWins]);
    line(red.get(), 296, "Loses : %d", stats[DuelStatMasterLosses]);
    title(339, "Duels Human vs. Human");
    line(font, 364, "White Wins : %d", stats[DuelStatHumanWhiteWins]);
    line(GreyFont(), 387, "Black Wins : %d", stats[DuelStatHumanBlackWins]);
    AddWidget(
        new Button(1, "OK", 0, -13, this, AnchorCentreX | AnchorBottom, kOkId, false, nullptr));
}

// Only asks for the close through closeRequest; the dialog is not destroyed inside the callback of
// its own button.
void DuelStatisticsDialog::OnNotify(int code, int id) {
    if (code != NotifyClicked || id != kOkId) return;
    PlayDefaultSound(kFadeSound);
    closeRequest = 1;
}

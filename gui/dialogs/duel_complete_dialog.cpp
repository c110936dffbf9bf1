/*
 * Pays out a won duel and shows its result. The payment happens in the constructor, so building
 * the dialog twice would pay twice, and closing it changes no points. OK and Escape both run
 * Leave, which flags the current screen and sets closeRequest; HandleInput then returns false
 * until the fade-out has been started and finished.
 */
#include "gui/dialogs/duel_complete_dialog.h"

#include <cstdint>
#include <limits>
#include <memory>

#include "gui/widgets/button.h"
#include "platform/art/bitmap_font.h"
#include "platform/audio/sound_bank.h"
#include "platform/display/events.h"
#include "platform/input/mouse_position.h"
#include "shell/application.h"
#include "shell/profile/profile_store.h"
#include "shell/screen.h"

namespace {
constexpr int kOkId = 0;
}  // namespace

DuelCompleteDialog::DuelCompleteDialog(Application* application, int x, int y, uint8_t won,
                                       int32_t stake)
    : Dialog(3, 6, x, y, application->display, application->font, "Duel Complete !",
             application->cursor, 130) {
    app = application;
    PlayDefaultSound(kFadeSound);
    // Without a current player there is nobody to pay.
    PlayerProfile* profile = CurrentProfile();
    if (won && profile && stake > 0) {
        // Summed in 64 bits and capped, since a 32-bit sum could overflow: 2147483600 + 100 is
        // stored as 2147483647.
        const int64_t sum = int64_t(profile->magicPoints) + stake;
        profile->magicPoints = int32_t(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
    }

    std::unique_ptr<Image> head(
        Image::LoadWithAlpha("data\\frame\\gig_head.bmp", "data\\frame\\gig_head_a.bmp"));
    DrawAnchoredImage(head.get(), 0, 0, AnchorCentreX | AnchorUpper);
    // The head follows the frame through its anchor, but the text rows below are fixed positions
    // in the 800 x 600 image, so moving or resizing the dialog does not move them.
    Surface* into = image->GetSurface();
    if (font) {
        font->DrawFormatCentered(into, 276, "%s",
                                 won ? "Congratulations master !!!" : "How unfortunate master !");
        font->DrawFormatCentered(into, 297, "%s",
                                 won ? "you defeated The Guardian of Magic !!"
                                     : "you didn't manage to defeat The Guardian !");
        font->DrawFormatCentered(into, 364, "were added to your magic pool.");
    }
    if (GoldFont()) {
        if (won) {
            GoldFont()->DrawFormatCentered(into, 329, "+ %d Magic Points", stake);
        } else {
            GoldFont()->DrawFormatCentered(into, 329, "No magic Points");
        }
    }
    AddWidget(
        new Button(1, "OK", 0, -5, this, AnchorCentreX | AnchorBottom, kOkId, false, nullptr));
}

void DuelCompleteDialog::Leave() {
    // The screen is flagged at once, while the dialog still has its fade-out to run.
    if (app && app->currentScreen) app->currentScreen->leaving = 1;
    closeRequest = 1;
}

void DuelCompleteDialog::OnNotify(int code, int id) {
    if (code != NotifyClicked || id != kOkId) return;
    PlayDefaultSound(kFadeSound);
    Leave();
}

// The base's input, but a pending close stays pending (the fade-out starts from the image as
// painted) and Escape leaves the duel like OK.
bool DuelCompleteDialog::HandleInput(const InputEvent& event) {
    if (event.kind == EventMouseMotion) {
        mouseX = event.motion.x;
        mouseY = event.motion.y;
    }
    for (Widget* w = widgets; w; w = w->next) {
        if (!w->HandleInput(event)) return true;
    }
    // Not cleared, unlike in the base. Repeated false returns do no harm because StartFade acts
    // only on an open dialog, and a request made during the fade-in is still there when that ends.
    if (closeRequest) return false;
    if (event.kind == EventKeyDown && event.key.key == VkEscape && state != DialogOpening &&
        state != DialogClosing) {
        PlayDefaultSound(kFadeSound);
        Leave();
    }
    return true;
}

/*
 * Edits the settings in two ways. Volumes and chain highlights go into the shared settings as soon
 * as a control changes, while fullscreen and muting wait in fullscreenChoice and muteChoice.
 * Confirm carries those two over and saves everything; APPLY and Escape both run it, so neither
 * way out discards a change. The sliders report positions, which the two static functions convert
 * from and to volumes.
 */
#include "gui/dialogs/options_dialog.h"

#include <algorithm>

#include "gui/surface_ops.h"
#include "gui/widgets/button.h"
#include "gui/widgets/check_box.h"
#include "gui/widgets/cycle_button.h"
#include "gui/widgets/h_slider.h"
#include "platform/audio/audio_device.h"
#include "platform/display/display.h"
#include "platform/display/events.h"
#include "platform/input/mouse_position.h"
#include "shell/application.h"
#include "shell/profile/settings_file.h"
#include "shell/screen.h"

namespace {
constexpr int kFullscreenId = 1;
constexpr int kApplyId = 2;
constexpr int kMusicId = 3;
constexpr int kSoundId = 4;
constexpr int kHighlightId = 1112;
constexpr int kMuteId = 92374;
// The limits of knob travel given to both sliders; kKnobMin is also the zero point of
// VolumeOfKnob.
constexpr int kKnobMin = 88;
constexpr int kKnobMax = 243;

// A check box's byte: any nonzero value counts as ticked, and a toggle gives 0 or 1.
uint8_t Toggled(uint8_t choice) {
    return choice ? 0 : 1;
}
}  // namespace

// Volume 50 gives 64 + 60 = 124 and volume 100 gives 64 + 121 = 185. From 129 on the sum passes
// 220 and is clamped, so an oversized stored volume still yields a usable position.
int OptionsDialog::KnobOffsetOfVolume(int volume) {
    // trunc(v x 1.218), in integers so that no product lands a hair under a whole number.
    return std::clamp(64 + volume * 1218 / 1000, 64, 220);
}

// Counts from the dialog's left edge: a knob at left + 88 gives 0, and one at left + 243 gives 155
// * 825 / 1000 = 127. Positions further left would come out negative and are raised to 0.
int OptionsDialog::VolumeOfKnob(int knobX, int left) {
    return std::max(0, (knobX - left - kKnobMin) * 825 / 1000);
}

OptionsDialog::OptionsDialog(Application* application, int x, int y)
    : Dialog(5, 3, x, y, application->display, application->font, "Options", application->cursor,
             -1) {
    app = application;
    PlayDefaultSound(kFadeSound);
    // Copies of the current settings, so confirming without touching the boxes changes neither.
    fullscreenChoice = fullscreenSetting;
    muteChoice = helperMutedSetting;
    track.reset(
        Image::LoadWithAlpha("data\\frame\\GUI_slider.bmp", "data\\frame\\GUI_slider_a.bmp"));
    // Both sliders get plain pointers to these knob images, so the dialog has to own them for as
    // long as the sliders are in use.
    knob.reset(Image::LoadWithAlpha("data\\frame\\GUI_dot.bmp", "data\\frame\\GUI_dot_a.bmp"));
    activeKnob.reset(
        Image::LoadWithAlpha("data\\frame\\GUI_dot_action.bmp", "data\\frame\\GUI_dot_a.bmp"));
    if (app->uiSounds) testSound = app->uiSounds->Load("data\\vuvazev\\voice\\fx1.ogg");
    musicKnob = KnobOffsetOfVolume(musicVolumeSetting);
    soundKnob = KnobOffsetOfVolume(soundVolumeSetting);

    DrawTextLine(1, TextCentred, "Music Volume", 0);
    DrawTextLine(4, TextCentred, "Sound Volume", 0);
    DrawAnchoredImage(track.get(), 0, 75, AnchorCentreX);
    DrawAnchoredImage(track.get(), 0, 135, AnchorCentreX);
    DrawTextLine(149, TextCentred | TextPixelOffset, "Fullscreen", 10);
    AddWidget(new Button(2, "APPLY", 0, -5, this, AnchorCentreX | AnchorBottom, kApplyId, false,
                         nullptr));
    AddWidget(new CheckBox(false, -70, -14, this, AnchorCentreX | AnchorLowMiddle, kFullscreenId,
                           fullscreenSetting != 0));
    // The pointer is kept because OnNotify reads the slider's x when it moves.
    musicSlider_ = new HSlider(kKnobMin, knob.get(), activeKnob.get(), musicKnob, -116, this,
                               AnchorLowMiddle, kMusicId, kKnobMax);
    AddWidget(musicSlider_);
    soundSlider_ = new HSlider(kKnobMin, knob.get(), activeKnob.get(), soundKnob, -56, this,
                               AnchorLowMiddle, kSoundId, kKnobMax);
    AddWidget(soundSlider_);
    DrawTextLine(225, TextCentred | TextPixelOffset, "Chain highlights:", 7);
    // There are three labels, so a stored value above 2 is brought down to 2.
    AddWidget(new CycleButton(std::min<int>(chainHighlightSetting, 2), 1, "OFF", "ON", "STRONG", 0,
                              -60, this, AnchorCentreX | AnchorBottom, kHighlightId, false,
                              nullptr));
    DrawTextLine(187, TextCentred | TextPixelOffset, "Mute Vuvazev", 17);
    AddWidget(new CheckBox(false, -70, 25, this, AnchorCentreX | AnchorLowMiddle, kMuteId,
                           helperMutedSetting != 0));
}

OptionsDialog::~OptionsDialog() {
    track.reset();
    knob.reset();
    activeKnob.reset();
    // Pairs with the Load in the constructor, under the same condition that uiSounds exists.
    if (app && app->uiSounds) app->uiSounds->Release(testSound);
}

void OptionsDialog::OnNotify(int code, int id) {
    if (code == NotifyCheckReleased && id == kFullscreenId) {
        // The choice is flipped here and not read from the box, so it stays right only because
        // both started from the same setting.
        fullscreenChoice = Toggled(fullscreenChoice);
    } else if (code == NotifyCheckReleased && id == kMuteId) {
        muteChoice = Toggled(muteChoice);
    } else if (code == NotifySliderMoved && id == kMusicId) {
        // Heard at once, but written to the file only by Confirm.
        musicVolumeSetting = VolumeOfKnob(musicSlider_->x, left);
        SetMusicVolume(musicVolumeSetting);
    } else if (code == NotifySliderMoved && id == kSoundId) {
        soundVolumeSetting = VolumeOfKnob(soundSlider_->x, left);
        SetEffectsVolume(soundVolumeSetting);
        // A drag sends many moves; the sample is started only when it is not already playing, so
        // they do not pile up.
        if (app->uiSounds && !app->uiSounds->IsPlaying(testSound)) app->uiSounds->Play(testSound);
    } else if (code == NotifyClicked && id == kHighlightId) {
        if (auto* cycle = dynamic_cast<CycleButton*>(FindWidget(kHighlightId)))
            chainHighlightSetting = cycle->value;
    } else if (code == NotifyClicked && id == kApplyId) {
        // Runs before the close is requested, while the dialog and its sliders are still in place.
        Confirm();
        PlayDefaultSound(kFadeSound);
        closeRequest = 1;
    }
}

void OptionsDialog::Confirm() {
    // Compared as yes or no, so a stored 2 against a choice of 1 is no change and causes no switch
    // of mode.
    if ((fullscreenChoice != 0) != (fullscreenSetting != 0) && display) {
        // A switch of mode leaves the screen black: the picture is kept across it.
        std::unique_ptr<Image> shown = CopyWhole(GetScreenSurface());
        // Kept to find out afterwards whether the switch took place.
        const uint8_t before = display->fullscreen;
        display->ToggleFullscreen();
        // The order matters: the saved picture goes back first, the screen then redraws itself,
        // and the present comes last to show the result over the full 800 by 600.
        DrawImage(shown.get(), GetScreenSurface(), 0, 0);
        if (app && app->currentScreen) app->currentScreen->RedrawAll();
        PresentRect(GetScreenSurface(), 0, 0, 800, 600);
        // A refused switch leaves the display as it was, and so the setting.
        if (display->fullscreen != before) fullscreenSetting = fullscreenChoice;
    }
    // Set before the save, like the fullscreen setting above, so both reach the file.
    helperMutedSetting = muteChoice;
    SaveSettingsAndProfiles();
    if (musicSlider_) musicSlider_->SyncDialogImage();
}

bool OptionsDialog::HandleInput(const InputEvent& event) {
    if (event.kind == EventMouseMotion) {
        mouseX = event.motion.x;
        mouseY = event.motion.y;
    }
    for (Widget* w = widgets; w; w = w->next) {
        // A widget that returns false has used the event, and nothing after it sees it.
        if (!w->HandleInput(event)) return true;
    }
    if (closeRequest) {
        // Cleared as it is reported, so the caller gets a single false for each request.
        closeRequest = 0;
        if (musicSlider_) musicSlider_->SyncDialogImage();
        return false;
    }
    if (event.kind == EventKeyDown && event.key.key == VkEscape && state != DialogOpening &&
        state != DialogClosing) {
        // Escape confirms exactly as APPLY does. The close requested here is reported by a later
        // event, since this one still returns true.
        Confirm();
        PlayDefaultSound(kFadeSound);
        PlayDefaultSound(kClickSound);
        closeRequest = 1;
    }
    return true;
}

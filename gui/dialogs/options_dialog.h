#pragma once
#include <cstdint>
#include <memory>

#include "gui/dialog.h"
#include "platform/art/image.h"
#include "platform/audio/sound_bank.h"

class HSlider;

// "Options": the music and sound volumes (sliders) and the chain highlight (OFF, ON,
// STRONG) act at once; full screen and the helper's voice (check boxes) act when the dialog
// is confirmed with APPLY or Escape. There is no cancel. Confirming saves the settings.
class OptionsDialog : public Dialog {
  public:
    OptionsDialog(Application* app, int x, int y);
    ~OptionsDialog() override;
    bool HandleInput(const InputEvent& event) override;
    void OnNotify(int code, int id) override;

    // A volume 0..128 as the knob's start offset from left + 24 (64..220), and a knob x
    // (from left + 88 to left + 243) as a volume 0..127.
    static int KnobOffsetOfVolume(int volume);
    static int VolumeOfKnob(int knobX, int left);

    uint8_t fullscreenChoice = 0;  // the pending check boxes
    uint8_t muteChoice = 0;
    std::unique_ptr<Image> track;
    std::unique_ptr<Image> knob;
    std::unique_ptr<Image> activeKnob;
    SoundId testSound = 0;
    int32_t musicKnob = 0;
    int32_t soundKnob = 0;

  private:
    void Confirm();

    HSlider* musicSlider_ = nullptr;
    HSlider* soundSlider_ = nullptr;
};

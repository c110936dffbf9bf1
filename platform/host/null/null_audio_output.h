#pragma once
#include <memory>

#include "platform/host/audio_output.h"

// The headless sound output: a mixer that nothing drains. Whoever holds the mixer renders
// it on demand (SoundMixer::Render), so a test hears exactly what a player would.
class NullAudioOutput final : public AudioOutput {
  public:
    NullAudioOutput() : mixer_(std::make_shared<SoundMixer>()) {}
    std::shared_ptr<SoundMixer> Mixer() override { return mixer_; }

  private:
    std::shared_ptr<SoundMixer> mixer_;
};

// An AudioOutputFactory for SetAudioOutputFactory.
std::unique_ptr<AudioOutput> MakeNullAudioOutput();

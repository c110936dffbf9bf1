#pragma once
#include "platform/audio/audio_device.h"
#include "platform/host/null/null_audio_output.h"

// Gives the test a fresh process-wide sound device on the headless output, and deletes it
// afterwards. The test renders the mixer itself.
class ScopedNullAudio {
  public:
    ScopedNullAudio() {
        SetAudioOutputFactory(&MakeNullAudioOutput);
        DeleteAudioDevice(GetAudioDevice());
        device_ = GetAudioDevice();
    }
    ~ScopedNullAudio() {
        DeleteAudioDevice(GetAudioDevice());
        SetAudioOutputFactory(nullptr);
    }
    ScopedNullAudio(const ScopedNullAudio&) = delete;
    ScopedNullAudio& operator=(const ScopedNullAudio&) = delete;

    AudioDevice* device() { return device_; }
    SoundMixer& mixer() { return *device_->mixer; }
    std::vector<int16_t> Render(size_t samples) {
        std::vector<int16_t> out(samples);
        device_->mixer->Render(out.data(), samples);
        return out;
    }

  private:
    AudioDevice* device_ = nullptr;
};

/*
 * Plays the mixer through SDL, whose audio thread calls Callback to render samples straight into
 * the device buffer. OpenSdlAudioOutput tries the normal driver, then the dummy one, and puts the
 * driver hint back before it returns.
 */
#include "platform/host/sdl/sdl_audio_output.h"

#include <SDL2/SDL.h>

#include <cstring>
#include <string>

namespace {

class SdlAudioOutput final : public AudioOutput {
  public:
    SdlAudioOutput() : mixer_(std::make_shared<SoundMixer>()) {}
    ~SdlAudioOutput() override {
        // The device closes before the mixer member is released, because the callback holds only a
        // raw pointer to the mixer.
        if (device_ != 0) SDL_CloseAudioDevice(device_);
        if (device_ != 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    std::shared_ptr<SoundMixer> Mixer() override { return mixer_; }

    // Takes one reference on SDL's audio subsystem when it succeeds.
    bool Open() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        SDL_AudioSpec wanted;
        std::memset(&wanted, 0, sizeof wanted);
        wanted.freq = SoundMixer::kSampleRate;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = 1;
        wanted.samples = SoundMixer::kMixChunk;
        wanted.callback = &SdlAudioOutput::Callback;
        wanted.userdata = mixer_.get();
        SDL_AudioSpec obtained;
        // No changes allowed: SDL converts to whatever the hardware wants.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        if (device_ == 0) {
            // Gives back the reference taken above; with device_ at 0 the destructor will not
            // release it again.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        // SDL opens a device paused, so the callback starts only here.
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

  private:
    static void SDLCALL Callback(void* userdata, Uint8* stream, int length) {
        auto* mixer = static_cast<SoundMixer*>(userdata);
        // SDL gives the length in bytes: 2048 bytes are 1024 samples.
        mixer->Render(reinterpret_cast<int16_t*>(stream), size_t(length) / sizeof(int16_t));
    }

    std::shared_ptr<SoundMixer> mixer_;
    SDL_AudioDeviceID device_ = 0;
};

}  // namespace

std::unique_ptr<AudioOutput> OpenSdlAudioOutput() {
    auto output = std::make_unique<SdlAudioOutput>();
    if (output->Open()) return output;
    // No usable device: run silent on the dummy driver rather than not at all.
    const char* previous = SDL_GetHint(SDL_HINT_AUDIODRIVER);
    // Copied, because SDL may free its own string once the hint changes.
    std::string kept = previous ? previous : "";
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    auto silent = std::make_unique<SdlAudioOutput>();
    // SDL reads the driver hint while audio initialises, so it can be restored right after this
    // call.
    bool opened = silent->Open();
    if (previous) {
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, kept.c_str(), SDL_HINT_OVERRIDE);
    } else {
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    }
    if (opened) return silent;
    return nullptr;
}

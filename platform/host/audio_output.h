#pragma once
#include <memory>

#include "platform/host/sound_mixer.h"

// Where the mixer's samples go: the machine's sound output, or nowhere (headless runs,
// where a test renders the mixer itself). The mixer is shared, so voices that outlive the
// output still have a mixer to release themselves from.
class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    virtual std::shared_ptr<SoundMixer> Mixer() = 0;
};

// Opens the sound output: the factory a headless run installed, else SDL's audio device
// (falling back to its silent "dummy" driver). Null only when nothing at all can be opened.
std::unique_ptr<AudioOutput> OpenAudioOutput();

using AudioOutputFactory = std::unique_ptr<AudioOutput> (*)();
// Replaces how OpenAudioOutput opens the output; null restores SDL.
void SetAudioOutputFactory(AudioOutputFactory factory);

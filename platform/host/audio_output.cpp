#include "platform/host/audio_output.h"

#include "platform/host/sdl/sdl_audio_output.h"

namespace {
AudioOutputFactory installedFactory = nullptr;
}

std::unique_ptr<AudioOutput> OpenAudioOutput() {
    if (installedFactory) return installedFactory();
    return OpenSdlAudioOutput();
}

void SetAudioOutputFactory(AudioOutputFactory factory) {
    installedFactory = factory;
}

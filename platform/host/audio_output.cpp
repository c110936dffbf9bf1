/*
 * Chooses where sound goes: an installed factory takes precedence, and its result is returned even
 * when null.
 */
#include "platform/host/audio_output.h"

#include "platform/host/default_hosts.h"

namespace {
AudioOutputFactory installedFactory = nullptr;
}

std::unique_ptr<AudioOutput> OpenAudioOutput() {
    if (installedFactory) return installedFactory();
    return OpenDefaultAudioOutput();
}

void SetAudioOutputFactory(AudioOutputFactory factory) {
    installedFactory = factory;
}

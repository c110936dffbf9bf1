/*
 * Builds the undrained output as a plain function a factory pointer accepts.
 */
#include "platform/host/null/null_audio_output.h"

std::unique_ptr<AudioOutput> MakeNullAudioOutput() {
    return std::make_unique<NullAudioOutput>();
}

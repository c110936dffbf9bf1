#pragma once
#include <memory>

#include "platform/host/audio_output.h"

// SDL's audio device at 22050 Hz, mono, 16-bit, pulling samples from the mixer in its
// audio callback. When no real device opens, SDL's "dummy" driver stands in: the callback
// still runs in real time and the game goes on, silent. Null when even that fails.
std::unique_ptr<AudioOutput> OpenSdlAudioOutput();

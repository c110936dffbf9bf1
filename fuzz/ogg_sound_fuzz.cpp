// Sound effects and music come from data files: any bytes must decode to a bounded result.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/audio/music_stream.h"
#include "platform/audio/sound_pool.h"
#include "platform/data/datastream.h"
#include "platform/host/sound_mixer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        DataStream stream = OpenMemoryDataStream(data, size);
        std::unique_ptr<std::vector<int16_t>> samples = DecodeOggSound(&stream);
        if (samples && (samples->empty() || int64_t(samples->size()) > kMaxSoundSamples)) {
            __builtin_trap();
        }
    }
    // The music's pre-fill, looping: a piece without sound must not spin.
    auto mixer = std::make_shared<SoundMixer>();
    MusicStream music(mixer, OpenMemoryDataStream(data, size), true);
    return 0;
}

// The mixer's cost per output block, and the cost of starting an effect (a status query
// per voice, a volume and a play: no decoding).
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/audio/music_stream.h"
#include "platform/host/sound_mixer.h"

namespace {

// The argument is the number of looping effect voices. One looping music buffer is mixed on top of
// them.
void BM_RenderBlock(benchmark::State& state) {
    SoundMixer mixer;
    std::vector<int16_t> samples(22050);
    // A sawtooth between -10000 and 9999: sample 0 is -10000, sample 540 is 9980 and sample 541
    // wraps to -9983.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t((i * 37) % 20000 - 10000);
    SoundBufferId first = mixer.CreateBuffer(samples);
    for (int i = 0; i < state.range(0); ++i) {
        // The first buffer is itself a voice, so an argument of 9 means it and eight duplicates.
        SoundBufferId voice = i == 0 ? first : mixer.Duplicate(first);
        mixer.SetVolume(voice, -600);
        mixer.Play(voice, true);
    }
    SoundBufferId music = mixer.CreateBuffer(MusicStream::kBufferBytes);
    mixer.Play(music, true);
    std::vector<int16_t> out(SoundMixer::kMixChunk);
    for (auto _ : state) {
        mixer.Render(out.data(), out.size());
        benchmark::DoNotOptimize(out.data());
    }
    // Items are single 16-bit samples, not blocks.
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}
BENCHMARK(BM_RenderBlock)->Arg(1)->Arg(9)->Arg(36);

void BM_StartVoice(benchmark::State& state) {
    SoundMixer mixer;
    SoundBufferId first = mixer.CreateBuffer(std::vector<int16_t>(22050, 100));
    std::vector<SoundBufferId> voices{first};
    for (int i = 1; i < 9; ++i) voices.push_back(mixer.Duplicate(first));
    for (auto _ : state) {
        // Voice 0 is the fallback when all nine are playing; otherwise the first idle one is
        // taken.
        SoundBufferId chosen = voices[0];
        for (SoundBufferId v : voices) {
            if (!mixer.IsPlaying(v)) {
                chosen = v;
                break;
            }
        }
        mixer.SetVolume(chosen, -600);
        mixer.Play(chosen, false);
        // Stopping at once makes every iteration begin with all voices silent.
        mixer.Stop(chosen);
    }
}
BENCHMARK(BM_StartVoice);

}  // namespace
BENCHMARK_MAIN();

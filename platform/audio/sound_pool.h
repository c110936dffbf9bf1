#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/data/datastream.h"
#include "platform/host/sound_mixer.h"

// The longest sound effect accepted: five minutes. Longer claims are taken as a broken file.
inline constexpr int64_t kMaxSoundSamples = int64_t(SoundMixer::kSampleRate) * 300;

// Decodes a whole Ogg Vorbis sound effect. Null when the stream is not Ogg Vorbis, not mono
// at 22050 Hz, or its length is not positive or beyond kMaxSoundSamples; the samples are
// gathered as they decode, never allocated from the length the file claims. The stream is
// closed in every case.
[[nodiscard]] std::unique_ptr<std::vector<int16_t>> DecodeOggSound(DataStream* stream);

// The voices of one effect: the first holds the decoded sound, the others are duplicates
// sharing its samples, so the effect can sound that many times at once.
struct SoundPool {
    std::vector<SoundBufferId> buffers;  // only voices that exist
    std::shared_ptr<SoundMixer> mixer;   // the mixer the voices live in

    SoundPool() = default;
    ~SoundPool() { Release(); }
    SoundPool(const SoundPool&) = delete;
    SoundPool& operator=(const SoundPool&) = delete;

    uint32_t count() const { return uint32_t(buffers.size()); }

    // Decodes the file into `count` voices. False (and a silent pool) when the file is
    // missing or refused, or there is no sound device.
    bool Load(std::string_view path, uint32_t count);
    // Plays the first idle voice once; when all are busy, stops a random one and plays it
    // on from where it stopped. The voice takes the current effects volume or the mute.
    void Play();
    bool IsPlaying() const;
    void ApplyVolume();
    void Release();
};

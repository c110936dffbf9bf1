#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/sound_pool.h"

// A handle to a loaded effect. 0 is never given out; unknown ids are ignored everywhere.
using SoundId = int32_t;

struct SoundBankEntry {
    SoundId id = 0;
    int32_t refCount = 0;
    std::string name;  // the bank's own copy of the path
    std::unique_ptr<SoundPool> pool;
    SoundBankEntry* next = nullptr;
    SoundBankEntry* prev = nullptr;
};

// Indexes of SoundBank::defaultSounds.
enum DefaultSound { kClickSound = 0, kFadeSound = 1, kTickSound = 2, kErrorSound = 3 };

// A reference-counted cache of effects keyed by path. Each effect has 9 voices. A new bank
// loads the four interface sounds (click, fade, tick, error) first.
class SoundBank {
  public:
    static constexpr uint32_t kVoicesPerSound = 9;

    SoundBank();
    ~SoundBank();
    SoundBank(const SoundBank&) = delete;
    SoundBank& operator=(const SoundBank&) = delete;

    // The id of the path's effect (the same path, compared exactly, gains a reference).
    // A file that is missing or refused still gets an id; it plays nothing.
    SoundId Load(std::string_view path);
    void Release(SoundId id);
    void Play(SoundId id);
    bool IsPlaying(SoundId id) const;
    // Re-applies the effects volume or the mute to every voice, sounding ones included.
    void ApplyVolume();

    SoundBankEntry* Find(SoundId id) const;

    int32_t lastId = 0;
    SoundBankEntry* head = nullptr;
    SoundId defaultSounds[4] = {0, 0, 0, 0};
};

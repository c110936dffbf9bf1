#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/host/audio_output.h"
#include "platform/host/sound_mixer.h"

class MusicStream;

// The process-wide sound device: the output with its mixer, the mute flag, the effects and
// music volumes (hundredths of a decibel: 0 full, -10000 silent) and the current music.
// Everything here runs on the game's thread; the music thread touches only its own stream.
struct AudioDevice {
    uint8_t muted = 0;  // while set, every volume applied is -10000; not saved
    int32_t effectsVolume = 0;
    int32_t musicVolume = 0;
    std::unique_ptr<AudioOutput> output;
    std::shared_ptr<SoundMixer> mixer;  // null when no device could be set up
    std::unique_ptr<MusicStream> music;

    AudioDevice();
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Opens the output; on failure there is no device (IsAvailable false).
    bool Init();
    // Ends the music (waiting for its thread) and closes the output.
    void Shutdown();
    bool IsAvailable() const { return mixer != nullptr; }

    int32_t GetMusicVolume() const { return musicVolume; }
    // Stores v; playing music takes it at once, or stays silent while muted.
    void SetMusicVolume(int32_t v);
    bool IsMuted() const { return muted != 0; }
    // Flips the mute and applies it to the playing music. Effect voices take it when next
    // played, or from SoundBank::ApplyVolume. Returns the new state.
    bool ToggleMute();
    // Replaces the current piece (its thread is stopped and joined first). loop true
    // repeats it without end, false plays it once.
    void PlayMusic(std::string_view path, bool loop);
    // Lets the music thread stop its buffer and end by itself; does not wait.
    void StopMusic();
};

// The sound device, created and initialised on the first call (which also arranges for it
// to be deleted at exit). A failed Init still leaves the object, without a device.
AudioDevice* GetAudioDevice();
// Shuts the device down when it has one, and frees it. The next GetAudioDevice makes a
// new one.
void DeleteAudioDevice(AudioDevice* device);

// The game's setters take a setting of 0..128 (stored as v x 40 - 5120) and clear the mute
// first. The effects volume reaches a voice when it next plays, or at SoundBank::ApplyVolume;
// the music volume reaches the playing music at once.
int32_t VolumeOfSetting(int setting);
void SetEffectsVolume(int setting);
void SetMusicVolume(int setting);
// once 1 plays the piece once, 0 loops it.
void PlayMusic(std::string_view path, int once);
void StopMusic();

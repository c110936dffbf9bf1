/*
 * Owns the process-wide audio device, made on first use, and the one music stream it plays. The
 * free functions turn user settings into device volumes and forward to that device. The volume
 * survives muting because the stored value and the value sent to the stream are kept apart.
 */
#include "platform/audio/audio_device.h"

#include <algorithm>
#include <cstdlib>

#include "platform/audio/music_stream.h"

namespace {

AudioDevice* theDevice = nullptr;

// Reads theDevice at exit, so a device deleted earlier is null here and nothing happens.
void DeleteAudioDeviceAtExit() {
    DeleteAudioDevice(theDevice);
}

}  // namespace

AudioDevice::AudioDevice() = default;

AudioDevice::~AudioDevice() {
    // The music goes first because it was given the mixer, and the mixer goes before the output it
    // came from.
    music.reset();
    mixer.reset();
    output.reset();
}

bool AudioDevice::Init() {
    music.reset();
    muted = 0;
    output = OpenAudioOutput();
    mixer = output ? output->Mixer() : nullptr;
    // An output without a mixer is of no use, so it is closed again.
    if (!mixer) output.reset();
    return IsAvailable();
}

void AudioDevice::Shutdown() {
    music.reset();
    mixer.reset();
    output.reset();
}

void AudioDevice::SetMusicVolume(int32_t v) {
    // Stored even while muted, so that ToggleMute can bring it back.
    musicVolume = v;
    if (music) music->SetVolume(muted ? SoundMixer::kSilentVolume : v);
}

bool AudioDevice::ToggleMute() {
    muted = muted ? 0 : 1;
    if (music) music->SetVolume(muted ? SoundMixer::kSilentVolume : musicVolume);
    return muted != 0;
}

void AudioDevice::PlayMusic(std::string_view path, bool loop) {
    music.reset();  // joins the old thread before the new file is opened
    music = std::make_unique<MusicStream>(mixer, path, loop);
    // The volume is set here, before the thread exists, so the thread never reads the
    // device's fields and a volume change made meanwhile cannot be overwritten.
    music->SetVolume(muted ? SoundMixer::kSilentVolume : musicVolume);
    // Set before Start so that the new thread cannot find it still false.
    music->run = true;
    music->Start();
}

void AudioDevice::StopMusic() {
    // Only signals the stream; the object stays until the next PlayMusic, Init or teardown.
    if (music) music->run = false;
}

AudioDevice* GetAudioDevice() {
    static bool exitHandlerRegistered = false;
    if (!theDevice) {
        theDevice = new AudioDevice;
        theDevice->Init();
        // A device made again after a delete needs no second handler; a failed registration is
        // tried again at the next creation.
        if (!exitHandlerRegistered) {
            exitHandlerRegistered = std::atexit(DeleteAudioDeviceAtExit) == 0;
        }
    }
    return theDevice;
}

void DeleteAudioDevice(AudioDevice* device) {
    if (!device) return;
    if (device->IsAvailable()) device->Shutdown();
    if (device == theDevice) theDevice = nullptr;
    delete device;
}

// Linear: 0 gives -5120, 100 gives -1120 and 128 gives 0.
int32_t VolumeOfSetting(int setting) {
    return int32_t(setting) * 40 - 5120;
}

void SetEffectsVolume(int setting) {
    AudioDevice* device = GetAudioDevice();
    if (device->IsMuted()) device->ToggleMute();
    device->effectsVolume = VolumeOfSetting(setting);
}

void SetMusicVolume(int setting) {
    AudioDevice* device = GetAudioDevice();
    // Unmuting comes first; otherwise the device would store the new volume but send the silent
    // one to the stream.
    if (device->IsMuted()) device->ToggleMute();
    device->SetMusicVolume(VolumeOfSetting(setting));
}

void PlayMusic(std::string_view path, int once) {
    GetAudioDevice()->PlayMusic(path, once == 0);
}

void StopMusic() {
    GetAudioDevice()->StopMusic();
}

/*
 * Decodes a whole Ogg file into memory and plays it through several mixer voices. Load decodes
 * once, gives the samples to the first buffer and duplicates that for the other voices; Play then
 * picks a voice and starts it. The pool holds its own reference to the mixer, so it can still
 * release its voices after the device has dropped the mixer.
 */
#include "platform/audio/sound_pool.h"

#include "platform/audio/audio_device.h"
#include "platform/audio/ogg_callbacks.h"
#include "platform/host/random.h"

namespace {

// The mute overrides the stored volume without changing it, so unmuting brings the old level back.
// The first call may create the device.
int32_t CurrentEffectsVolume() {
    AudioDevice* device = GetAudioDevice();
    return device->muted ? SoundMixer::kSilentVolume : device->effectsVolume;
}

}  // namespace

std::unique_ptr<std::vector<int16_t>> DecodeOggSound(DataStream* stream) {
    OggVorbis_File decoder;
    if (!OpenOggDecoder(&decoder, stream)) return nullptr;
    std::unique_ptr<std::vector<int16_t>> samples;
    vorbis_info* info = ov_info(&decoder, -1);
    const ogg_int64_t total = ov_pcm_total(&decoder, -1);
    if (info && info->channels == 1 && info->rate == SoundMixer::kSampleRate && total > 0 &&
        total <= kMaxSoundSamples) {
        samples = std::make_unique<std::vector<int16_t>>();
        char block[4096];
        int section = 0;
        int holes = 0;
        // The claimed length only caps the loop; data that ends early gives a shorter sound.
        while (samples->size() < size_t(total)) {
            long got = ov_read(&decoder, block, sizeof block, 0, 2, 1, &section);
            // A gap in the stream is stepped over; a run of them means it is broken.
            if (got == OV_HOLE && ++holes <= 64) continue;
            if (got <= 0) break;
            holes = 0;
            for (long i = 0; i + 1 < got && samples->size() < size_t(total); i += 2) {
                // Joins two little-endian bytes into a signed sample: 0x34 then 0xFF gives 0xFF34,
                // which is -204. Without the uint8_t casts, a low byte of 0x80 or more could be
                // sign-extended and overwrite the high byte.
                samples->push_back(
                    int16_t(uint16_t(uint8_t(block[i])) | uint16_t(uint8_t(block[i + 1])) << 8));
            }
        }
        if (samples->empty()) samples.reset();
    }
    // Also reached for a refused format, since this is what closes the stream once the decoder is
    // open.
    ov_clear(&decoder);
    return samples;
}

bool SoundPool::Load(std::string_view path, uint32_t voices) {
    // Old voices go first, so loading again does not leak them and a failed load leaves the pool
    // empty.
    Release();
    AudioDevice* device = GetAudioDevice();
    if (!device->IsAvailable() || voices == 0) return false;
    DataStream stream = OpenDataStream(path, true);
    std::unique_ptr<std::vector<int16_t>> samples = DecodeOggSound(&stream);
    if (!samples) return false;
    mixer = device->mixer;
    SoundBufferId first = mixer->CreateBuffer(std::move(*samples));
    if (first == kNoSoundBuffer) return false;
    buffers.push_back(first);
    for (uint32_t i = 1; i < voices; ++i) {
        SoundBufferId voice = mixer->Duplicate(first);
        // A failed duplicate is left out: if 9 voices are asked for and 3 duplicates fail, the
        // pool works with 6.
        if (voice != kNoSoundBuffer) buffers.push_back(voice);
    }
    return true;
}

void SoundPool::Play() {
    if (buffers.empty()) return;
    SoundBufferId chosen = kNoSoundBuffer;
    for (SoundBufferId voice : buffers) {
        if (!mixer->IsPlaying(voice)) {
            chosen = voice;
            break;
        }
    }
    if (chosen == kNoSoundBuffer) {
        // Only voices that exist are candidates, however many were asked for.
        chosen = buffers[size_t(Random()) % buffers.size()];
        mixer->Stop(chosen);
    }
    // Set before Play so that the voice does not start at the level left from its last use.
    mixer->SetVolume(chosen, CurrentEffectsVolume());
    mixer->Play(chosen, false);
}

bool SoundPool::IsPlaying() const {
    for (SoundBufferId voice : buffers) {
        if (mixer->IsPlaying(voice)) return true;
    }
    return false;
}

void SoundPool::ApplyVolume() {
    if (buffers.empty()) return;
    int32_t volume = CurrentEffectsVolume();
    for (SoundBufferId voice : buffers) mixer->SetVolume(voice, volume);
}

void SoundPool::Release() {
    if (mixer) {
        // The ids belong to this mixer, so they are released before the reference to it is
        // dropped.
        for (SoundBufferId voice : buffers) mixer->Release(voice);
    }
    buffers.clear();
    mixer.reset();
}

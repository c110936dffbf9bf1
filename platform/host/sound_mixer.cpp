/*
 * Mixes a set of sound buffers into one stream of 16-bit samples. The game's calls change a
 * buffer's state under the mutex, and Render takes the same mutex once per chunk, so a change made
 * between two chunks is heard from the next one. Each buffer owns its cursor, volume and lock
 * state but reaches its samples through a shared pointer, which is how duplicates play the same
 * data independently. New sample data goes through Lock and then Unlock, and only Unlock makes it
 * audible.
 */
#include "platform/host/sound_mixer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace {

// Process-wide, so a voice kept past the end of its mixer can never name a voice of
// another one.
std::atomic<SoundBufferId> nextBufferId{1};

int32_t ClampVolume(int32_t volume) {
    return std::clamp(volume, SoundMixer::kSilentVolume, 0);
}

}  // namespace

// The divisor is 20 * 100, as the volume is in hundredths of a decibel and the result scales
// amplitude. A volume of -2000 gives 10^-1 = 0.1, and -600 gives about 0.5. The bottom of the
// range is forced to exact zero, since the formula would still give 0.00001 at -10000.
float GainOfVolume(int32_t volume) {
    if (volume <= SoundMixer::kSilentVolume) return 0.0f;
    if (volume >= 0) return 1.0f;
    return float(std::pow(10.0, double(volume) / 2000.0));
}

// One voice. While samples is not empty, position stays below its size: the vector is never
// resized after creation, and both SetPosition and the mixing loop go back to 0 at the end. The
// mixing loop indexes without a check and depends on this.
struct SoundMixer::Buffer {
    std::shared_ptr<std::vector<int16_t>> samples;
    size_t position = 0;  // in samples
    bool playing = false;
    bool looping = false;
    int32_t volume = 0;
    float gain = 1.0f;        // the gain being applied now
    float targetGain = 1.0f;  // the gain of `volume`
    // The fields from here on describe the one open lock. The address of lockMemory is what the
    // caller holds until Unlock.
    bool locked = false;
    uint32_t lockOffset = 0;
    uint32_t lockBytes = 0;
    std::vector<unsigned char> lockMemory;
};

SoundMixer::SoundMixer() : mix_(kMixChunk) {}
SoundMixer::~SoundMixer() = default;

// The caller must hold mutex_ and must not use the pointer after letting go of it, because Release
// on another thread may destroy the buffer.
SoundMixer::Buffer* SoundMixer::Find(SoundBufferId id) {
    auto it = buffers_.find(id);
    return it == buffers_.end() ? nullptr : it->second.get();
}

const SoundMixer::Buffer* SoundMixer::Find(SoundBufferId id) const {
    auto it = buffers_.find(id);
    return it == buffers_.end() ? nullptr : it->second.get();
}

SoundBufferId SoundMixer::CreateBuffer(size_t bytes) {
    return CreateBuffer(std::vector<int16_t>(bytes / kBytesPerSample, 0));
}

SoundBufferId SoundMixer::CreateBuffer(std::vector<int16_t> samples) {
    auto buffer = std::make_unique<Buffer>();
    buffer->samples = std::make_shared<std::vector<int16_t>>(std::move(samples));
    // The counter is atomic, so the id can be drawn before the mutex is taken. It starts at 1
    // because 0 is kNoSoundBuffer.
    SoundBufferId id = nextBufferId++;
    std::lock_guard lock(mutex_);
    buffers_[id] = std::move(buffer);
    return id;
}

// Only the pointer to the samples is taken over, so a later Unlock on either voice is heard in
// both. Volume, cursor and looping start from the defaults in Buffer, not from the source.
SoundBufferId SoundMixer::Duplicate(SoundBufferId source) {
    std::lock_guard lock(mutex_);
    const Buffer* original = Find(source);
    if (!original) return kNoSoundBuffer;
    auto buffer = std::make_unique<Buffer>();
    buffer->samples = original->samples;
    SoundBufferId id = nextBufferId++;
    buffers_[id] = std::move(buffer);
    return id;
}

void SoundMixer::Release(SoundBufferId id) {
    std::unique_ptr<Buffer> gone;
    {
        std::lock_guard lock(mutex_);
        auto it = buffers_.find(id);
        if (it == buffers_.end()) return;
        gone = std::move(it->second);
        buffers_.erase(it);
    }
    // The samples are freed outside the lock, away from the audio thread's way.
}

// On a voice that is already playing this only changes the looping flag; the cursor runs on and a
// volume ramp in progress continues.
bool SoundMixer::Play(SoundBufferId id, bool looping) {
    std::lock_guard lock(mutex_);
    Buffer* buffer = Find(id);
    if (!buffer || buffer->samples->empty()) return false;
    if (!buffer->playing) buffer->gain = buffer->targetGain;  // a start is no jump to smooth
    buffer->playing = true;
    buffer->looping = looping;
    return true;
}

void SoundMixer::Stop(SoundBufferId id) {
    std::lock_guard lock(mutex_);
    if (Buffer* buffer = Find(id)) buffer->playing = false;
}

bool SoundMixer::IsPlaying(SoundBufferId id) const {
    std::lock_guard lock(mutex_);
    const Buffer* buffer = Find(id);
    return buffer && buffer->playing;
}

bool SoundMixer::IsLooping(SoundBufferId id) const {
    std::lock_guard lock(mutex_);
    const Buffer* buffer = Find(id);
    // The looping flag outlives Stop, so it counts only together with playing.
    return buffer && buffer->playing && buffer->looping;
}

// A playing voice gets only a new target, and RenderChunk moves the gain towards it. A stopped
// voice takes the gain at once.
void SoundMixer::SetVolume(SoundBufferId id, int32_t volume) {
    std::lock_guard lock(mutex_);
    Buffer* buffer = Find(id);
    if (!buffer) return;
    buffer->volume = ClampVolume(volume);
    buffer->targetGain = GainOfVolume(buffer->volume);
    if (!buffer->playing) buffer->gain = buffer->targetGain;
}

int32_t SoundMixer::GetVolume(SoundBufferId id) const {
    std::lock_guard lock(mutex_);
    const Buffer* buffer = Find(id);
    return buffer ? buffer->volume : kSilentVolume;
}

uint32_t SoundMixer::GetPosition(SoundBufferId id) const {
    std::lock_guard lock(mutex_);
    const Buffer* buffer = Find(id);
    return buffer ? uint32_t(buffer->position * kBytesPerSample) : 0;
}

// An odd offset is rounded down to its sample, so 5 becomes sample 2, which is byte 4. An offset
// at or past the end goes to 0 rather than to the last sample.
void SoundMixer::SetPosition(SoundBufferId id, uint32_t byteOffset) {
    std::lock_guard lock(mutex_);
    Buffer* buffer = Find(id);
    if (!buffer) return;
    size_t sample = byteOffset / kBytesPerSample;
    buffer->position = sample < buffer->samples->size() ? sample : 0;
}

uint32_t SoundMixer::GetSize(SoundBufferId id) const {
    std::lock_guard lock(mutex_);
    const Buffer* buffer = Find(id);
    return buffer ? uint32_t(buffer->samples->size() * kBytesPerSample) : 0;
}

// Hands out a copy instead of the samples themselves, so rendering can go on while the caller
// writes. The locked flag belongs to this voice alone: a duplicate can hold a lock of its own on
// the same samples.
void* SoundMixer::Lock(SoundBufferId id, uint32_t byteOffset, uint32_t bytes) {
    std::lock_guard lock(mutex_);
    Buffer* buffer = Find(id);
    if (!buffer || buffer->locked || bytes == 0) return nullptr;
    const uint64_t size = uint64_t(buffer->samples->size()) * kBytesPerSample;
    // The end of the region is computed in 64 bits, because the sum could wrap in 32 and pass the
    // test.
    if (byteOffset % kBytesPerSample || bytes % kBytesPerSample ||
        uint64_t(byteOffset) + bytes > size) {
        return nullptr;
    }
    buffer->locked = true;
    buffer->lockOffset = byteOffset;
    buffer->lockBytes = bytes;
    buffer->lockMemory.assign(bytes, 0);
    // The caller starts from what the region holds, as with memory locked in place.
    std::memcpy(buffer->lockMemory.data(),
                reinterpret_cast<const unsigned char*>(buffer->samples->data()) + byteOffset,
                bytes);
    return buffer->lockMemory.data();
}

// The count is cut to the locked size and then to whole samples: with 8 bytes locked, a count of 7
// stores 3 samples. A count of 0 stores nothing but still ends the lock. The pointer from Lock is
// invalid afterwards.
void SoundMixer::Unlock(SoundBufferId id, uint32_t written) {
    std::lock_guard lock(mutex_);
    Buffer* buffer = Find(id);
    if (!buffer || !buffer->locked) return;
    written = std::min(written, buffer->lockBytes) / kBytesPerSample * kBytesPerSample;
    // Samples are stored in the machine's order; the region was written little-endian.
    const unsigned char* source = buffer->lockMemory.data();
    int16_t* target = buffer->samples->data() + buffer->lockOffset / kBytesPerSample;
    for (uint32_t i = 0; i < written / kBytesPerSample; ++i) {
        // Low byte first: 0x34, 0x12 gives 0x1234, and 0xff, 0xff gives -1.
        target[i] = int16_t(uint16_t(source[2 * i]) | uint16_t(source[2 * i + 1]) << 8);
    }
    buffer->locked = false;
    buffer->lockMemory.clear();
    buffer->lockMemory.shrink_to_fit();
}

// The mutex is dropped between chunks, so a waiting game thread can get in during a large block;
// 1200 samples go as 512, 512 and 176.
void SoundMixer::Render(int16_t* out, size_t count) {
    while (count > 0) {
        size_t chunk = std::min(count, kMixChunk);
        {
            std::lock_guard lock(mutex_);
            RenderChunk(out, chunk);
        }
        out += chunk;
        count -= chunk;
    }
}

// Runs with mutex_ held by Render, and count must not exceed kMixChunk, the size of mix_. Voices
// are summed in 32 bits and cut to 16 only at the end, so two samples of 30000 make 60000 and come
// out as 32767 instead of wrapping.
void SoundMixer::RenderChunk(int16_t* out, size_t count) {
    std::fill(mix_.begin(), mix_.begin() + count, 0);
    const float rampStep = 1.0f / float(kVolumeRampSamples);
    for (auto& [id, buffer] : buffers_) {
        if (!buffer->playing) continue;
        const std::vector<int16_t>& samples = *buffer->samples;
        const size_t size = samples.size();
        if (size == 0) {
            buffer->playing = false;
            continue;
        }
        for (size_t i = 0; i < count; ++i) {
            // The slope is fixed at 1/128 per sample, so going from 1.0 to 0.5 takes 64 samples
            // and only a full swing takes 128. The last step assigns the target itself, so the
            // comparison becomes equal and the ramp ends.
            if (buffer->gain != buffer->targetGain) {
                float delta = buffer->targetGain - buffer->gain;
                buffer->gain = std::fabs(delta) <= rampStep
                                   ? buffer->targetGain
                                   : buffer->gain + std::copysign(rampStep, delta);
            }
            mix_[i] += int32_t(std::lround(float(samples[buffer->position]) * buffer->gain));
            // The cursor wraps as soon as the last sample is used, so it is in range for the next
            // pass. A play-once voice breaks off here and adds nothing to the rest of the chunk.
            if (++buffer->position == size) {
                buffer->position = 0;
                if (!buffer->looping) {
                    buffer->playing = false;
                    break;
                }
            }
        }
    }
    for (size_t i = 0; i < count; ++i) out[i] = int16_t(std::clamp(mix_[i], -32768, 32767));
}

size_t SoundMixer::BufferCount() const {
    std::lock_guard lock(mutex_);
    return buffers_.size();
}

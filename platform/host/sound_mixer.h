#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

// The game's software mixer: one mono 22050 Hz 16-bit output fed by any number of sound
// buffers. A buffer behaves like a hardware voice: its own volume in hundredths of a
// decibel, played once or looping, a play cursor that stops where it is on Stop and goes
// back to 0 when a play-once ends by itself, and regions that can be locked and written.
// Duplicates share one copy of the samples.
//
// The audio callback renders from its own thread while the game changes buffers, so every
// operation takes the mixer's mutex. Buffers are named by ids that are never reused within
// a process; an unknown id is ignored by every operation.
using SoundBufferId = uint32_t;
inline constexpr SoundBufferId kNoSoundBuffer = 0;

class SoundMixer {
  public:
    static constexpr int kSampleRate = 22050;
    static constexpr int kBytesPerSample = 2;
    // Rendering goes in steps of at most this many samples, so the play cursors move in
    // small steps even when the output asks for a large block.
    static constexpr size_t kMixChunk = 512;
    // A volume change reaches its new gain over this many samples instead of jumping.
    static constexpr int kVolumeRampSamples = 128;
    static constexpr int32_t kSilentVolume = -10000;

    SoundMixer();
    ~SoundMixer();
    SoundMixer(const SoundMixer&) = delete;
    SoundMixer& operator=(const SoundMixer&) = delete;

    // A buffer of `bytes` bytes (rounded down to whole samples) of silence.
    SoundBufferId CreateBuffer(size_t bytes);
    // A buffer holding these samples.
    SoundBufferId CreateBuffer(std::vector<int16_t> samples);
    // A new voice over the same samples, stopped at 0 with full volume.
    SoundBufferId Duplicate(SoundBufferId source);
    void Release(SoundBufferId buffer);

    // Plays from the current position. False for an unknown or empty buffer.
    bool Play(SoundBufferId buffer, bool looping);
    void Stop(SoundBufferId buffer);
    bool IsPlaying(SoundBufferId buffer) const;
    bool IsLooping(SoundBufferId buffer) const;

    // Hundredths of a decibel, clamped to -10000..0; -10000 is silence.
    void SetVolume(SoundBufferId buffer, int32_t volume);
    int32_t GetVolume(SoundBufferId buffer) const;

    // The play cursor as a byte offset; 0 for an unknown buffer.
    uint32_t GetPosition(SoundBufferId buffer) const;
    void SetPosition(SoundBufferId buffer, uint32_t byteOffset);
    // Size in bytes; 0 for an unknown buffer.
    uint32_t GetSize(SoundBufferId buffer) const;

    // Locks `bytes` bytes at `byteOffset` for writing and returns memory to write them to
    // (null when the region is not inside the buffer, not whole samples, or a lock is
    // already held on the buffer). Unlock copies the first `written` bytes into the buffer.
    // The audio thread never sees a half-written region.
    void* Lock(SoundBufferId buffer, uint32_t byteOffset, uint32_t bytes);
    void Unlock(SoundBufferId buffer, uint32_t written);

    // Mixes `count` samples of every playing buffer into `out`, advancing their cursors.
    void Render(int16_t* out, size_t count);

    size_t BufferCount() const;

  private:
    struct Buffer;
    Buffer* Find(SoundBufferId id);
    const Buffer* Find(SoundBufferId id) const;
    void RenderChunk(int16_t* out, size_t count);

    mutable std::mutex mutex_;
    std::unordered_map<SoundBufferId, std::unique_ptr<Buffer>> buffers_;
    std::vector<int32_t> mix_;
};

// 10^(volume / 2000): the linear gain of a volume in hundredths of a decibel, 0 at -10000.
float GainOfVolume(int32_t volume);

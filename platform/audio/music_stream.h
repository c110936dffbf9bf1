#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/audio/thread.h"
#include "platform/data/datastream.h"
#include "platform/host/sound_mixer.h"

struct OggVorbis_File;

// Streams one Ogg Vorbis piece into a looping buffer of 81920 bytes on its own thread:
// while the mixer plays one 40960-byte half, the thread refills the other. The thread
// shares only `run`, `loop` and the buffer's volume with the game; the mixer guards the
// buffer itself.
class MusicStream : public Thread {
  public:
    static constexpr uint32_t kBufferBytes = 81920;
    static constexpr uint32_t kHalfBytes = kBufferBytes / 2;
    // A piece played once stops this far before its end.
    static constexpr uint32_t kEndCutBytes = 10240;

    // Opens the piece and pre-fills the buffer; the caller sets volume and `run`, then
    // Start. A file that cannot be decoded, or is not mono at 22050 Hz, gives a stream
    // without data whose thread ends at once. A null mixer gives no buffer: nothing is heard
    // and the thread idles until stopped.
    MusicStream(std::shared_ptr<SoundMixer> mixer, std::string_view path, bool loop);
    MusicStream(std::shared_ptr<SoundMixer> mixer, DataStream stream, bool loop);
    ~MusicStream() override;

    int Run() override;

    // The buffer's volume in hundredths of a decibel; callable from the game's thread.
    void SetVolume(int32_t volume);
    SoundBufferId Buffer() const { return buffer_; }
    bool HasData() const { return decoderOpen_; }

    std::atomic<bool> loop{false};
    std::atomic<bool> run{false};
    // Counts the thread's looks at the play cursor, so a headless run can step the mixer
    // in lockstep with the thread.
    std::atomic<uint32_t> passes{0};

  private:
    enum class Fill { kFull, kEnded };
    // Decodes into [offset, offset + bytes) of the buffer; at the end of the data a
    // looping piece starts over from the beginning. `filled` gets the bytes written.
    Fill FillRegion(uint32_t offset, uint32_t bytes, uint32_t* filled);
    uint32_t Advance(uint32_t cursor);
    int Drain();
    void StopBuffer();

    std::shared_ptr<SoundMixer> mixer_;
    SoundBufferId buffer_ = kNoSoundBuffer;
    // Owned; allocated with the stream so that this header needs no decoder headers.
    std::unique_ptr<OggVorbis_File> decoder_;
    DataStream stream_;
    bool decoderOpen_ = false;
    int currentSection_ = 0;
    uint32_t nextHalf_ = 0;
    // Bytes written into the buffer since the start and bytes played since the start,
    // both counted along the piece, so the end is found however far the cursor jumps
    // between two looks.
    uint64_t written_ = 0;
    uint64_t played_ = 0;
    uint32_t lastCursor_ = 0;
    bool ended_ = false;
    uint64_t endPosition_ = 0;
    uint64_t decodedSinceStart_ = 0;
};

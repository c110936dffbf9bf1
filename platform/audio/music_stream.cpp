#include "platform/audio/music_stream.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/audio/ogg_callbacks.h"
#include "platform/host/clock.h"

namespace {
// Holes are skipped; this many in a row means the stream is broken beyond them.
constexpr int kMaxHolesInARow = 64;
}  // namespace

MusicStream::MusicStream(std::shared_ptr<SoundMixer> mixer, std::string_view path, bool loop)
    : MusicStream(std::move(mixer), OpenDataStream(path, true), loop) {}

MusicStream::MusicStream(std::shared_ptr<SoundMixer> soundMixer, DataStream file, bool loopPiece)
    : mixer(std::move(soundMixer)), stream(std::move(file)) {
    decoder = std::make_unique<OggVorbis_File>();
    std::memset(decoder.get(), 0, sizeof *decoder);
    loop = loopPiece;
    if (mixer) buffer = mixer->CreateBuffer(kBufferBytes);
    decoderOpen = OpenOggDecoder(decoder.get(), &stream);
    if (decoderOpen) {
        vorbis_info* info = ov_info(decoder.get(), -1);
        // Nothing is resampled or mixed down: any other format would play as noise.
        if (!info || info->channels != 1 || info->rate != SoundMixer::kSampleRate) {
            ov_clear(decoder.get());
            decoderOpen = false;
        }
    }
    if (decoderOpen && buffer != kNoSoundBuffer) {
        uint32_t filled = 0;
        if (FillRegion(0, kBufferBytes, &filled) == Fill::kEnded) {
            ended = true;
            endPosition = filled;
        }
    }
    written = kBufferBytes;
    nextHalf = 0;
}

MusicStream::~MusicStream() {
    run = false;
    Join();
    if (decoderOpen) ov_clear(decoder.get());
    if (buffer != kNoSoundBuffer) mixer->Release(buffer);
}

void MusicStream::SetVolume(int32_t volume) {
    if (buffer != kNoSoundBuffer) mixer->SetVolume(buffer, volume);
}

MusicStream::Fill MusicStream::FillRegion(uint32_t offset, uint32_t bytes, uint32_t* filled) {
    *filled = 0;
    auto* out = static_cast<char*>(mixer->Lock(buffer, offset, bytes));
    if (!out) return Fill::kEnded;
    uint32_t n = 0;
    int holes = 0;
    Fill result = Fill::kFull;
    while (n < bytes) {
        long got = ov_read(decoder.get(), out + n, int(bytes - n), 0, 2, 1, &currentSection);
        if (got > 0) {
            n += uint32_t(got);
            decodedSinceStart += uint64_t(got);
            holes = 0;
            continue;
        }
        if (got == OV_HOLE && ++holes <= kMaxHolesInARow) continue;
        // The end of the data (or a break in it). A looping piece starts over, but only
        // when it gave sound since the last start and the seek works: an empty or broken
        // file must not spin here.
        if (loop && decodedSinceStart > 0 && ov_raw_seek(decoder.get(), 0) == 0) {
            decodedSinceStart = 0;
            holes = 0;
            continue;
        }
        result = Fill::kEnded;
        break;
    }
    // The rest of a last half is silence, not sound from a lap ago.
    if (n < bytes) std::memset(out + n, 0, bytes - n);
    mixer->Unlock(buffer, bytes);
    *filled = n;
    return result;
}

uint32_t MusicStream::Advance(uint32_t cursor) {
    played += (uint64_t(cursor) + kBufferBytes - lastCursor) % kBufferBytes;
    lastCursor = cursor;
    return cursor;
}

void MusicStream::StopBuffer() {
    if (buffer != kNoSoundBuffer) mixer->Stop(buffer);
}

int MusicStream::Run() {
    if (buffer == kNoSoundBuffer) {
        while (run) {
            ++passes;
            SleepMs(1);
        }
        return 0;
    }
    if (!decoderOpen) return 0;
    mixer->SetPosition(buffer, 0);
    lastCursor = 0;
    played = 0;
    if (ended) return Drain();
    mixer->Play(buffer, true);
    while (run) {
        uint32_t c = Advance(mixer->GetPosition(buffer));
        // One refill per half change; the same cursor is tested again afterwards.
        while (c < nextHalf || c >= nextHalf + kHalfBytes) {
            uint32_t filled = 0;
            Fill result = FillRegion(nextHalf, kHalfBytes, &filled);
            uint64_t halfStart = written;
            written += kHalfBytes;
            if (result == Fill::kEnded) {
                ended = true;
                endPosition = halfStart + filled;
                return Drain();
            }
            nextHalf = c < nextHalf ? 0 : nextHalf + kHalfBytes;
        }
        ++passes;
        SleepMs(1);
    }
    StopBuffer();
    return 0;
}

int MusicStream::Drain() {
    // The last kEndCutBytes are not played; when fewer than that lie past the start of the
    // buffer, the piece stops where the cursor wraps.
    const uint64_t cut = std::min<uint64_t>(kEndCutBytes, endPosition % kBufferBytes);
    const uint64_t stopAt = endPosition - cut;
    if (played < stopAt && !mixer->IsPlaying(buffer)) mixer->Play(buffer, true);
    while (run) {
        Advance(mixer->GetPosition(buffer));
        if (played >= stopAt) break;
        ++passes;
        SleepMs(1);
    }
    StopBuffer();
    ++passes;
    return 0;
}

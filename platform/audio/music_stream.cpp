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
    : mixer_(std::move(soundMixer)), stream_(std::move(file)) {
    decoder_ = std::make_unique<OggVorbis_File>();
    std::memset(decoder_.get(), 0, sizeof *decoder_);
    loop = loopPiece;
    if (mixer_) buffer_ = mixer_->CreateBuffer(kBufferBytes);
    decoderOpen_ = OpenOggDecoder(decoder_.get(), &stream_);
    if (decoderOpen_) {
        vorbis_info* info = ov_info(decoder_.get(), -1);
        // Nothing is resampled or mixed down: any other format would play as noise.
        if (!info || info->channels != 1 || info->rate != SoundMixer::kSampleRate) {
            ov_clear(decoder_.get());
            decoderOpen_ = false;
        }
    }
    if (decoderOpen_ && buffer_ != kNoSoundBuffer) {
        uint32_t filled = 0;
        if (FillRegion(0, kBufferBytes, &filled) == Fill::kEnded) {
            ended_ = true;
            endPosition_ = filled;
        }
    }
    written_ = kBufferBytes;
    nextHalf_ = 0;
}

MusicStream::~MusicStream() {
    run = false;
    Join();
    if (decoderOpen_) ov_clear(decoder_.get());
    if (buffer_ != kNoSoundBuffer) mixer_->Release(buffer_);
}

void MusicStream::SetVolume(int32_t volume) {
    if (buffer_ != kNoSoundBuffer) mixer_->SetVolume(buffer_, volume);
}

MusicStream::Fill MusicStream::FillRegion(uint32_t offset, uint32_t bytes, uint32_t* filled) {
    *filled = 0;
    auto* out = static_cast<char*>(mixer_->Lock(buffer_, offset, bytes));
    if (!out) return Fill::kEnded;
    uint32_t n = 0;
    int holes = 0;
    Fill result = Fill::kFull;
    while (n < bytes) {
        long got = ov_read(decoder_.get(), out + n, int(bytes - n), 0, 2, 1, &currentSection_);
        if (got > 0) {
            n += uint32_t(got);
            decodedSinceStart_ += uint64_t(got);
            holes = 0;
            continue;
        }
        if (got == OV_HOLE && ++holes <= kMaxHolesInARow) continue;
        // The end of the data (or a break in it). A looping piece starts over, but only
        // when it gave sound since the last start and the seek works: an empty or broken
        // file must not spin here.
        if (loop && decodedSinceStart_ > 0 && ov_raw_seek(decoder_.get(), 0) == 0) {
            decodedSinceStart_ = 0;
            holes = 0;
            continue;
        }
        result = Fill::kEnded;
        break;
    }
    // The rest of a last half is silence, not sound from a lap ago.
    if (n < bytes) std::memset(out + n, 0, bytes - n);
    mixer_->Unlock(buffer_, bytes);
    *filled = n;
    return result;
}

uint32_t MusicStream::Advance(uint32_t cursor) {
    played_ += (uint64_t(cursor) + kBufferBytes - lastCursor_) % kBufferBytes;
    lastCursor_ = cursor;
    return cursor;
}

void MusicStream::StopBuffer() {
    if (buffer_ != kNoSoundBuffer) mixer_->Stop(buffer_);
}

int MusicStream::Run() {
    if (buffer_ == kNoSoundBuffer) {
        while (run) {
            ++passes;
            SleepMs(1);
        }
        return 0;
    }
    if (!decoderOpen_) return 0;
    mixer_->SetPosition(buffer_, 0);
    lastCursor_ = 0;
    played_ = 0;
    if (ended_) return Drain();
    mixer_->Play(buffer_, true);
    while (run) {
        uint32_t c = Advance(mixer_->GetPosition(buffer_));
        // One refill per half change; the same cursor is tested again afterwards.
        while (c < nextHalf_ || c >= nextHalf_ + kHalfBytes) {
            uint32_t filled = 0;
            Fill result = FillRegion(nextHalf_, kHalfBytes, &filled);
            uint64_t halfStart = written_;
            written_ += kHalfBytes;
            if (result == Fill::kEnded) {
                ended_ = true;
                endPosition_ = halfStart + filled;
                return Drain();
            }
            nextHalf_ = c < nextHalf_ ? 0 : nextHalf_ + kHalfBytes;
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
    const uint64_t cut = std::min<uint64_t>(kEndCutBytes, endPosition_ % kBufferBytes);
    const uint64_t stopAt = endPosition_ - cut;
    if (played_ < stopAt && !mixer_->IsPlaying(buffer_)) mixer_->Play(buffer_, true);
    while (run) {
        Advance(mixer_->GetPosition(buffer_));
        if (played_ >= stopAt) break;
        ++passes;
        SleepMs(1);
    }
    StopBuffer();
    ++passes;
    return 0;
}

/*
 * Runs the music thread against a null audio device whose output is rendered on demand, then
 * compares what was heard with the decoded piece sample by sample. A test writes an Ogg file,
 * starts it through the device or a MusicStream of its own, and alternates rendering with waiting
 * for the thread's pass counter. This keeps playback in step with the thread instead of with real
 * time. Stops, loops, unusable files, a failing seek, a missing buffer and volume changes are
 * covered.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/audio/audio_device.h"
#include "platform/audio/music_stream.h"
#include "tests/support/null_audio.h"
#include "tests/support/ogg_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;
// Only a failing wait lasts this long; a successful one ends soon after its condition holds.
constexpr auto kPatience = std::chrono::seconds(10);
constexpr size_t kStep = 2048;  // samples rendered between two looks of the thread

// The condition is tested before the deadline, so one that already holds succeeds without
// sleeping. It is called over and over, so it must be cheap and repeatable.
template <typename Condition>
bool WaitFor(Condition condition) {
    const auto deadline = Clock::now() + kPatience;
    while (!condition()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

class MusicStreamTest : public ::testing::Test {
  protected:
    MusicStreamTest() : cwd_(dir_.path()) {}

    // Returns the decoder's samples rather than TestMelody's, so that tests can demand exact
    // equality whatever the encoding changed.
    std::vector<int16_t> Piece(const std::string& name, size_t samples,
                               const OggFixtureOptions& options = {}) {
        std::vector<int16_t> decoded =
            WriteOggFile(dir_ / ("data/music/" + name + ".ogg"), TestMelody(samples, 2), options);
        // EXPECT is used because ASSERT needs a void function; Listen and Play follow the same
        // rule.
        EXPECT_EQ(decoded.size(), samples);
        return decoded;
    }

    // Waits until the thread has looked at the cursor (or ended), so the first sample
    // rendered is the first one it plays.
    bool WaitForStart(MusicStream* music) {
        return WaitFor([&] { return music->passes > 0 || !music->IsRunning(); });
    }

    // Renders in small steps, each followed by two full passes of the music thread, as a
    // real output and a thread that keeps up would go.
    std::vector<int16_t> Listen(MusicStream* music, size_t samples) {
        std::vector<int16_t> out;
        while (out.size() < samples) {
            uint32_t seen = music->passes;
            // The last step is cut to fit: 5000 samples are rendered as 2048, 2048 and 904. Once
            // the thread has ended the wait returns at once, and rendering goes on to the full
            // length.
            std::vector<int16_t> part = audio_.Render(std::min(kStep, samples - out.size()));
            out.insert(out.end(), part.begin(), part.end());
            EXPECT_TRUE(WaitFor([&] { return music->passes >= seen + 2 || !music->IsRunning(); }));
        }
        return out;
    }

    // The device owns the returned stream, so the pointer must not be used after another
    // PlayMusic.
    MusicStream* Play(const std::string& name, bool loop) {
        audio_.device()->PlayMusic("data\\music\\" + name + ".ogg", loop);
        MusicStream* music = audio_.device()->music.get();
        EXPECT_TRUE(WaitForStart(music));
        return music;
    }

    TempDir dir_;
    ScopedWorkingDirectory cwd_;
    ScopedNullAudio audio_;
};

// Drops only the silence at the end: {5, 0, 3, 0, 0} gives 3, and output that is all zero gives 0.
size_t HeardLength(const std::vector<int16_t>& out) {
    size_t n = out.size();
    while (n > 0 && out[n - 1] == 0) --n;
    return n;
}

TEST_F(MusicStreamTest, PlayedOnceStopsTenThousandBytesBeforeTheEnd) {
    struct Case {
        const char* what;
        size_t samples;
        // Samples are two bytes, so the 10240-byte cut is 5120 samples, and the buffer holds 40960
        // samples, or 81920 bytes. 61440 is one buffer plus a half and stops at 56320. 42960 ends
        // 2000 samples into the first half, less than the cut, so the stop falls on the wrap at
        // 40960. 63440 ends 2000 samples into the second half, and its cut reaches back across the
        // middle to 58320. 3000 is shorter than the cut, so nothing is heard.
        size_t heard;  // samples that must be heard before the stop
    } cases[] = {
        {"longer than the buffer", 72765, 72765 - 5120},
        {"ends exactly on the middle of the buffer", 61440, 61440 - 5120},
        {"ends exactly where the buffer wraps: nothing to cut", 81920, 81920},
        {"under 10240 bytes in the first half: stops at the wrap", 42960, 40960},
        {"under 10240 bytes in the second half", 63440, 63440 - 5120},
        {"shorter than the buffer", 22480, 22480 - 5120},
        {"shorter than the cut: nothing heard", 3000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int16_t> piece = Piece("once", c.samples);
        MusicStream* music = Play("once", false);
        // Three extra steps carry the rendering past the end, so that the stop itself is in the
        // output.
        std::vector<int16_t> out = Listen(music, c.samples + 3 * kStep);
        ASSERT_TRUE(WaitFor([&] { return !music->IsRunning(); }));
        size_t heard = HeardLength(out);
        EXPECT_GE(heard, c.heard);
        // The thread sees the cursor only between render steps, so its stop may come up to one
        // step late.
        EXPECT_LE(heard, c.heard + kStep);
        EXPECT_TRUE(std::equal(out.begin(), out.begin() + heard, piece.begin()));
        EXPECT_FALSE(audio_.mixer().IsPlaying(music->Buffer()));
    }
}

TEST_F(MusicStreamTest, LoopedPieceGoesOnWithoutGap) {
    struct Case {
        const char* what;
        size_t samples;
    } cases[] = {{"longer than the buffer", 72765},
                 {"shorter than the buffer", 11025},
                 {"exactly half the buffer", 20480}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int16_t> piece = Piece("loop", c.samples);
        MusicStream* music = Play("loop", true);
        // Short pieces need more than three rounds to take the buffer through several wraps: 11025
        // samples are heard for 163840, almost 15 rounds, while 72765 gets exactly three.
        const size_t total = std::max<size_t>(3 * c.samples, 2 * MusicStream::kBufferBytes);
        std::vector<int16_t> out = Listen(music, total);
        for (size_t i = 0; i < out.size(); ++i) {
            // One sample lost or doubled at a seam would shift everything after it, so the first
            // mismatch ends the test.
            ASSERT_EQ(out[i], piece[i % piece.size()]) << "sample " << i;
        }
        EXPECT_TRUE(music->IsRunning());
        audio_.device()->StopMusic();
        ASSERT_TRUE(WaitFor([&] { return !music->IsRunning(); }));
        EXPECT_FALSE(audio_.mixer().IsPlaying(music->Buffer()));
    }
}

TEST_F(MusicStreamTest, PlayAfterStopJoinsTheOldThreadAndStartsTheNewPiece) {
    Piece("first", 72765);
    std::vector<int16_t> second = Piece("second", 30000);
    MusicStream* first = Play("first", true);
    Listen(first, 30000);
    audio_.device()->StopMusic();
    MusicStream* next = Play("second", true);
    EXPECT_NE(next, nullptr);
    EXPECT_EQ(audio_.mixer().BufferCount(), 1u);  // the old stream is gone with its buffer
    std::vector<int16_t> out = Listen(next, 10000);
    EXPECT_TRUE(std::equal(out.begin(), out.end(), second.begin()));
}

TEST_F(MusicStreamTest, StoppingADrainingPieceNeverHangs) {
    Piece("short", 22480);  // wholly in the pre-fill: the thread goes straight to the drain
    // Nothing renders, so the cursor never reaches the end; only `run` can end the thread.
    MusicStream* music = Play("short", false);
    EXPECT_TRUE(music->IsRunning());
    audio_.device()->StopMusic();
    EXPECT_TRUE(WaitFor([&] { return !music->IsRunning(); }));

    Play("short", false);
    audio_.device()->PlayMusic("data\\music\\short.ogg", false);  // deletes a draining stream
    DeleteAudioDevice(audio_.device());  // and shutting down joins the last one
}

TEST_F(MusicStreamTest, PiecesWithoutSoundEndTheThread) {
    std::vector<unsigned char> garbage(5000);
    // A fixed byte pattern (7, 138, 13, ...) keeps the garbage the same on each run.
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = uint8_t(i * 131 + 7);
    WriteScrambledFile(dir_ / "data/music/garbage.ogg", garbage);
    Piece("empty", 0);
    // This file and the next are well-formed Ogg, but their channel count or rate is not one the
    // stream plays.
    Piece("stereo", 30000, {.channels = 2});
    Piece("fast", 30000, {.rate = 44100});
    // Looping is tried too, since a piece that yields no samples must not send the thread back to
    // the start for ever.
    for (const char* name : {"missing", "garbage", "empty", "stereo", "fast"}) {
        for (bool loop : {false, true}) {
            SCOPED_TRACE(std::string(name) + (loop ? " looped" : " once"));
            MusicStream* music = Play(name, loop);
            EXPECT_TRUE(WaitFor([&] { return !music->IsRunning(); }));
            for (int16_t s : audio_.Render(4096)) ASSERT_EQ(s, 0);
        }
    }
}

TEST_F(MusicStreamTest, LoopWhoseSeekFailsPlaysOnceAndEnds) {
    std::vector<int16_t> piece(50000);
    std::vector<unsigned char> bytes = EncodeOgg(TestMelody(piece.size(), 4));
    // Until here piece only supplied the length; now it holds the samples to compare with.
    piece = DecodeOgg(bytes);
    DataStream stream = OpenMemoryDataStream(bytes.data(), bytes.size());
    stream.seek = [](DataStream*, int32_t, int) -> int32_t { return -1; };
    MusicStream music(audio_.device()->mixer, std::move(stream), true);
    ASSERT_TRUE(music.HasData());
    // run is set before Start because the thread ends when it finds run cleared.
    music.run = true;
    ASSERT_TRUE(music.Start());
    ASSERT_TRUE(WaitForStart(&music));
    // Renders three lengths, so a second round would show up as more than piece.size() heard
    // samples.
    std::vector<int16_t> out = Listen(&music, 3 * piece.size());
    ASSERT_TRUE(WaitFor([&] { return !music.IsRunning(); }));
    size_t heard = HeardLength(out);
    EXPECT_GE(heard, piece.size() - 5120);
    EXPECT_LE(heard, piece.size());
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + heard, piece.begin()));
}

TEST_F(MusicStreamTest, NoBufferMeansSilenceUntilStopped) {
    Piece("tune", 30000);
    // With no mixer there is no buffer to fill, yet setting the volume must work and the thread
    // must go on making passes until run is cleared.
    MusicStream music(nullptr, "data\\music\\tune.ogg", true);
    music.SetVolume(0);
    music.run = true;
    ASSERT_TRUE(music.Start());
    EXPECT_TRUE(WaitFor([&] { return music.passes > 3; }));
    EXPECT_TRUE(music.IsRunning());
    music.run = false;
    EXPECT_TRUE(WaitFor([&] { return !music.IsRunning(); }));
}

TEST_F(MusicStreamTest, VolumeAndMuteReachThePlayingMusic) {
    std::vector<int16_t> piece = Piece("tune", 72765);
    AudioDevice* device = audio_.device();
    device->ToggleMute();
    MusicStream* music = Play("tune", true);
    for (int16_t s : Listen(music, 4096)) ASSERT_EQ(s, 0);  // muted when it starts

    device->SetMusicVolume(-2000);  // still muted
    for (int16_t s : Listen(music, 4096)) ASSERT_EQ(s, 0);
    EXPECT_FALSE(device->ToggleMute());
    Listen(music, 1024);  // past the glide
    // The music advances while muted, so the samples rendered so far, 9216, give the place in the
    // piece.
    size_t at = 4096 + 4096 + 1024;
    std::vector<int16_t> out = Listen(music, 4096);
    for (size_t i = 0; i < out.size(); ++i) {
        // Volume is in hundredths of a decibel: -2000 is -20 dB, a factor of 0.1. The tolerance of
        // 1 allows for rounding.
        ASSERT_NEAR(out[i], piece[(at + i) % piece.size()] * 0.1, 1.0) << i;
    }
    SetMusicVolume(128);  // the game's setter, setting 128 = full volume
    Listen(music, 1024);
    at += 4096 + 1024;
    out = Listen(music, 4096);
    // At full volume the samples pass through unchanged, so the comparison is exact.
    for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], piece[(at + i) % piece.size()]);
}

}  // namespace

/*
 * These tests run the SDL audio output for real, with SDL's disk driver writing the mixed samples
 * to a raw file in place of a sound card. Two of them read that file back and look for the exact
 * samples they expect. The environment variables have to be set before the output is opened, and
 * the output has to be gone before the file is read. The last test names a driver that doesn't
 * exist and checks only that playback still comes to an end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "platform/audio/audio_device.h"
#include "platform/audio/music_stream.h"
#include "platform/host/sdl/sdl_audio_output.h"
#include "tests/support/ogg_fixture.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

// Polls every 2 ms for up to 10 s. The condition is tested before the deadline, so one that
// already holds returns true without sleeping.
template <typename Condition>
bool WaitFor(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

TEST(SdlAudioOutputTest, MixedSamplesReachTheDevice) {
    TempDir dir;
    const std::string file = (dir / "heard.raw").string();
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv target("SDL_DISKAUDIOFILE", file);
    // A 1 ms delay per block lets the disk driver run much faster than the sound would play.
    ScopedEnv delay("SDL_DISKAUDIODELAY", "1");

    std::vector<int16_t> tune(3000);
    // A ramp from -12000 to 8993 in steps of 7. No value repeats, so the search below can match in
    // one place only.
    for (size_t i = 0; i < tune.size(); ++i) tune[i] = int16_t(int(i * 7) - 12000);
    {
        std::unique_ptr<AudioOutput> output = OpenSdlAudioOutput();
        ASSERT_NE(output, nullptr);
        std::shared_ptr<SoundMixer> mixer = output->Mixer();
        SoundBufferId voice = mixer->CreateBuffer(tune);
        mixer->SetVolume(voice, -600);  // half the amplitude
        ASSERT_TRUE(mixer->Play(voice, false));
        ASSERT_TRUE(WaitFor([&] { return !mixer->IsPlaying(voice); }));
        // A few more blocks, so the last one with sound is written out.
        ASSERT_TRUE(WaitFor([&] {
            std::error_code error;
            return std::filesystem::file_size(file, error) > (tune.size() + 4096) * 2;
        }));
    }
    std::vector<unsigned char> bytes = ReadFileBytes(file);
    std::vector<int16_t> heard(bytes.size() / 2);
    for (size_t i = 0; i < heard.size(); ++i) {
        heard[i] = int16_t(uint16_t(bytes[2 * i]) | uint16_t(bytes[2 * i + 1]) << 8);
    }
    std::vector<int16_t> expected(tune.size());
    for (size_t i = 0; i < tune.size(); ++i) {
        expected[i] = int16_t(std::lround(tune[i] * GainOfVolume(-600)));
    }
    // The whole tune must appear as one unbroken run, so a dropped, repeated or altered sample
    // makes the search fail.
    auto found = std::search(heard.begin(), heard.end(), expected.begin(), expected.end());
    ASSERT_NE(found, heard.end());
    // Silence before and after: it sounded once.
    EXPECT_TRUE(std::all_of(heard.begin(), found, [](int16_t s) { return s == 0; }));
    EXPECT_TRUE(
        std::all_of(found + long(expected.size()), heard.end(), [](int16_t s) { return s == 0; }));
}

// Joins byte pairs with the low byte first: 0x10, 0x27 becomes 0x2710, which is 10000. An odd last
// byte is dropped.
std::vector<int16_t> ReadSamples(const std::string& file) {
    std::vector<unsigned char> bytes = ReadFileBytes(file);
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = int16_t(uint16_t(bytes[2 * i]) | uint16_t(bytes[2 * i + 1]) << 8);
    }
    return samples;
}

// The whole way in real time: the device on SDL's disk driver, the music thread refilling
// its buffer while SDL's thread drains it.
TEST(SdlAudioOutputTest, MusicPlaysInRealTimeWithoutGaps) {
    TempDir dir;
    ScopedWorkingDirectory cwd(dir.path());
    const std::string file = (dir / "heard.raw").string();
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv target("SDL_DISKAUDIOFILE", file);
    std::vector<int16_t> piece =
        WriteOggFile(dir / "data/music/theme.ogg", TestMelody(66150, 5));  // 3 s
    SetAudioOutputFactory(nullptr);
    // Deleting the current device makes the next GetAudioDevice build a new one, which opens under
    // the driver settings made above.
    DeleteAudioDevice(GetAudioDevice());
    AudioDevice* device = GetAudioDevice();
    ASSERT_TRUE(device->IsAvailable());
    PlayMusic("data\\music\\theme.ogg", 1);
    MusicStream* music = device->music.get();
    EXPECT_TRUE(WaitFor([&] { return !music->IsRunning(); }));
    // Closes the output, so the file is complete before it is read.
    DeleteAudioDevice(device);

    std::vector<int16_t> heard = ReadSamples(file);
    auto start = std::find_if(heard.begin(), heard.end(), [](int16_t s) { return s != 0; });
    ASSERT_NE(start, heard.end());
    // The stream leaves out the end of the piece. The cut is given in bytes and a sample takes
    // two, hence the division.
    const size_t expected = piece.size() - MusicStream::kEndCutBytes / 2;
    // Also keeps the comparison below from running past the end of what was heard.
    ASSERT_GE(size_t(heard.end() - start), expected);
    // The first sample of the piece may be 0 itself; line up on the first one that is not.
    auto first = std::find_if(piece.begin(), piece.end(), [](int16_t s) { return s != 0; });
    EXPECT_TRUE(std::equal(first, piece.begin() + long(expected), start));
}

TEST(SdlAudioOutputTest, WithoutADeviceTheDummyDriverKeepsTime) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    std::unique_ptr<AudioOutput> output = OpenSdlAudioOutput();
    ASSERT_NE(output, nullptr);
    std::shared_ptr<SoundMixer> mixer = output->Mixer();
    // At 22050 samples a second, 2205 samples last 0.1 s. The voice can finish only if something
    // keeps drawing samples from the mixer, even with no usable driver.
    SoundBufferId voice = mixer->CreateBuffer(std::vector<int16_t>(2205, 1000));  // 0.1 s
    ASSERT_TRUE(mixer->Play(voice, false));
    EXPECT_TRUE(WaitFor([&] { return !mixer->IsPlaying(voice); }));
}

}  // namespace

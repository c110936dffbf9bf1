/*
 * Checks a 16-bit software mixer by pulling its output through Render and comparing it sample by
 * sample. A test creates a buffer, starts or changes it, and then renders; playback moves on by
 * the number of samples rendered, so the order of calls decides what is heard. Positions, sizes
 * and lock offsets are in bytes, two to a sample.
 */
#include "platform/host/sound_mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

std::vector<int16_t> Render(SoundMixer& mixer, size_t n) {
    std::vector<int16_t> out(n);
    mixer.Render(out.data(), n);
    return out;
}

// Counts from step rather than from 0, so no sample of the ramps used here can be mistaken for the
// silence the mixer writes.
std::vector<int16_t> Ramp(int n, int16_t step = 100) {
    std::vector<int16_t> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) v[size_t(i)] = int16_t((i + 1) * step);
    return v;
}

TEST(SoundMixerTest, GainFollowsHundredthsOfADecibel) {
    struct Case {
        int32_t volume;
        float gain;
    } cases[] = {{0, 1.0f},      {-2000, 0.1f},  {-600, 0.501187f},
                 {-10000, 0.0f}, {-20000, 0.0f}, {500, 1.0f}};
    // The gain is 10 to the power volume / 2000: -600 gives 10^-0.3, about 0.501. Volumes above 0
    // are held at full gain.
    for (const Case& c : cases) EXPECT_NEAR(GainOfVolume(c.volume), c.gain, 1e-5) << c.volume;
}

TEST(SoundMixerTest, PlayOnceEndsAndRewindsStopKeepsPosition) {
    SoundMixer mixer;
    SoundBufferId b = mixer.CreateBuffer(Ramp(10));
    ASSERT_TRUE(mixer.Play(b, false));
    EXPECT_EQ(Render(mixer, 4), (std::vector<int16_t>{100, 200, 300, 400}));
    EXPECT_EQ(mixer.GetPosition(b), 8u);
    mixer.Stop(b);
    EXPECT_EQ(Render(mixer, 2), (std::vector<int16_t>{0, 0}));
    EXPECT_EQ(mixer.GetPosition(b), 8u);
    mixer.Play(b, false);  // resumes where it stopped
    // Six samples were left, so two zeros pad the block. Running off the end also rewinds, unlike
    // Stop.
    EXPECT_EQ(Render(mixer, 8), (std::vector<int16_t>{500, 600, 700, 800, 900, 1000, 0, 0}));
    EXPECT_FALSE(mixer.IsPlaying(b));
    EXPECT_EQ(mixer.GetPosition(b), 0u);
}

TEST(SoundMixerTest, LoopingWrapsWithoutGap) {
    SoundMixer mixer;
    SoundBufferId b = mixer.CreateBuffer(Ramp(3));
    mixer.Play(b, true);
    EXPECT_EQ(Render(mixer, 7), (std::vector<int16_t>{100, 200, 300, 100, 200, 300, 100}));
    EXPECT_TRUE(mixer.IsLooping(b));
    // Seven samples over a loop of three leave the position one sample in, which is byte 2.
    EXPECT_EQ(mixer.GetPosition(b), 2u);
}

TEST(SoundMixerTest, DuplicatesShareSamplesAndMixWithClipping) {
    SoundMixer mixer;
    SoundBufferId a = mixer.CreateBuffer(std::vector<int16_t>{20000, -20000, 5});
    SoundBufferId b = mixer.Duplicate(a);
    ASSERT_NE(b, kNoSoundBuffer);
    // Writing through one voice changes what both play.
    auto* region = static_cast<unsigned char*>(mixer.Lock(b, 4, 2));
    ASSERT_NE(region, nullptr);
    region[0] = 0x10;  // 16, little-endian
    region[1] = 0x00;
    mixer.Unlock(b, 2);
    mixer.Play(a, false);
    mixer.Play(b, false);
    // 20000 + 20000 does not fit in 16 bits and is clamped, not wrapped; the third sample is the
    // 16 written through b, counted twice.
    EXPECT_EQ(Render(mixer, 3), (std::vector<int16_t>{32767, -32768, 32}));
    mixer.Release(a);
    EXPECT_EQ(mixer.GetSize(b), 6u);  // the duplicate keeps the samples alive
}

TEST(SoundMixerTest, VolumeChangeGlidesInsteadOfJumping) {
    SoundMixer mixer;
    SoundBufferId b = mixer.CreateBuffer(std::vector<int16_t>(1000, 10000));
    mixer.SetVolume(b, -2000);  // set while stopped: applies at once
    mixer.Play(b, true);
    EXPECT_EQ(Render(mixer, 1)[0], 1000);
    mixer.SetVolume(b, 0);
    // The ten samples past the ramp let the gain settle, so back() is the full 10000. The + 1 in
    // the bound allows for rounding to whole samples.
    std::vector<int16_t> out = Render(mixer, SoundMixer::kVolumeRampSamples + 10);
    for (size_t i = 1; i < out.size(); ++i) {
        EXPECT_LE(std::abs(out[i] - out[i - 1]), 10000 / SoundMixer::kVolumeRampSamples + 1);
    }
    EXPECT_EQ(out.back(), 10000);
    mixer.SetVolume(b, SoundMixer::kSilentVolume);
    EXPECT_EQ(Render(mixer, SoundMixer::kVolumeRampSamples + 1).back(), 0);
}

TEST(SoundMixerTest, BadRequestsAreRefusedOrIgnored) {
    SoundMixer mixer;
    SoundBufferId b = mixer.CreateBuffer(8);
    EXPECT_EQ(mixer.Lock(b, 1, 2), nullptr);    // not whole samples
    EXPECT_EQ(mixer.Lock(b, 6, 4), nullptr);    // beyond the end
    EXPECT_EQ(mixer.Lock(999, 0, 2), nullptr);  // unknown buffer
    // The buffer was created with a size in bytes, so 8 is four samples and this locks it whole.
    ASSERT_NE(mixer.Lock(b, 0, 8), nullptr);
    EXPECT_EQ(mixer.Lock(b, 0, 2), nullptr);  // already locked
    mixer.Unlock(b, 100);                     // more than locked: only the region counts
    EXPECT_FALSE(mixer.Play(mixer.CreateBuffer(0), false));
    EXPECT_FALSE(mixer.Play(999, false));
    mixer.SetVolume(999, 0);
    mixer.Release(999);
    EXPECT_EQ(mixer.GetPosition(999), 0u);
    mixer.Release(b);
    EXPECT_FALSE(mixer.Play(b, false));
}

}  // namespace

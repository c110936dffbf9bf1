/*
 * These tests load small Ogg files into a SoundBank and check its ids, reference counts, voices
 * and volumes through the mixer of a null audio device. Sound advances only when a test calls
 * Render, so positions and samples are exact and no test waits on a clock. The fixture writes the
 * files and changes the working directory first, because a bank loads its four default sounds by
 * relative path as it is constructed.
 */
#include "platform/audio/sound_bank.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/audio/audio_device.h"
#include "platform/host/random.h"
#include "tests/support/null_audio.h"
#include "tests/support/ogg_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

class SoundBankTest : public ::testing::Test {
  protected:
    SoundBankTest() : cwd_(dir_.path()) {
        for (const char* name : {"click", "fade", "tick", "error"}) {
            WriteOggFile(dir_ / ("data/sounds/" + std::string(name) + ".ogg"), TestMelody(2000));
        }
        beep_ = WriteOggFile(dir_ / "data/sounds/beep.ogg", TestMelody(4000, 3));
    }

    int Entries(const SoundBank& bank) {
        int n = 0;
        for (SoundBankEntry* e = bank.head; e; e = e->next) ++n;
        return n;
    }

    // The order of these members matters: cwd_ is built from dir_, and destruction runs in
    // reverse, so the audio goes first, then the working directory, then the files.
    TempDir dir_;
    ScopedWorkingDirectory cwd_;
    ScopedNullAudio audio_;
    // The samples WriteOggFile returned for beep.ogg, used as the reference for what is rendered.
    std::vector<int16_t> beep_;
};

TEST_F(SoundBankTest, IdsReferenceCountsAndDefaults) {
    SoundBank bank;
    EXPECT_EQ(bank.defaultSounds[kClickSound], 1);
    EXPECT_EQ(bank.defaultSounds[kFadeSound], 2);
    EXPECT_EQ(bank.defaultSounds[kTickSound], 3);
    EXPECT_EQ(bank.defaultSounds[kErrorSound], 4);
    ASSERT_NE(bank.Find(1), nullptr);
    EXPECT_EQ(bank.Find(1)->name, "data\\sounds\\click.ogg");
    // Each loaded sound gets nine voices, so it can overlap itself.
    EXPECT_EQ(bank.Find(1)->pool->count(), 9u);

    SoundId beep = bank.Load("data\\sounds\\beep.ogg");
    EXPECT_EQ(beep, 5);
    EXPECT_EQ(bank.Load("data\\sounds\\beep.ogg"), beep);
    // The new spelling gets its own entry and id, whether or not the file system finds a file
    // under it.
    EXPECT_EQ(bank.Load("data\\sounds\\BEEP.ogg"), 6);  // names compare exactly
    EXPECT_EQ(bank.Find(beep)->refCount, 2);
    bank.Release(beep);
    ASSERT_NE(bank.Find(beep), nullptr);
    bank.Release(beep);
    EXPECT_EQ(bank.Find(beep), nullptr);
    EXPECT_EQ(bank.Load("data\\sounds\\beep.ogg"), 7);  // ids never come back
    // The four defaults plus ids 6 and 7; the entry for id 5 went with its last reference.
    EXPECT_EQ(Entries(bank), 6);

    // Unknown ids do nothing.
    bank.Release(0);
    bank.Release(42);
    bank.Play(42);
    EXPECT_FALSE(bank.IsPlaying(42));
}

TEST_F(SoundBankTest, KeepsItsOwnCopyOfThePath) {
    SoundBank bank;
    std::string path = "data\\sounds\\beep.ogg";
    SoundId id = bank.Load(path);
    // Had the bank kept only a view of the caller's string, the name would change here and the
    // next Load would miss the entry.
    path.assign("something else entirely, long enough to move the bytes");
    EXPECT_EQ(bank.Find(id)->name, "data\\sounds\\beep.ogg");
    EXPECT_EQ(bank.Load("data\\sounds\\beep.ogg"), id);
}

TEST_F(SoundBankTest, DestroyingAfterReleasingADefaultFreesOnce) {
    size_t before = audio_.mixer().BufferCount();
    {
        SoundBank bank;
        bank.Load("data\\sounds\\beep.ogg");
        bank.Load("data\\sounds\\beep.ogg");
        bank.Release(bank.defaultSounds[kTickSound]);
        // Five sounds were loaded and one released, which leaves 4 * 9 = 36 buffers. The second
        // Load of the beep only raised its count.
        EXPECT_EQ(audio_.mixer().BufferCount(), before + 4 * 9);
    }
    // The beep still had two references, so the destructor frees entries whatever their count.
    EXPECT_EQ(audio_.mixer().BufferCount(), before);
}

TEST_F(SoundBankTest, PlaysTheDecodedSamplesAtTheEffectsVolume) {
    SoundBank bank;
    SoundId beep = bank.Load("data\\sounds\\beep.ogg");
    bank.Play(beep);
    EXPECT_TRUE(bank.IsPlaying(beep));
    std::vector<int16_t> heard = audio_.Render(beep_.size() + 100);
    EXPECT_TRUE(std::equal(beep_.begin(), beep_.end(), heard.begin()));
    EXPECT_EQ(heard.back(), 0);
    EXPECT_FALSE(bank.IsPlaying(beep));

    // Setting 78 is -2000: a tenth of the amplitude.
    SetEffectsVolume(78);
    EXPECT_EQ(audio_.device()->effectsVolume, -2000);
    bank.Play(beep);
    heard = audio_.Render(beep_.size());
    // Checks every 97th sample; the tolerance of 1 allows for rounding after scaling.
    for (size_t i = 0; i < beep_.size(); i += 97) {
        EXPECT_NEAR(heard[i], beep_[i] * 0.1, 1.0) << i;
    }
}

TEST_F(SoundBankTest, MuteSilencesNewAndSoundingVoices) {
    SoundBank bank;
    SoundId beep = bank.Load("data\\sounds\\beep.ogg");
    AudioDevice* device = audio_.device();
    bank.Play(beep);
    audio_.Render(100);
    EXPECT_TRUE(device->ToggleMute());
    bank.ApplyVolume();  // reaches the voice that is sounding
    std::vector<int16_t> heard = audio_.Render(1000);
    // A volume change on a sounding voice is ramped, so the first kVolumeRampSamples samples may
    // still be heard.
    for (size_t i = SoundMixer::kVolumeRampSamples; i < heard.size(); ++i) ASSERT_EQ(heard[i], 0);
    bank.Play(beep);  // a new voice starts muted
    heard = audio_.Render(1000);
    // No ramp is skipped here: the new voice must be silent from its first sample. Muted voices
    // still advance and count as playing.
    for (int16_t s : heard) ASSERT_EQ(s, 0);
    EXPECT_TRUE(bank.IsPlaying(beep));

    // The game's setter clears the mute; the next play is heard.
    SetEffectsVolume(128);
    EXPECT_FALSE(device->IsMuted());
    // Lets both earlier voices run out, so that sample 50 below comes from the new voice alone.
    audio_.Render(beep_.size());
    bank.Play(beep);
    heard = audio_.Render(100);
    EXPECT_EQ(heard[50], beep_[50]);
}

TEST_F(SoundBankTest, TenthPlayStealsOneOfTheNineVoices) {
    SoundBank bank;
    SoundId beep = bank.Load("data\\sounds\\beep.ogg");
    SoundPool& pool = *bank.Find(beep)->pool;
    SeedRandom(7);
    for (int i = 0; i < 9; ++i) {
        bank.Play(beep);
        // After the loop the earliest voice is 90 samples in and the latest 10, so all nine are
        // still sounding and none is at position 0.
        audio_.Render(10);  // each voice a little further along
    }
    std::vector<uint32_t> before;
    for (SoundBufferId v : pool.buffers) {
        ASSERT_TRUE(audio_.mixer().IsPlaying(v));
        before.push_back(audio_.mixer().GetPosition(v));
    }
    SeedRandom(7);
    const int first = Random(), second = Random();
    // With the same seed again, Play should take the first number and leave the second for the
    // next call. No draw would give the first number here, and two draws would give the third.
    SeedRandom(7);
    bank.Play(beep);
    EXPECT_EQ(Random(), second) << "the tenth play draws one random number (" << first << ")";
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_TRUE(audio_.mixer().IsPlaying(pool.buffers[i]));
        // The stolen voice goes on from where it was stopped.
        EXPECT_EQ(audio_.mixer().GetPosition(pool.buffers[i]), before[i]) << i;
    }

    // A pool with fewer voices than asked for steals only among those that exist.
    pool.buffers.resize(2);
    // Both remaining voices are busy, so every one of these plays has to steal, which gives a bad
    // index fifty chances to show.
    for (int i = 0; i < 50; ++i) bank.Play(beep);
    EXPECT_TRUE(bank.IsPlaying(beep));
}

TEST_F(SoundBankTest, RefusedFilesGiveSilentPools) {
    std::vector<unsigned char> garbage(3000);
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = uint8_t(i * 37 + 11);
    WriteScrambledFile(dir_ / "data/sounds/garbage.ogg", garbage);
    std::vector<unsigned char> good = EncodeOgg(TestMelody(3000));
    good.resize(good.size() / 3);  // cut inside the first audio pages
    WriteScrambledFile(dir_ / "data/sounds/truncated.ogg", good);
    WriteOggFile(dir_ / "data/sounds/stereo.ogg", TestMelody(2000), {.channels = 2});
    WriteOggFile(dir_ / "data/sounds/fast.ogg", TestMelody(2000), {.rate = 44100});
    WriteOggFile(dir_ / "data/sounds/empty.ogg", {});
    // The file claims 2^40 samples more than it holds, about 2 TB at two bytes each, so its stated
    // length must not decide an allocation.
    WriteOggFile(dir_ / "data/sounds/huge.ogg", TestMelody(2000),
                 {.claimedExtraSamples = int64_t(1) << 40});

    // A refused file still gets an id and an entry, but its pool has no voices, so Play and
    // IsPlaying can be called on it as usual. The good file comes last to show that the refusals
    // leave the bank working.
    struct Case {
        const char* path;
        bool loads;
    } cases[] = {
        {"data\\sounds\\missing.ogg", false}, {"data\\sounds\\garbage.ogg", false},
        {"data\\sounds\\stereo.ogg", false},  {"data\\sounds\\fast.ogg", false},
        {"data\\sounds\\empty.ogg", false},   {"data\\sounds\\huge.ogg", false},
        {"data\\sounds\\beep.ogg", true},
    };
    SoundBank bank;
    for (const Case& c : cases) {
        SoundId id = bank.Load(c.path);
        EXPECT_GT(id, 0) << c.path;
        EXPECT_EQ(bank.Find(id)->pool->count(), c.loads ? 9u : 0u) << c.path;
        bank.Play(id);
        EXPECT_EQ(bank.IsPlaying(id), c.loads) << c.path;
    }
    // A truncated file plays what could be decoded, or nothing; never more than it holds.
    SoundId cut = bank.Load("data\\sounds\\truncated.ogg");
    SoundPool& pool = *bank.Find(cut)->pool;
    if (pool.count() > 0) {
        // GetSize counts bytes, so the full 3000 samples would be 6000.
        EXPECT_LT(audio_.mixer().GetSize(pool.buffers[0]), 3000u * 2);
    }
}

TEST(AudioDeviceTest, DeviceSetterKeepsTheMuteGameSettersClearIt) {
    ScopedNullAudio audio;
    AudioDevice* device = audio.device();
    ASSERT_TRUE(device->IsAvailable());
    // Settings run from 0 to 128 in steps of 40: 0 gives -5120, and 100 gives (100 - 128) * 40 =
    // -1120, as checked below.
    EXPECT_EQ(VolumeOfSetting(0), -5120);
    EXPECT_EQ(VolumeOfSetting(128), 0);
    device->ToggleMute();
    device->SetMusicVolume(-800);
    // The mute is kept apart from the volume, so the getter reports the new value even while
    // muted.
    EXPECT_EQ(device->GetMusicVolume(), -800);
    EXPECT_TRUE(device->IsMuted());
    SetMusicVolume(100);
    EXPECT_FALSE(device->IsMuted());
    EXPECT_EQ(device->GetMusicVolume(), -1120);
    EXPECT_EQ(GetAudioDevice(), device);
}

}  // namespace

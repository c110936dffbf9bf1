#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>
#include <vector>

#include "shell/profile/profile_store.h"
#include "shell/profile/settings_file.h"
#include "tests/shell/save_folder_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using Bytes = std::vector<unsigned char>;

// One complete state of the settings and the store.
struct Snapshot {
    uint8_t fullscreen;
    int32_t music;
    std::vector<PlayerProfile> records;
    int32_t current;

    void Apply() const {
        fullscreenSetting = fullscreen;
        musicVolumeSetting = music;
        ReplaceProfiles(records.data(), static_cast<int32_t>(records.size()), current);
    }
};

Snapshot Make(uint8_t fullscreen, int32_t music, int players, int32_t scoreBase) {
    Snapshot s{fullscreen, music, {}, 0};
    for (int i = 0; i < players; ++i) {
        PlayerProfile p = MakeNewProfile("Player" + std::to_string(i), i % 2 == 0);
        p.score = scoreBase + i;
        s.records.push_back(p);
    }
    s.current = players - 1;
    return s;
}

using SettingsFileCrashTest = SaveFolderTest;

// A player's progress must survive the game dying at any moment of a save: whenever the
// saving process is killed, the file on disk is the previous save or the new one, whole.
TEST_F(SettingsFileCrashTest, AKillAtAnyMomentLeavesTheOldOrTheNewFile) {
    // Two states of different lengths, so that a torn write cannot pass for either.
    const Snapshot first = Make(0, 30, 40, 1000);
    const Snapshot second = Make(1, 120, 65, 5000);
    second.Apply();
    ASSERT_EQ(SaveSettingsAndProfiles(), 1);
    const Bytes secondBytes = ReadFileBytes(NewFile());
    first.Apply();
    ASSERT_EQ(SaveSettingsAndProfiles(), 1);
    const Bytes firstBytes = ReadFileBytes(NewFile());
    ASSERT_NE(firstBytes.size(), secondBytes.size());

    std::mt19937 random(20261219);
    std::uniform_int_distribution<int> delayUs(0, 3000);
    constexpr int kKills = 200;
    int sawFirst = 0, sawSecond = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            // Alternate between the two states for ever, telling the parent after the first
            // save, so that the kill falls among saves rather than before them.
            bool toldParent = false;
            for (bool useSecond = true;; useSecond = !useSecond) {
                (useSecond ? second : first).Apply();
                if (SaveSettingsAndProfiles() != 1) _exit(3);
                if (!toldParent) {
                    char byte = 1;
                    if (write(ready[1], &byte, 1) != 1) _exit(4);
                    toldParent = true;
                }
            }
        }
        close(ready[1]);
        char byte = 0;
        const bool started = read(ready[0], &byte, 1) == 1;
        close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(started) << "the saving child stopped on its own, status " << status;
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;

        const Bytes onDisk = ReadFileBytes(NewFile());
        if (onDisk == firstBytes) {
            ++sawFirst;
        } else if (onDisk == secondBytes) {
            ++sawSecond;
        } else {
            FAIL() << "after kill " << kill << " the file holds " << onDisk.size()
                   << " bytes that are neither save";
        }
    }
    // Both outcomes turned up, so the kills really fell among the saves.
    EXPECT_GT(sawFirst, 0);
    EXPECT_GT(sawSecond, 0);

    // The kills left temporary files behind; the start-up clean-up takes exactly those.
    RemoveLeftoverSaveFiles();
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"data5.cnf"});

    // And what is on disk is a file the game takes.
    ResetState();
    LoadSettingsAndProfiles();
    EXPECT_TRUE(profileCount == 40 || profileCount == 65);
    EXPECT_EQ(currentProfile, profileCount - 1);
}

}  // namespace

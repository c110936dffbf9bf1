/*
 * Gives a test its own application-data folder and a known starting state in the profile and
 * settings globals. SetUp redirects the folder, then resets the globals. TearDown resets them
 * again and drops the override, which happens before appData is destroyed, so the override does
 * not outlive the folder.
 */
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host/app_data_folder.h"
#include "shell/profile/profile_store.h"
#include "shell/profile/settings_file.h"
#include "tests/support/temp_dir.h"

// Each test gets its own application-data folder and an empty profile store with default
// settings.
class SaveFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetAppDataFolderOverride(appData.path());
        ResetState();
    }
    void TearDown() override {
        ResetState();
        SetAppDataFolderOverride({});
    }

    static void ResetState() {
        // FreeProfiles leaves currentProfile as it was, so the next line has to clear it.
        FreeProfiles();
        currentProfile = -1;
        fullscreenSetting = kDefaultFullscreen;
        musicVolumeSetting = kDefaultMusicVolume;
        soundVolumeSetting = kDefaultSoundVolume;
        chainHighlightSetting = kDefaultChainHighlight;
        helperMutedSetting = kDefaultHelperMuted;
    }

    std::filesystem::path Folder() const { return appData.path() / "Brightfen" / "Quillora"; }
    std::filesystem::path NewFile() const { return Folder() / "data5.cnf"; }
    std::filesystem::path OldFile() const { return Folder() / "data4.cnf"; }

    // Every file of the save folder, by name.
    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Folder()))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no fixed order; sorting lets tests compare against a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir appData;
};

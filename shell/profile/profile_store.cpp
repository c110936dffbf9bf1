/*
 * Keeps the player records in one heap array, with their count and the current index in globals
 * that other code reads directly. Records are moved as raw bytes by realloc, memmove and memcpy,
 * so PlayerProfile must stay trivially copyable. Creating, deleting or replacing can move or free
 * the array, and sorting reorders it, so a record pointer must not be kept across those calls.
 * Changes stay in memory until the settings file is saved.
 */
#include "shell/profile/profile_store.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <system_error>
#include <vector>

#include "platform/host/app_data_folder.h"

// Comes from malloc or realloc, so it must be released with std::free, not delete.
PlayerProfile* profiles = nullptr;
int32_t profileCount = 0;
int32_t currentProfile = -1;

namespace {

std::string_view NameOf(const PlayerProfile& profile) {
    return std::string_view(profile.name, strnlen(profile.name, sizeof profile.name));
}

}  // namespace

PlayerProfile* CurrentProfile() {
    // The count check also covers the state after FreeProfiles, where currentProfile may still
    // hold an old index.
    if (!profiles || currentProfile < 0 || currentProfile >= profileCount) return nullptr;
    return &profiles[currentProfile];
}

bool CreateProfile(std::string_view name, bool showTutorials) {
    // With a null array realloc acts as malloc, which covers the first profile.
    auto* grown = static_cast<PlayerProfile*>(
        std::realloc(profiles, (static_cast<size_t>(profileCount) + 1) * sizeof(PlayerProfile)));
    // A failed realloc leaves the old block valid, and profiles still points to it.
    if (!grown) return false;
    profiles = grown;
    profiles[profileCount] = MakeNewProfile(name, showTutorials);
    currentProfile = profileCount;
    ++profileCount;
    return true;
}

void DeleteCurrentProfile() {
    if (!CurrentProfile()) return;
    // Closes the gap; the ranges overlap, hence memmove. With 5 records and index 1 current, 5 - 1
    // - 1 = 3 records move down, and deleting the last one moves none.
    std::memmove(&profiles[currentProfile], &profiles[currentProfile + 1],
                 static_cast<size_t>(profileCount - currentProfile - 1) * sizeof(PlayerProfile));
    --profileCount;
    if (profileCount > 0) {
        // A failed shrink keeps the larger block, which is still valid.
        if (auto* shrunk = static_cast<PlayerProfile*>(
                std::realloc(profiles, static_cast<size_t>(profileCount) * sizeof(PlayerProfile))))
            profiles = shrunk;
        currentProfile = 0;
    } else {
        // Freed explicitly because realloc to size 0 has no portable result.
        std::free(profiles);
        profiles = nullptr;
        currentProfile = -1;
    }
}

int32_t FindProfile(std::string_view name) {
    for (int32_t i = 0; i < profileCount; ++i) {
        if (NameOf(profiles[i]) == name) return i;
    }
    return -1;
}

void SortProfilesByScore() {
    if (profileCount < 2) return;
    // Sorting positions rather than looking the name up afterwards keeps the right player
    // current even when a file brought two records of the same name.
    std::vector<int32_t> order(static_cast<size_t>(profileCount));
    std::iota(order.begin(), order.end(), 0);
    // Equal scores keep their previous order. Scores 10, 30, 20 give the order 1, 2, 0, so a
    // current index of 0 becomes 2.
    std::stable_sort(order.begin(), order.end(),
                     [](int32_t a, int32_t b) { return profiles[a].score > profiles[b].score; });
    // The records are gathered apart first, since writing straight into the array would overwrite
    // ones still to be read.
    std::vector<PlayerProfile> sorted;
    sorted.reserve(order.size());
    int32_t newCurrent = -1;
    for (size_t i = 0; i < order.size(); ++i) {
        sorted.push_back(profiles[order[i]]);
        if (order[i] == currentProfile) newCurrent = static_cast<int32_t>(i);
    }
    std::copy(sorted.begin(), sorted.end(), profiles);
    if (currentProfile >= 0) currentProfile = newCurrent;
}

void FreeProfiles() {
    std::free(profiles);
    profiles = nullptr;
    profileCount = 0;
}

bool ReplaceProfiles(const PlayerProfile* records, int32_t count, int32_t current) {
    // The old array goes before the new one is copied, so records must not point into the store.
    FreeProfiles();
    currentProfile = -1;
    if (count <= 0) return true;
    auto* copy = static_cast<PlayerProfile*>(
        std::malloc(static_cast<size_t>(count) * sizeof(PlayerProfile)));
    if (!copy) return false;
    std::memcpy(copy, records, static_cast<size_t>(count) * sizeof(PlayerProfile));
    profiles = copy;
    profileCount = count;
    currentProfile = std::clamp(current, int32_t{-1}, count - 1);
    return true;
}

std::filesystem::path GetSaveFolder() {
    // Error codes are used so that neither filesystem call throws; the folder path is returned
    // even if it could not be created.
    std::error_code error;
    if (auto appData = GetAppDataFolder()) {
        std::filesystem::path folder = *appData / "Brightfen" / "Quillora";
        // Made again on every call, so a folder removed while the game runs comes back.
        std::filesystem::create_directories(folder, error);
        return folder;
    }
    std::filesystem::path workingDirectory = std::filesystem::current_path(error);
    if (error || workingDirectory.empty()) return ".";
    return workingDirectory;
}

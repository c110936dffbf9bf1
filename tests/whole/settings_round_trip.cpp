/*
 * Loads the settings file back after a save and reports where the result departs from memory. The
 * constructor registers a static callback, which reaches the live object through a file-level
 * pointer. Check then works directly on the profile store's globals: it snapshots them, sets the
 * profile array aside, loads, snapshots again and restores. The difference found waits in the
 * object until TakeDifference collects it.
 */
#include "tests/whole/settings_round_trip.h"

#include <cstring>
#include <utility>
#include <vector>

#include "shell/profile/profile_store.h"
#include "shell/profile/settings_file.h"

namespace {

struct Store {
    uint8_t fullscreen;
    int32_t music, sound;
    uint8_t chainHighlight, helperMuted;
    int32_t current;
    // Copies, not pointers, so a snapshot outlives the FreeProfiles call that ends the load.
    std::vector<PlayerProfile> records;
};

Store Snapshot() {
    Store s{fullscreenSetting,
            musicVolumeSetting,
            soundVolumeSetting,
            chainHighlightSetting,
            helperMutedSetting,
            currentProfile,
            {}};
    for (int i = 0; i < profileCount; ++i) s.records.push_back(profiles[i]);
    return s;
}

std::string Differences(const Store& memory, const Store& file) {
    std::string out;
    auto note = [&out](const std::string& what, long long m, long long f) {
        if (m != f)
            out +=
                what + " " + std::to_string(m) + " in memory, " + std::to_string(f) + " loaded; ";
    };
    note("full screen", memory.fullscreen, file.fullscreen);
    note("music volume", memory.music, file.music);
    note("sound volume", memory.sound, file.sound);
    note("chain highlight", memory.chainHighlight, file.chainHighlight);
    note("helper muted", memory.helperMuted, file.helperMuted);
    note("current profile", memory.current, file.current);
    note("profile count", long(memory.records.size()), long(file.records.size()));
    // With unequal counts only the records both sides have are compared; the count line above
    // already reports the rest.
    for (size_t i = 0; i < memory.records.size() && i < file.records.size(); ++i) {
        const auto* m = reinterpret_cast<const unsigned char*>(&memory.records[i]);
        const auto* f = reinterpret_cast<const unsigned char*>(&file.records[i]);
        // Compares raw bytes, so a new field in PlayerProfile is covered without a change here.
        // Only the first differing byte of each profile is reported.
        for (size_t b = 0; b < sizeof(PlayerProfile); ++b) {
            if (m[b] != f[b]) {
                out += "profile " + std::to_string(i) + " differs at byte " + std::to_string(b) +
                       " (" + std::to_string(m[b]) + " in memory, " + std::to_string(f[b]) +
                       " loaded); ";
                break;
            }
        }
    }
    return out;
}

SettingsRoundTrip* watcher = nullptr;

}  // namespace

SettingsRoundTrip::SettingsRoundTrip() {
    watcher = this;
    SetSettingsSavedObserver(&SettingsRoundTrip::OnSaved);
}

SettingsRoundTrip::~SettingsRoundTrip() {
    // If a newer watcher has taken over, the observer is left registered for it.
    if (watcher != this) return;
    SetSettingsSavedObserver(nullptr);
    watcher = nullptr;
}

void SettingsRoundTrip::OnSaved() {
    if (watcher) watcher->Check();
}

std::string SettingsRoundTrip::TakeDifference() {
    return std::exchange(difference_, std::string());
}

void SettingsRoundTrip::Check() {
    // The loader writes back what it took; that is not a save of the game's.
    if (checking_) return;
    checking_ = true;
    ++savesSeen;
    const Store memory = Snapshot();
    PlayerProfile* const held = profiles;
    const int32_t heldCount = profileCount;
    // The loader frees the store it finds: it is handed an empty one instead.
    profiles = nullptr;
    profileCount = 0;
    LoadSettingsAndProfiles();
    const Store loaded = Snapshot();
    // Must run before the held array is put back, since it frees whatever the globals point to:
    // here the loaded records, afterwards the game's own.
    FreeProfiles();
    profiles = held;
    profileCount = heldCount;
    currentProfile = memory.current;
    fullscreenSetting = memory.fullscreen;
    musicVolumeSetting = memory.music;
    soundVolumeSetting = memory.sound;
    chainHighlightSetting = memory.chainHighlight;
    helperMutedSetting = memory.helperMuted;
    checking_ = false;
    const std::string difference = Differences(memory, loaded);
    // Keeps the earliest difference until it is taken; a later save neither overwrites nor extends
    // it.
    if (difference_.empty()) difference_ = difference;
}

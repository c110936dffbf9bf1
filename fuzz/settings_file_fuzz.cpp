// Feeds arbitrary bytes to the settings file loader, as the new and as the old layout. The
// loader must not crash, must leave the store in a state the game can use, and must never
// destroy a file it refuses: that file is kept aside byte for byte.
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/host/app_data_folder.h"
#include "shell/profile/player_profile.h"
#include "shell/profile/profile_store.h"
#include "shell/profile/settings_file.h"

namespace {

using Bytes = std::vector<unsigned char>;

void Check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "settings file fuzz: %s\n", what);
    abort();
}

// One folder per fuzzing process. libFuzzer ends without running exit handlers, so the
// folders of processes that are gone are removed when the next one starts.
const std::filesystem::path& AppData() {
    static const std::filesystem::path folder = [] {
        const std::string prefix = "quillora-settings-fuzz-";
        const std::filesystem::path temp = std::filesystem::temp_directory_path();
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(temp, error)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) != 0) continue;
            // A name made of the prefix and 1234 gives process 1234. Text that isn't a number
            // gives 0, and the test for pid > 0 drops it, since kill with 0 would address the
            // caller's own process group.
            const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
            // Signal 0 sends nothing and only asks whether the process exists. Only ESRCH means it
            // is gone; a refusal for lack of rights means it still runs, and its folder must stay.
            if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
                std::filesystem::remove_all(entry.path(), error);
        }
        return temp / (prefix + std::to_string(getpid()));
    }();
    return folder;
}

Bytes ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::filesystem::path& file, const uint8_t* data, size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Check(out.good(), "could not write the input");
}

// Runs after the first load of each file, refused or taken, so its rules hold for an empty store
// as well: count 0, null array, index -1.
void CheckStoreIsUsable() {
    Check(profileCount >= 0, "negative profile count");
    Check((profileCount == 0) == (profiles == nullptr), "array and count disagree");
    Check(currentProfile >= -1 && currentProfile < profileCount, "current index outside");
    for (int32_t i = 0; i < profileCount; ++i) {
        const PlayerProfile& p = profiles[i];
        // Must come before the strlen below, which would run past the field if no terminator were
        // there.
        Check(std::memchr(p.name, 0, sizeof p.name) != nullptr, "name not terminated");
        Check(p.nameLength == static_cast<int32_t>(std::strlen(p.name)), "name length wrong");
        Check(p.stage >= 1 && p.stage <= 6 && p.level >= 1 && p.level <= 8, "stage or level");
        Check(p.difficulty >= 1 && p.difficulty <= 3, "difficulty");
        Check(p.lastCutscene >= -1 && p.lastCutscene <= 6, "cut-scene");
        Check(p.swapSpellLevel <= 3 && p.swapSpellSpeed <= 3 && p.reshuffleSpellLevel <= 3 &&
                  p.reshuffleSpellSpeed <= 3,
              "spell levels");
        const DuelSettings& d = p.duelSettings;
        for (int row = 0; row < 6; ++row) {
            Check(d.rowComponents[row] >= 0 && d.rowComponents[row] <= 38, "duel component");
            // The sixth row may be switched off by a white count of 0, which lowers its minimum to
            // 0; the first five rows always need 5 to 300.
            const bool on = row < 5 || d.whiteCounts[5] != 0;
            const int32_t low = on ? 5 : 0;
            Check(d.whiteCounts[row] >= low && d.whiteCounts[row] <= 300, "white count");
            Check(d.blackCounts[row] >= low && d.blackCounts[row] <= 300, "black count");
        }
        Check(d.computerSpeed >= 0 && d.computerSpeed <= 4, "computer speed");
        Check(d.whiteMagic >= 0 && d.whiteMagic <= 600 && d.blackMagic >= 0 && d.blackMagic <= 600,
              "duel magic");
        // The OR of several values stays within 1 only if none has a higher bit set: 2 with 1
        // gives 3. A negative level would make the OR negative and pass, hence the separate sign
        // tests.
        Check((d.whiteAiLevel | d.blackAiLevel | d.whiteIsComputer | d.blackIsComputer) <= 1 &&
                  d.whiteAiLevel >= 0 && d.blackAiLevel >= 0,
              "duel players");
    }
}

// Copies the records as raw memory, so the later comparison covers every byte of each record, also
// those behind a name's terminator.
Bytes StoreBytes() {
    const auto* raw = reinterpret_cast<const unsigned char*>(profiles);
    return Bytes(raw, raw + static_cast<size_t>(profileCount) * sizeof(PlayerProfile));
}

// Loads one input under the given name from an emptied folder, so whatever else is there
// afterwards was made by the loader. The kept-aside copy decides which set of rules applies:
// refused, or taken and saved.
void LoadAs(const char* fileName, const uint8_t* data, size_t size) {
    const std::filesystem::path folder = AppData() / "Brightfen" / "Quillora";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path input = folder / fileName;
    const std::filesystem::path keptAside = folder / (std::string(fileName) + ".rejected-1");
    const std::filesystem::path saved = folder / "data5.cnf";
    WriteBytes(input, data, size);

    LoadSettingsAndProfiles();
    CheckStoreIsUsable();
    const Bytes original(data, data + size);
    if (std::filesystem::exists(keptAside)) {
        Check(ReadBytes(keptAside) == original, "the kept-aside file differs from the input");
        Check(profileCount == 0 && currentProfile == -1, "profiles taken from a refused file");
        Check(!std::filesystem::exists(saved), "a refused file was followed by a save");
        return;
    }
    Check(std::filesystem::exists(saved), "a file that was taken was not written back");
    // data5.cnf is both input and save target, so only the old layout's file can be held to
    // staying unchanged.
    if (input != saved) Check(ReadBytes(input) == original, "the old file was changed");

    // What was written back loads to the same state.
    const Bytes records = StoreBytes();
    const int32_t current = currentProfile;
    const uint8_t fullscreen = fullscreenSetting;
    const int32_t music = musicVolumeSetting, sound = soundVolumeSetting;
    const uint8_t chain = chainHighlightSetting, muted = helperMutedSetting;
    // Leaves data5.cnf as the only settings file, so the reload can't fall back on the old input.
    std::filesystem::remove(folder / "data4.cnf");
    LoadSettingsAndProfiles();
    Check(StoreBytes() == records && currentProfile == current, "reload changed the profiles");
    Check(fullscreenSetting == fullscreen && musicVolumeSetting == music &&
              soundVolumeSetting == sound && chainHighlightSetting == chain &&
              helperMutedSetting == muted,
          "reload changed the settings");
}

}  // namespace

// The folder override has to come before the first load, or the loader and the checks would not be
// looking at the same folder.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetAppDataFolderOverride(AppData());
    LoadAs("data5.cnf", data, size);
    LoadAs("data4.cnf", data, size);
    FreeProfiles();
    return 0;
}

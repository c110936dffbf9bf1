#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

// The five settings, process-wide. The Options dialog changes them, the board reads the
// chain highlight and the helper imp the mute; every change is followed by a save.
extern uint8_t fullscreenSetting;      // nonzero = full screen (kept as stored, e.g. 7)
extern int32_t musicVolumeSetting;     // 0..128
extern int32_t soundVolumeSetting;     // 0..128
extern uint8_t chainHighlightSetting;  // 0 off, 1 on, 2 strong
extern uint8_t helperMutedSetting;     // nonzero = the helper imp's voice lines are silent

inline constexpr uint8_t kDefaultFullscreen = 1;
inline constexpr int32_t kDefaultMusicVolume = 128;
inline constexpr int32_t kDefaultSoundVolume = 128;
inline constexpr uint8_t kDefaultChainHighlight = 2;
inline constexpr uint8_t kDefaultHelperMuted = 0;

// The settings and profile file in the save folder (GetSaveFolder), and the older layout
// with shorter records that is read once and migrated when no new file exists.
inline constexpr std::string_view kSettingsFileName = "data5.cnf";
inline constexpr std::string_view kOldSettingsFileName = "data4.cnf";
// Header: full screen (1 byte), music (i32), sound (i32), chain highlight (1), helper
// muted (1), current profile (i32), profile count (i32); little-endian, packed.
inline constexpr size_t kSettingsHeaderSize = 19;

// Removes the temporary files that saves killed half-way left in the save folder
// ("data5.cnf.tmp-" and six letters or digits; never the settings file, never a rejected
// copy). The application calls it once at start, before LoadSettingsAndProfiles.
void RemoveLeftoverSaveFiles();

// Writes the settings and the whole profile store into the settings file. The file is
// replaced as a whole or not at all. 1 when saved, 0 when the save failed (the previous
// file is then still there).
int SaveSettingsAndProfiles();

// Called after each save that replaced the file, with the store still as it was written
// (tests compare the two); null, the default, calls nothing.
using SettingsSavedObserver = void (*)();
void SetSettingsSavedObserver(SettingsSavedObserver observer);

// Reads the settings file into the settings and the profile store, once at start. Without
// a file the defaults stay and the store is empty. A file the game cannot take (a setting
// out of range, a current index below -1, a length that does not match the profile count)
// is moved aside as "<name>.rejected-<n>" so that nothing overwrites it, and the game starts
// with the defaults (and the file's settings when only the profile part was bad). A file
// that was taken is written back at once, so an old-layout file becomes a new one.
void LoadSettingsAndProfiles();

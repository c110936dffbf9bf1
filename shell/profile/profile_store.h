#pragma once
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "shell/profile/player_profile.h"

// The profile store: every player's record and the index of the current player. Screens
// and dialogs read and write profiles[currentProfile] directly and then save the whole
// file (SaveSettingsAndProfiles, shell/settings_file.h).
extern PlayerProfile* profiles;  // profileCount records on the heap; null when empty
extern int32_t profileCount;
extern int32_t currentProfile;  // -1 when there is no current player

// The current record, or null when currentProfile does not name one.
PlayerProfile* CurrentProfile();

// Appends a new profile and makes it current. The dialogs make sure the name is free.
// False (and nothing changed) only when memory runs out.
bool CreateProfile(std::string_view name, bool showTutorials);

// Removes the current record; profile 0 becomes current, or none when the store is empty.
// Does nothing when there is no current record.
void DeleteCurrentProfile();

// Index of the record whose name equals the text byte for byte, -1 when none.
int32_t FindProfile(std::string_view name);

// Orders the records by score, highest first; the same player stays current.
void SortProfilesByScore();

// Frees the array and sets profileCount to 0; currentProfile keeps its value.
void FreeProfiles();

// Replaces the whole store (the settings file's loader). False when memory runs out; the
// store is then left empty.
bool ReplaceProfiles(const PlayerProfile* records, int32_t count, int32_t current);

// The folder of the settings file: "<application data>/Brightfen/Quillora", created when
// missing; the working directory when there is no application-data folder.
std::filesystem::path GetSaveFolder();

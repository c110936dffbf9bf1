#pragma once
#include <filesystem>
#include <optional>

// The per-user folder for the game's own files: $XDG_DATA_HOME, else
// $HOME/.local/share. Empty when neither gives an absolute path.
std::optional<std::filesystem::path> GetAppDataFolder();

// Headless runs name the folder themselves; an empty path restores the lookup.
void SetAppDataFolderOverride(const std::filesystem::path& folder);

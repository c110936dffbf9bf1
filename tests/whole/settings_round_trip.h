#pragma once
#include <sys/types.h>

#include <filesystem>
#include <string>

// Watches the settings file: whenever a save has replaced it, the file is read into a fresh
// store (the game's own loader) and compared with the store in memory, which is then put
// back exactly as it was (the same profile array, so pointers into it stay good).
class SettingsRoundTrip {
  public:
    // "" when the file is unchanged or loads back equal; else what differs.
    std::string CheckAfterSave();
    int savesSeen = 0;

  private:
    std::filesystem::path File() const;
    bool Changed();

    ino_t inode_ = 0;
    long long modified_ = -1;
    long long size_ = -1;
};

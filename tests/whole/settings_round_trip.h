#pragma once
#include <string>

// Checks every save: right after the game has written the settings file, and before the
// game changes anything more, the file is read into a fresh store (the game's own loader)
// and compared with the store in memory, which is then put back exactly as it was (the
// same profile array, so pointers into it stay good). One watcher at a time.
class SettingsRoundTrip {
  public:
    SettingsRoundTrip();
    ~SettingsRoundTrip();
    SettingsRoundTrip(const SettingsRoundTrip&) = delete;
    SettingsRoundTrip& operator=(const SettingsRoundTrip&) = delete;

    // "" when every save since the last call loaded back equal; else what differed first.
    std::string TakeDifference();
    int savesSeen = 0;

  private:
    static void OnSaved();
    void Check();

    std::string difference_;
    bool checking_ = false;
};

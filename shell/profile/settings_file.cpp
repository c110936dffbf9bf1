/*
 * Stores the five settings and the profile store as one packed byte file and reads them back.
 * Loading runs from ReadWholeFile through ParseSettingsFile, which fills a ParsedFile without
 * touching the globals, to ApplySettings and ReplaceProfiles, and ends with a save. Saving
 * serializes the globals and replaces the file atomically. The two directions share saveBlocked: a
 * load that could not move a refused file aside stops later saves until another load clears it.
 */
#include "shell/profile/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host/atomic_file.h"
#include "shell/profile/player_profile.h"
#include "shell/profile/profile_store.h"

// ResetSettings repeats these defaults, so a new setting must be added in both places.
uint8_t fullscreenSetting = kDefaultFullscreen;
int32_t musicVolumeSetting = kDefaultMusicVolume;
int32_t soundVolumeSetting = kDefaultSoundVolume;
uint8_t chainHighlightSetting = kDefaultChainHighlight;
uint8_t helperMutedSetting = kDefaultHelperMuted;

namespace {

using Bytes = std::vector<unsigned char>;

// Set when a rejected settings file could not be moved aside: saving would destroy it.
bool saveBlocked = false;
SettingsSavedObserver savedObserver = nullptr;

constexpr int kMaxRejectedCopies = 999;

// The caller makes sure that four bytes exist at the offset. Starting from the highest byte, 2C 01
// 00 00 gives 0x12C, which is 300.
int32_t ReadI32(const Bytes& bytes, size_t offset) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | bytes[offset + static_cast<size_t>(i)];
    return static_cast<int32_t>(value);
}

void AppendI32(Bytes* bytes, int32_t value) {
    // The unsigned copy keeps the bit pattern, so -1 is written as four FF bytes and ReadI32
    // returns -1 again.
    const auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) bytes->push_back(static_cast<unsigned char>(bits >> (8 * i)));
}

struct FileSettings {
    uint8_t fullscreen;
    int32_t music;
    int32_t sound;
    uint8_t chainHighlight;
    uint8_t helperMuted;
};

enum class Verdict {
    Rejected,      // nothing taken
    SettingsOnly,  // the five settings taken, the profile part refused
    Accepted,
};

struct ParsedFile {
    FileSettings settings{};
    int32_t current = -1;
    std::vector<PlayerProfile> records;
};

// Settings are stored in out before they are checked, so the caller may use them only when the
// verdict is not Rejected. The profile part has its own checks, so damage there does not cost the
// settings.
Verdict ParseSettingsFile(const Bytes& bytes, bool oldLayout, ParsedFile* out) {
    // The five settings take 1 + 4 + 4 + 1 + 1 = 11 bytes.
    if (bytes.size() < 11) return Verdict::Rejected;
    FileSettings& s = out->settings;
    s.fullscreen = bytes[0];
    s.music = ReadI32(bytes, 1);
    s.sound = ReadI32(bytes, 5);
    s.chainHighlight = bytes[9];
    s.helperMuted = bytes[10];
    // Full screen and mute are not checked, because any byte value is valid for them.
    if (s.sound < 0 || s.sound > 128 || s.music < 0 || s.music > 128 || s.chainHighlight > 2)
        return Verdict::Rejected;

    if (bytes.size() < kSettingsHeaderSize) return Verdict::SettingsOnly;
    const int32_t current = ReadI32(bytes, 11);
    const int32_t count = ReadI32(bytes, 15);
    const size_t recordSize = oldLayout ? kOldProfileRecordSize : sizeof(PlayerProfile);
    if (current < -1 || count < 0) return Verdict::SettingsOnly;
    // The length must match exactly: two records need 19 + 2 * 396 = 811 bytes in the new layout
    // and 19 + 2 * 268 = 555 in the old. The copies below rely on this.
    if (bytes.size() - kSettingsHeaderSize != static_cast<size_t>(count) * recordSize)
        return Verdict::SettingsOnly;

    out->records.resize(static_cast<size_t>(count));
    for (size_t i = 0; i < out->records.size(); ++i) {
        PlayerProfile& record = out->records[i];
        record = PlayerProfile{};
        // An old record fills only the first 268 bytes. The duel statistics behind them stay 0,
        // and the duel options get their defaults before the clamping.
        std::memcpy(&record, bytes.data() + kSettingsHeaderSize + i * recordSize, recordSize);
        if (oldLayout) FillNewDuelSettings(&record.duelSettings);
        ClampLoadedProfile(&record);
    }
    out->current = std::clamp(current, int32_t{-1}, count - 1);
    return Verdict::Accepted;
}

// The order and widths of the fields must match what ParseSettingsFile reads.
Bytes SerializeSettingsAndProfiles() {
    Bytes bytes;
    bytes.reserve(kSettingsHeaderSize + static_cast<size_t>(profileCount) * sizeof(PlayerProfile));
    bytes.push_back(fullscreenSetting);
    AppendI32(&bytes, musicVolumeSetting);
    AppendI32(&bytes, soundVolumeSetting);
    bytes.push_back(chainHighlightSetting);
    bytes.push_back(helperMutedSetting);
    // The reader refuses a current index below -1 (and would clamp one past the end), so an
    // out-of-range index in memory must not cost the player every profile on the next start.
    AppendI32(&bytes, std::clamp(currentProfile, int32_t{-1}, profileCount - 1));
    AppendI32(&bytes, profileCount);
    // May be null when the store is empty; the inserted range then has length 0.
    const auto* records = reinterpret_cast<const unsigned char*>(profiles);
    bytes.insert(bytes.end(), records,
                 records + static_cast<size_t>(profileCount) * sizeof(PlayerProfile));
    return bytes;
}

void ApplySettings(const FileSettings& s) {
    fullscreenSetting = s.fullscreen;
    musicVolumeSetting = s.music;
    soundVolumeSetting = s.sound;
    chainHighlightSetting = s.chainHighlight;
    helperMutedSetting = s.helperMuted;
}

void ResetSettings() {
    fullscreenSetting = kDefaultFullscreen;
    musicVolumeSetting = kDefaultMusicVolume;
    soundVolumeSetting = kDefaultSoundVolume;
    chainHighlightSetting = kDefaultChainHighlight;
    helperMutedSetting = kDefaultHelperMuted;
}

// The difference matters to the loader: only Missing makes it try the older file, while Failed
// means a file may be there and must be protected.
enum class ReadResult { Read, Missing, Failed };

ReadResult ReadWholeFile(const std::filesystem::path& file, Bytes* bytes) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // ENOTDIR means that part of the path is not a folder, so the file cannot exist either.
        return errno == ENOENT || errno == ENOTDIR ? ReadResult::Missing : ReadResult::Failed;
    }
    struct stat info {};
    // A directory or device under this name counts as failed.
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    unsigned char chunk[65536];
    while (ok) {
        ssize_t got = ::read(fd, chunk, sizeof chunk);
        // A read interrupted by a signal is repeated and must be caught before the general error
        // test.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) ok = false;
        // Reading goes on until 0 marks the end of the file, so no size from fstat is relied on.
        // After an error, bytes may hold only a part.
        if (got <= 0) break;
        bytes->insert(bytes->end(), chunk, chunk + got);
    }
    ::close(fd);
    return ok ? ReadResult::Read : ReadResult::Failed;
}

// Moves a file the game could not take out of the way of the next save, so that the
// player's records can still be recovered by hand.
bool KeepAside(const std::filesystem::path& file) {
    // Takes the first free number. Only EEXIST is worth another try; other errors would not go
    // away with a different suffix.
    for (int n = 1; n <= kMaxRejectedCopies; ++n) {
        std::filesystem::path aside = file;
        aside += ".rejected-" + std::to_string(n);
        if (RenameWithoutReplacing(file, aside)) return true;
        if (errno != EEXIST) return false;
    }
    return false;
}

void Reject(const std::filesystem::path& file, bool isCurrentLayout) {
    // Saves write only the current file name, so an old-layout file that stays in place is in no
    // danger and does not block them.
    if (!KeepAside(file) && isCurrentLayout) saveBlocked = true;
}

}  // namespace

void RemoveLeftoverSaveFiles() {
    RemoveLeftoverTemporaryFiles(GetSaveFolder() / kSettingsFileName);
}

void SetSettingsSavedObserver(SettingsSavedObserver observer) {
    savedObserver = observer;
}

int SaveSettingsAndProfiles() {
    if (saveBlocked) return 0;
    // Refuses a count without an array, which the serializer would read through a null pointer.
    if (profileCount < 0 || (profileCount > 0 && !profiles)) return 0;
    const Bytes bytes = SerializeSettingsAndProfiles();
    const std::filesystem::path file = GetSaveFolder() / kSettingsFileName;
    if (!WriteFileAtomically(file, bytes.data(), bytes.size())) return 0;
    if (savedObserver) savedObserver();
    return 1;
}

void LoadSettingsAndProfiles() {
    // Everything is reset first, so each early return below leaves the defaults, an empty store
    // and, unless Reject blocks it, saving enabled.
    ResetSettings();
    FreeProfiles();
    currentProfile = -1;
    saveBlocked = false;

    const std::filesystem::path folder = GetSaveFolder();
    std::filesystem::path file = folder / kSettingsFileName;
    bool oldLayout = false;
    Bytes bytes;
    ReadResult read = ReadWholeFile(file, &bytes);
    if (read == ReadResult::Missing) {
        file = folder / kOldSettingsFileName;
        oldLayout = true;
        read = ReadWholeFile(file, &bytes);
        // Nothing overwrites the old file, so one that cannot be read is simply left there.
        if (read != ReadResult::Read) return;
    }
    if (read == ReadResult::Failed) {
        Reject(file, !oldLayout);
        return;
    }

    ParsedFile parsed;
    const Verdict verdict = ParseSettingsFile(bytes, oldLayout, &parsed);
    if (verdict != Verdict::Rejected) ApplySettings(parsed.settings);
    // ReplaceProfiles runs only for an accepted file. If memory runs out there, the file is kept
    // aside too, so that a later save of the empty store does not overwrite the records.
    if (verdict != Verdict::Accepted ||
        !ReplaceProfiles(parsed.records.data(), static_cast<int32_t>(parsed.records.size()),
                         parsed.current)) {
        Reject(file, !oldLayout);
        return;
    }
    // The result is ignored because the store is already usable. The old-layout file is not
    // removed, so if this save fails the next start can migrate it again.
    SaveSettingsAndProfiles();
}

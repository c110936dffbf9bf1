/*
 * Finds the per-user data folder from an override or the environment, looking afresh on each call,
 * so a changed override or variable takes effect at once.
 */
#include "platform/host/app_data_folder.h"

#include <cstdlib>

namespace {
std::filesystem::path& Override() {
    static std::filesystem::path folder;
    return folder;
}

std::optional<std::filesystem::path> AbsoluteFromEnv(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    std::filesystem::path path(value);
    // A relative path counts as unset, so the lookup moves on.
    if (!path.is_absolute()) return std::nullopt;
    return path;
}
}  // namespace

std::optional<std::filesystem::path> GetAppDataFolder() {
    if (!Override().empty()) return Override();
    if (auto xdg = AbsoluteFromEnv("XDG_DATA_HOME")) return xdg;
    if (auto home = AbsoluteFromEnv("HOME")) return *home / ".local" / "share";
    return std::nullopt;
}

void SetAppDataFolderOverride(const std::filesystem::path& folder) {
    Override() = folder;
}
